#include "archive.h"

#include "archive/pathidentity.h"

#include "common/settingsfiles.h"
#include "db/customsschema.h"
#include "db/statements.h"
#include "platform/clock.h"
#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString nextArchiveName(const QString &yearPart, const QString &numberPart, int stored)
{
    if (stored <= 0)
        return yearPart + u'_' + numberPart + u".pdf"_s;
    return yearPart + u'_' + numberPart + u'_' + QString::number(stored + 1) + u".pdf"_s;
}

// The store and removal statements name the columns "PdfPath…"; the customs database matches
// identifiers without regard to case (a case-sensitive collation would need "Pdfpath…").
QString storeColumn(int stored)
{
    return stored <= 0 ? u"PdfPath"_s : u"PdfPath"_s + QString::number(stored + 1);
}

bool mayDelete(const QString &path)
{
    return QFile::permissions(path).testFlag(QFileDevice::WriteOwner);
}

Status deleteUnforced(const QString &path)
{
    QFile file(path);
    if (!mayDelete(path))
        return permissionDenied(path);
    if (!file.remove())
        return file.exists() ? permissionDenied(path) : fileNotFound(path);
    return {};
}

QString removalColumn(const QString &path)
{
    if (path.size() >= 6 && path.at(path.size() - 6) == u'_')
        return u"PdfPath"_s + path.at(path.size() - 5);
    return u"PdfPath"_s;
}

bool isAttachmentColumn(const QString &column)
{
    for (int slot = 1; slot <= 9; ++slot) {
        if (column.compare(attachmentColumn(slot), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isClaimedName(const QString &fileName)
{
    static const QRegularExpression claimed(u" \\(arsivleniyor [0-9a-f]{6}\\)\\.[^.]+$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return claimed.match(fileName).hasMatch();
}

QString claimedName(const QString &sourcePath)
{
    const QFileInfo info(sourcePath);
    const bool pdf = info.suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0;
    const QString stem = pdf ? info.completeBaseName() : info.fileName();
    const QString token =
        QString::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, u'0');
    return QDir::toNativeSeparators(info.dir().filePath(
        stem + u" (arsivleniyor "_s + token + u")."_s + (pdf ? info.suffix() : u"pdf"_s)));
}

namespace {

using Kind = StoreOutcome::Kind;

StoreOutcome outcome(Kind kind, Failure failure = {})
{
    StoreOutcome result;
    result.kind = kind;
    result.failure = std::move(failure);
    return result;
}

QString fileNumberOf(const ResultSet &rows, qsizetype row)
{
    return DosyaNo_bicimle(cellText(rows.value(row, 1)), cellText(rows.value(row, 2)));
}

} // namespace

Result<QString> recordingDeclaration(const Database &db, const QString &path)
{
    const QFileInfo info(path);
    const QStringList spellings{path, QDir::toNativeSeparators(info.absoluteFilePath()),
                                QDir::toNativeSeparators(info.canonicalFilePath())};
    const auto holds = [&](const QString &recorded) {
        return !recorded.isEmpty() &&
               (spellings.contains(recorded) || isSameFile(recorded.trimmed(), path));
    };
    // A recorded file is looked for by its name; a link to it may have another name, and then
    // the name it leads to is looked for too.
    QStringList names{info.fileName()};
    if (const QString target = QFileInfo(info.canonicalFilePath()).fileName();
        !target.isEmpty() && !names.contains(target))
        names.append(target);
    for (const QString &name : std::as_const(names)) {
        const auto rows = db.query(recordingDeclarationsStatement(name));
        if (!rows)
            return rows.failure();
        for (qsizetype row = 0; row < rows->rowCount(); ++row) {
            for (int column = 3; column < rows->columnCount(); ++column) {
                if (holds(rows->value(row, column).toString()))
                    return fileNumberOf(*rows, row);
            }
        }
    }
    // A file with more than one name may be a hard link to a recorded PDF under a name that
    // tells nothing: every recorded path is looked at. Scans rarely have a second name.
    if (fileKey(path).links <= 1)
        return QString();
    const FileKey key = fileKey(path);
    const auto rows = db.query(recordedSlotsStatement());
    if (!rows)
        return rows.failure();
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        for (int column = 3; column < rows->columnCount(); ++column) {
            const QString recorded = rows->value(row, column).toString().trimmed();
            if (!recorded.isEmpty() && fileKey(recorded).sameAs(key))
                return fileNumberOf(*rows, row);
        }
    }
    return QString();
}

Result<bool> mayBeRecorded(const Database &db, const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QStringList spellings{path, QDir::toNativeSeparators(info.absoluteFilePath()),
                                QDir::toNativeSeparators(info.canonicalFilePath())};
    const auto rows = db.query(recordingDeclarationsStatement(name));
    if (!rows)
        return rows.failure();
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        for (int column = 3; column < rows->columnCount(); ++column) {
            const QString recorded = rows->value(row, column).toString();
            if (recorded.isEmpty())
                continue;
            if (spellings.contains(recorded) || isSameFile(recorded.trimmed(), path))
                return true;
            const QString clean = QDir::fromNativeSeparators(recorded.trimmed());
            const qsizetype slash = clean.lastIndexOf(u'/');
            if (slash >= 0 && clean.mid(slash + 1).compare(name, Qt::CaseInsensitive) == 0 &&
                !fileKey(clean.left(slash + 1)).valid)
                return true;
        }
    }
    // A link, or a file with a second name, may be a recorded PDF under another name.
    if (!info.isSymLink() && fileKey(path).links <= 1)
        return false;
    const auto holder = recordingDeclaration(db, path);
    if (!holder)
        return holder.failure();
    return !holder->isEmpty();
}

namespace {

// The stored paths of a declaration as its row holds them now: the non-empty slots in order.
Result<QStringList> readStoredPaths(const Database &db, const QString &dosyaId)
{
    const auto row = db.query(slotsStatement(dosyaId));
    if (!row)
        return row.failure();
    QStringList paths;
    for (int column = 0; !row->isEmpty() && column < row->columnCount(); ++column) {
        const QVariant value = row->value(0, column);
        if (!value.isNull() && !value.toString().isEmpty())
            paths.append(value.toString());
    }
    return paths;
}

// The slot's value as read back, or a failure when it cannot be read.
Result<QString> readSlot(const Database &db, const QString &column, const QString &dosyaId)
{
    const auto slot = db.query(slotStatement(column, dosyaId));
    if (!slot)
        return slot.failure();
    return slot->isEmpty() ? QString() : slot->value(0, 0).toString();
}

} // namespace

StoreOutcome storePdf(const Database &db, const StoreRequest &request)
{
    const QString &y = request.sourcePath;
    const QString &ky = request.targetPath;
    const QString &ka = request.targetName;

    if (request.stored >= 9)
        return outcome(Kind::LimitReached);
    if (request.yearPart.isEmpty() && request.numberPart.isEmpty())
        return outcome(Kind::NoFileNumber);
    if (y.isEmpty())
        return outcome(Kind::NoSourceChosen);
    if (!folderExists(y.left(y.size() - request.sourceName.size())))
        return outcome(Kind::SourceFolderMissing);
    if (!QFileInfo(y).isFile())
        return outcome(Kind::SourceFileMissing);
    // A recorded PDF chosen again, under whatever archive root it was filed, would be taken
    // from under its record.
    const auto owner = recordingDeclaration(db, y);
    if (!owner)
        return outcome(Kind::DatabaseFailure, owner.failure());
    if (!owner->isEmpty()) {
        StoreOutcome recorded = outcome(Kind::SourceRecorded);
        recorded.recordedBy = *owner;
        return recorded;
    }
    if (!isUsableArchiveLocation(request.archiveRoot))
        return outcome(Kind::NoArchiveLocation);
    if (!request.hasDate)
        return outcome(Kind::NoDate);
    const QString targetFolder = ky.left(ky.size() - ka.size());
    if (ka.isEmpty() || !folderExists(targetFolder))
        return outcome(Kind::TargetFolderMissing);
    if (isUnsafeFileName(ka))
        return outcome(Kind::UnsafeName);
    if (ky.size() > kMaxArchivePathLength)
        return outcome(Kind::PathTooLong);

    // A page filled minutes ago is stale: the slot and the name it offers follow the count it
    // shows, which another workstation may have changed since.
    const auto current = readStoredPaths(db, request.dosyaId);
    if (!current)
        return outcome(Kind::DatabaseFailure, current.failure());
    if (*current != request.shownPaths)
        return outcome(Kind::Changed);
    // A scan kept after its store (read-only, or a store cut short after its record) is not
    // filed a second time.
    for (const QString &stored : *current) {
        if (sameContents(stored.trimmed(), y)) {
            StoreOutcome archived = outcome(Kind::AlreadyArchived);
            archived.archivedAs = stored;
            return archived;
        }
    }

    // The scan is claimed by a rename beside it: of two workstations storing it at once, one
    // wins and the other finds it gone. A folder that allows no rename stores it unclaimed.
    QString source = y;
    const QString claim = claimedName(y);
    if (Status claimed = renameWithoutReplacing(y, claim); claimed)
        source = claim;
    else if (!QFileInfo(y).isFile())
        return outcome(Kind::SourceFileMissing);
    else if (claimed.failure().number == FailureCode::FileInUse)
        return outcome(Kind::SourceChanging); // a scanner, or a copy, still writing it
    // Gives the scan its own name back; where that fails, says where it lies.
    const auto release = [&]() -> QString {
        if (source == y || renameWithoutReplacing(source, y))
            return {};
        return source;
    };
    const auto refuse = [&](StoreOutcome refused) {
        refused.sourceNowAt = release();
        return refused;
    };
    // A scan listed a moment ago may still be growing: a scanner, or a copy over the network,
    // writing it in bursts. Taken now, its first half would be filed and the rest lost.
    const auto unchanged = [&] {
        if (!request.listedSource.exists)
            return true;
        const FileIdentity now = fileIdentity(source);
        return now.exists && now.size == request.listedSource.size &&
               now.modified == request.listedSource.modified;
    };
    if (!unchanged())
        return refuse(outcome(Kind::SourceChanging));

    // Copy straight to the archive name: nothing ever lies in the archive under the source's
    // own name, and a file already there is never replaced. One that no record points at, of
    // the same bytes and not just made by another workstation's store, is the copy of a store
    // that was cut short: this store completes it. (Checked once the scan is claimed, so that
    // a scan chosen from under the archive name itself is simply copied back.)
    const QString target = targetFolder + ka;
    bool leftover = false;
    if (QFileInfo::exists(target)) {
        const auto holder = recordingDeclaration(db, target);
        if (!holder)
            return refuse(outcome(Kind::DatabaseFailure, holder.failure()));
        if (!holder->isEmpty() || !QFileInfo(target).isFile())
            return refuse(outcome(Kind::FileFailure, fileAlreadyExists(target)));
        const qint64 age = QFileInfo(target).lastModified().secsTo(Clock::now());
        if (std::abs(age) < kStoreInProgressSeconds)
            return refuse(outcome(Kind::TargetBusy));
        if (!sameContents(target, source))
            return refuse(outcome(Kind::LeftoverDiffers));
        leftover = true;
    }

    if (!leftover) {
        // A failed copy leaves nothing behind (it is written beside and then named), and a file
        // that appeared under the name meanwhile belongs to someone else: nothing is removed.
        if (Status copied = copyFileNew(source, target); !copied) {
            // A claimed scan that cannot be read is named by the name the clerk knows.
            Failure failure = copied.failure();
            failure.description.replace(QDir::toNativeSeparators(source),
                                        QDir::toNativeSeparators(y));
            return refuse(outcome(Kind::FileFailure, failure));
        }
        // The archived copy belongs to the archive, whatever rights the scanned file had.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!unchanged()) {
            const bool removed = QFile::remove(target) || !QFileInfo::exists(target);
            StoreOutcome changing = refuse(outcome(Kind::SourceChanging));
            if (!removed)
                changing.copyKept = target;
            return changing;
        }
    }

    // Only an empty slot is written: a path stored meanwhile by another workstation, or missed
    // by a stale page, is never overwritten. The slot read back says whether the path went in
    // as sent; a row count is only the driver's word.
    const QString column = storeColumn(request.stored);
    const auto written =
        db.execute(u"update DOSYALAR set "_s + column + u" = ?"_s + u" WHERE DOSYAID = ?"_s +
                       u" AND ("_s + column + u" IS NULL OR "_s + column + u" = '')"_s,
                   {ky, request.dosyaId});
    const bool counted = written && *written >= 1;
    const auto held = readSlot(db, column, request.dosyaId);
    if (!held) {
        // The row may point at the copy: it stays. The scan gets its name back; at worst it is
        // then archived and still in the inbox, never lost.
        StoreOutcome unknown = refuse(outcome(Kind::StatementFailed));
        unknown.copyKept = target;
        unknown.rowUnread = true;
        unknown.rowReportedWritten = counted;
        return unknown;
    }
    if (*held != ky) {
        StoreOutcome undone = outcome(Kind::StatementFailed);
        undone.rowReportedWritten = counted;
        if (!held->isEmpty()) {
            // Another text in the slot: another workstation's path, or this store's own with a
            // letter the server's code page lacks or a trigger changed. Only when the update
            // said it wrote is it known to be this store's, and emptied again: a record that
            // points at nothing.
            undone.readBack = *held;
            undone.slotKept = true;
            if (counted) {
                db.execute(u"update DOSYALAR set "_s + column +
                               u" = NULL WHERE DOSYAID = ? AND "_s + column + u" = ?"_s,
                           {request.dosyaId, *held});
                const auto after = readSlot(db, column, request.dosyaId);
                undone.slotKept = !after || !after->isEmpty();
            }
        }
        if (!leftover && !QFile::remove(target) && QFileInfo::exists(target))
            undone.copyKept = target;
        undone.sourceNowAt = release();
        return undone;
    }

    StoreOutcome done = outcome(Kind::Stored);
    done.completedLeftover = leftover;
    if (Status deleted = deleteUnforced(source); !deleted && QFileInfo::exists(source)) {
        done.kind = Kind::StoredSourceKept;
        done.sourceNowAt = release();
        const QString at = done.sourceNowAt.isEmpty() ? y : source;
        done.sourceKeptReason =
            (deleted.failure().number == FailureCode::PermissionDenied ? permissionDenied(at)
                                                                       : pathFileAccessError(at))
                .description;
    }
    return done;
}

Result<bool> stillAsShown(const Database &db, const QString &dosyaId, const ShownPdfs &shown)
{
    const auto paths = readStoredPaths(db, dosyaId);
    if (!paths)
        return paths.failure();
    if (*paths != shown.paths)
        return false;
    return paths->isEmpty() || fileIdentity(paths->last().trimmed()) == shown.lastFile;
}

RemoveOutcome removeStoredPdf(const Database &db, const QString &dosyaId, const ShownPdfs &shown)
{
    using Kind = RemoveOutcome::Kind;
    if (shown.paths.isEmpty())
        return {Kind::StatementFailed, {}, {}};
    const QString &storedPath = shown.paths.last();
    const QString path = storedPath.trimmed();
    const QString column = removalColumn(path);
    if (!isAttachmentColumn(column))
        return {Kind::StatementFailed, {}, {}};
    // A page filled minutes ago is stale: another workstation may have removed this PDF and
    // stored a new one under the same name.
    const auto current = stillAsShown(db, dosyaId, shown);
    if (!current)
        return {Kind::StatementFailed, current.failure(), {}};
    if (!*current)
        return {Kind::Changed, {}, {}};
    const bool fileThere = QFileInfo(path).isFile();
    // Checked first: a record emptied for a file that then stays would leave an unrecorded PDF
    // blocking its own slot's next name.
    if (fileThere && !mayDelete(path))
        return {Kind::FileFailure, permissionDenied(path), {}};

    const auto cleared = db.execute(u"update DOSYALAR set "_s + column + u"  = ''"_s +
                                        u" WHERE DOSYAID = ?"_s + u" AND "_s + column + u" = ?"_s,
                                    {dosyaId, storedPath});
    if (!cleared || *cleared < 1) {
        // Gone from every slot, not only from the one its name points to: a path kept in another
        // slot still needs its file.
        const auto held = readStoredPaths(db, dosyaId);
        if (!held || held->contains(storedPath))
            return {Kind::StatementFailed, {}, {}};
    }
    if (!fileThere)
        return {Kind::Removed, {}, {}};
    const Status deleted = deleteUnforced(path);
    if (deleted || !QFileInfo::exists(path))
        return {Kind::Removed, {}, {}};

    // The file stays, so its record comes back.
    const auto restored =
        db.execute(u"update DOSYALAR set "_s + column + u" = ? WHERE DOSYAID = ? AND ("_s + column +
                       u" IS NULL OR "_s + column + u" = '')"_s,
                   {storedPath, dosyaId});
    bool back = restored && *restored >= 1;
    if (!back) {
        const auto held = readSlot(db, column, dosyaId);
        back = held && *held == storedPath;
    }
    return {Kind::FileFailure, deleted.failure(), back ? QString() : path};
}
