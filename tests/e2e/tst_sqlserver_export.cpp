// The batch export against a scripted SQL Server through QODBC and FreeTDS: the detail statement
// and the key the server receives, the report written from the row it answers, and a server
// failure that ends one declaration's export with the server's own message.

#include "export/declarationexport.h"
#include "sqlserverapp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

// A workstation's connection to the stand-in, with an archive and an empty export folder.
struct ExportStation
{
    TdsStandIn server;
    TestInstall install;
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
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QList<TdsEvent> detailStatements() const
    {
        QList<TdsEvent> sent;
        for (const TdsEvent &event : ofKind(server.received(), u"rpc"_s)) {
            if (event.sql == kDetail)
                sent.append(event);
        }
        return sent;
    }
};

} // namespace

class TestSqlServerExport : public QObject
{
    Q_OBJECT

private slots:
    void aKeyBeyondSixteenBitsReachesTheServerWhole()
    {
        ExportStation station;
        const QString stored = station.install.archiveRoot() + u"/2010_000045.pdf"_s;
        QFile pdf(stored);
        QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%beyanname\n") > 0);
        pdf.close();
        station.server.reply(kDetail, detailReply({stored}, 40000));
        QVERIFY(station.open());

        BatchExport batch(station.db, station.install.paths(), station.folder.path(),
                          ReportNaming::ByFileNumber);
        QVERIFY(batch.checkFolder());
        const DeclarationExport done = batch.Dosya_Pdf_Cikart(u"40000"_s);

        QVERIFY(station.server.unscripted().isEmpty());
        const QList<TdsEvent> sent = station.detailStatements();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].params.size(), 1);
        QCOMPARE(sent[0].params[0].type, u"varchar"_s);
        QCOMPARE(sent[0].params[0].value, QVariant(u"40000"_s));

        QVERIFY(!done.failed);
        QVERIFY(done.notices.isEmpty());
        QCOMPARE(done.fileNumber, u"2010/000045"_s);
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

    void aServerFailureEndsOnlyThatDeclaration()
    {
        ExportStation station;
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
        QCOMPARE(lost.notices[0].title, u"1205"_s);
        QVERIFY(station.written().isEmpty());

        // The same connection serves the next declaration.
        const DeclarationExport next = batch.Dosya_Pdf_Cikart(u"40001"_s);
        QVERIFY(!next.failed);
        QCOMPARE(station.written(), QStringList{u"2010_000045 ( 2010-03-15 ).htm"_s});
    }
};

QTEST_MAIN(TestSqlServerExport)
#include "tst_sqlserver_export.moc"
