#pragma once

// What the benchmarks share: a demo database of a given size, the floor connection and run (the
// same statement stepped through the SQLite C API), a prompter that shows nothing, medians and
// peak memory.

#include "platform/database.h"
#include "platform/prompter.h"

#include <QTemporaryDir>

#include <vector>

struct sqlite3;

class SilentPrompter : public Prompter
{
public:
    QString input(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

protected:
    Button showMessage(const QString &text, const QString &, Icon, Buttons, Button) override;
};

// What a run on a generated demo database is told: [declarations] [seed] [runs].
struct DemoArguments
{
    int declarations;
    quint32 seed;
    int runs;
};
DemoArguments demoArguments(int argc, char *argv[], int declarations, int runs);

// Windows offscreen unless told otherwise, and user settings of the run's own: the run neither
// reads the clerk's filters and widths nor leaves its own behind. Made before the application.
class BenchEnvironment
{
public:
    BenchEnvironment();

private:
    QTemporaryDir m_settings;
};

// Builds the customs database file at `path` with the demo generator (1-20 items per
// declaration) and analyses it; the program ends on a failure. Returns the milliseconds taken.
double generateDemoDatabase(const QString &path, int declarations, quint32 seed);

// A connection like the application's: the file attached as "dbo", the same functions and
// collation. The program ends on a failure.
sqlite3 *openFloorConnection(const QString &path);
// Steps the statement and touches every column as the grid's model would hold it; gives the
// milliseconds taken and the rows in `rows`.
double floorRun(sqlite3 *connection, const Statement &statement, qsizetype *rows);

double median(std::vector<double> values);
// The process's peak resident memory so far.
double peakMemoryMiB();
