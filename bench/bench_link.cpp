// The clerk's actions over the link to SQL Server, as a branch office has it: the TDS stand-in
// answering at once, after 50 ms, and after 50 ms at 2 Mbit/s. Per action: the round trips it
// made (counted from the stand-in's log), the least it could make, its time, and its floor: the
// least round trips times the delay, plus the time its answers' bytes take at the link's rate,
// plus the action's own time on the link without delay.
// Usage: bench_link [runs]
#include "benchsupport.h"
#include "check/archivecheck.h"
#include "demo/demodata.h"
#include "export/declarationexport.h"
#include "inbox/scaninbox.h"
#include "record/frmmenuguncelleme.h"
#include "search/searchstatement.h"
#include "sqlserverapp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

constexpr int kListRows = 300;
// The long list: a whole year of a busy office, asked for in ascending order.
constexpr int kLongListRows = 13000;
constexpr int kExported = 100;
constexpr qsizetype kPdfBytes = 20 * 1024;
constexpr int kScans = 20;
// The declarations the inbox's scans are of: their rows hold the same two PDFs as declaration 1,
// so that one answer of the stand-in serves every slot read of the office's stores.
constexpr int kFirstScanned = 101;

struct Link
{
    const char *name;
    double delayMs;
    double kbitPerSecond;
};

struct Action
{
    const char *name;
    int least; // round trips the action cannot do without
    std::function<void()> run;
    // The part of its answers' bytes the action waits for (all, when not given).
    std::function<qint64(qint64 bytes)> waitedBytes = {};
    // Run after the timed part, untimed: what the next action must not find under way.
    std::function<void()> settle = {};
    // Run before the timed part, untimed: what the action starts from.
    std::function<void()> prepare = {};
};

// Ends the run through main, so that the stand-in is stopped with its office.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// An office over the stand-in: a list of kListRows declarations, kExported of them with their
// details and two stored PDFs each.
struct Office : SqlServerApp
{
    QTemporaryDir files;
    QStringList keys;
    QString inboxPath;
    QStringList firstPaths; // declaration 1's two stored PDFs

    // Where the archive takes the next PDF of a declaration that holds two.
    QString thirdTarget(int id) const
    {
        return QDir::toNativeSeparators(install.archiveRoot() +
                                        u"/2010/2010_03/2010_%1_3.pdf"_s.arg(id, 6, 10, QChar(u'0')));
    }
    QString scanPath(int id) const
    {
        return inboxPath + u"/2010_%1 tarama.pdf"_s.arg(id, 6, 10, QChar(u'0'));
    }
    // The inbox as the clerk's scanner leaves it: a finished scan of each declaration.
    void writeScans() const
    {
        for (int id = kFirstScanned; id < kFirstScanned + kScans; ++id) {
            QFile scan(scanPath(id));
            if (!scan.open(QIODevice::WriteOnly) ||
                scan.write("%PDF-1.4\n%tarama\n%%EOF\n") < 0 || !scan.flush())
                fail(u"cannot write "_s + scan.fileName());
            // Long finished: a scan still being written is not read.
            scan.setFileTime(QDateTime::currentDateTime().addDays(-1),
                             QFileDevice::FileModificationTime);
        }
    }

    explicit Office(const Link &link)
    {
        server.setLink(link.delayMs, link.kbitPerSecond);
        server.setLifetime(3600);
        scriptProbes(server);
        QList<QVariantList> list;
        for (int i = 1; i <= kListRows; ++i)
            list.append(listRow(i, i));
        QList<QVariantList> longList;
        for (int i = 1; i <= kLongListRows; ++i)
            longList.append(listRow(i, i));
        server.replyMatching(kAnyList + u" ASC"_s, TdsReply::rows(listColumns(), longList));
        server.replyMatching(kAnyList, TdsReply::rows(listColumns(), list));
        QList<QVariantList> details;
        for (int id = 1; id <= kExported; ++id) {
            QStringList paths;
            for (int copy = 1; copy <= 2; ++copy) {
                const QString path = files.filePath(
                    u"2010_%1%2.pdf"_s.arg(id, 6, 10, QChar(u'0')).arg(copy == 1 ? u""_s : u"_2"_s));
                QFile pdf(path);
                if (!pdf.open(QIODevice::WriteOnly) ||
                    pdf.write(QByteArray("%PDF-1.4\n").leftJustified(kPdfBytes, 'x')) != kPdfBytes)
                    fail(u"cannot write "_s + path);
                paths.append(path);
            }
            details.append(detailRows(paths, id, id));
            keys.append(QString::number(id));
            if (id == 1)
                firstPaths = paths;
        }
        for (int id = kFirstScanned; id < kFirstScanned + kScans; ++id)
            details.append(detailRows(firstPaths, id, id));
        const TdsReply detail = TdsReply::rows(detailColumns(), details).keyedBy(u"ID"_s);
        server.reply(kDetail, detail);
        server.replyMatching(kDetailsForMany, detail);
        // The picker: the banks whose name begins with what is typed.
        server.replyMatching(u"SELECT KODU,ADI FROM BANKALAR WHERE ADI LIKE .*"_s,
                             TdsReply::rows({{u"KODU"_s, u"nvarchar(10)"_s},
                                             {u"ADI"_s, u"nvarchar(100)"_s}},
                                            {{u"0012"_s, u"Türkiye İş Bankası"_s},
                                             {u"0015"_s, u"Türkiye Vakıflar Bankası"_s}}));
        // The check: every declaration's slots, the archive holding none of their files.
        QList<TdsColumn> slotColumns{{u"DOSYAID"_s, u"int"_s},
                                     {u"DOSYAYIL"_s, u"int"_s},
                                     {u"DOSYANO"_s, u"int"_s}};
        for (int slot = 1; slot <= 9; ++slot)
            slotColumns.append({attachmentColumn(slot), u"nvarchar(255)"_s});
        QList<QVariantList> slotRows;
        for (int id = 1; id <= kListRows; ++id) {
            QVariantList row{id, 2010, id};
            for (int slot = 1; slot <= 9; ++slot)
                row.append(QVariant());
            slotRows.append(row);
        }
        server.reply(archiveSlotsStatement().sql, TdsReply::rows(slotColumns, slotRows));
        // The inbox: scans of declarations 1 to kScans, recorded nowhere yet.
        server.replyMatching(u"SELECT DOSYAID, DOSYAYIL, DOSYANO, .* FROM DOSYALAR WHERE Pdfpath "
                             u"LIKE @P1 ESCAPE '!' OR .*"_s,
                             TdsReply::rows(slotColumns, {}));
        QList<QVariantList> idRows;
        for (int id = kFirstScanned; id < kFirstScanned + kScans; ++id)
            idRows.append({id, 2010, id});
        server.reply(u"SELECT DOSYAID FROM DOSYALAR WHERE DOSYAYIL = @P1 AND DOSYANO = @P2 "
                     u"ORDER BY DOSYAID"_s,
                     TdsReply::rows({{u"DOSYAID"_s, u"int"_s}, {u"DOSYAYIL"_s, u"int"_s},
                                     {u"DOSYANO"_s, u"int"_s}},
                                    idRows)
                         .keyedBy(u"DOSYANO"_s));
        // A store: the slots read again, the next one written, and read back.
        QVariantList slotsRow;
        for (int slot = 1; slot <= 9; ++slot)
            slotsRow.append(slot <= firstPaths.size() ? QVariant(firstPaths.at(slot - 1))
                                                      : QVariant());
        QList<TdsColumn> nineSlots = slotColumns.mid(3);
        server.replyMatching(u"SELECT Pdfpath, Pdfpath2, .* FROM DOSYALAR WHERE DOSYAID = @P1"_s,
                             TdsReply::rows(nineSlots, {slotsRow}));
        server.replyMatching(u"(?i)update DOSYALAR set Pdfpath3 = @P1 WHERE DOSYAID = @P2 AND .*"_s,
                             TdsReply::affected(1));
        QList<QVariantList> readBack{{thirdTarget(1), 1}};
        for (int id = kFirstScanned; id < kFirstScanned + kScans; ++id)
            readBack.append({thirdTarget(id), id});
        server.replyMatching(u"(?i)SELECT Pdfpath3 FROM DOSYALAR WHERE DOSYAID = @P1"_s,
                             TdsReply::rows({{u"Pdfpath3"_s, u"nvarchar(255)"_s},
                                             {u"DOSYAID"_s, u"int"_s}},
                                            readBack)
                                 .keyedBy(u"DOSYAID"_s));
        // A removal: the last slot emptied.
        server.replyMatching(u"(?i)update DOSYALAR set Pdfpath2  = '' WHERE DOSYAID = @P1.*"_s,
                             TdsReply::affected(1));
        inboxPath = files.filePath(u"Gelen Taramalar"_s);
        QDir().mkpath(inboxPath);
        writeScans();
        if (!start())
            fail(u"start-up failed"_s);
        // Shown, so that the list's first screen is the rows its grid shows.
        window->show();
        QCoreApplication::processEvents();
        if (!prompter.shown().isEmpty())
            fail(u"start-up: "_s + prompter.shown().first().text);
    }
};

// Lets the list take the rest of its rows from the event loop.
void finishFill(Office &office)
{
    while (office.list()->isFilling())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The record page of the list's first row, declaration 1.
void openFirstRecord(Office &office)
{
    office.window->fg1_DblClick(0);
    if (!office.window->recordPage() || office.window->recordPage()->dosyaId().trimmed() != u"1"_s)
        fail(u"no record page"_s);
}

struct Measure
{
    int roundTrips = 0;
    qint64 bytes = 0;
    double ms = 0;
};

Measure measure(Office &office, const Action &action, int runs)
{
    Measure m;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (action.prepare)
            action.prepare();
        const int before = office.server.roundTrips();
        const qint64 sentBefore = office.server.bytesSent();
        QElapsedTimer timer;
        timer.start();
        action.run();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (run == 0) {
            m.roundTrips = office.server.roundTrips() - before;
            m.bytes = office.server.bytesSent() - sentBefore;
            if (action.waitedBytes)
                m.bytes = action.waitedBytes(m.bytes);
        }
        if (action.settle)
            action.settle();
    }
    m.ms = median(times);
    return m;
}

} // namespace

int run(int runs);

int main(int argc, char *argv[])
{
    BenchEnvironment environment;
    QApplication app(argc, argv);
    try {
        return run(std::max(1, argc > 1 ? std::atoi(argv[1]) : 3));
    } catch (const std::runtime_error &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

int run(int runs)
{
    const Link links[] = {{"0 ms", 0, 0}, {"50 ms", 50, 0}, {"50 ms, 2 Mbit/s", 50, 2000}};

    std::vector<double> localMs;
    for (const Link &link : links) {
        Office office(link);
        QTemporaryDir exportRoot;
        int exportRun = 0;
        int firstScreen = 0;
        QList<InboxScan> listedScans;
        const std::vector<Action> actions{
            {"start-up to the filled list", 12,
             [&] {
                 office.window = std::make_unique<FrmAnamenu>(office.db, office.prompter,
                                                              office.shell, office.install.paths());
                 office.window->show();
                 if (!office.window->Form_Load())
                     fail(u"start-up failed"_s);
                 finishFill(office);
                 if (office.grid()->rowCount() != kListRows)
                     fail(u"start-up did not fill the list"_s);
             }},
            {"list refill", 1,
             [&] {
                 if (!office.list()->Islemler_Tablo_Doldur())
                     fail(u"list refill failed"_s);
                 finishFill(office);
             }},
            // Until the clerk sees the first screen; the rest arrives while he scrolls.
            {"first screen of 13,000 rows", 1,
             [&] {
                 const QSignalBlocker quiet(office.combo(u"CmbSiralama2"_s));
                 office.combo(u"CmbSiralama2"_s)->setCurrentText(u"Küçükten Büyüğe"_s);
                 if (!office.list()->Islemler_Tablo_Doldur())
                     fail(u"long list failed"_s);
                 firstScreen = office.grid()->rowCount();
                 if (firstScreen <= 0 || firstScreen >= kLongListRows)
                     fail(u"long list: no first screen"_s);
             },
             [&](qint64 bytes) { return bytes * firstScreen / kLongListRows; },
             [&] {
                 finishFill(office);
                 if (office.grid()->rowCount() != kLongListRows)
                     fail(u"long list incomplete"_s);
                 const QSignalBlocker quiet(office.combo(u"CmbSiralama2"_s));
                 office.combo(u"CmbSiralama2"_s)->setCurrentText(u"Büyükten Küçüğe"_s);
                 if (!office.list()->Islemler_Tablo_Doldur())
                     fail(u"list refill failed"_s);
                 finishFill(office);
             }},
            {"record page open", 1,
             [&] {
                 office.window->fg1_DblClick(0);
                 if (!office.window->recordPage())
                     fail(u"no record page"_s);
                 office.window->recordPage()->close();
                 QCoreApplication::processEvents();
             }},
            {"search (file number)", 1,
             [&] {
                 const auto rows = runSearch(office.db, u"DOSYANO"_s, u"2010/000045"_s,
                                             ArchiveScope::Both);
                 if (!rows)
                     fail(rows.failure().description);
             }},
            {"picker keystroke", 1,
             [&] {
                 if (!office.db.query(
                         pickerFilterStatement(office.db.dialect(), u"BANKAKODU"_s, u"T"_s)))
                     fail(u"picker failed"_s);
             }},
            {"the check", 1,
             [&] {
                 const auto check = checkArchive(office.db, office.install.paths());
                 if (!check || check->declarations != kListRows)
                     fail(u"check failed"_s);
             }},
            // Each scan's file number is looked up on its own; their details come together.
            {"inbox listing of 20 scans", kScans + 1,
             [&] {
                 const auto scans = scanInbox(office.db, office.install.paths(), office.inboxPath);
                 if (!scans || scans->size() != kScans)
                     fail(u"inbox listing failed"_s);
                 for (const InboxScan &scan : *scans) {
                     if (scan.state != InboxScan::State::Ready)
                         fail(u"inbox: not ready: "_s + scan.fileName + u' ' +
                              QString::number(int(scan.state)));
                 }
             }},
            {"export of 100 declarations", 1,
             [&] {
                 const QString folder = exportRoot.filePath(QString::number(++exportRun));
                 QDir().mkpath(folder);
                 BatchExport batch(office.db, office.install.paths(), folder,
                                   ReportNaming::ByFileNumber);
                 batch.plan(office.keys);
                 for (const QString &key : office.keys) {
                     const DeclarationExport done = batch.Dosya_Pdf_Cikart(key);
                     if (done.failed || done.copied.size() != 2)
                         fail(u"export of "_s + key + u" failed"_s);
                 }
             }},
            // The record page of declaration 1 is open, a scan chosen: the click on "Kaydet".
            {"Kaydet", 4,
             [&] {
                 const int boxes = office.prompter.shown().size();
                 office.window->recordPage()->findChild<QPushButton *>(u"cmdkaydetTasi"_s)->click();
                 if (!QFile::exists(office.thirdTarget(1)) ||
                     office.prompter.shown().size() != boxes + 1 ||
                     !office.prompter.shown().last().text.endsWith(u"işlemi yapıldı.."_s))
                     fail(u"Kaydet failed: "_s + office.prompter.shown().last().text);
             },
             {},
             [&] {
                 office.window->recordPage()->close();
                 QCoreApplication::processEvents();
                 QFile::remove(office.thirdTarget(1));
             },
             [&] {
                 openFirstRecord(office);
                 const QString scan = office.files.filePath(u"Beyanname.pdf"_s);
                 if (!writeSamplePdf(scan, {u"GÜMRÜK BEYANNAMESİ"_s}))
                     fail(u"cannot write "_s + scan);
                 office.prompter.chooseNext(scan);
                 office.window->recordPage()->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
             }},
            // The record page of declaration 1 is open, its last PDF chosen: "Sil", answered Yes.
            {"Sil", 3,
             [&] {
                 office.window->recordPage()->findChild<QPushButton *>(u"Cmdsil"_s)->click();
                 if (QFile::exists(office.firstPaths.last()))
                     fail(u"Sil failed: "_s + office.prompter.shown().last().text);
             },
             {},
             [&] {
                 office.window->recordPage()->close();
                 QCoreApplication::processEvents();
                 QFile pdf(office.firstPaths.last());
                 if (!pdf.open(QIODevice::WriteOnly) ||
                     pdf.write(QByteArray("%PDF-1.4\n").leftJustified(kPdfBytes, 'x')) != kPdfBytes)
                     fail(u"cannot write "_s + pdf.fileName());
             },
             [&] {
                 openFirstRecord(office);
                 auto *stored = office.window->recordPage()->findChild<QListWidget *>(u"LstPath"_s);
                 stored->setCurrentRow(stored->count() - 1);
                 office.prompter.answerNext(Button::Yes);
             }},
            // The scans listed: each one's declaration and slots read afresh, its slot written
            // and read back.
            {"inbox filing of 20 scans", 4 * kScans,
             [&] {
                 for (const InboxScan &scan : listedScans) {
                     const FiledScan filed = fileScan(office.db, office.install.paths(), scan);
                     if (filed.result() != FiledScan::Result::Filed)
                         fail(u"inbox: not filed: "_s + scan.fileName + u' ' +
                              filed.outcome.failure.description);
                 }
             },
             {},
             [&] {
                 for (int id = kFirstScanned; id < kFirstScanned + kScans; ++id)
                     QFile::remove(office.thirdTarget(id));
                 office.writeScans();
             },
             [&] {
                 const auto scans = scanInbox(office.db, office.install.paths(), office.inboxPath);
                 if (!scans || scans->size() != kScans)
                     fail(u"inbox listing failed"_s);
                 listedScans = *scans;
             }},
        };

        std::printf("\nlink: %s\n%-30s %6s %6s %9s %10s %10s %6s\n", link.name, "action",
                    "trips", "least", "KiB", "ms", "floor ms", "ratio");
        for (size_t i = 0; i < actions.size(); ++i) {
            const Measure m = measure(office, actions[i], runs);
            if (link.delayMs == 0)
                localMs.push_back(m.ms);
            const double transfer =
                link.kbitPerSecond > 0 ? m.bytes * 8 / link.kbitPerSecond : 0;
            const double floor = actions[i].least * link.delayMs + transfer + localMs[i];
            std::printf("%-30s %6d %6d %9.1f %10.1f %10.1f %6.2f\n", actions[i].name,
                        m.roundTrips, actions[i].least, m.bytes / 1024.0, m.ms, floor,
                        m.ms / floor);
            std::fflush(stdout);
        }
        const QStringList unscripted = office.server.unscripted();
        if (!unscripted.isEmpty())
            fail(u"unscripted: "_s + unscripted.first());
    }
    return 0;
}
