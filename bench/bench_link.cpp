// The clerk's actions over the link to SQL Server, as a branch office has it: the TDS stand-in
// answering at once, after 50 ms, and after 50 ms at 2 Mbit/s. Per action: the round trips it
// made (counted from the stand-in's log), the least it could make, its time, and its floor: the
// least round trips times the delay, plus the time its answers' bytes take at the link's rate,
// plus the action's own time on the link without delay.
// Usage: bench_link [runs]
#include "benchsupport.h"
#include "export/declarationexport.h"
#include "record/frmmenuguncelleme.h"
#include "search/searchstatement.h"
#include "sqlserverapp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

constexpr int kListRows = 300;
constexpr int kExported = 100;
constexpr qsizetype kPdfBytes = 20 * 1024;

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
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// An office over the stand-in: a list of kListRows declarations, kExported of them with their
// details and two stored PDFs each.
struct Office : SqlServerApp
{
    QTemporaryDir files;
    QStringList keys;

    explicit Office(const Link &link)
    {
        server.setLink(link.delayMs, link.kbitPerSecond);
        server.setLifetime(3600);
        scriptProbes(server);
        QList<QVariantList> list;
        for (int i = 1; i <= kListRows; ++i)
            list.append(listRow(i, i));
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
        }
        const TdsReply detail = TdsReply::rows(detailColumns(), details).keyedBy(u"ID"_s);
        server.reply(kDetail, detail);
        server.replyMatching(kDetailsForMany, detail);
        if (!start())
            fail(u"start-up failed"_s);
        if (!prompter.shown().isEmpty())
            fail(u"start-up: "_s + prompter.shown().first().text);
    }
};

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
        const int before = office.server.roundTrips();
        const qint64 sentBefore = office.server.bytesSent();
        QElapsedTimer timer;
        timer.start();
        action.run();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (run == 0) {
            m.roundTrips = office.server.roundTrips() - before;
            m.bytes = office.server.bytesSent() - sentBefore;
        }
    }
    m.ms = median(times);
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment environment;
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    const Link links[] = {{"0 ms", 0, 0}, {"50 ms", 50, 0}, {"50 ms, 2 Mbit/s", 50, 2000}};

    std::vector<double> localMs;
    for (const Link &link : links) {
        Office office(link);
        QTemporaryDir exportRoot;
        int exportRun = 0;
        const std::vector<Action> actions{
            {"start-up to the filled list", 12,
             [&] {
                 office.window = std::make_unique<FrmAnamenu>(office.db, office.prompter,
                                                              office.shell, office.install.paths());
                 if (!office.window->Form_Load() || office.grid()->rowCount() != kListRows)
                     fail(u"start-up did not fill the list"_s);
             }},
            {"list refill", 1,
             [&] {
                 if (!office.list()->Islemler_Tablo_Doldur())
                     fail(u"list refill failed"_s);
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
