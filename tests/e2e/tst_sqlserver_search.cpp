// The search windows against a scripted SQL Server through QODBC and FreeTDS: the statements and
// bound values the server receives from the results window and the code picker, and a server
// failure that leaves the window usable.

#include "platform/datagrid.h"
#include "search/frmdosyaarastir.h"
#include "search/frmkodtablosu.h"
#include "sqlserverapp.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QDir>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace e2e;

namespace {

// Each helper looks its widget up by object name at call time, so it also reaches windows that
// opened after start().
struct SearchApp : SqlServerApp
{
    // The probe replies are scripted before start() because the start-up statements need answers.
    // The search window is opened only after a successful start; otherwise false comes back and
    // the caller's QVERIFY fails.
    bool startOnSearch()
    {
        scriptProbes(server);
        if (!start())
            return false;
        window->DosyaArastir();
        return true;
    }
    void type(const QString &box, const QString &text) const
    {
        window->findChild<QLineEdit *>(box)->setText(text);
    }
    void click(const QString &button) const { window->findChild<QToolButton *>(button)->click(); }
    // Gives the first FrmDosyaArastir child, or null while no results window has opened; callers
    // QVERIFY the pointer before using it.
    FrmDosyaArastir *results() const { return window->findChild<FrmDosyaArastir *>(); }
    // Like results(), this is null until a code button has opened the picker.
    FrmKodTablosu *picker() const { return window->findChild<FrmKodTablosu *>(); }
    // Takes the newest "rpc" event the server received. With none, it gives a default TdsEvent, so
    // the caller's comparisons fail instead of reading past an empty list.
    TdsEvent lastRpc() const
    {
        const QList<TdsEvent> rpcs = ofKind(server.received(), u"rpc"_s);
        return rpcs.isEmpty() ? TdsEvent() : rpcs.last();
    }
};

// Keeps the parameters in the order the server received them, for example @P1 then @P2, so they
// compare directly with an expected QVariantList.
QVariantList values(const TdsEvent &event)
{
    QVariantList list;
    for (const TdsParam &param : event.params)
        list.append(param.value);
    return list;
}

} // namespace

class TestSqlServerSearch : public QObject
{
    Q_OBJECT

private slots:
    // A run whose server goes away in the middle: one box says so, the run stops there, and
    // every file it wrote is whole.
    void anExportWhoseServerIsGoneStopsWithOneBox()
    {
        SearchApp app;
        QList<QVariantList> listed;
        QList<QVariantList> details;
        // Each declaration gets a list row and a detail row whose id and number are equal, so
        // written file names can be matched to ids.
        for (int id = 1; id <= 150; ++id) {
            listed.append(listRow(id, id));
            details.append(detailRows({}, id, id));
        }
        // Every list statement gets all 150 rows whatever is bound. That is why the file number
        // filter below still shows 150.
        app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), listed));
        // The first details request for many declarations gets the keyed detail rows, and the next
        // one closes the connection and exits. The counts below show that the first request
        // covered 100 declarations.
        const TdsReply detail = TdsReply::rows(detailColumns(), details).keyedBy(u"ID"_s);
        app.server.replyMatching(kDetailsForMany, detail, 1);
        app.server.replyMatching(kDetailsForMany, TdsReply::closeAndExit());
        QVERIFY(app.startOnSearch());
        // Checking both boxes leaves the archive state out of the list condition. The statement
        // test's data rows show the clause each single box adds.
        app.window->findChild<QCheckBox *>(u"ChkAraArsiv"_s)->setChecked(true);
        app.window->findChild<QCheckBox *>(u"ChkAraArsivOlmayan"_s)->setChecked(true);
        app.type(u"TxtDosyaNo"_s, u"2010"_s);
        app.type(u"TxtDosyaNo2"_s, u"45"_s);
        app.click(u"CmdDosyaNo"_s);
        FrmDosyaArastir *results = app.results();
        QVERIFY(results);
        // All 150 listed rows are the declarations the export goes through.
        QCOMPARE(results->grid()->resultModel()->rowCount(), 150);

        // The folder is removed when the test ends, so each run starts with an empty target.
        QTemporaryDir folder;
        // This opens the export panel and points it at the temporary folder. Yes answers the
        // confirmation that the start button raises.
        results->findChild<QAbstractButton *>(u"CmdPdfTopluCikart"_s)->click();
        results->findChild<QLineEdit *>(u"TxtPdfCikartiacakKlasorIsmi"_s)->setText(folder.path());
        app.prompter.answerNext(Button::Yes);
        results->findChild<QAbstractButton *>(u"CmdTamamPdfCikart"_s)->click();

        const auto boxes = app.prompter.shown();
        QCOMPARE(boxes.size(), 3); // the confirmation, the server gone, the end
        QVERIFY(boxes[1].isFailureBox());
        // The failure box's title carries the code as digits.
        QCOMPARE(boxes[1].title, QString::number(FailureCode::ServerUnreachable));
        QVERIFY2(boxes[1].text.startsWith(u"Sunucu ile bağlantı koptu ve yeniden kurulamadı"_s),
                 qPrintable(boxes[1].text));
        QCOMPARE(boxes[2].text, u"Toplu Pdf Çıkartma işlemi durduruldu !!!\r\n150 dosyadan 100 "
                                u"tanesi çıkartıldı."_s);
        // Hidden entries count too, so a stray file would change the count.
        const QStringList written =
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // Only the first batch's 100 files exist; nothing from the failed batch is left behind.
        QCOMPARE(written.size(), 100);
        // Zero-padded numbers sort by name, so first and last are declarations 1 and 100 exactly,
        // each with its document date in the name.
        QCOMPARE(written.first(), u"2010_000001 ( 2010-03-15 ).htm"_s);
        QCOMPARE(written.last(), u"2010_000100 ( 2010-03-15 ).htm"_s);
    }

    // Each row gives the boxes to fill (object name to text), the button to press, the two archive
    // boxes, the text after kListHead, and the values bound in order.
    void theResultsWindowSendsOneBoundStatement_data()
    {
        QTest::addColumn<QVariantMap>("boxes");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("unarchived");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("bound");

        // Every search ends with this ordering, so each condition below is completed with it.
        const QString order = u" ORDER BY dbo.DOSYALAR.DOSYANO "_s;
        // Number 45 is bound as "000045", padded to six digits, and comes before the year.
        // Archived only adds "not Pdfpath is null".
        QTest::newRow("file number, archived")
            << QVariantMap{{u"TxtDosyaNo"_s, u"2010"_s}, {u"TxtDosyaNo2"_s, u"45"_s}}
            << u"CmdDosyaNo"_s << true << false
            << u" WHERE dbo.DOSYALAR.DOSYANO = @P1 AND dbo.DOSYALAR.DOSYAYIL = @P2 and not "
               u"Pdfpath is null"_s +
                   order
            << QVariantList{u"000045"_s, u"2010"_s};
        // The apostrophe is bound as it stands, with % appended for a prefix match, never spliced
        // into the statement text. Unarchived only adds "Pdfpath is null".
        QTest::newRow("reference with an apostrophe, unarchived")
            << QVariantMap{{u"TxtREFERANSNUMARASI"_s, u"O'NEIL"_s}} << u"CmdREFERANSNUMARASI"_s
            << false << true
            << u" WHERE dbo.DOSYALAR.REFERANSNUMARASI LIKE @P1 and Pdfpath is null"_s + order
            << QVariantList{u"O'NEIL%"_s};
        // Year 2008 becomes "2008____": the four underscores match any month and day in the
        // yyyymmdd text that CONVERT style 112 gives.
        QTest::newRow("year of the declaration date")
            << QVariantMap{{u"txtBEYANNAME_TARIHI_YIL"_s, u"2008"_s}} << u"CmdBEYANNAME_TARIHI"_s
            << true << true
            << u" WHERE CONVERT(VARCHAR(8),dbo.DOSYALAR.EVRAKTARIHI,112) like @P1"_s + order
            << QVariantList{u"2008____"_s};
        // "1.234,50" has its dot dropped as a thousands mark and its comma read as the decimal,
        // giving "1234.5".
        QTest::newRow("amount with a decimal comma")
            << QVariantMap{{u"txtFATURATUTARI"_s, u"1.234,50"_s}} << u"CmdFATURATUTARI"_s << true
            << true << u" WHERE dbo.DOSYALAR.FATURATUTARI = @P1"_s + order
            << QVariantList{u"1234.5"_s};
        // This condition is on the KALEMLER table, not DOSYALAR.
        QTest::newRow("gtip") << QVariantMap{{u"txtGTIP"_s, u"8471300000"_s}} << u"CmdGTIP"_s
                              << true << true << u" WHERE dbo.KALEMLER.GTIP = @P1"_s + order
                              << QVariantList{u"8471300000"_s};
    }

    void theResultsWindowSendsOneBoundStatement()
    {
        QFETCH(QVariantMap, boxes);
        QFETCH(QString, button);
        QFETCH(bool, archived);
        QFETCH(bool, unarchived);
        QFETCH(QString, condition);
        QFETCH(QVariantList, bound);

        SearchApp app;
        // The single row carries a status text with a Turkish letter, to check it is decoded
        // whole.
        app.server.replyMatching(
            kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45, u"Tescil Edilmemiş"_s)}));
        QVERIFY(app.startOnSearch());
        app.window->findChild<QCheckBox *>(u"ChkAraArsiv"_s)->setChecked(archived);
        app.window->findChild<QCheckBox *>(u"ChkAraArsivOlmayan"_s)->setChecked(unarchived);
        // The keys are object names of the search window's line edits.
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            app.type(it.key(), it.value().toString());
        app.click(button);

        // A search that succeeds shows no box.
        QVERIFY(app.prompter.shown().isEmpty());
        const TdsEvent search = app.lastRpc();
        QCOMPARE(search.sql, kListHead + condition);
        QCOMPARE(values(search), bound);
        // Every value goes as varchar, including the amount and the padded number.
        for (const TdsParam &param : search.params)
            QCOMPARE(param.type, u"varchar"_s);

        const FrmDosyaArastir *results = app.results();
        QVERIFY(results);
        const ResultSetModel *model = results->grid()->resultModel();
        QCOMPARE(model->rowCount(), 1);
        // Column 0 is the id, and the date in column 6 is shown as dd.MM.yyyy.
        QCOMPARE(model->text(0, 0), u"11"_s);
        QCOMPARE(model->text(0, 6), u"15.03.2010"_s);
        // A Turkish letter that the driver could split between two reads comes whole.
        QCOMPARE(model->text(0, 9), u"Tescil Edilmemiş"_s);
    }

    void thePickerSendsItsLookupAndItsFilter()
    {
        SearchApp app;
        // The ".*" tail lets this reply match the lookup whatever its WHERE clause is.
        const QList<TdsColumn> columns{{u"ADRESID"_s, u"int"_s}, {u"ADI"_s, u"nvarchar(150)"_s}};
        app.server.replyMatching(u"SELECT ADRESID,ADI FROM ADRES.*"_s,
                                 TdsReply::rows(columns, {{7, u"Öztürk Gıda İthalat"_s}}));
        // The list gets an empty reply, so start-up raises no box.
        app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {}));
        QVERIFY(app.startOnSearch());

        // With code 7 typed, the code button opens the picker and looks the code up by ADRESID.
        // The double space before ORDER BY is part of the text the server receives.
        app.type(u"txtALICIADRESID"_s, u"7"_s);
        app.click(u"CmdKODALICIADRESID"_s);
        FrmKodTablosu *picker = app.picker();
        QVERIFY(picker);
        TdsEvent sent = app.lastRpc();
        QCOMPARE(sent.sql, u"SELECT ADRESID,ADI FROM ADRES WHERE ADRESID = @P1  ORDER BY ADI"_s);
        QCOMPARE(values(sent), QVariantList{u"7"_s});

        // Changing the filter text sends a new statement right away, with no button. The name is
        // bound with % appended, and its apostrophe is bound as is.
        picker->findChild<QLineEdit *>(u"TxtEkstraKriter"_s)->setText(u"Öz'"_s);
        sent = app.lastRpc();
        QCOMPARE(sent.sql, u"SELECT ADRESID,ADI FROM ADRES WHERE ADI LIKE @P1  ORDER BY ADI"_s);
        QCOMPARE(values(sent), QVariantList{u"Öz'%"_s});

        // A double-click on the first row sends its name back to the search window's name box and
        // leaves the typed code as it was.
        picker->grid()->setCurrentIndex(picker->grid()->resultModel()->index(0, 0));
        emit picker->grid()->doubleClicked(picker->grid()->currentIndex());
        QCOMPARE(app.window->findChild<QLineEdit *>(u"txtALICI_ADI"_s)->text(),
                 u"Öztürk Gıda İthalat"_s);
        QCOMPARE(app.window->findChild<QLineEdit *>(u"txtALICIADRESID"_s)->text(), u"7"_s);

        // An empty code: the whole table, with nothing to bind.
        app.type(u"txtBANKAKODU"_s, QString());
        // The reply has no columns, which is enough for a statement that is only checked for being
        // sent.
        app.server.replyMatching(u"SELECT KODU,ADI FROM BANKALAR.*"_s, TdsReply::rows({}, {}));
        app.click(u"CmdKODBANKAKODU"_s);
        // This searches all statements the server received, not just the rpc events that lastRpc()
        // looks at.
        QVERIFY(statements(app.server).contains(u"SELECT KODU,ADI FROM BANKALAR  ORDER BY ADI"_s));
    }

    void aServerFailureLeavesTheResultsUsable()
    {
        SearchApp app;
        // The start-up list gets the empty reply, and the GTIP search after it gets server error
        // 1222.
        app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {}), 1);
        app.server.replyMatching(
            kAnyList, TdsReply::error(1222, u"Lock request time out period exceeded."_s));
        QVERIFY(app.startOnSearch());
        app.window->findChild<QCheckBox *>(u"ChkAraArsiv"_s)->setChecked(true);
        app.type(u"txtGTIP"_s, u"8471300000"_s);
        app.click(u"CmdGTIP"_s);

        // The box takes the server's message as its text and the error number as its title.
        QCOMPARE(app.prompter.shown().size(), 1);
        const auto &box = app.prompter.shown().first();
        QVERIFY(box.isFailureBox());
        QCOMPARE(box.text, u"Lock request time out period exceeded."_s);
        QCOMPARE(box.title, u"1222"_s);
        FrmDosyaArastir *results = app.results();
        // After the failure the results window stays enabled and empty. Closing it leaves the main
        // window enabled.
        QVERIFY(results && results->isEnabled());
        QCOMPARE(results->grid()->resultModel()->rowCount(), 0);
        results->close();
        QVERIFY(app.window->isEnabled());
    }
};

QTEST_MAIN(TestSqlServerSearch)
#include "tst_sqlserver_search.moc"
