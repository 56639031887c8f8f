// Filing scans into the archive, one store per scan as "Kaydet" and the inbox do it (the row and
// the folders read afresh, the scan claimed, copied, recorded, read back, deleted), against its
// floor: the same files copied with QFile::copy, each row updated and read back through the
// SQLite C API, and the scan deleted.
// Usage: bench_store [declarations] [seed] [runs] [scans] [KiB per scan]
#include "benchsupport.h"
#include "common/settingsfiles.h"
#include "inbox/scaninbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

struct Target
{
    QString dosyaId;
    QString year;
    QString number;
};

// Declarations with no stored PDF: each may take one scan into its first slot.
QList<Target> candidates(const Database &db)
{
    const auto rows = db.query(u"SELECT DOSYAID, DOSYAYIL, DOSYANO FROM dbo.DOSYALAR "
                               u"WHERE Pdfpath IS NULL ORDER BY DOSYAID"_s);
    if (!rows)
        fail(rows.failure().description);
    QList<Target> found;
    for (qsizetype row = 0; row < rows->rowCount(); ++row)
        found.append({rows->value(row, 0).toString(), rows->value(row, 1).toString(),
                      rows->value(row, 2).toString().rightJustified(6, u'0')});
    return found;
}

void writeScan(const QString &path, qsizetype bytes)
{
    QByteArray body = "%PDF-1.4\n";
    body += QByteArray(bytes - body.size() - 6, 'x');
    body += "%%EOF\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        fail(u"cannot write "_s + path);
}

QString scanName(const Target &target)
{
    return target.year + u'_' + target.number + u" tarama.pdf"_s;
}

// The floor of one run: every scan copied, its row's first slot set and read back, the scan
// deleted.
double floorRun(const QString &databasePath, const QString &inbox, const QString &folder,
                const QList<Target> &scans)
{
    sqlite3 *connection = openFloorConnection(databasePath);
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(connection,
                           "UPDATE dbo.DOSYALAR SET Pdfpath2 = ? WHERE DOSYAID = ?", -1, &update,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(connection, "SELECT Pdfpath2 FROM dbo.DOSYALAR WHERE DOSYAID = ?", -1,
                           &read, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(connection)));
    QElapsedTimer timer;
    timer.start();
    for (const Target &target : scans) {
        const QString source = inbox + u'/' + scanName(target);
        const QString archived = folder + u'/' + target.year + u'_' + target.number + u".pdf"_s;
        if (!QFile::copy(source, archived))
            fail(u"cannot copy "_s + source);
        const QByteArray path = archived.toUtf8();
        const qint64 id = target.dosyaId.toLongLong();
        sqlite3_bind_text(update, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, id);
        if (sqlite3_step(update) != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(connection)));
        sqlite3_reset(update);
        sqlite3_bind_int64(read, 1, id);
        if (sqlite3_step(read) != SQLITE_ROW)
            fail(u"no row read back"_s);
        sqlite3_reset(read);
        if (!QFile::remove(source))
            fail(u"cannot delete "_s + source);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(update);
    sqlite3_finalize(read);
    sqlite3_close(connection);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchEnvironment environment;
    QCoreApplication app(argc, argv);
    const auto [declarations, seed, runs] = demoArguments(argc, argv, 2000, 5);
    const int count = argc > 4 ? std::max(1, std::atoi(argv[4])) : 100;
    const qsizetype scanBytes = (argc > 5 ? std::max(1, std::atoi(argv[5])) : 250) * 1024;

    QTemporaryDir work;
    if (!work.isValid())
        fail(u"no temporary folder"_s);
    std::vector<double> stores;
    std::vector<double> floors;
    for (int run = 0; run < runs + 1; ++run) {
        // A fresh database and archive each run: every store fills a first slot.
        const QDir dir(work.filePath(QString::number(run)));
        const QString databasePath = dir.filePath(u"DoraxDB.sqlite"_s);
        const QString root = dir.filePath(u"Arsiv"_s);
        const QString inbox = dir.filePath(u"Gelen Taramalar"_s);
        const QString floorFolder = dir.filePath(u"Kopya"_s);
        const InstallPaths paths(dir.filePath(u"Tovarmesk"_s));
        if (!QDir().mkpath(paths.settingsDir()) || !QDir().mkpath(root) ||
            !QDir().mkpath(inbox) || !QDir().mkpath(floorFolder))
            fail(u"cannot make the folders"_s);
        generateDemoDatabase(databasePath, declarations, seed);
        if (!ArsivYeri_yaz(paths, root) || !writeInboxFolder(paths, inbox) ||
            !writeInboxSettleSeconds(paths, 0))
            fail(u"cannot write the settings"_s);
        Database db(u"store"_s + QString::number(run));
        if (!db.open({u"SQLITE"_s, databasePath, {}, {}}, 0))
            fail(u"cannot open "_s + databasePath);
        // A scan for each candidate; those the inbox finds ready (a declaration with a date, one
        // of its own number) are kept, up to the count.
        const QList<Target> all = candidates(db);
        for (const Target &target : all)
            writeScan(inbox + u'/' + scanName(target), 1024);
        auto listed = scanInbox(db, paths, inbox);
        if (!listed)
            fail(listed.failure().description);
        QList<Target> scans;
        QList<InboxScan> ready;
        for (const InboxScan &scan : *listed) {
            const auto target = std::find_if(all.begin(), all.end(), [&](const Target &t) {
                return scanName(t) == scan.fileName;
            });
            if (scan.state == InboxScan::State::Ready && target != all.end() &&
                scans.size() < count) {
                scans.append(*target);
                writeScan(scan.path, scanBytes);
                ready.append(scan);
            } else if (!QFile::remove(scan.path)) {
                fail(u"cannot delete "_s + scan.path);
            }
        }
        if (scans.size() < count)
            fail(u"only "_s + QString::number(scans.size()) + u" declarations take a scan"_s);
        listed = scanInbox(db, paths, inbox); // as the files now are
        if (!listed)
            fail(listed.failure().description);

        QElapsedTimer timer;
        timer.start();
        int filed = 0;
        for (const InboxScan &scan : *listed) {
            if (scan.state != InboxScan::State::Ready)
                fail(scan.fileName + u": "_s + scan.reason());
            const FiledScan done = fileScan(db, paths, scan);
            if (done.result() != FiledScan::Result::Filed)
                fail(scan.fileName + u": "_s + done.text());
            ++filed;
        }
        const double storeMs = timer.nsecsElapsed() / 1e6;
        if (filed != count)
            fail(u"filed "_s + QString::number(filed) + u" of "_s + QString::number(count));
        // The floor afterwards (its rows would stand in the store's way), on copies of the same scans in a folder of its own.
        const QString floorInbox = dir.filePath(u"Taramalar"_s);
        if (!QDir().mkpath(floorInbox))
            fail(u"cannot make "_s + floorInbox);
        for (const Target &target : scans)
            writeScan(floorInbox + u'/' + scanName(target), scanBytes);
        const double floorMs = floorRun(databasePath, floorInbox, floorFolder, scans);

        db.close();
        if (run > 0) { // the first run warms the caches
            stores.push_back(storeMs);
            floors.push_back(floorMs);
        }
    }
    const double storeMs = median(stores);
    const double floorMs = median(floors);
    std::printf("store %d scans of %lld KiB: %8.2f ms (%.2f ms a scan)\n", count,
                static_cast<long long>(scanBytes / 1024), storeMs, storeMs / count);
    std::printf("floor (copy, update, read back, delete): %8.2f ms (%.2f ms a scan)\n", floorMs,
                floorMs / count);
    std::printf("ratio %5.2f, median of %d runs; peak memory %.1f MiB\n", storeMs / floorMs, runs,
                peakMemoryMiB());
    return 0;
}
