#include "archive.h"

#include "db/customsschema.h"
#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList storedPaths(const ResultSet &detail)
{
    QStringList paths;
    if (detail.isEmpty())
        return paths;
    for (int slot = 1; slot <= 9; ++slot) {
        const QVariant value = detail.value(0, attachmentColumn(slot));
        if (!value.isNull() && !value.toString().isEmpty())
            paths.append(value.toString());
    }
    return paths;
}

QString nextArchiveName(const QString &yearPart, const QString &numberPart, int stored)
{
    if (stored <= 0)
        return yearPart + u'_' + numberPart + u".pdf"_s;
    return yearPart + u'_' + numberPart + u'_' + QString::number(stored + 1) + u".pdf"_s;
}

ArchiveFolders archiveFolders(const QString &archiveRoot, const QString &year, const QString &month)
{
    const QChar separator = QDir::separator();
    // A root given with its separator ("/", "D:\ARSIV\") gets no second one.
    QString root = archiveRoot;
    while (root.endsWith(separator) || root.endsWith(u'/'))
        root.chop(1);
    const QString yearFolder = root + separator + year + separator;
    return {yearFolder, yearFolder + year + u'_' + month + separator};
}

Status createArchiveFolders(const ArchiveFolders &folders)
{
    for (const QString &folder : {folders.yearFolder, folders.targetFolder}) {
        if (Status created = createFolder(folder); !created)
            return created;
    }
    return {};
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + u'/');
}

bool isUnsafeFileName(const QString &name)
{
    return name.contains(u'/') || name.contains(u'\\') || name.contains(u"..") ||
           name.contains(QDir::separator());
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

namespace {

using Kind = StoreOutcome::Kind;

StoreOutcome outcome(Kind kind, Failure failure = {})
{
    return {kind, std::move(failure), {}, {}};
}

Failure copyFailure(const QFile &source, const QString &target)
{
    Failure failure = pathFileAccessError(target);
    if (source.error() == QFileDevice::PermissionsError)
        failure = permissionDenied(target);
    if (!source.errorString().isEmpty())
        failure.description += u" ("_s + source.errorString() + u')';
    return failure;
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
    // An archived PDF chosen again would be deleted from under its record.
    if (isInsideFolder(y, request.archiveRoot))
        return outcome(Kind::SourceInArchive);
    if (!request.hasDate)
        return outcome(Kind::NoDate);
    const QString targetFolder = ky.left(ky.size() - ka.size());
    if (ka.isEmpty() || !folderExists(targetFolder))
        return outcome(Kind::TargetFolderMissing);
    if (isUnsafeFileName(ka))
        return outcome(Kind::UnsafeName);
    if (ky.size() > kMaxArchivePathLength)
        return outcome(Kind::PathTooLong);

    // Copy straight to the archive name: nothing ever lies in the archive under the source's
    // own name, and a file already there is never replaced.
    const QString target = targetFolder + ka;
    if (QFileInfo::exists(target))
        return outcome(Kind::FileFailure, fileAlreadyExists(target));
    // A failed copy leaves nothing behind (Qt copies through a temporary file), and a file that
    // appeared under the name meanwhile belongs to someone else: nothing is removed here.
    QFile source(y);
    if (!source.copy(target))
        return outcome(Kind::FileFailure, copyFailure(source, target));
    // The archived copy belongs to the archive, whatever rights the scanned file had.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // Only an empty slot is written: a path stored meanwhile by another workstation, or missed
    // by a stale page, is never overwritten.
    const QString column = storeColumn(request.stored);
    const auto written =
        db.execute(u"update DOSYALAR set "_s + column + u" = ?"_s + u" WHERE DOSYAID = ?"_s +
                       u" AND ("_s + column + u" IS NULL OR "_s + column + u" = '')"_s,
                   {ky, request.dosyaId});
    if (!written || *written < 1) {
        // A row count is only the driver's word (a trigger may report none): the slot itself
        // says whether the path went in. Unreadable, the copy stays where the row may point.
        const auto slot = db.query(u"SELECT "_s + column + u" FROM DOSYALAR WHERE DOSYAID = ?"_s,
                                   {request.dosyaId});
        if (!slot)
            return {Kind::StatementFailed, {}, {}, target};
        if (slot->isEmpty() || slot->value(0, 0).toString() != ky) {
            QFile::remove(target);
            return outcome(Kind::StatementFailed);
        }
    }

    if (Status deleted = deleteUnforced(y); !deleted)
        return {Kind::StoredSourceKept, {}, deleted.failure().description, {}};
    return outcome(Kind::Stored);
}

RemoveOutcome removeStoredPdf(const Database &db, const QString &dosyaId, const QString &storedPath)
{
    using Kind = RemoveOutcome::Kind;
    const QString path = storedPath.trimmed();
    const QString column = removalColumn(path);
    if (!isAttachmentColumn(column))
        return {Kind::StatementFailed, {}};
    const bool fileThere = QFileInfo(path).isFile();
    // Checked first: a record emptied for a file that then stays would leave an unrecorded PDF
    // blocking its own slot's next name.
    if (fileThere && !mayDelete(path))
        return {Kind::FileFailure, permissionDenied(path)};

    const auto cleared = db.execute(u"update DOSYALAR set "_s + column + u"  = ''"_s +
                                        u" WHERE DOSYAID = ?"_s + u" AND "_s + column + u" = ?"_s,
                                    {dosyaId, storedPath});
    if (!cleared || *cleared < 1)
        return {Kind::StatementFailed, {}};
    if (fileThere) {
        if (Status deleted = deleteUnforced(path); !deleted) {
            db.execute(u"update DOSYALAR set "_s + column + u" = ? WHERE DOSYAID = ? AND "_s +
                           column + u" = ''"_s,
                       {storedPath, dosyaId});
            return {Kind::FileFailure, deleted.failure()};
        }
    }
    return {Kind::Removed, {}};
}
