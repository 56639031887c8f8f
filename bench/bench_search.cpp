// The search results window and the code picker's refill against their floors: the same
// statements stepped through the SQLite C API, reading every column.
// Usage: bench_search [declarations] [seed] [runs]
#include "benchsupport.h"
#include "common/handoff.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "search/frmdosyaarastir.h"
#include "search/frmkodtablosu.h"
#include "search/searchstatement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the first column of the first row as text and ends the process with status 1 if the
// query fails or returns no row; the grouped queries below rely on their ORDER BY ... DESC so that
// this first row is the commonest value.
QString firstValue(const Database &db, const QString &sql)
{
    const auto rows = db.query(sql);
    if (!rows || rows->isEmpty()) {
        std::fprintf(stderr, "no value from: %s\n", qPrintable(sql));
        std::exit(1);
    }
    return rows->value(0, 0).toString();
}

// Waits for the grid's next paint, as the clerk waits for the rows to show. One paint only: a
// repaint() on top of it would count the grid's painting twice.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(DataGrid *grid) : m_viewport(grid->viewport())
    {
        // Only the viewport is watched, and the filter is installed at construction, so a watch
        // must exist before the paint it is meant to catch.
        m_viewport->installEventFilter(this);
    }
    void wait()
    {
        // Events are pumped for at most 1000 rounds; a round with nothing pending returns at once,
        // so the limit bounds rounds rather than time, and a grid that never paints ends the
        // process.
        for (int round = 0; round < 1000 && !m_painted; ++round)
            QApplication::processEvents();
        if (!m_painted) {
            std::fprintf(stderr, "the grid was not painted\n");
            std::exit(1);
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // m_painted is never reset, so each watch serves a single wait and callers make a new
        // PaintWatch for every paint they time.
        if (event->type() == QEvent::Paint)
            m_painted = true;
        // Returning false lets the paint go on to the viewport; the filter only notes that it
        // happened.
        return false;
    }

private:
    QWidget *m_viewport;
    bool m_painted = false;
};

// The ratio is windowMs divided by floorMs: a floor of 4.00 ms against a window of 4.80 ms prints
// 1.20.
void printRatio(const char *what, qsizetype rows, double floorMs, double windowMs, int runs)
{
    std::printf("%-44s %7lld rows  floor %8.2f ms  window %8.2f ms  ratio %5.2f  (median of %d)\n",
                what, static_cast<long long>(rows), floorMs, windowMs, windowMs / floorMs, runs);
}

// label is only printed; kind and value go to the statement, to runSearch and to the window's
// handoff.
struct SearchCase
{
    QString label;
    QString kind;
    QString value;
};

// The search results window from construction to its first painted grid, against the floor of
// its statement.
void benchSearch(const Database &db, sqlite3 *floorConnection, const SearchCase &search, int runs)
{
    SilentPrompter prompter;
    // The floor statement uses the same kind, value and archive scope the window is given below.
    const auto statement =
        searchStatement(SqliteDialect(), search.kind, search.value, ArchiveScope::Both);
    if (!statement) {
        std::fprintf(stderr, "statement: %s\n", qPrintable(statement.failure().description));
        std::exit(1);
    }
    std::vector<double> floors;
    std::vector<double> windows;
    // Where the window's time goes: the query alone, then the window's steps.
    std::vector<double> queries;
    std::vector<double> constructions;
    std::vector<double> loads;
    std::vector<double> paints;
    qsizetype floorRows = 0;
    int gridRows = 0;
    // As in the other passes here, the first pass only warms the cache and its samples are
    // dropped.
    for (int run = 0; run < runs + 1; ++run) {
        const double floorMs = floorRun(floorConnection, *statement, &floorRows);
        QElapsedTimer query;
        query.start();
        if (!runSearch(db, search.kind, search.value, ArchiveScope::Both))
            std::exit(1);
        const double queryMs = query.nsecsElapsed() / 1e6;

        QElapsedTimer timer;
        timer.start();
        HandOff handOff;
        handOff.set(search.kind, search.value);
        auto window = std::make_unique<FrmDosyaArastir>(handOff, db, prompter, InstallPaths(),
                                                        ArchiveScope::Both);
        // One timer gives cumulative stamps; their differences split the window's time, for
        // example 2, 30 and 45 ms give construction 2, Form_Load 28, show and paint 15, window 45.
        const qint64 constructed = timer.nsecsElapsed();
        window->Form_Load();
        const qint64 loaded = timer.nsecsElapsed();
        // Created before show() so that the first paint is caught by its filter.
        PaintWatch watch(window->grid());
        window->show();
        watch.wait();
        const qint64 painted = timer.nsecsElapsed();
        // Read before the window is destroyed; only the last pass's count is checked below.
        gridRows = window->grid()->model()->rowCount();
        window.reset();
        // Lets the destroyed window's pending events run, so they do not fall into the next pass's
        // timings.
        QApplication::processEvents();
        if (run > 0) { // the first run warms the page cache for both
            floors.push_back(floorMs);
            windows.push_back(painted / 1e6);
            queries.push_back(queryMs);
            constructions.push_back(constructed / 1e6);
            loads.push_back((loaded - constructed) / 1e6);
            paints.push_back((painted - loaded) / 1e6);
        }
    }
    // Different counts would mean the window and the floor did not list the same rows.
    if (gridRows != floorRows) {
        std::fprintf(stderr, "%s: row counts differ: grid %d, floor %lld\n",
                     qPrintable(search.label), gridRows, static_cast<long long>(floorRows));
        std::exit(1);
    }
    printRatio(qPrintable(search.label), floorRows, median(floors), median(windows), runs);
    std::printf("  query alone %.2f ms; window: construction %.2f, Form_Load %.2f, show and "
                "paint %.2f ms\n",
                median(queries), median(constructions), median(loads), median(paints));
}

// The picker's refill as a name prefix is typed letter by letter, each refill against the floor
// of its filter statement.
void benchPicker(const Database &db, sqlite3 *floorConnection, const QString &prefix, int runs)
{
    const QString kind = u"GONDERICIADRESID"_s;
    SilentPrompter prompter;
    HandOff handOff;
    // The picker starts with an empty value for this kind.
    handOff.set(kind, QString());
    FrmKodTablosu picker(handOff, db, prompter);
    picker.Form_Load();
    {
        // The block scope destroys this watch right after the first paint, which removes its
        // filter before the timed edits.
        PaintWatch watch(picker.grid());
        picker.show();
        watch.wait();
    }
    // Looked up by object name; every letter is typed into this field.
    auto *typed = picker.findChild<QLineEdit *>(u"TxtEkstraKriter"_s);

    const qsizetype letters = prefix.size();
    // One sample list per prefix length: floors[i] and refills[i] hold the times for the first i +
    // 1 letters.
    std::vector<std::vector<double>> floors(letters);
    std::vector<std::vector<double>> refills(letters);
    std::vector<qsizetype> floorRows(letters);
    for (int run = 0; run < runs + 1; ++run) {
        // Skipped on the first pass, where the field is still empty and no refill is expected;
        // later passes wait for the paint that follows clearing, so it is not counted in the first
        // letter's time.
        if (!typed->text().isEmpty()) {
            PaintWatch watch(picker.grid());
            typed->clear();
            watch.wait();
        }
        for (qsizetype i = 0; i < letters; ++i) {
            // The floor for the text the field holds after this letter, for example the first
            // three letters of the prefix when i is 2.
            const double floorMs = floorRun(
                floorConnection, pickerFilterStatement(SqliteDialect(), kind, prefix.left(i + 1)),
                &floorRows[i]);
            PaintWatch watch(picker.grid());
            QElapsedTimer timer;
            timer.start();
            // insert() adds one letter at the cursor, as typing does; the time runs from here to
            // the grid's next paint.
            typed->insert(prefix.mid(i, 1));
            watch.wait();
            const double refillMs = timer.nsecsElapsed() / 1e6;
            // Unlike the search windows, the counts are checked after every letter of every pass.
            if (picker.grid()->model()->rowCount() != floorRows[i]) {
                std::fprintf(stderr, "picker \"%s\": row counts differ: grid %d, floor %lld\n",
                             qPrintable(typed->text()), picker.grid()->model()->rowCount(),
                             static_cast<long long>(floorRows[i]));
                std::exit(1);
            }
            if (run > 0) {
                floors[i].push_back(floorMs);
                refills[i].push_back(refillMs);
            }
        }
    }
    for (qsizetype i = 0; i < letters; ++i) {
        // Kept as a QByteArray so constData() stays valid for the printRatio call.
        const QByteArray label = (u"  picker refill \""_s + prefix.left(i + 1) + u'"').toUtf8();
        printRatio(label.constData(), floorRows[i], median(floors[i]), median(refills[i]), runs);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    QApplication app(argc, argv);
    const auto [declarations, seed, runs] = demoArguments(argc, argv, 50000, 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"DoraxDB.sqlite"_s);
    const double generationMs = generateDemoDatabase(path, declarations, seed);

    Database db;
    if (!db.open({u"SQLITE"_s, path, {}, {}}, 0))
        return 1;
    // The table counts give the scale behind each result.
    std::printf("generated %d declarations (seed %u) in %.0f ms: %s items, %s parties, %s banks, "
                "%s countries, %s regimes, %s customs offices\n",
                declarations, seed, generationMs,
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.KALEMLER"_s)),
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.ADRES"_s)),
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.BANKALAR"_s)),
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.ULKELER"_s)),
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.REJIMKODLARI"_s)),
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.GUMRUKLER"_s)));

    // The criteria a clerk would search with that list many rows: the commonest tariff code, the
    // year and office part of the commonest registration numbers, the fullest past year.
    const QString gtip = firstValue(
        db, u"SELECT GTIP FROM dbo.KALEMLER GROUP BY GTIP ORDER BY COUNT(DISTINCT DOSYAID) DESC"_s);
    const QString registration =
        firstValue(db, u"SELECT substr(TESCILNO, 1, 8) FROM dbo.DOSYALAR WHERE TESCILNO IS NOT "
                       u"NULL GROUP BY 1 ORDER BY COUNT(*) DESC"_s);
    // Only years before the current one qualify, so a year still under way is never chosen.
    const QString year = firstValue(
        db, u"SELECT strftime('%Y', EVRAKTARIHI) FROM dbo.DOSYALAR WHERE EVRAKTARIHI IS NOT NULL "
            u"AND strftime('%Y', EVRAKTARIHI) < strftime('%Y', 'now') GROUP BY 1 "
            u"ORDER BY COUNT(*) DESC"_s);
    // A party name's first five letters, of the letter most names begin with.
    const QString prefix = firstValue(
        db, u"SELECT substr(ADI, 1, 5) FROM dbo.ADRES WHERE substr(ADI, 1, 1) = (SELECT "
            u"substr(ADI, 1, 1) FROM dbo.ADRES GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 1) "
            u"ORDER BY ADI"_s);

    sqlite3 *floorConnection = openFloorConnection(path);
    // Each case's label shows the criterion it searches with, so printed results can be told
    // apart.
    const SearchCase searches[] = {
        {u"search GTIP = "_s + gtip, u"GTIP"_s, gtip},
        {u"search TESCILNO ~ "_s + registration, u"TESCILNO"_s, registration},
        {u"search BEYANNAME_TARIHI = "_s + year + u"____"_s, u"BEYANNAME_TARIHI"_s,
         year + u"____"_s},
    };
    // Every case opens and closes its own window on each pass, while sharing the one floor
    // connection.
    for (const SearchCase &search : searches)
        benchSearch(db, floorConnection, search, runs);

    std::printf("picker GONDERICIADRESID, %s parties, typing \"%s\":\n",
                qPrintable(firstValue(db, u"SELECT COUNT(*) FROM dbo.ADRES"_s)),
                qPrintable(prefix));
    // The picker runs after all search cases, on the same database and floor connection.
    benchPicker(db, floorConnection, prefix, runs);
    // Closed only after every case, the picker included, has used it.
    sqlite3_close(floorConnection);

    std::printf("target: ratio <= 1.20\n");
    std::printf("peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}
