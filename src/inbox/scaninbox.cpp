#include "scaninbox.h"

#include "archive/archivelayout.h"
#include "db/statements.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What "Kaydet" on the declaration's record page would be asked, read afresh: the page's
// fields as its fill would set them for this scan.
struct Plan
{
    StoreRequest request;
    QString fileNumber;
    bool hasDate = false;
    bool hasDetails = true; // false: the detail statement finds no row (no item lines)
    QString slotGap;        // the gap in its slots, as the check tells it; "" when none
    ArchiveFolders folders; // empty without a date or a usable archive location
};

QString noDetailsText(const QString &dosyaId)
{
    return dosyaId + u" ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s;
}

// The plan from the declaration's rows of the detail statement.
Plan planFromDetail(const ResultSet *detail, const InstallPaths &paths, const QString &dosyaId,
                    const QString &sourcePath)
{
    if (detail->isEmpty()) {
        Plan none;
        none.hasDetails = false;
        return none;
    }
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const auto text = [&detail, &turkish](QStringView column) {
        return cellText(detail->value(0, column), turkish);
    };

    Plan plan;
    plan.fileNumber = DosyaNo_bicimle(text(u"DOSYAYIL"), text(u"DOSYANO"));
    StoreRequest &request = plan.request;
    request.sourcePath = QDir::toNativeSeparators(sourcePath);
    request.sourceName = QFileInfo(sourcePath).fileName();
    request.yearPart = plan.fileNumber.left(4).trimmed();
    request.numberPart = plan.fileNumber.mid(5).trimmed();
    request.shownPaths = storedPaths(*detail);
    request.stored = int(request.shownPaths.size());
    request.dosyaId = dosyaId;
    request.archiveRoot = ArsivYeri_oku(paths);
    const QDate date = declarationDate(*detail);
    plan.hasDate = date.isValid();
    request.hasDate = plan.hasDate;
    request.targetName = nextArchiveName(request.yearPart, request.numberPart, request.stored);
    plan.slotGap = slotGapText(*detail);
    if (plan.hasDate && isUsableArchiveLocation(request.archiveRoot)) {
        plan.folders =
            archiveFolders(request.archiveRoot, date.toString(u"yyyy"_s), date.toString(u"MM"_s));
        request.targetPath = plan.folders.targetFolder + request.targetName;
    }
    return plan;
}

Result<Plan> planStore(const Database &db, const InstallPaths &paths, const QString &dosyaId,
                       const QString &sourcePath)
{
    const auto detail = db.query(detailStatement(db.dialect(), dosyaId));
    if (!detail)
        return detail.failure();
    return planFromDetail(&*detail, paths, dosyaId, sourcePath);
}

// Whether the file reads as a whole PDF: "%PDF-" at its start, "%%EOF" within its last KiB.
bool isWholePdf(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.read(5) != "%PDF-")
        return false;
    constexpr qint64 kTail = 1024;
    if (!file.seek(std::max<qint64>(0, size - kTail)))
        return false;
    return file.read(kTail).contains("%%EOF");
}

// What the name and the file itself say of a scan, before any declaration is looked at: its
// state (Ready when nothing stands in the way so far), its file number and what it was listed
// as. A failure is the database's.
Status lookAtFile(const Database &db, InboxScan &scan, int settleSeconds, const QDateTime &now)
{
    using State = InboxScan::State;
    if (isClaimedName(scan.fileName)) {
        scan.state = State::Claimed;
        return {};
    }
    if (beginsWithDate(scan.fileName)) {
        scan.state = State::DateName;
        return {};
    }
    const auto number = fileNumberOfName(scan.fileName);
    if (!number) {
        scan.state = State::NoNumber;
        return {};
    }
    scan.fileNumber =
        DosyaNo_bicimle(QString::number(number->year), QString::number(number->number));

    // A link, or a file with a second name, may be a declaration's recorded PDF: filed again it
    // would belong to two declarations.
    const QFileInfo info(scan.path);
    const bool link = info.isSymLink();
    if (link || fileKey(scan.path).links > 1) {
        const auto holder = recordingDeclaration(db, scan.path);
        if (!holder)
            return holder.failure();
        if (!holder->isEmpty()) {
            scan.state = State::Recorded;
            scan.detail = *holder;
            return {};
        }
    }
    if (link) {
        scan.state = State::Link;
        scan.detail = QDir::toNativeSeparators(info.symLinkTarget());
        return {};
    }

    scan.listed = fileIdentity(scan.path);
    const qint64 age = scan.listed.modified.msecsTo(now);
    if (!scan.listed.exists || age < qint64(settleSeconds) * 1000) {
        // A time ahead of the clock is no older: it may be a share's clock running ahead.
        scan.state = State::Writing;
    } else if (scan.listed.size == 0) {
        scan.state = State::Empty;
    } else if (!isWholePdf(scan.path, scan.listed.size)) {
        scan.state = State::NotPdf;
    } else {
        scan.state = State::Ready;
    }
    return {};
}

} // namespace

bool beginsWithDate(const QString &fileName)
{
    static const QRegularExpression separated(u"^(\\d{4})[-_.](\\d{2})[-_.](\\d{2})(?!\\d)"_s);
    static const QRegularExpression joined(u"^(\\d{4})(\\d{2})(\\d{2})[-_. ]"_s);
    for (const QRegularExpression *form : {&separated, &joined}) {
        const QRegularExpressionMatch match = form->match(fileName);
        if (match.hasMatch() &&
            QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
                .isValid())
            return true;
    }
    return false;
}

std::optional<NameNumber> fileNumberOfName(const QString &fileName)
{
    // "2025-06-10 093512.pdf" is a scanner's date, not file 2025/000006.
    if (beginsWithDate(fileName))
        return std::nullopt;
    static const QRegularExpression form(u"^(\\d{4})[-_](\\d{1,6})(?!\\d)"_s);
    const QRegularExpressionMatch match = form.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // Only ASCII digits make a file number; other scripts' digits are text.
    for (const QChar c : match.captured(0)) {
        if (c.isDigit() && (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    const int number = match.captured(2).toInt();
    if (number == 0)
        return std::nullopt;
    return NameNumber{match.captured(1).toInt(), number};
}

QString InboxScan::reason() const
{
    switch (state) {
    case State::Ready:
        return {};
    case State::NoNumber:
        return u"adı bir dosya numarasıyla başlamıyor (2026_123 ya da 2026-000123)"_s;
    case State::DateName:
        return u"adı bir tarihle başlıyor"_s;
    case State::Claimed:
        return u"başka bir arşivleme işlemi bu taramayı almış; yarıda kaldıysa kayıt sayfasından "
               u"seçip kaydediniz"_s;
    case State::Link:
        return u"bağlantı; asıl dosyayı ("_s + detail + u") arşivleyiniz"_s;
    case State::Recorded:
        return u"bu dosya "_s + detail + u" dosyasında zaten kayıtlı"_s;
    case State::Writing:
        return u"henüz yazılıyor"_s;
    case State::Empty:
        return u"boş dosya"_s;
    case State::NotPdf:
        return u"PDF değil ya da eksik"_s;
    case State::NoDetails:
        return noDetailsText(dosyaId);
    case State::SlotGap:
        return fileNumber + u": "_s + detail;
    case State::NoDeclaration:
        return fileNumber + u" numaralı dosya bulunamadı"_s;
    case State::Ambiguous:
        return fileNumber + u" numarasıyla birden çok dosya var; kayıt sayfasından arşivleyin"_s;
    case State::NoDate:
        return fileNumber + u" dosyasının beyanname tarihi yok; arşiv klasörü belirlenemez"_s;
    case State::Full:
        return fileNumber + u" dosyasında 9 PDF kayıtlı; yeni PDF eklenemez"_s;
    }
    return {};
}

Result<QList<InboxScan>> scanInbox(const Database &db, const InstallPaths &paths,
                                   const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return Failure{u"Gelen taramalar klasörü ayarlanmamış; Ayarlar bölümünden seçiniz !!"_s, 0};
    const QDir dir(folder.trimmed());
    if (!dir.exists())
        return Failure{folder.trimmed() + u"   isimli gelen taramalar klasörü bulunamadı !!!!"_s,
                       0};

    // Without an archive folder nothing could be filed: say so once, not once per scan.
    if (!isUsableArchiveLocation(ArsivYeri_oku(paths)))
        return Failure{u"Ayarlar bölümünde belirtilen arşiv klasörü bulunamadı; taramalar "
                       u"arşivlenemez !!"_s,
                       0};

    const int settleSeconds = inboxSettleSeconds(paths, kDefaultSettleSeconds);
    // A scan's age by the clock that dated it: the share's server may run behind this
    // workstation, and then a scan being written would look settled.
    QDateTime now = Clock::now();
    if (const QDateTime there = fileSystemNow(dir.path()); there.isValid())
        now = now.addMSecs(QDateTime::currentDateTime().msecsTo(there));
    QList<InboxScan> scans;
    QHash<QString, QStringList> declarations; // file number → DOSYAIDs
    QHash<QString, int> ahead;                // DOSYAID → ready scans listed before this one
    QList<qsizetype> planned;                 // the scans of one declaration each, in order
    // Links are listed as what they are, never followed to a file elsewhere.
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (file.suffix().compare(u"pdf"_s, Qt::CaseInsensitive) != 0 ||
            file.fileName().startsWith(u'.'))
            continue;
        InboxScan scan;
        scan.path = QDir::toNativeSeparators(file.absoluteFilePath());
        scan.fileName = file.fileName();
        if (Status looked = lookAtFile(db, scan, settleSeconds, now); !looked)
            return looked.failure();
        if (scan.state != InboxScan::State::Ready) {
            scans.append(scan);
            continue;
        }
        const auto number = fileNumberOfName(scan.fileName);
        if (!declarations.contains(scan.fileNumber)) {
            const auto ids = db.query(u"SELECT DOSYAID FROM DOSYALAR WHERE DOSYAYIL = ? AND "
                                      u"DOSYANO = ? ORDER BY DOSYAID"_s,
                                      {number->year, number->number});
            if (!ids)
                return ids.failure();
            QStringList found;
            for (qsizetype row = 0; row < ids->rowCount(); ++row)
                found.append(cellText(ids->value(row, 0)));
            declarations.insert(scan.fileNumber, found);
        }
        const QStringList ids = declarations.value(scan.fileNumber);
        if (ids.isEmpty()) {
            scan.state = InboxScan::State::NoDeclaration;
        } else if (ids.size() > 1) {
            scan.state = InboxScan::State::Ambiguous;
        } else {
            scan.dosyaId = ids.first();
            planned.append(scans.size()); // planned below, with the details of all at once
        }
        scans.append(scan);
    }

    const auto details = readDetails(db, [&] {
        QStringList keys;
        for (const qsizetype at : std::as_const(planned))
            keys.append(scans.at(at).dosyaId);
        return keys;
    }());
    if (!details)
        return details.failure();
    const ResultSet none; // the detail statement found no row
    for (const qsizetype at : std::as_const(planned)) {
        InboxScan &scan = scans[at];
        Result<Plan> plan = Plan();
        if (const auto found = details->constFind(scan.dosyaId); found != details->constEnd())
            plan = planFromDetail(&*found, paths, scan.dosyaId, scan.path);
        else if (isPlainKey(scan.dosyaId))
            plan = planFromDetail(&none, paths, scan.dosyaId, scan.path);
        else // a key of another form is read alone, as it always was
            plan = planStore(db, paths, scan.dosyaId, scan.path);
        if (!plan)
            return plan.failure();
        // Scans of one declaration take its free slots in the order they are listed.
        const int stored = plan->request.stored + ahead.value(scan.dosyaId);
        if (!plan->hasDetails) {
            scan.state = InboxScan::State::NoDetails;
        } else if (!plan->hasDate) {
            scan.state = InboxScan::State::NoDate;
        } else if (!plan->slotGap.isEmpty()) {
            scan.state = InboxScan::State::SlotGap;
            scan.detail = plan->slotGap;
        } else if (stored >= 9) {
            scan.state = InboxScan::State::Full;
        } else {
            scan.state = InboxScan::State::Ready;
            ahead[scan.dosyaId] += 1;
            if (!plan->folders.targetFolder.isEmpty())
                scan.targetPath =
                    plan->folders.targetFolder +
                    nextArchiveName(plan->request.yearPart, plan->request.numberPart, stored);
        }
    }
    return scans;
}

namespace {

// One try at filing the scan, from a plan read afresh.
FiledScan fileOnce(const Database &db, const InstallPaths &paths, const InboxScan &scan)
{
    FiledScan filed;
    auto plan = planStore(db, paths, scan.dosyaId, scan.path);
    if (!plan) {
        filed.outcome.kind = StoreOutcome::Kind::DatabaseFailure;
        filed.outcome.failure = plan.failure();
        return filed;
    }
    if (!plan->hasDetails) {
        filed.notPlanned = noDetailsText(scan.dosyaId);
        return filed;
    }
    filed.targetPath = plan->request.targetPath;
    plan->request.listedSource = scan.listed;
    // The archive folders are made as the record page makes them when it opens.
    if (!plan->folders.targetFolder.isEmpty()) {
        if (Status made = createArchiveFolders(plan->folders); !made) {
            filed.outcome.kind = StoreOutcome::Kind::FileFailure;
            filed.outcome.failure = made.failure();
            return filed;
        }
    }
    filed.outcome = storePdf(db, plan->request);
    // A store that failed gives the scan back under its name: one gone from there was taken by
    // another run at the same moment (its checks come first, and the declaration it filled may
    // already be full), which is nothing to report.
    if (filed.result() == FiledScan::Result::Failed && filed.outcome.sourceNowAt.isEmpty() &&
        !QFileInfo::exists(scan.path)) {
        filed.outcome = {};
        filed.outcome.kind = StoreOutcome::Kind::SourceFileMissing;
    }
    return filed;
}

// Whether the store lost its slot to another workstation storing a PDF of the same declaration
// at the same moment, with everything of its own undone: the scan under its own name, no copy
// left. Tried again, it takes the next slot.
bool lostSlotRace(const StoreOutcome &outcome)
{
    using Kind = StoreOutcome::Kind;
    if (!outcome.sourceNowAt.isEmpty() || !outcome.copyKept.isEmpty() || outcome.rowUnread)
        return false;
    switch (outcome.kind) {
    case Kind::Changed:
    case Kind::TargetBusy:
        return true;
    case Kind::FileFailure:
        return outcome.failure.number == FailureCode::FileAlreadyExists;
    case Kind::StatementFailed:
        // Another text in the slot that this store did not write: another's path.
        return !outcome.readBack.isEmpty() && !outcome.rowReportedWritten;
    default:
        return false;
    }
}

} // namespace

FiledScan fileScan(const Database &db, const InstallPaths &paths, const InboxScan &scan)
{
    // The other store takes moments; waiting a little longer each time lets it finish.
    constexpr int kTries = 6;
    int wait = 50;
    for (int tried = 1;; ++tried) {
        const FiledScan filed = fileOnce(db, paths, scan);
        if (tried == kTries || !lostSlotRace(filed.outcome))
            return filed;
        if (filed.outcome.kind == StoreOutcome::Kind::TargetBusy) {
            QThread::msleep(ulong(wait));
            wait *= 2;
        }
    }
}

FiledScan::Result FiledScan::result() const
{
    using Kind = StoreOutcome::Kind;
    if (!notPlanned.isEmpty())
        return Result::Failed;
    switch (outcome.kind) {
    case Kind::Stored:
    case Kind::StoredSourceKept:
        return Result::Filed;
    case Kind::NoSourceChosen:
    case Kind::SourceFileMissing:
    case Kind::SourceRecorded:
    case Kind::AlreadyArchived:
    case Kind::SourceChanging:
        return Result::Skipped;
    default:
        return Result::Failed;
    }
}

QString FiledScan::text() const
{
    using Kind = StoreOutcome::Kind;
    if (!notPlanned.isEmpty())
        return notPlanned;
    switch (outcome.kind) {
    case Kind::Stored:
        return u"arşivlendi: "_s + targetPath;
    case Kind::StoredSourceKept:
        return u"arşivlendi: "_s + targetPath + u"; tarama silinemedi ("_s +
               outcome.sourceKeptReason + u')';
    case Kind::LimitReached:
        return u"dosyada 9 PDF kayıtlı; eklenemedi"_s;
    case Kind::NoFileNumber:
        return u"dosya numarası okunamadı"_s;
    case Kind::NoSourceChosen:
    case Kind::SourceFileMissing:
        return u"tarama artık klasörde yok (başka bir iş istasyonu arşivlemiş olabilir)"_s;
    case Kind::SourceFolderMissing:
        return u"gelen taramalar klasörüne ulaşılamıyor"_s;
    case Kind::SourceChanging:
        return u"henüz yazılıyor; tarama yerinde bırakıldı"_s;
    case Kind::SourceRecorded:
        return u"bu dosya "_s + outcome.recordedBy + u" dosyasında zaten kayıtlı"_s;
    case Kind::AlreadyArchived:
        return u"aynı tarama bu dosyada "_s + outcome.archivedAs + u" adıyla zaten arşivli"_s;
    case Kind::NoArchiveLocation:
        return u"Ayarlar bölümünde belirtilen arşiv klasörü bulunamadı"_s;
    case Kind::NoDate:
        return u"beyanname tarihi yok; arşiv klasörü belirlenemez"_s;
    case Kind::TargetFolderMissing:
        return u"arşiv klasörü bulunamadı"_s;
    case Kind::UnsafeName:
        return u"arşiv dosya adı geçersiz"_s;
    case Kind::PathTooLong:
        return u"arşiv dosya yolu "_s + QString::number(kMaxArchivePathLength) +
               u" karakterden uzun"_s;
    case Kind::Changed:
        return u"kayıt başka bir iş istasyonunda değişti; tekrar deneyiniz"_s;
    case Kind::TargetBusy:
        return u"başka bir iş istasyonu şu an bu dosyaya kayıt yapıyor olabilir; birkaç dakika "
               u"sonra tekrar deneyiniz"_s;
    case Kind::LeftoverDiffers:
        return targetPath + u" arşivde kayıtsız duruyor ve taramadan farklı; kontrol ediniz"_s;
    case Kind::FileFailure:
    case Kind::StatementFailed:
    case Kind::DatabaseFailure:
        break;
    }
    QString text =
        outcome.failure.description.isEmpty() ? u"kaydedilemedi"_s : outcome.failure.description;
    if (!outcome.copyKept.isEmpty())
        text += u"; arşivde kalan kopya: "_s + outcome.copyKept;
    if (!outcome.sourceNowAt.isEmpty())
        text += u"; tarama şu an "_s + outcome.sourceNowAt + u" adıyla duruyor"_s;
    return text;
}

QString inboxSummaryLine(int total, int filed, int failed, int skipped)
{
    return QString::number(total) + u" taramadan "_s + QString::number(filed) +
           u" tanesi arşivlendi, "_s + QString::number(failed) + u" tanesi arşivlenemedi, "_s +
           QString::number(skipped) + u" tanesi atlandı"_s;
}

QString inboxPlanLine(int total, int ready)
{
    return QString::number(total) + u" taramadan "_s + QString::number(ready) +
           u" tanesi arşivlenecek, "_s + QString::number(total - ready) + u" tanesi atlanacak"_s;
}
