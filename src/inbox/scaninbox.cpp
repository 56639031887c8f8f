#include "scaninbox.h"

#include "archive/archivelayout.h"
#include "db/statements.h"
#include "platform/database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// What "Kaydet" on the declaration's record page would be asked, read afresh: the page's
// fields as its fill would set them for this scan.
struct Plan
{
    StoreRequest request;
    QString fileNumber;
    bool hasDate = false;
    ArchiveFolders folders; // empty without a date or a usable archive location
};

Result<Plan> planStore(const Database &db, const InstallPaths &paths, const QString &dosyaId,
                       const QString &sourcePath)
{
    const auto detail = db.query(detailStatement(db.dialect(), dosyaId));
    if (!detail)
        return detail.failure();
    if (detail->isEmpty())
        return Failure{dosyaId + u" ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s, 0};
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
    if (plan.hasDate && isUsableArchiveLocation(request.archiveRoot)) {
        plan.folders =
            archiveFolders(request.archiveRoot, date.toString(u"yyyy"_s), date.toString(u"MM"_s));
        request.targetPath = plan.folders.targetFolder + request.targetName;
    }
    return plan;
}

} // namespace

std::optional<NameNumber> fileNumberOfName(const QString &fileName)
{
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

    QList<InboxScan> scans;
    QHash<QString, QStringList> declarations; // file number → DOSYAIDs
    QHash<QString, int> ahead;                // DOSYAID → ready scans listed before this one
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (file.suffix().compare(u"pdf"_s, Qt::CaseInsensitive) != 0 ||
            file.fileName().startsWith(u'.'))
            continue;
        InboxScan scan;
        scan.path = QDir::toNativeSeparators(file.absoluteFilePath());
        scan.fileName = file.fileName();
        const auto number = fileNumberOfName(scan.fileName);
        if (!number) {
            scans.append(scan);
            continue;
        }
        scan.fileNumber =
            DosyaNo_bicimle(QString::number(number->year), QString::number(number->number));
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
            const auto plan = planStore(db, paths, scan.dosyaId, scan.path);
            if (!plan)
                return plan.failure();
            // Scans of one declaration take its free slots in the order they are listed.
            const int stored = plan->request.stored + ahead.value(scan.dosyaId);
            if (!plan->hasDate) {
                scan.state = InboxScan::State::NoDate;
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
        scans.append(scan);
    }
    return scans;
}

FiledScan fileScan(const Database &db, const InstallPaths &paths, const InboxScan &scan)
{
    FiledScan filed;
    const auto plan = planStore(db, paths, scan.dosyaId, scan.path);
    if (!plan) {
        filed.outcome.kind = StoreOutcome::Kind::DatabaseFailure;
        filed.outcome.failure = plan.failure();
        return filed;
    }
    filed.targetPath = plan->request.targetPath;
    // The archive folders are made as the record page makes them when it opens.
    if (!plan->folders.targetFolder.isEmpty()) {
        if (Status made = createArchiveFolders(plan->folders); !made) {
            filed.outcome.kind = StoreOutcome::Kind::FileFailure;
            filed.outcome.failure = made.failure();
            return filed;
        }
    }
    filed.outcome = storePdf(db, plan->request);
    return filed;
}

FiledScan::Result FiledScan::result() const
{
    using Kind = StoreOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Stored:
    case Kind::StoredSourceKept:
        return Result::Filed;
    case Kind::NoSourceChosen:
    case Kind::SourceFileMissing:
    case Kind::SourceRecorded:
    case Kind::AlreadyArchived:
        return Result::Skipped;
    default:
        return Result::Failed;
    }
}

QString FiledScan::text() const
{
    using Kind = StoreOutcome::Kind;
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
