#include "declarationexport.h"

#include "archive/archive.h"
#include "archive/archivelayout.h"
#include "archive/pathidentity.h"
#include "common/declarationbody.h"
#include "db/statements.h"
#include "platform/database.h"
#include "platform/drives.h"
#include "platform/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the report cannot do without, and what the clerk calls it: a NULL here ends the
// declaration's export before anything is written for it.
struct Required
{
    const char16_t *column;
    const char16_t *name;
};
const Required kRequired[] = {
    {u"DOSYAYIL", u"dosya yılı"},
    {u"DOSYANO", u"dosya numarası"},
    {u"REFERANSNUMARASI", u"referans numarası"},
    {u"GONDERICI_ADI", u"gönderen / ihracatçı"},
    {u"ALICI_ADI", u"alıcı"},
    {u"CIKISULKEADI", u"çıkış ülkesi"},
    {u"REJIMADI", u"rejim"},
    {u"GUMRUKADI", u"gümrük"},
};

const QString kMissingMark = u" ---  DOSYA BULUNAMADI"_s;

// The system's own words for a missing value, then which declaration and which value.
Failure nullUsed(const QString &whose, const Required &required)
{
    return {u"Invalid use of Null\r\n"_s + whose + u" dosyasının "_s +
                QString::fromUtf16(required.name) + u" bilgisi boş ("_s +
                QString::fromUtf16(required.column) + u")."_s,
            94};
}

ExportNotice generalNotice(const Failure &failure)
{
    return {failure.description, QString::number(failure.number), Icon::None};
}

QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

} // namespace

QString ExportDetails::subject() const
{
    return declarationSubject(fileYear + u'/' + fileNo);
}

QString ExportDetails::reportName(ReportNaming naming) const
{
    const QString date = year + u'-' + month + u'-' + day;
    const QString file = fileYear + u'_' + fileNo;
    return naming == ReportNaming::ByDeclarationDate ? date + u" ( "_s + file + u" )"_s
                                                     : file + u" ( "_s + date + u" )"_s;
}

namespace {

// A declaration's details from its rows of the detail statement, in the order they came.
Result<ExportDetails> detailsFromRows(const ResultSet &rows, const QString &id,
                                      ExportNotice *notice)
{
    const auto told = [notice](const QString &text) {
        if (notice)
            *notice = {text, u"Bilgilendirme Bölümü"_s, Icon::Critical};
        return Failure{text, 0};
    };
    if (rows.isEmpty())
        return told(id + u" ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s);

    const qsizetype first = 0;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const auto text = [&rows, &turkish](QStringView column, qsizetype row) {
        return cellText(rows.value(row, column), turkish).trimmed();
    };
    ExportDetails details;
    details.id = text(u"ID", first);
    if (details.id.isEmpty())
        return told(id + u" Referans numaralı kaydın detay bilgilerine ulaşılamadı.."_s);
    // The declaration named by its file number, or by its ID where the number is what is missing.
    const bool numbered =
        !rows.value(first, u"DOSYAYIL").isNull() && !rows.value(first, u"DOSYANO").isNull();
    const QString whose = numbered
                              ? DosyaNo_bicimle(text(u"DOSYAYIL", first), text(u"DOSYANO", first))
                              : details.id + u" ID numaralı"_s;
    for (const Required &required : kRequired) {
        if (rows.value(first, QStringView(required.column)).isNull())
            return nullUsed(whose, required);
    }
    details.fileNumber = DosyaNo_bicimle(text(u"DOSYAYIL", first), text(u"DOSYANO", first));
    details.fileYear = details.fileNumber.left(4);
    details.fileNo = details.fileNumber.mid(5);
    for (const QString &column : declarationValueColumns())
        details.values.append(text(column, first));
    const QVariant date = rows.value(first, u"BEYANNAMETARIHI");
    const QDate day =
        date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
    if (day.isValid()) {
        details.day = day.toString(u"dd"_s);
        details.month = day.toString(u"MM"_s);
        details.year = day.toString(u"yyyy"_s);
        details.values.append(details.day + u'.' + details.month + u'.' + details.year);
    } else {
        details.values.append(QString());
    }
    details.paths = storedPaths(rows, first);
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        details.descriptions.append(text(u"KAPESYATANIMI", row));
        details.tariffCodes.append(text(u"GTIP", row));
    }
    return details;
}

} // namespace

Result<ExportDetails> Dosya_Detay_Oku(const Database &db, const QString &id, ExportNotice *notice)
{
    const auto rows = db.query(detailStatement(db.dialect(), id));
    if (!rows)
        return rows.failure();
    return detailsFromRows(*rows, id, notice);
}

QByteArray reportDocument(const ExportDetails &details, const QStringList &attachedNames,
                          const QStringList &missingPaths)
{
    DeclarationSummary summary;
    summary.values = details.values;
    for (const QString &path : details.paths)
        summary.paths.append(missingPaths.contains(path) ? path + kMissingMark : path);
    summary.descriptions = details.descriptions;
    summary.tariffCodes = details.tariffCodes;

    const QString subject = htmlEscaped(details.subject());
    QStringList names;
    for (const QString &name : attachedNames)
        names.append(htmlEscaped(name));
    const QString page = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
                         subject +
                         u"</title>\n</head>\n<body>\n<table>\n<tr><td><b>Konu:</b></td><td>"_s +
                         subject + u"</td></tr>\n<tr><td><b>Ekler:</b></td><td>"_s +
                         names.join(u"; "_s) + u"</td></tr>\n</table>\n<hr>\n"_s +
                         declarationBodyHtml(summary) + u"\n</body>\n</html>\n"_s;
    return page.toUtf8();
}

BatchExport::BatchExport(const Database &db, const InstallPaths &paths, const QString &folder,
                         ReportNaming naming)
    : m_db(db), m_archiveRoot(ArsivYeri_oku(paths)), m_inbox(inboxFolder(paths)),
      m_folder(folder.trimmed()), m_naming(naming)
{
    m_archiveUsable = isUsableArchiveLocation(m_archiveRoot);
}

QString BatchExport::archiveNotice() const
{
    if (m_archiveUsable)
        return {};
    const QString where =
        m_archiveRoot.trimmed().isEmpty()
            ? u"Ayarlarda arşiv klasörü belirtilmemiş"_s
            : u"Ayarlardaki arşiv klasörü bulunamadı: "_s + QDir::toNativeSeparators(m_archiveRoot);
    return where + u"\r\nPdf dosyaları yine çıkartılacak; arşivde yıl ve ay klasörleri "
                   u"oluşturulmayacak."_s;
}

Status BatchExport::checkFolder() const
{
    if (!folderExists(m_folder))
        return Failure{u"Pdf Dosya Çıkartılacak Dosya yolu belirtilmemiş !!!"_s,
                       FailureCode::PathNotFound};
    // The export only reads the archive: copies made into it would replace archived PDFs. Nor
    // does it write into the scan inbox, whose unfiled scans bear exactly the copies' names.
    // Folders are told apart by what the file system knows them by, not by their spelling.
    if (m_archiveUsable && isWithinFolder(m_folder, m_archiveRoot))
        return Failure{QDir::toNativeSeparators(m_folder) +
                           u" arşiv klasörünün içinde. Pdf dosyaları arşivin dışında bir "
                           u"klasöre çıkartılmalıdır."_s,
                       FailureCode::PermissionDenied};
    if (!m_inbox.isEmpty() && isWithinFolder(m_folder, m_inbox))
        return Failure{QDir::toNativeSeparators(m_folder) +
                           u" gelen taramalar klasörünün içinde. Pdf dosyaları gelen taramaların "
                           u"dışında bir klasöre çıkartılmalıdır."_s,
                       FailureCode::PermissionDenied};
    // One trial file says at once what every declaration would meet: a folder that takes no
    // files. It has a name of its own and goes with the check.
    QTemporaryFile trial(inFolder(m_folder, u".tovarmesk-XXXXXX.tmp"_s));
    if (!trial.open() || trial.write("deneme\r\n") < 0 || !trial.flush())
        return Failure{QDir::toNativeSeparators(m_folder) + u" klasörüne dosya yazılamıyor.\r\n"_s +
                           trial.errorString(),
                       FailureCode::PermissionDenied};
    return {};
}

QString BatchExport::freeName(const QString &name, const QStringList &taken) const
{
    // A file of the name that a declaration records, under whatever spelling, is never replaced:
    // a recorded PDF may lie in the export folder. Where that cannot be told (the database does
    // not answer, or the record's folder cannot be reached from here), the name is not taken
    // either.
    const auto recorded = [this](const QString &candidate) {
        const QString path = inFolder(m_folder, candidate);
        if (!QFileInfo::exists(path))
            return false;
        const auto recordedThere = mayBeRecorded(m_db, path);
        return !recordedThere || *recordedThere;
    };
    const auto isTaken = [this, &taken, &recorded](const QString &candidate) {
        return m_written.contains(candidate.toLower()) ||
               taken.contains(candidate, Qt::CaseInsensitive) || recorded(candidate);
    };
    if (!isTaken(name))
        return name;
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = name.left(name.size() - suffix.size());
    for (int k = 2;; ++k) {
        const QString candidate = base + u" ("_s + QString::number(k) + u')' + suffix;
        if (!isTaken(candidate))
            return candidate;
    }
}

void BatchExport::plan(const QStringList &ids)
{
    m_planned = ids;
    m_position = 0;
    m_asked.clear();
    m_ahead.clear();
}

void BatchExport::readAhead(qsizetype from)
{
    // Only keys that a request for many finds as they are written; any other is read alone.
    QStringList chunk;
    for (qsizetype i = from; i < m_planned.size() && chunk.size() < kDetailsPerRequest; ++i) {
        const QString &key = m_planned.at(i);
        if (isPlainKey(key) && !chunk.contains(key))
            chunk.append(key);
    }
    m_asked = QSet<QString>(chunk.cbegin(), chunk.cend());
    m_ahead.clear();
    const int logins = m_db.logins();
    const auto read = readDetails(m_db, chunk);
    if (!read) {
        // Each declaration is then read alone, and its own failure told; after a dropped link,
        // logged in again, the next one asks for many again.
        if (m_db.logins() != logins)
            m_asked.clear();
        return;
    }
    // A key that found nothing is read alone, and told of, as it always was.
    for (auto it = read->cbegin(); it != read->cend(); ++it) {
        if (!m_asked.contains(it.key()))
            continue;
        ExportNotice notice;
        Result<ExportDetails> details = detailsFromRows(it.value(), it.key(), &notice);
        m_ahead.insert(it.key(), {std::move(details), notice});
    }
}

Result<ExportDetails> BatchExport::details(const QString &id, ExportNotice *notice)
{
    if (!m_ahead.contains(id) && !m_asked.contains(id) && isPlainKey(id)) {
        qsizetype at = m_planned.indexOf(id, m_position);
        if (at < 0)
            at = m_planned.indexOf(id);
        if (at >= 0) {
            m_position = at;
            readAhead(at);
        }
    }
    if (const auto ahead = m_ahead.find(id); ahead != m_ahead.end()) {
        const ReadAhead found = ahead.value();
        m_ahead.erase(ahead);
        if (notice)
            *notice = found.notice;
        return found.details;
    }
    return Dosya_Detay_Oku(m_db, id, notice);
}

DeclarationExport BatchExport::Dosya_Pdf_Cikart(const QString &id)
{
    DeclarationExport result;
    result.id = id;
    const auto fail = [&result](const ExportNotice &notice) {
        result.notices.append(notice);
        result.failed = true;
        return result;
    };

    ExportNotice told;
    const auto details = this->details(id, &told);
    // A server that has gone ends the run; a link that dropped has been logged in again.
    if (!details && details.failure().number == FailureCode::ServerUnreachable)
        result.serverGone = true;
    if (!details)
        return fail(told.text.isEmpty() ? generalNotice(details.failure()) : told);
    result.fileNumber = details->fileNumber;

    // The declaration's archive folders are made where missing, as the record page would;
    // once per month and run.
    const QString month = details->year + u'_' + details->month;
    if (!details->year.isEmpty() && m_archiveUsable && !m_madeFolders.contains(month)) {
        if (Status made =
                createArchiveFolders(archiveFolders(m_archiveRoot, details->year, details->month));
            !made)
            return fail(generalNotice(made.failure()));
        m_madeFolders.insert(month);
    }

    // Two declarations of one file number and date in one run keep both reports.
    const QString reportName = freeName(details->reportName(m_naming) + u".htm"_s, {});
    if (isUnsafeFileName(reportName))
        return fail(
            {reportName + u" rapor adı klasörün dışını gösteriyor; bu dosya çıkartılmadı."_s,
             u"Hata !!!"_s, Icon::Critical});

    // Which stored PDFs are there, and the names their copies take in the folder.
    QStringList names;
    QStringList sources;
    for (const QString &path : details->paths) {
        const QString source = path.trimmed();
        if (!QFileInfo(source).isFile()) {
            result.missing.append(path);
            continue;
        }
        const QString name = QFileInfo(source).fileName();
        if (name.isEmpty() || isUnsafeFileName(name)) {
            result.notices.append({source + u" dosyasının adı klasörün dışını gösteriyor; "
                                            u"kopyalanmadı."_s,
                                   u"Hata !!!"_s, Icon::Critical});
            result.failed = true;
            continue;
        }
        if (sources.contains(source))
            continue; // a path stored twice is copied once
        names.append(freeName(name, names));
        sources.append(source);
    }

    // The copies come first, so that the report names only those that were written.
    std::optional<ExportNotice> cut;
    for (const QString &path : details->paths) {
        const QString source = path.trimmed();
        if (result.missing.contains(path)) {
            result.notices.append({source + u"   isimli kaynak dosya bulunamadı !!!!"_s,
                                   u"Hata !!!"_s, Icon::Critical});
            continue;
        }
        const qsizetype at = sources.indexOf(source);
        if (at < 0)
            continue; // refused above
        const QString name = names.at(at);
        if (result.copied.contains(name))
            continue;
        if (Status copied = copyFileReplacing(source, inFolder(m_folder, name)); !copied) {
            // The file went between the look and the copy.
            if (copied.failure().number == FailureCode::FileNotFound)
                cut = ExportNotice{path + u"\r\n\r\n\t Adresindeki dosya bulunamadı"_s,
                                   applicationTitle(), Icon::None};
            else
                cut = generalNotice(copied.failure());
            break;
        }
        m_written.insert(name.toLower());
        result.copied.append(name);
    }

    if (Status written =
            writeFileReplacing(inFolder(m_folder, reportName),
                               reportDocument(*details, result.copied, result.missing));
        !written) {
        if (cut)
            result.notices.append(*cut);
        return fail(generalNotice(written.failure()));
    }
    m_written.insert(reportName.toLower());
    result.reportName = reportName;
    if (cut)
        return fail(*cut);
    return result;
}

QString completionMessage(int exported, int total, bool stopped)
{
    const QString count = QString::number(total) + u" dosyadan "_s + QString::number(exported) +
                          u" tanesi çıkartıldı."_s;
    if (stopped)
        return u"Toplu Pdf Çıkartma işlemi durduruldu !!!\r\n"_s + count;
    // Each failure has had its box; the end says whether any declaration is missing.
    if (exported < total)
        return u"Toplu Pdf Çıkartma işlemi tamamlandı !!!\r\n"_s + count;
    return u"Toplu Pdf Çıkartma işlemi tamamlandı !!!"_s;
}
