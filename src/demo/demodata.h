#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// How much sample data the demo, the tests and the benchmarks get. The same seed gives the same
// rows on the same day (dates are laid out backwards from today).
struct DemoOptions
{
    int declarations = 400;
    quint32 seed = 2010;
    int years = 4;     // the current year and the years - 1 before it
    int maxItems = 20; // item lines per declaration: 1 to maxItems, mostly few
    // Where archived declarations keep their PDFs. Set: the folders and PDFs are made there too.
    // Empty: the stored paths lie under the placeholder root "arsiv" and no file is written.
    QString archiveRoot;
    // Told how far a build has come (declarations written, PDFs written), for a large demo that
    // takes a while. May be empty.
    std::function<void(const QString &)> progress;
};

// Fills an empty customs database (tables already created) with Turkish sample data: parties,
// banks, countries, regimes, customs offices, declarations with their item lines, and about 30 %
// of the declarations archived. A few rows are odd on purpose: no item, no document date, a
// code with no lookup row, an empty first attachment. Writing PDFs needs a QGuiApplication.
Status fillDemoCustomsData(const Database &db, const DemoOptions &options);

// A one-page A4 PDF that looks like a scanned customs document. The first line is the heading
// ("GÜMRÜK BEYANNAMESİ", "FATURA" ...), the rest its body. The folder must exist; the file is
// replaced whole or left as it was. Needs a QGuiApplication.
Status writeSamplePdf(const QString &path, const QStringList &lines);

// A demo installation: the install folder with its settings files, the SQLite customs database,
// the archive and an inbox of scanned PDFs waiting to be archived.
struct DemoInstall
{
    QString folder;
    QString installDir;   // folder/Tovarmesk; its settings files are in Tovarmesk/Arsiv
    QString databasePath; // folder/DoraxDB.sqlite
    QString archiveRoot;  // folder/Arsiv
    QString inbox;        // folder/Gelen Taramalar
};

// Builds the demo under `folder` the first time and reuses it, unchanged, on later calls. The
// first build happens in a sibling folder that is renamed into place only once complete, so an
// interrupted run leaves nothing that a later run would take for a finished demo.
// `options.archiveRoot` is ignored: the archive is always folder/Arsiv.
Result<DemoInstall> prepareDemoInstall(const QString &folder, const DemoOptions &options = {});
