// The archive check against its floor: walking the same archive with `find ROOT -type f`, plus
// the check's statement stepped through the SQLite C API.
//
// The demo generator archives about a third of the declarations, one to four PDFs each: some
// 28,000 paths for 50,000 declarations. The archive is made larger here: one UPDATE gives every
// declaration one to three PDFs under a temporary archive root (two on average, 100,000 files for
// 50,000 declarations), each written as a small file, and a few unrecorded files lie beside them.
// The database and the archive are built by this program run again, so that the peak memory reported is
// the check's and not the generator's.
// Usage: bench_check [declarations] [seed] [runs]
#include "benchsupport.h"
#include "check/archivecheck.h"
#include "common/settingsfiles.h"
#include "db/customsschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kUnrecorded = 25;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// Every declaration gets PDFs in slots 1 to 1 + DOSYAID % 3, under root/yyyy/yyyy_MM/ with the
// record page's names; the other slots are emptied.
void recordArchive(const Database &db, const QString &root)
{
    const QString stem =
        u"(? || '/' || DOSYAYIL || '/' || DOSYAYIL || '_' || printf('%02d', 1 + DOSYAID % 12) || "
        u"'/' || DOSYAYIL || '_' || printf('%06d', DOSYANO))"_s;
    QString sql = u"UPDATE dbo.DOSYALAR SET Pdfpath = "_s + stem +
                  u" || '.pdf', Pdfpath2 = CASE WHEN DOSYAID % 3 >= 1 THEN "_s + stem +
                  u" || '_2.pdf' END, Pdfpath3 = CASE WHEN DOSYAID % 3 = 2 THEN "_s + stem +
                  u" || '_3.pdf' END"_s;
    for (int slot = 4; slot <= 9; ++slot)
        sql += u", "_s + attachmentColumn(slot) + u" = NULL"_s;
    if (const auto done = db.execute(sql, {root, root, root}); !done)
        fail(u"update: "_s + done.failure().description);
}

// Writes a small file for every recorded path, and the unrecorded ones.
qsizetype writeArchive(const Database &db)
{
    const auto rows = db.query(archiveSlotsStatement());
    if (!rows)
        fail(rows.failure().description);
    QSet<QString> folders;
    qsizetype written = 0;
    const auto write = [&](const QString &path) {
        const QString folder = QFileInfo(path).path();
        if (!folders.contains(folder)) {
            if (!QDir().mkpath(folder))
                fail(u"cannot make "_s + folder);
            folders.insert(folder);
        }
        QFile file(path);
        const QByteArray bytes = "%PDF-1.4\n% " + path.toUtf8().right(24) + "\n%%EOF\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail(u"cannot write "_s + path);
        ++written;
    };
    for (qsizetype row = 0; row < rows->rowCount(); ++row) {
        for (int column = 3; column < rows->columnCount(); ++column) {
            const QString path = rows->value(row, column).toString();
            if (!path.isEmpty())
                write(path);
        }
    }
    // Leftovers of stores cut short and copies made by hand.
    QStringList some = folders.values();
    some.sort();
    for (int i = 0; i < kUnrecorded; ++i)
        write(some.at(i * some.size() / kUnrecorded) + u"/elle kopya "_s + QString::number(i) +
              u".pdf"_s);
    return written;
}

// The floor's walk: find's output (dir's on Windows) read whole; gives the milliseconds and the files listed.
double findAlone(const QString &root, qsizetype *files)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
#ifdef Q_OS_WIN
    find.start(u"cmd.exe"_s, {u"/c"_s, u"dir"_s, u"/s"_s, u"/b"_s, u"/a-d"_s,
                              QDir::toNativeSeparators(root)});
#else
    find.start(u"find"_s, {root, u"-type"_s, u"f"_s});
#endif
    if (!find.waitForFinished(-1) || find.exitStatus() != QProcess::NormalExit ||
        find.exitCode() != 0)
        fail(u"find: "_s + QString::fromLocal8Bit(find.readAllStandardError()));
    const QByteArray out = find.readAllStandardOutput();
    *files = out.count('\n');
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const DemoArguments args = demoArguments(argc, argv, 50000, 5);
    const BenchEnvironment environment;
    // This program runs itself again as the builder, which fills the database and writes the
    // archive in the folder it is given.
    const QString builderFolder = qEnvironmentVariable("BENCH_CHECK_BUILDER");
    std::optional<QTemporaryDir> work;
    if (builderFolder.isEmpty()) {
        work.emplace();
        if (!work->isValid())
            fail(u"no temporary folder"_s);
    }
    const QDir folder(builderFolder.isEmpty() ? work->path() : builderFolder);
    const QString databasePath = folder.filePath(u"DoraxDB.sqlite"_s);
    const QString root = folder.filePath(u"Arsiv"_s);
    const InstallPaths paths(folder.filePath(u"Tovarmesk"_s));

    if (!builderFolder.isEmpty()) {
        QCoreApplication app(argc, argv);
        const double generated = generateDemoDatabase(databasePath, args.declarations, args.seed);
        QElapsedTimer timer;
        timer.start();
        Database db(u"builder"_s);
        if (!db.open({u"SQLITE"_s, databasePath, {}, {}}, 0))
            fail(u"cannot open "_s + databasePath);
        recordArchive(db, root);
        const qsizetype written = writeArchive(db);
        std::printf("generated %d declarations in %.0f ms; %lld archive files written in %.0f ms\n",
                    args.declarations, generated, static_cast<long long>(written),
                    timer.nsecsElapsed() / 1e6);
        return 0;
    }

    QCoreApplication app(argc, argv);
    {
        QProcess builder;
        builder.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"BENCH_CHECK_BUILDER"_s, folder.path());
        builder.setProcessEnvironment(environment);
        builder.start(QCoreApplication::applicationFilePath(),
                      QCoreApplication::arguments().mid(1));
        if (!builder.waitForFinished(-1) || builder.exitStatus() != QProcess::NormalExit ||
            builder.exitCode() != 0)
            fail(u"building the archive failed"_s);
    }

    if (!QDir().mkpath(paths.settingsDir()) || !ArsivYeri_yaz(paths, root))
        fail(u"cannot write the archive location"_s);
    Database db;
    if (!db.open({u"SQLITE"_s, databasePath, {}, {}}, 0))
        fail(u"cannot open "_s + databasePath);
    sqlite3 *floorConnection = openFloorConnection(databasePath);
    const Statement statement = archiveSlotsStatement();

    std::vector<double> floors;
    std::vector<double> finds;
    std::vector<double> statements;
    std::vector<double> checks;
    std::vector<double> queries;
    std::vector<double> walks;
    qsizetype listed = 0;
    qsizetype rows = 0;
    ArchiveCheck last;
    for (int run = 0; run < args.runs + 1; ++run) {
        const double findMs = findAlone(root, &listed);
        const double statementMs = floorRun(floorConnection, statement, &rows);

        QElapsedTimer timer;
        timer.start();
        auto check = checkArchive(db, paths);
        const double checkMs = timer.nsecsElapsed() / 1e6;
        if (!check)
            fail(u"check: "_s + check.failure().description);
        last = std::move(check).value();

        // Where the check's time goes: its statement and a walk of the folders, each alone.
        timer.restart();
        if (!db.query(statement))
            fail(u"query failed"_s);
        const double queryMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        qsizetype walked = 0;
        for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++walked;
        const double walkMs = timer.nsecsElapsed() / 1e6;
        if (walked != listed)
            fail(u"the walk and find disagree"_s);

        if (run > 0) { // the first run warms the page cache and the file system's caches
            floors.push_back(findMs + statementMs);
            finds.push_back(findMs);
            statements.push_back(statementMs);
            checks.push_back(checkMs);
            queries.push_back(queryMs);
            walks.push_back(walkMs);
        }
    }
    sqlite3_close(floorConnection);

    if (last.declarations != rows || last.archiveFiles != listed)
        fail(u"the check read other rows or files than the floor"_s);
    if (last.count(ArchiveFindingKind::UnrecordedFile) != kUnrecorded ||
        last.findings.size() != kUnrecorded)
        fail(u"unexpected findings: "_s + archiveCountsLine(last));

    const double floorMs = median(floors);
    const double checkMs = median(checks);
    std::printf("%lld declarations, %lld recorded paths, %lld files, %lld findings\n",
                static_cast<long long>(rows), static_cast<long long>(last.recordedPaths),
                static_cast<long long>(listed), static_cast<long long>(last.findings.size()));
    std::printf("floor %8.2f ms (find %.2f + statement %.2f)\n", floorMs, median(finds),
                median(statements));
    std::printf("check %8.2f ms (its statement alone %.2f, its walk alone %.2f)\n", checkMs,
                median(queries), median(walks));
    std::printf("ratio %5.2f (target <= 1.5), median of %d runs; peak memory %.1f MiB\n",
                checkMs / floorMs, args.runs, peakMemoryMiB());
    return 0;
}
