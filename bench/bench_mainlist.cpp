// The main list refill against its floor: the same statement stepped through the SQLite C API,
// reading every column. Usage: bench_mainlist [declarations] [seed] [runs]
#include "benchsupport.h"
#include "list/listpanel.h"
#include "list/liststatement.h"
#include "platform/database.h"
#include "platform/resultsetmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    QApplication app(argc, argv);
    const auto [declarations, seed, runs] = demoArguments(argc, argv, 50000, 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"DoraxDB.sqlite"_s);
    const double generationMs = generateDemoDatabase(path, declarations, seed);
    std::printf("generated %d declarations (seed %u) in %.0f ms\n", declarations, seed,
                generationMs);

    Database db;
    if (!db.open({u"SQLITE"_s, path, {}, {}}, 0))
        return 1;
    SilentPrompter prompter;
    const QString idle;
    ListPanel panel(db, prompter, idle);
    panel.resize(800, 480);
    panel.Combo_doldur();
    // From here to the end of main the panel's own signals are blocked, so the refills below are
    // started only by the direct calls in the loop.
    QSignalBlocker quiet(&panel);
    panel.findChild<QComboBox *>(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
    panel.findChild<QCheckBox *>(u"ChkArsiv"_s)->setChecked(true);
    panel.show();
    QApplication::processEvents();

    // The statement is built from the panel's own dialect and filter after the combo and check box
    // are set, so the floor steps it with the same settings the grid shows.
    const Statement statement = listStatement(db.dialect(), panel.filter());
    sqlite3 *floorConnection = openFloorConnection(path);

    std::vector<double> floors;
    std::vector<double> refills;
    qsizetype floorRows = 0;
    // One pass more than runs: the first only warms the page cache, so for example runs 7 gives 8
    // passes and 7 samples behind each median.
    for (int run = 0; run < runs + 1; ++run) {
        // The floor is timed inside floorRun; the refill's timer starts only after it returns, so
        // neither time includes the other.
        const double floorMs = floorRun(floorConnection, statement, &floorRows);
        QElapsedTimer timer;
        timer.start();
        if (Status filled = panel.Islemler_Tablo_Doldur(); !filled) {
            std::fprintf(stderr, "refill: %s\n", qPrintable(filled.failure().description));
            return 1;
        }
        // repaint() paints the viewport at once, so the refill time covers drawing the rows as
        // well as filling the model.
        panel.grid()->viewport()->repaint();
        QApplication::processEvents();
        const double refillMs = timer.nsecsElapsed() / 1e6;
        if (run > 0) { // the first run warms the page cache for both
            floors.push_back(floorMs);
            refills.push_back(refillMs);
        }
    }
    sqlite3_close(floorConnection);

    // Only the last pass's counts are compared; with unequal counts the ratio would set two
    // different amounts of work against each other.
    if (panel.model()->rowCount() != floorRows) {
        std::fprintf(stderr, "row counts differ: grid %d, floor %lld\n", panel.model()->rowCount(),
                     static_cast<long long>(floorRows));
        return 1;
    }
    const double floorMs = median(floors);
    const double refillMs = median(refills);
    std::printf("working year %s, \"Tüm yıl\", archived shown: %lld rows\n",
                qPrintable(panel.filter().year), static_cast<long long>(floorRows));
    std::printf("floor (SQLite C API, every column): %8.1f ms (median of %d)\n", floorMs, runs);
    std::printf("refill (grid filled and shown):     %8.1f ms (median of %d)\n", refillMs, runs);
    // Above 1 the refill is slower than its floor: for example 120 ms against 100 ms gives 1.20,
    // the target's limit.
    std::printf("ratio: %.2f (target <= 1.20)\n", refillMs / floorMs);
    std::printf("peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
