#include "archivecheck.h"

#include "archive/archive.h"
#include "archive/archivelayout.h"
#include "archive/pathidentity.h"
#include "common/settingsfiles.h"
#include "db/customsschema.h"
#include "db/statements.h"
#include "platform/clock.h"
#include "platform/fileops.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Columns of the statement's rows.
constexpr int kIdColumn = 0;
constexpr int kYearColumn = 1;
constexpr int kNumberColumn = 2;
constexpr int kFirstSlotColumn = 3;
constexpr int kSlots = 9;

// The path with this system's separators, doubled separators, "." and ".." resolved.
QString cleanPath(const QString &path)
{
    // Most paths are clean as stored, and are taken as they are.
    const bool clean = !path.contains(u"//"_s) && !path.contains(u"/."_s) && !path.endsWith(u'/') &&
                       (QDir::separator() == u'/' || !path.contains(QDir::separator()));
    return clean ? path : QDir::cleanPath(QDir::fromNativeSeparators(path));
}

Result<QString> usableRoot(const QString &location)
{
    switch (archiveLocationProblem(location)) {
    case ArchiveLocationProblem::None:
        break;
    case ArchiveLocationProblem::Empty:
        return Failure{u"Arşiv kontrol edilemez: ayarlarda arşiv klasörü belirtilmemiş."_s,
                       FailureCode::PathNotFound};
    case ArchiveLocationProblem::Relative:
        return Failure{u"Arşiv kontrol edilemez: ayarlardaki arşiv klasörü tam bir yol değil: "_s +
                           location,
                       FailureCode::PathNotFound};
    case ArchiveLocationProblem::FileSystemRoot:
        return Failure{u"Arşiv kontrol edilemez: arşiv klasörü dosya sisteminin kökü olamaz: "_s +
                           location,
                       FailureCode::PathNotFound};
    case ArchiveLocationProblem::Missing:
        return Failure{u"Arşiv kontrol edilemez: ayarlardaki arşiv klasörü bulunamadı: "_s +
                           location,
                       FailureCode::PathNotFound};
    }
    QString root = cleanPath(location);
#ifdef Q_OS_WIN
    // "C:" names the drive's root, not the folder the program last used on drive C.
    if (root.size() == 2 && root.at(1) == u':')
        root += u'/';
#endif
    return root;
}

// What one walk of the archive root's folders found. Links to folders are not followed: what
// lies behind one is not under the root. The paths are built from the cleaned root and plain
// names, so they are clean already.
struct Walk
{
    QStringList files;
    QStringList folders; // the root and every folder below it
};

Walk walkArchive(const QString &root)
{
    Walk walk;
    walk.folders.append(root);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo &info = it.fileInfo();
        if (info.isDir()) {
            if (!info.isSymLink())
                walk.folders.append(path);
            continue;
        }
        // What the desktop leaves in every folder it shows is no one's document.
        const QString name = it.fileName();
        if (name.compare(u"Thumbs.db"_s, Qt::CaseInsensitive) == 0 ||
            name.compare(u"desktop.ini"_s, Qt::CaseInsensitive) == 0 || name == u".DS_Store"_s)
            continue;
        walk.files.append(path);
    }
    return walk;
}

// A non-empty slot.
struct Recorded
{
    qsizetype row = 0;
    int slot = 0;
    QString path;        // as stored, trimmed
    QString key;         // the cleaned path, as paths are compared
    qsizetype next = -1; // the next slot recording the same path
    qsizetype last = -1; // the first slot of a path: the last slot recording it
    bool firstOfPath = true;
    bool fileFound = false; // the first slot of a path: the walk met its file
    QString likely;         // a path this workstation cannot reach: the archive file at the same
                            // place in the layout, which is likely the one recorded
};

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

ArchivePlace placeOf(const ResultSet &rows, const Recorded &slot)
{
    return {text(rows.value(slot.row, kIdColumn)),
            DosyaNo_bicimle(text(rows.value(slot.row, kYearColumn)),
                            text(rows.value(slot.row, kNumberColumn))),
            slot.slot, slot.path};
}

QString placeText(const ArchivePlace &place)
{
    return place.fileNumber + u" slot "_s + QString::number(place.slot);
}

// A cell kept on its line and in its column.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

// A recorded path that leads nowhere from here because its folder cannot be reached at all (a
// drive letter or share name of another workstation): the archive file at the same place in the
// layout (year, month, name), which is likely the one it records; "" for a path this
// workstation reaches, or one with no such file.
QString likelyArchiveFile(const QString &path, const QString &root, const QSet<QString> &walked)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 4 || QFileInfo::exists(path) ||
        fileKey(path.left(path.lastIndexOf(u'/') + 1)).valid)
        return {};
    const QString candidate =
        (root.endsWith(u'/') ? root : root + u'/') + parts.mid(parts.size() - 3).join(u'/');
    return walked.contains(pathCaseKey(candidate)) ? candidate : QString();
}

} // namespace

namespace {

// The key, the file number and the nine attachment columns, in that order.
QString slotColumns()
{
    QStringList columns = {u"DOSYAID"_s, u"DOSYAYIL"_s, u"DOSYANO"_s};
    for (int slot = 1; slot <= kSlots; ++slot)
        columns.append(attachmentColumn(slot));
    return columns.join(u", "_s);
}

} // namespace

Statement archiveSlotsStatement()
{
    return {u"SELECT "_s + slotColumns() + u" FROM DOSYALAR ORDER BY DOSYAID"_s, {}};
}

Result<ArchiveCheck> checkArchive(const Database &db, const InstallPaths &paths)
{
    const QString location = ArsivYeri_oku(paths);
    const auto root = usableRoot(location);
    if (!root)
        return root.failure();
    const QString rootKey = pathCaseKey(*root);
    const QString inside = rootKey.endsWith(u'/') ? rootKey : rootKey + u'/';

    // The walk runs beside the statement. A PDF stored meanwhile may be recorded without the
    // walk having met its file, and one removed may have been met without being recorded: each
    // file is looked for once more before it is reported. Where no thread can be had, the walk
    // runs after the statement.
    auto walking = std::async(std::launch::async | std::launch::deferred, walkArchive, *root);
    const auto read = db.query(archiveSlotsStatement());
    const Walk walk = walking.get();
    const QStringList &files = walk.files;
    if (!read)
        return read.failure();
    const ResultSet &rows = *read;

    ArchiveCheck check;
    check.archiveRoot = location;
    check.declarations = rows.rowCount();
    check.archiveFiles = files.size();
    // Each finding with where its first slot comes in the records; unrecorded files have none.
    struct Pending
    {
        qsizetype order;
        ArchiveFinding finding;
    };
    std::array<std::vector<Pending>, kArchiveFindingKinds> found;
    const auto report = [&found](const Recorded *at, ArchiveFindingKind kind,
                                 QList<ArchivePlace> places, const QString &path,
                                 const QString &description) {
        const qsizetype order = at ? at->row * (kSlots + 1) + at->slot : 0;
        found[size_t(kind)].push_back({order, {kind, std::move(places), path, description}});
    };

    QSet<QString> walked;
    walked.reserve(files.size());
    for (const QString &file : files)
        walked.insert(pathCaseKey(file));
    SpelledAsWalked spellings(walk.folders, walk.files, walked);

    std::vector<Recorded> recorded;
    recorded.reserve(size_t(rows.rowCount()));
    QHash<QString, qsizetype> firstOfPath; // by key
    firstOfPath.reserve(rows.rowCount());
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        unsigned empty = 0; // the empty slots so far, slot 1 in bit 0
        bool gapReported = false;
        for (int slot = 1; slot <= kSlots; ++slot) {
            const QString value = rows.value(row, kFirstSlotColumn + slot - 1).toString();
            // Empty as the record page counts slots: one of blanks counts as filled.
            if (value.isEmpty()) {
                empty |= 1u << (slot - 1);
                continue;
            }
            Recorded entry;
            entry.row = row;
            entry.slot = slot;
            entry.path = value.trimmed();
            ++check.recordedPaths;
            if (empty != 0 && !gapReported) {
                gapReported = true;
                report(&entry, ArchiveFindingKind::SlotGap, {placeOf(rows, entry)}, entry.path,
                       slotGapText(empty, slot));
            }
            if (entry.path.isEmpty()) {
                report(&entry, ArchiveFindingKind::MissingFile, {placeOf(rows, entry)}, QString(),
                       u"Slotta yalnızca boşluk kayıtlı; dosya yok."_s);
                continue;
            }
            entry.key = pathCaseKey(cleanPath(entry.path));
            if (!walked.contains(entry.key))
                entry.key = spellings.keyOf(cleanPath(entry.path));
            if (!walked.contains(entry.key))
                entry.likely = likelyArchiveFile(cleanPath(entry.path), *root, walked);
            const qsizetype index = qsizetype(recorded.size());
            const auto first = firstOfPath.constFind(entry.key);
            if (first != firstOfPath.constEnd()) {
                Recorded &head = recorded[size_t(*first)];
                recorded[size_t(head.last)].next = index;
                head.last = index;
                entry.firstOfPath = false;
            } else {
                firstOfPath.insert(entry.key, index);
                entry.last = index;
            }
            recorded.push_back(std::move(entry));
        }
    }

    QStringList unrecorded;
    // Archive files that a path this workstation cannot reach likely records: no orphans.
    QSet<QString> likelyRecorded;
    for (const Recorded &entry : recorded) {
        if (!entry.likely.isEmpty())
            likelyRecorded.insert(pathCaseKey(entry.likely));
    }
    for (const QString &file : files) {
        const auto first = firstOfPath.constFind(pathCaseKey(file));
        if (first != firstOfPath.constEnd())
            recorded[size_t(*first)].fileFound = true;
        else if (!likelyRecorded.contains(pathCaseKey(file)) &&
                 QFileInfo::exists(file)) // not removed since the walk, with its record
            unrecorded.append(file);
    }
    firstOfPath = {};

    for (const Recorded &first : recorded) {
        if (!first.firstOfPath)
            continue;
        const bool shared = first.next >= 0;
        const bool underRoot = first.key.startsWith(inside) || !first.likely.isEmpty();
        bool missing = !first.fileFound && !QFileInfo(cleanPath(first.path)).isFile();
        if (missing) {
            // A removal empties the slot and then deletes the file: one that finished after the
            // records were read has emptied the slot by now.
            const ArchivePlace place = placeOf(rows, first);
            const auto now = db.query(slotsStatement(place.dosyaId));
            if (!now)
                return now.failure();
            missing =
                !now->isEmpty() &&
                now->value(0, attachmentColumn(place.slot)).toString().trimmed() == first.path;
        }
        if (!shared && underRoot && !missing)
            continue;
        QList<ArchivePlace> places;
        for (qsizetype i = qsizetype(&first - recorded.data()); i >= 0;
             i = recorded[size_t(i)].next)
            places.append(placeOf(rows, recorded[size_t(i)]));
        if (shared) {
            QStringList where;
            for (const ArchivePlace &place : std::as_const(places))
                where.append(placeText(place));
            report(&first, ArchiveFindingKind::SharedPath, places, first.path,
                   u"Aynı dosya birden çok yerde kayıtlı: "_s + where.join(u", "_s) + u'.');
        }
        if (!underRoot)
            report(&first, ArchiveFindingKind::OutsideArchive, places, first.path,
                   u"Kayıtlı yol arşiv klasörünün ("_s + location + u") dışında."_s);
        if (missing)
            report(&first, ArchiveFindingKind::MissingFile, places, first.path,
                   first.likely.isEmpty()
                       ? u"Kayıtlı yolda dosya yok."_s
                       : u"Kayıtlı yola bu bilgisayardan ulaşılamıyor (başka bir iş istasyonunun "
                         u"sürücü harfi ya da paylaşım adı olabilir); arşivdeki "_s +
                             QDir::toNativeSeparators(first.likely) +
                             u" bu kaydın dosyası olabilir, silmeyiniz."_s);
    }

    std::sort(unrecorded.begin(), unrecorded.end());
    // A store writes the file under its archive name first and its record after: one that
    // finished after the records were read is recorded by now. Its declaration is found by the
    // file number the archive name carries; other names are no store's.
    static const QRegularExpression archiveName(u"^(\\d{4})_(\\d{6})(_\\d)?\\.pdf$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &path : std::as_const(unrecorded)) {
        const QRegularExpressionMatch name = archiveName.match(QFileInfo(path).fileName());
        bool recordedNow = false;
        if (name.hasMatch()) {
            const auto now = db.query(u"SELECT "_s + slotColumns() +
                                          u" FROM DOSYALAR WHERE DOSYAYIL = ? AND DOSYANO = ?"_s,
                                      {name.captured(1).toInt(), name.captured(2).toInt()});
            if (!now)
                return now.failure();
            for (qsizetype row = 0; row < now->rowCount() && !recordedNow; ++row) {
                for (int slot = 1; slot <= kSlots && !recordedNow; ++slot) {
                    const QString value =
                        now->value(row, kFirstSlotColumn + slot - 1).toString().trimmed();
                    recordedNow =
                        !value.isEmpty() && (pathCaseKey(cleanPath(value)) == pathCaseKey(path) ||
                                             isSameFile(cleanPath(value), path));
                }
            }
        }
        if (recordedNow)
            continue;
        const QDateTime made = QFileInfo(path).lastModified();
        const bool young = made.isValid() && made.secsTo(Clock::now()) < kStoreInProgressSeconds;
        // Shown as the system spells paths: the walk's are Qt's.
        report(nullptr, ArchiveFindingKind::UnrecordedFile, {}, QDir::toNativeSeparators(path),
               young ? u"Hiçbir kayıt bu dosyayı göstermiyor; dosya az önce yazılmış, başka bir "
                       u"iş istasyonu şu an arşivliyor olabilir."_s
                     : u"Hiçbir kayıt bu dosyayı göstermiyor."_s);
    }

    // Within a kind, findings follow the records: blank slots were reported as they were read,
    // the others by the first slot of their path.
    for (size_t kind = 0; kind < found.size(); ++kind) {
        std::stable_sort(found[kind].begin(), found[kind].end(),
                         [](const Pending &a, const Pending &b) { return a.order < b.order; });
        check.counts[kind] = found[kind].size();
        for (Pending &pending : found[kind])
            check.findings.append(std::move(pending.finding));
    }
    return check;
}

bool hasFindings(const ArchiveCheck &check)
{
    return !check.findings.isEmpty();
}

QString findingKindTitle(ArchiveFindingKind kind)
{
    switch (kind) {
    case ArchiveFindingKind::MissingFile:
        return u"Kaydı olup dosyası olmayan"_s;
    case ArchiveFindingKind::UnrecordedFile:
        return u"Kaydı olmayan dosya"_s;
    case ArchiveFindingKind::SharedPath:
        return u"İki yerde kayıtlı"_s;
    case ArchiveFindingKind::SlotGap:
        return u"Boş slot arası"_s;
    case ArchiveFindingKind::OutsideArchive:
        return u"Arşiv dışı yol"_s;
    }
    return QString();
}

QString findingKindCode(ArchiveFindingKind kind)
{
    switch (kind) {
    case ArchiveFindingKind::MissingFile:
        return u"DOSYA_YOK"_s;
    case ArchiveFindingKind::UnrecordedFile:
        return u"KAYITSIZ_DOSYA"_s;
    case ArchiveFindingKind::SharedPath:
        return u"CIFT_KAYIT"_s;
    case ArchiveFindingKind::SlotGap:
        return u"SLOT_BOSLUGU"_s;
    case ArchiveFindingKind::OutsideArchive:
        return u"ARSIV_DISI"_s;
    }
    return QString();
}

QString archiveCountsLine(const ArchiveCheck &check)
{
    QStringList counts;
    for (int kind = 0; kind < kArchiveFindingKinds; ++kind)
        counts.append(findingKindTitle(ArchiveFindingKind(kind)) + u": "_s +
                      QString::number(check.counts[size_t(kind)]));
    return counts.join(u"   "_s);
}

QStringList checkReportLines(const ArchiveCheck &check, bool tsv)
{
    QStringList lines;
    if (tsv) {
        lines.append(u"Tür\tDOSYAID\tDosya No\tSlot\tYol\tAçıklama"_s);
        for (const ArchiveFinding &finding : check.findings) {
            QStringList ids;
            QStringList numbers;
            QStringList slotCells;
            for (const ArchivePlace &place : finding.places) {
                ids.append(oneLine(place.dosyaId));
                numbers.append(oneLine(place.fileNumber));
                slotCells.append(QString::number(place.slot));
            }
            lines.append(QStringList{findingKindCode(finding.kind), ids.join(u','),
                                     numbers.join(u','), slotCells.join(u','),
                                     oneLine(finding.path), oneLine(finding.description)}
                             .join(u'\t'));
        }
        return lines;
    }
    for (int kind = 0; kind < kArchiveFindingKinds; ++kind)
        lines.append(findingKindTitle(ArchiveFindingKind(kind)) + u": "_s +
                     QString::number(check.counts[size_t(kind)]));
    for (const ArchiveFinding &finding : check.findings) {
        QStringList fields{findingKindTitle(finding.kind)};
        QStringList where;
        for (const ArchivePlace &place : finding.places)
            where.append(place.fileNumber + u" (DOSYAID "_s + place.dosyaId + u") slot "_s +
                         QString::number(place.slot));
        if (!where.isEmpty())
            fields.append(where.join(u", "_s));
        fields << finding.path << finding.description;
        lines.append(oneLine(fields.join(u" | "_s)));
    }
    return lines;
}
