// The batch export against its floor: copying the same stored PDFs with cp alone. Each
// declaration has two stored PDFs; both runs write into an empty folder on the file system of
// the archive.
// Usage: bench_export [declarations] [KiB per PDF] [runs]
#include "benchsupport.h"
#include "common/settingsfiles.h"
#include "db/customsschema.h"
#include "db/statements.h"
#include "export/declarationexport.h"
#include "platform/database.h"
#include "platform/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// What earlier steps left waiting to be written goes to disk before the next step is timed.
// Windows gives an unprivileged process no flush of the whole system: there the cache of the
// volume is left as it is.
void flushWrites()
{
#ifndef Q_OS_WIN
    ::sync();
#endif
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// What a scanner writes, in size: a PDF header, then filler to `bytes`.
QByteArray pdfBytes(int id, int copy, qsizetype bytes)
{
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n% declaration " + QByteArray::number(id) +
                     " copy " + QByteArray::number(copy) + '\n';
    pdf.append(QByteArray(std::max<qsizetype>(0, bytes - pdf.size() - 6), 'x'));
    pdf.append("\n%%EOF");
    return pdf;
}

// Declarations with every lookup the report needs and 1-20 item lines, each with two stored
// PDFs in the archive. Returns the keys in file number order and the stored paths.
QStringList buildOffice(const Database &db, const QString &archive, int declarations,
                        qsizetype pdfBytesEach, QStringList *stored)
{
    const auto run = [&db](const QString &sql, const QList<QVariantList> &rows) {
        if (Status done = db.executeMany(sql, rows); !done)
            fail(u"fixture: "_s + done.failure().description);
    };
    run(u"INSERT INTO dbo.ADRES (ADRESID, ADI) VALUES (?, ?)"_s,
        {{1, u"Anadolu Tekstil Sanayi ve Ticaret A.Ş."_s},
         {2, u"Öztürk Gıda İthalat Ltd. Şti."_s}});
    run(u"INSERT INTO dbo.BANKALAR (KODU, ADI) VALUES (?, ?)"_s, {{u"0012"_s, u"Halkbank"_s}});
    run(u"INSERT INTO dbo.ULKELER (KODU, ADI) VALUES (?, ?)"_s, {{u"052"_s, u"Türkiye"_s}});
    run(u"INSERT INTO dbo.REJIMKODLARI (KODU, ADI) VALUES (?, ?)"_s,
        {{u"4000"_s, u"Serbest dolaşıma giriş"_s}});
    run(u"INSERT INTO dbo.GUMRUKLER (KODU, ADI) VALUES (?, ?)"_s,
        {{u"340100"_s, u"İstanbul Gümrük Müdürlüğü"_s}});

    QList<QVariantList> files;
    QList<QVariantList> items;
    QStringList keys;
    for (int i = 0; i < declarations; ++i) {
        const int id = i + 1;
        const int year = 2020 + i % 5;
        const int number = i / 5 + 1;
        const QDate date(year, 1 + i % 12, 1 + i % 28);
        const QString month = QString::number(date.month()).rightJustified(2, u'0');
        const QString folder =
            archive + u'/' + QString::number(year) + u'/' + QString::number(year) + u'_' + month;
        if (!QDir().mkpath(folder))
            fail(u"cannot make "_s + folder);
        const QString name =
            DosyaNo_bicimle(QString::number(year), QString::number(number)).replace(u'/', u'_');
        QStringList paths;
        for (int copy = 1; copy <= 2; ++copy) {
            const QString path = folder + u'/' + name + (copy == 1 ? u".pdf"_s : u"_2.pdf"_s);
            QFile pdf(path);
            if (!pdf.open(QIODevice::WriteOnly) ||
                pdf.write(pdfBytes(id, copy, pdfBytesEach)) != pdfBytesEach)
                fail(u"cannot write "_s + path);
            paths.append(path);
        }
        stored->append(paths);
        files.append({id, year, number, date.toString(u"yyyy-MM-dd 00:00:00"_s),
                      u"REF-"_s + QString::number(id), 1, 2, u"0012"_s, u"052"_s, u"4000"_s,
                      u"340100"_s, 10 + i % 90, u"1250.50"_s, u"1180.25"_s, u"48750.00"_s, u"EUR"_s,
                      u"10340100IM"_s + QString::number(id).rightJustified(6, u'0')});
        for (int item = 1; item <= 1 + (id * 7) % 20; ++item)
            items.append({id, item, u"5208120000"_s,
                          u"Pamuklu dokuma kumaş, ağartılmış, kalem "_s + QString::number(item)});
    }
    run(u"INSERT INTO dbo.DOSYALAR (DOSYAID, DOSYAYIL, DOSYANO, EVRAKTARIHI, REFERANSNUMARASI, "
        u"GONDERICIADRESID, ALICIADRESID, BANKAKODU, CIKISULKEKODU, REJIMKODU, "
        u"GONDERILENGUMRUKKODU, KAPADEDI, BRUTAGIRLIK, NETAGIRLIK, FATURATUTARI, FATURADK, "
        u"TESCILNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        files);
    run(u"INSERT INTO dbo.KALEMLER (DOSYAID, KALEMNO, GTIP, KAPESYATANIMI) VALUES (?, ?, ?, ?)"_s,
        items);
    // The PDFs are recorded as the record page stores them: into declarations already there.
    QList<QVariantList> recorded;
    for (int i = 0; i < declarations; ++i)
        recorded.append({stored->at(2 * i), stored->at(2 * i + 1), i + 1});
    run(u"UPDATE dbo.DOSYALAR SET Pdfpath = ?, Pdfpath2 = ? WHERE DOSYAID = ?"_s, recorded);
    db.execute(u"ANALYZE dbo"_s);

    const auto ordered = db.query(u"SELECT DOSYAID FROM dbo.DOSYALAR ORDER BY DOSYAYIL, DOSYANO"_s);
    if (!ordered)
        fail(ordered.failure().description);
    for (qsizetype row = 0; row < ordered->rowCount(); ++row)
        keys.append(ordered->value(row, 0).toString());
    return keys;
}

QString emptyFolder(const QString &path)
{
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        fail(u"cannot make "_s + path);
    return path;
}

struct ExportRun
{
    double ms = 0;
    qsizetype copied = 0;
    int failed = 0;
    double peakAfter100 = 0;
    double peakAfterAll = 0;
};

ExportRun exportAll(const Database &db, const InstallPaths &paths, const QString &folder,
                    const QStringList &keys)
{
    ExportRun run;
    QElapsedTimer timer;
    timer.start();
    BatchExport batch(db, paths, folder, ReportNaming::ByFileNumber);
    if (Status usable = batch.checkFolder(); !usable)
        fail(usable.failure().description);
    batch.plan(keys); // as the window and the command run it
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(keys.at(i));
        run.copied += done.copied.size();
        run.failed += done.failed ? 1 : 0;
        if (i + 1 == 100)
            run.peakAfter100 = peakMemoryMiB();
    }
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakAfterAll = peakMemoryMiB();
    return run;
}

// One cp for every file: the copying alone, one process start.
double copyAlone(const QStringList &sources, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess cp;
    cp.start(u"/bin/cp"_s, QStringList(sources) << folder);
    if (!cp.waitForFinished(-1) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        fail(u"cp: "_s + QString::fromLocal8Bit(cp.readAllStandardError()));
    return timer.nsecsElapsed() / 1e6;
}

// Where the export's time goes, each part alone: reading the details of every declaration,
// copying every PDF as the export does (a hidden file, then its name), writing every report.
struct Parts
{
    double details = 0;
    double copies = 0;
    double reports = 0;
};

Parts exportParts(const Database &db, const QStringList &keys, const QStringList &sources,
                  const QString &folder)
{
    Parts parts;
    QElapsedTimer timer;
    timer.start();
    // As the export reads them: many declarations per request.
    const auto read = readDetails(db, keys);
    if (!read || read->size() != keys.size())
        fail(u"details not read"_s);
    parts.details = timer.nsecsElapsed() / 1e6;

    timer.restart();
    for (const QString &source : sources) {
        if (Status copied =
                copyFileReplacing(source, QDir(folder).filePath(QFileInfo(source).fileName()));
            !copied)
            fail(copied.failure().description);
    }
    parts.copies = timer.nsecsElapsed() / 1e6;

    QList<ExportDetails> forReports;
    for (const QString &key : keys)
        forReports.append(*Dosya_Detay_Oku(db, key));
    timer.restart();
    for (const ExportDetails &details : std::as_const(forReports)) {
        const QString name = details.reportName(ReportNaming::ByFileNumber) + u".htm"_s;
        if (Status written =
                writeFileReplacing(QDir(folder).filePath(name), reportDocument(details, {}, {}));
            !written)
            fail(written.failure().description);
    }
    parts.reports = timer.nsecsElapsed() / 1e6;
    return parts;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int declarations = argc > 1 ? std::atoi(argv[1]) : 1000;
    const qsizetype pdfBytesEach = qsizetype(argc > 2 ? std::atoi(argv[2]) : 250) * 1024;
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);

    // Archive, database and both output folders on one file system.
    QTemporaryDir work;
    const InstallPaths paths(work.filePath(u"Tovarmesk"_s));
    const QString archive = work.filePath(u"Arsiv"_s);
    if (!QDir().mkpath(paths.settingsDir()) || !QDir().mkpath(archive) ||
        !ArsivYeri_yaz(paths, archive))
        fail(u"cannot make the install in "_s + work.path());
    const QString databasePath = work.filePath(u"DoraxDB.sqlite"_s);
    if (!createCustomsDatabaseFile(databasePath))
        fail(u"cannot create "_s + databasePath);
    Database db;
    if (!db.open({u"SQLITE"_s, databasePath, {}, {}}, 0))
        fail(u"cannot open "_s + databasePath);

    QElapsedTimer building;
    building.start();
    QStringList stored;
    const QStringList keys = buildOffice(db, archive, declarations, pdfBytesEach, &stored);
    std::printf("%lld declarations, %lld stored PDFs of %lld KiB, built in %.0f ms; peak "
                "memory before the export %.1f MiB\n",
                static_cast<long long>(keys.size()), static_cast<long long>(stored.size()),
                static_cast<long long>(pdfBytesEach / 1024), building.nsecsElapsed() / 1e6,
                peakMemoryMiB());

    std::vector<double> exports;
    std::vector<double> copies;
    std::vector<double> details;
    std::vector<double> fileCopies;
    std::vector<double> reports;
    ExportRun first;
    // Run 0 warms the page cache and the database for both. Each timed part starts with nothing
    // waiting to be written (the previous part's files would otherwise be flushed during it), and
    // the export and cp take turns at going first.
    for (int run = 0; run <= runs; ++run) {
        const QString exportFolder = emptyFolder(work.filePath(u"Cikti"_s));
        const QString copyFolder = emptyFolder(work.filePath(u"Kopya"_s));
        const QString partsFolder = emptyFolder(work.filePath(u"Parca"_s));
        ExportRun exported;
        double copiedMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            flushWrites();
            if ((turn == 0) == (run % 2 == 0))
                exported = exportAll(db, paths, exportFolder, keys);
            else
                copiedMs = copyAlone(stored, copyFolder);
        }
        if (exported.failed != 0 || exported.copied != stored.size())
            fail(u"export: "_s + QString::number(exported.failed) + u" failed, "_s +
                 QString::number(exported.copied) + u" PDFs copied"_s);
        flushWrites();
        const Parts alone = exportParts(db, keys, stored, partsFolder);
        if (run == 0) {
            first = exported;
            continue;
        }
        exports.push_back(exported.ms);
        copies.push_back(copiedMs);
        details.push_back(alone.details);
        fileCopies.push_back(alone.copies);
        reports.push_back(alone.reports);
    }
    for (const char16_t *folder : {u"Cikti", u"Kopya", u"Parca"})
        QDir(work.filePath(QString::fromUtf16(folder))).removeRecursively();

    const double exportMs = median(exports);
    const double copyMs = median(copies);
    std::printf("export  %lld declarations, %lld PDFs + reports   %8.1f ms\n",
                static_cast<long long>(keys.size()), static_cast<long long>(stored.size()),
                exportMs);
    std::printf("cp      %lld PDFs (one /bin/cp for all)            %8.1f ms\n",
                static_cast<long long>(stored.size()), copyMs);
    std::printf("ratio %.2f (median of %d; target <= 1.30)\n", exportMs / copyMs, runs);
    std::printf("  alone: details read %.1f ms, PDFs copied as the export copies %.1f ms, reports "
                "written %.1f ms\n",
                median(details), median(fileCopies), median(reports));
    std::printf("peak memory: after 100 declarations %.1f MiB, after %lld %.1f MiB, at the end "
                "%.1f MiB\n",
                first.peakAfter100, static_cast<long long>(keys.size()), first.peakAfterAll,
                peakMemoryMiB());
    return 0;
}
