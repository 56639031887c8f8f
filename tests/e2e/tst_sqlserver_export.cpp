// The batch export against a scripted SQL Server through FreeTDS: the detail statement and the
// keys the server receives, many declarations to a request, the report written from the rows it
// answers, and a server failure that ends one declaration's export with the server's own message.

#include "export/declarationexport.h"
#include "inbox/scaninbox.h"
#include "platform/clock.h"
#include "sqlserverapp.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

// A workstation's connection to the stand-in, with an archive and an empty export folder.
struct ExportStation
{
    TdsStandIn server;
    TestInstall install;
    // A fresh temporary directory that receives the export, so written() starts out empty in every
    // test.
    QTemporaryDir folder;
    Database db;

    bool open()
    {
        if (!server.start()) {
            qWarning("stand-in: %s", qPrintable(server.errorString()));
            return false;
        }
        install.writeArchiveLocation(install.archiveRoot());
        return bool(db.open({server.server(), u"DoraxDB"_s, u"sa"_s, u"gizli"_s}, 5));
    }
    QStringList written() const
    {
        // Hidden files are listed too, so a partly written hidden file left behind would show up.
        // Sorting by name lets the result be compared with a fixed list.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Picks out detail requests sent as RPCs. With forMany it keeps those for a key list, matched
    // by " IN (@P1"; otherwise it keeps only the single-key form, which must equal kDetail
    // exactly. Batches are never counted.
    QList<TdsEvent> detailStatements(bool forMany = false) const
    {
        QList<TdsEvent> sent;
        for (const TdsEvent &event : ofKind(server.received(), u"rpc"_s)) {
            if (forMany ? event.sql.contains(u" IN (@P1"_s) : event.sql == kDetail)
                sent.append(event);
        }
        return sent;
    }
    // Each file of the folder and its bytes.
    QMap<QString, QByteArray> contents(const QString &path) const
    {
        // Unlike written(), this leaves hidden files out. The map lets two folders be compared
        // name by name and byte by byte.
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(path).entryList(QDir::Files, QDir::Name))
            files.insert(name, install.bytes(QDir(path).filePath(name)));
        return files;
    }
};

// Returns the keys one request carried, in parameter order; for example, two varchar parameters
// "1" and "2" give {"1", "2"}. Any parameter that is not varchar empties the whole result, so a
// key sent as a number fails every comparison built on this.
QVariantList keysOf(const TdsEvent &event)
{
    QVariantList keys;
    for (const TdsParam &param : event.params) {
        if (param.type != u"varchar"_s)
            return {};
        keys.append(param.value);
    }
    return keys;
}

} // namespace

class TestSqlServerExport : public QObject
{
    Q_OBJECT

private slots:
    // 40000 is above 32767, the largest signed 16-bit value, so a key narrowed on its way would
    // arrive changed. The checks below require it as the single varchar "40000".
    void aKeyBeyondSixteenBitsReachesTheServerWhole()
    {
        ExportStation station;
        const QString stored = station.install.archiveRoot() + u"/2010_000045.pdf"_s;
        QFile pdf(stored);
        // The stored PDF must exist and have content before the export, which copies it beside the
        // report.
        QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%beyanname\n") > 0);
        pdf.close();
        // Slot 1 of both item rows holds the stored PDF's path; the declaration is ID 40000, file
        // 2010/45.
        station.server.reply(kDetail, detailReply({stored}, 40000));
        QVERIFY(station.open());

        BatchExport batch(station.db, station.install.paths(), station.folder.path(),
                          ReportNaming::ByFileNumber);
        QVERIFY(batch.checkFolder());
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(u"40000"_s);

        // Nothing was unscripted: every statement sent matched a scripted reply.
        QVERIFY(station.server.unscripted().isEmpty());
        const QList<TdsEvent> sent = station.detailStatements();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].params.size(), 1);
        QCOMPARE(sent[0].params[0].type, u"varchar"_s);
        QCOMPARE(sent[0].params[0].value, QVariant(u"40000"_s));

        QVERIFY(!done.failed);
        QVERIFY(done.notices.isEmpty());
        QCOMPARE(done.fileNumber, u"2010/000045"_s);
        // The expected name is the file number 2010/000045 with '/' turned into '_', followed by
        // the declaration date 2010-03-15 in brackets.
        QCOMPARE(done.reportName, u"2010_000045 ( 2010-03-15 ).htm"_s);
        QCOMPARE(done.copied, QStringList{u"2010_000045.pdf"_s});
        QCOMPARE(station.written(),
                 (QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s, u"2010_000045.pdf"_s}));
        // The server's Turkish text arrives whole in the report, both item lines in order.
        const QString report = QString::fromUtf8(
            station.install.bytes(station.folder.filePath(u"2010_000045 ( 2010-03-15 ).htm"_s)));
        QVERIFY(report.contains(u"İzmir Gümrük Müdürlüğü"_s));
        const qsizetype firstItem = report.indexOf(u"Pamuklu dokuma kumaş, ağartılmış"_s);
        QVERIFY(firstItem >= 0);
        QVERIFY(firstItem < report.indexOf(u"Örme kumaş, boyanmış; çözgü örgülü"_s));
    }

    // A run reads its declarations' details a hundred to a request, in the run's order; a key
    // that finds nothing is asked alone and told of as before; every file is what one request
    // per declaration writes.
    void manyDeclarationsAreReadPerRequest()
    {
        ExportStation station;
        QList<QVariantList> rows;
        QStringList keys;
        // Keys run from 205 down to 1, so the run's order is descending. 150 stays a key but gets
        // no row.
        for (int id = 205; id >= 1; --id) {
            keys.append(QString::number(id));
            if (id == 150)
                continue; // gone since the search
            QStringList paths;
            // Only 200, 100 and 50 get a stored PDF, since 150 is skipped before this point. That
            // makes three PDFs to copy.
            if (id % 50 == 0) {
                paths.append(station.install.archiveRoot() + u"/2010_%1.pdf"_s.arg(id));
                QFile pdf(paths.last());
                QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n") > 0);
            }
            rows.append(detailRows(paths, id, id));
        }
        // One set of rows, keyed by ID, answers both the single-key and the many-key form.
        const TdsReply detail = TdsReply::rows(detailColumns(), rows).keyedBy(u"ID"_s);
        station.server.reply(kDetail, detail);
        station.server.replyMatching(kDetailsForMany, detail);
        QVERIFY(station.open());

        // Exports every key in order into folder, planning all of them first when planned is set,
        // and returns each notice's text in the order given.
        const auto exportAll = [&](const QString &folder, bool planned) {
            BatchExport batch(station.db, station.install.paths(), folder,
                              ReportNaming::ByFileNumber);
            if (planned)
                batch.plan(keys);
            QStringList told;
            for (const QString &key : keys) {
                for (const ExportNotice &notice : batch.Dosya_Pdf_Cikart(key).notices)
                    told.append(notice.text);
            }
            return told;
        };
        const int before = station.server.roundTrips();
        const QStringList told = exportAll(station.folder.path(), true);
        QCOMPARE(told, QStringList{u"150 ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s});
        // 205 keys at a hundred per request make three requests (100, 100, 5), plus one for 150
        // asked alone: four round trips.
        QCOMPARE(station.server.roundTrips() - before, 4);
        const QList<TdsEvent> many = station.detailStatements(true);
        QCOMPARE(many.size(), 3);
        QCOMPARE(many[0].sql, detailsFor(100));
        QCOMPARE(many[2].sql, detailsFor(5));
        QVariantList sent;
        for (const TdsEvent &event : many)
            sent += keysOf(event);
        // 150 is carried in a request for many as well; it is asked again alone only because no
        // row came back for it.
        QCOMPARE(sent.size(), 205);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(sent.at(i), QVariant(keys.at(i)));
        const QList<TdsEvent> alone = station.detailStatements();
        QCOMPARE(alone.size(), 1);
        QCOMPARE(keysOf(alone[0]), QVariantList{u"150"_s});
        QVERIFY(station.server.unscripted().isEmpty());

        // A second, unplanned run reads one declaration per request. Its notices and its files
        // must match the planned run's.
        QTemporaryDir oneByOne;
        QCOMPARE(exportAll(oneByOne.path(), false), told);
        const auto written = station.contents(station.folder.path());
        // 204 reports plus the PDFs of 200, 100 and 50.
        QCOMPARE(written.size(), 204 + 3); // 150 is gone, with its PDF
        QVERIFY(written == station.contents(oneByOne.path()));
    }

    // A request for many that fails costs no declaration: each is then read alone.
    void aFailedRequestForManyFallsBackToOneEach()
    {
        ExportStation station;
        // Every request for many is answered with error 8623.
        station.server.replyMatching(kDetailsForMany,
                                     TdsReply::error(8623, u"The query processor ran out of "
                                                           u"internal resources."_s));
        station.server.reply(kDetail, TdsReply::rows(detailColumns(),
                                                     detailRows({}, 1, 45) + detailRows({}, 2, 46))
                                          .keyedBy(u"ID"_s));
        QVERIFY(station.open());

        BatchExport batch(station.db, station.install.paths(), station.folder.path(),
                          ReportNaming::ByFileNumber);
        batch.plan({u"1"_s, u"2"_s});
        QVERIFY(!batch.Dosya_Pdf_Cikart(u"1"_s).failed);
        QVERIFY(!batch.Dosya_Pdf_Cikart(u"2"_s).failed);
        // One failed request for both keys, then each key is read on its own.
        QCOMPARE(station.detailStatements(true).size(), 1);
        QCOMPARE(station.detailStatements().size(), 2);
        QCOMPARE(station.written(), (QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s,
                                                 u"2010_000046 ( 2010-03-15 ).htm"_s}));
    }

    // The link drops in the middle of a request for many: logged in again, the run reads on
    // and nothing is missing or half written.
    void aLinkDroppedMidResultIsLoggedInAgain()
    {
        ExportStation station;
        QList<QVariantList> rows;
        QStringList keys;
        for (int id = 1; id <= 3; ++id) {
            rows += detailRows({}, id, 44 + id);
            keys.append(QString::number(id));
        }
        const TdsReply detail = TdsReply::rows(detailColumns(), rows).keyedBy(u"ID"_s);
        // Only the first request for many gets the reply cut off after 2000; the next request for
        // many gets it whole.
        station.server.replyMatching(kDetailsForMany, detail.cutAfter(2000), 1);
        station.server.replyMatching(kDetailsForMany, detail);
        station.server.reply(kDetail, detail);
        QVERIFY(station.open());

        BatchExport batch(station.db, station.install.paths(), station.folder.path(),
                          ReportNaming::ByFileNumber);
        batch.plan(keys);
        for (const QString &key : keys) {
            const DeclarationExport done = batch.Dosya_Pdf_Cikart(key);
            QVERIFY(!done.failed);
            QVERIFY(done.notices.isEmpty());
        }
        // Two logins: the one in open() and the one after the drop.
        QCOMPARE(ofKind(station.server.received(), u"login"_s).size(), 2);
        // The first declaration read alone on the new connection, the others again together.
        QCOMPARE(station.detailStatements().size(), 1);
        QCOMPARE(station.detailStatements(true).size(), 2);
        // After the drop, key 1 is read alone, and 2 and 3 are read together again, hence
        // detailsFor(2).
        QCOMPARE(station.detailStatements(true).last().sql, detailsFor(2));
        QCOMPARE(station.written(), (QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s,
                                                 u"2010_000046 ( 2010-03-15 ).htm"_s,
                                                 u"2010_000047 ( 2010-03-15 ).htm"_s}));
    }

    // The inbox's listing reads its scans' declarations' details in one request.
    void theInboxListingReadsItsDetailsTogether()
    {
        ExportStation station;
        QList<QVariantList> rows;
        QList<QVariantList> ids;
        // The inbox sits inside the temporary export folder, so it is removed along with it.
        const QString inbox = station.folder.filePath(u"Gelen Taramalar"_s);
        QVERIFY(QDir().mkpath(inbox));
        for (int id = 1; id <= 3; ++id) {
            rows += detailRows({}, id, 44 + id);
            ids.append({id, 44 + id});
            // The name is built from 44 + id after the literal "0000": id 1 gives 2010_000045, and
            // id 3 gives 2010_000047.
            QFile scan(inbox + u"/2010_0000%1 beyanname.pdf"_s.arg(44 + id));
            QVERIFY(scan.open(QIODevice::WriteOnly));
            QVERIFY(scan.write("%PDF-1.4\n%tarama\n%%EOF\n") > 0 && scan.flush());
            // Long finished, by the project's clock: a scan still being written is not read.
            QVERIFY(scan.setFileTime(Clock::now().addDays(-1), QFileDevice::FileModificationTime));
        }
        // The search on Pdfpath finds nothing: its reply carries the first three detail columns
        // and no rows.
        station.server.replyMatching(u"SELECT DOSYAID, DOSYAYIL, DOSYANO, .* FROM DOSYALAR WHERE "
                                     u"Pdfpath LIKE @P1 ESCAPE '!' OR .*"_s,
                                     TdsReply::rows(detailColumns().mid(0, 3), {}));
        // The lookup by year and number answers each DOSYANO with its DOSYAID: 45 gives 1, 46
        // gives 2 and 47 gives 3.
        station.server.reply(u"SELECT DOSYAID FROM DOSYALAR WHERE DOSYAYIL = @P1 AND DOSYANO = "
                             u"@P2 ORDER BY DOSYAID"_s,
                             TdsReply::rows({{u"DOSYAID"_s, u"int"_s}, {u"DOSYANO"_s, u"int"_s}},
                                            ids)
                                 .keyedBy(u"DOSYANO"_s));
        station.server.replyMatching(kDetailsForMany,
                                     TdsReply::rows(detailColumns(), rows).keyedBy(u"ID"_s));
        QVERIFY(station.open());

        const int before = station.server.roundTrips();
        const auto scans = scanInbox(station.db, station.install.paths(), inbox);
        QVERIFY(scans);
        QCOMPARE(scans->size(), 3);
        for (const InboxScan &scan : *scans)
            QVERIFY2(scan.state == InboxScan::State::Ready, qPrintable(scan.fileName));
        // The third scan, 2010_000047, resolved to declaration 3.
        QCOMPARE(scans->at(2).dosyaId, u"3"_s);
        const QList<TdsEvent> many = station.detailStatements(true);
        QCOMPARE(many.size(), 1);
        QCOMPARE(keysOf(many[0]), (QVariantList{u"1"_s, u"2"_s, u"3"_s}));
        QVERIFY(station.detailStatements().isEmpty());
        // The single detail request comes on top of three other round trips.
        QCOMPARE(station.server.roundTrips() - before, 3 + 1);
        QVERIFY(station.server.unscripted().isEmpty());
    }

    void aServerFailureEndsOnlyThatDeclaration()
    {
        ExportStation station;
        // Only the first detail request gets deadlock error 1205; the next one gets the rows of ID
        // 40001.
        station.server.reply(kDetail,
                             TdsReply::error(1205, u"Transaction (Process ID 52) was "
                                                   u"deadlocked on lock resources with "
                                                   u"another process."_s),
                             1);
        station.server.reply(kDetail, detailReply({}, 40001));
        QVERIFY(station.open());

        BatchExport batch(station.db, station.install.paths(), station.folder.path(),
                          ReportNaming::ByFileNumber);
        const DeclarationExport lost = batch.Dosya_Pdf_Cikart(u"40000"_s);
        QVERIFY(lost.failed);
        QCOMPARE(lost.notices.size(), 1);
        QCOMPARE(lost.notices[0].text,
                 u"Transaction (Process ID 52) was deadlocked on lock resources with another "
                 u"process."_s);
        // The notice's title is the server's error number, and its text is the server's own
        // message.
        QCOMPARE(lost.notices[0].title, u"1205"_s);
        // The failed declaration leaves no report or copy behind.
        QVERIFY(station.written().isEmpty());

        // The same connection serves the next declaration.
        const DeclarationExport next = batch.Dosya_Pdf_Cikart(u"40001"_s);
        QVERIFY(!next.failed);
        // The second export writes its report even though the first one failed.
        QCOMPARE(station.written(), QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s});
    }
};

QTEST_MAIN(TestSqlServerExport)
#include "tst_sqlserver_export.moc"
