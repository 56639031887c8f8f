// The main list refill against its floor: the same statement stepped through the SQLite C API,
// reading every column. Usage: bench_mainlist [declarations] [seed] [runs]
#include "app/demodata.h"
#include "db/customsschema.h"
#include "list/listpanel.h"
#include "list/liststatement.h"
#include "platform/database.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/sqliteextensions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class SilentPrompter : public Prompter
{
public:
    QString input(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

protected:
    Button showMessage(const QString &text, const QString &, Icon, Buttons, Button) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return Button::Ok;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Steps the statement and touches every column as the grid's model would hold it.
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
    for (int i = 0; i < statement.values.size(); ++i) {
        const QByteArray value = statement.values.at(i).toString().toUtf8();
        sqlite3_bind_text(handle, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    qsizetype count = 0;
    size_t bytes = 0;
    const int columns = sqlite3_column_count(handle);
    while (sqlite3_step(handle) == SQLITE_ROW) {
        ++count;
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(handle, column)) {
            case SQLITE_INTEGER:
                bytes += size_t(sqlite3_column_int64(handle, column) & 1);
                break;
            case SQLITE_FLOAT:
                bytes += size_t(sqlite3_column_double(handle, column) > 0);
                break;
            case SQLITE_TEXT:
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s).toUtf8());
    // The list remembers its filters in the user's settings: the run neither reads the clerk's
    // nor leaves its own behind.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int declarations = argc > 1 ? std::atoi(argv[1]) : 50000;
    const quint32 seed = argc > 2 ? quint32(std::atol(argv[2])) : 2010;
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"DoraxDB.sqlite"_s);
    QElapsedTimer generation;
    generation.start();
    if (!createCustomsDatabaseFile(path)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    {
        Database filler(u"filler"_s);
        if (!filler.open({u"SQLITE"_s, path, {}, {}}, 0))
            return 1;
        DemoOptions options;
        options.declarations = declarations;
        options.seed = seed;
        options.maxItems = 20;
        if (Status filled = fillDemoCustomsData(filler, options); !filled) {
            std::fprintf(stderr, "generate: %s\n", qPrintable(filled.failure().description));
            return 1;
        }
        filler.execute(u"ANALYZE dbo"_s);
    }
    std::printf("generated %d declarations (seed %u) in %.0f ms\n", declarations, seed,
                generation.nsecsElapsed() / 1e6);

    Database db;
    if (!db.open({u"SQLITE"_s, path, {}, {}}, 0))
        return 1;
    SilentPrompter prompter;
    const QString idle;
    ListPanel panel(db, prompter, idle);
    panel.resize(800, 480);
    panel.Combo_doldur();
    QSignalBlocker quiet(&panel);
    panel.findChild<QComboBox *>(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
    panel.findChild<QCheckBox *>(u"ChkArsiv"_s)->setChecked(true);
    panel.show();
    QApplication::processEvents();

    const Statement statement = listStatement(db.dialect(), panel.filter());
    // The floor's connection attaches the file as "dbo", as the application's does.
    sqlite3 *floorConnection = nullptr;
    sqlite3_open_v2(":memory:", &floorConnection, SQLITE_OPEN_READWRITE, nullptr);
    {
        sqlite3_stmt *attach = nullptr;
        const QByteArray file = path.toUtf8();
        if (sqlite3_prepare_v2(floorConnection, "ATTACH DATABASE ? AS dbo", -1, &attach, nullptr) !=
                SQLITE_OK ||
            sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT) !=
                SQLITE_OK ||
            sqlite3_step(attach) != SQLITE_DONE) {
            std::fprintf(stderr, "attach: %s\n", sqlite3_errmsg(floorConnection));
            return 1;
        }
        sqlite3_finalize(attach);
    }
    // The same functions and collation as the application's connection.
    if (!addSqliteExtensions(floorConnection)) {
        std::fprintf(stderr, "extensions: %s\n", sqlite3_errmsg(floorConnection));
        return 1;
    }

    std::vector<double> floors;
    std::vector<double> refills;
    qsizetype floorRows = 0;
    for (int run = 0; run < runs + 1; ++run) {
        const double floorMs = floorRun(floorConnection, statement, &floorRows);
        QElapsedTimer timer;
        timer.start();
        if (Status filled = panel.Islemler_Tablo_Doldur(); !filled) {
            std::fprintf(stderr, "refill: %s\n", qPrintable(filled.failure().description));
            return 1;
        }
        panel.grid()->viewport()->repaint();
        QApplication::processEvents();
        const double refillMs = timer.nsecsElapsed() / 1e6;
        if (run > 0) { // the first run warms the page cache for both
            floors.push_back(floorMs);
            refills.push_back(refillMs);
        }
    }
    sqlite3_close(floorConnection);

    if (panel.model()->rowCount() != floorRows) {
        std::fprintf(stderr, "row counts differ: grid %d, floor %lld\n", panel.model()->rowCount(),
                     static_cast<long long>(floorRows));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double floorMs = median(floors);
    const double refillMs = median(refills);
    std::printf("working year %s, \"Tüm yıl\", archived shown: %lld rows\n",
                qPrintable(panel.filter().year), static_cast<long long>(floorRows));
    std::printf("floor (SQLite C API, every column): %8.1f ms (median of %d)\n", floorMs, runs);
    std::printf("refill (grid filled and shown):     %8.1f ms (median of %d)\n", refillMs, runs);
    std::printf("ratio: %.2f (target <= 1.20)\n", refillMs / floorMs);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
