/*
 * Supports the benchmarks: it builds a demo customs database of a chosen size, opens a bare SQLite
 * connection with that file attached as dbo and the application's extensions, and times one
 * statement stepped through the C API as a baseline. generateDemoDatabase has to write the file
 * before openFloorConnection attaches it. floorRun then reuses that connection for each run, and
 * median and peakMemoryMiB summarise the timings and the memory used. BenchEnvironment redirects
 * settings to a temporary folder for as long as it lives.
 */
#include "benchsupport.h"

#include "demo/demodata.h"
#include "db/customsschema.h"
#include "platform/sqliteextensions.h"

#include <QElapsedTimer>
#include <QSettings>

#include <sqlite3.h>
#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

// Each message goes to stderr and is answered Ok, whatever buttons were offered, so a run never
// stops on a dialogue.
Button SilentPrompter::showMessage(const QString &text, const QString &, Icon, Buttons, Button)
{
    std::fprintf(stderr, "box: %s\n", qPrintable(text));
    return Button::Ok;
}

DemoArguments demoArguments(int argc, char *argv[], int declarations, int runs)
{
    // The positional arguments are declarations, seed and runs, in that order. A missing one falls
    // back to the caller's default, or to 2010 for the seed. runs is raised to at least 1, so
    // "bench 500 7 0" gives 500 declarations, seed 7 and 1 run.
    return {argc > 1 ? std::atoi(argv[1]) : declarations,
            argc > 2 ? quint32(std::atol(argv[2])) : 2010,
            std::max(1, argc > 3 ? std::atoi(argv[3]) : runs)};
}

BenchEnvironment::BenchEnvironment()
{
    // A QT_QPA_PLATFORM set by the caller is kept; otherwise offscreen is set, so no window
    // appears.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s).toUtf8());
    // Points XDG configuration lookups at the temporary folder too. The folder lives as long as
    // this object.
    qputenv("XDG_CONFIG_HOME", m_settings.path().toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat); // not the registry on Windows
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

double generateDemoDatabase(const QString &path, int declarations, quint32 seed)
{
    // The timing covers file creation, the demo fill and the ANALYZE.
    QElapsedTimer generation;
    generation.start();
    if (!createCustomsDatabaseFile(path)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        std::exit(1);
    }
    Database filler(u"filler"_s);
    if (!filler.open({u"SQLITE"_s, path, {}, {}}, 0))
        std::exit(1);
    DemoOptions options;
    options.declarations = declarations;
    options.seed = seed;
    options.maxItems = 20;
    // A failed fill ends the process with status 1 after printing the failure's description.
    if (Status filled = fillDemoCustomsData(filler, options); !filled) {
        std::fprintf(stderr, "generate: %s\n", qPrintable(filled.failure().description));
        std::exit(1);
    }
    // Gathers statistics on the dbo schema so the query planner in later runs works from an
    // analysed database. The result is not checked.
    filler.execute(u"ANALYZE dbo"_s);
    // Nanoseconds divided by 1e6 give milliseconds as a double, so 2,500,000 ns becomes 2.5.
    return generation.nsecsElapsed() / 1e6;
}

sqlite3 *openFloorConnection(const QString &path)
{
    sqlite3 *connection = nullptr;
    // An empty in-memory main database: the file is reached only through the dbo schema attached
    // below.
    sqlite3_open_v2(":memory:", &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *attach = nullptr;
    const QByteArray file = path.toUtf8();
    // The path is bound as a parameter rather than written into the SQL, so quotes in it need no
    // escaping. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    if (sqlite3_prepare_v2(connection, "ATTACH DATABASE ? AS dbo", -1, &attach, nullptr) !=
            SQLITE_OK ||
        sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_step(attach) != SQLITE_DONE) {
        std::fprintf(stderr, "attach: %s\n", sqlite3_errmsg(connection));
        std::exit(1);
    }
    sqlite3_finalize(attach);
    if (!addSqliteExtensions(connection)) {
        std::fprintf(stderr, "extensions: %s\n", sqlite3_errmsg(connection));
        std::exit(1);
    }
    return connection;
}

double floorRun(sqlite3 *connection, const Statement &statement, qsizetype *rows)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *handle = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &handle, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(connection));
        std::exit(1);
    }
    // Every value is bound as text, including numbers, so 5 becomes "5". Parameter indexes start
    // at 1 in SQLite, hence i + 1.
    for (int i = 0; i < statement.values.size(); ++i) {
        const QByteArray value = statement.values.at(i).toString().toUtf8();
        sqlite3_bind_text(handle, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    qsizetype count = 0;
    size_t bytes = 0;
    // The column count of a prepared statement is the same for every row, so it is read once.
    const int columns = sqlite3_column_count(handle);
    while (sqlite3_step(handle) == SQLITE_ROW) {
        ++count;
        for (int column = 0; column < columns; ++column) {
            // Each column is read by its storage type. Integers and floats add one bit and text
            // adds its length. The total exists only to feed the sink.
            switch (sqlite3_column_type(handle, column)) {
            case SQLITE_INTEGER:
                bytes += size_t(sqlite3_column_int64(handle, column) & 1);
                break;
            case SQLITE_FLOAT:
                bytes += size_t(sqlite3_column_double(handle, column) > 0);
                break;
            case SQLITE_TEXT:
                // Fetching the text first makes column_bytes report the UTF-8 length of that text.
                sqlite3_column_text(handle, column);
                bytes += size_t(sqlite3_column_bytes(handle, column));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(handle);
    *rows = count;
    volatile size_t sink = bytes; // keeps the reads from being optimised away
    (void)sink;
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper middle value: {1,2,3,4} gives index 2, which is 3.
    return values[values.size() / 2];
}

double peakMemoryMiB()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    // Bytes divided by 1024² give MiB.
    return counters.PeakWorkingSetSize / (1024.0 * 1024.0);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as KiB here and divided by 1024 to give MiB.
    return usage.ru_maxrss / 1024.0;
#endif
}
