// Start-up against a scripted SQL Server through QODBC and FreeTDS: the login, the failures that
// stop it, and the attachment-column check as the server sees it.

#include "sqlserverapp.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace e2e;

class TestSqlServerStartup : public QObject
{
    Q_OBJECT

private slots:
    void loginCarriesTheFourValues_data();
    void loginCarriesTheFourValues();
    void refusedLoginShowsOneBoxAndOpensEmpty();
    void unresponsiveServerEndsWithinTheLoginTimeout();

    void allNineColumnsProbedInOrder();
    void missingColumnIsAddedWithConsent_data();
    void missingColumnIsAddedWithConsent();
    void otherProbeErrorsAreShownAndStartUpGoesOn_data();
    void otherProbeErrorsAreShownAndStartUpGoesOn();
};

// Rows vary the database, login and password; the passwords carry ';', '}', a leading '{' and
// surrounding blanks, which ODBC connection-string syntax treats as separators or quoting, so each
// row shows whether such a value still reaches the server unchanged.
void TestSqlServerStartup::loginCarriesTheFourValues_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << u"DoraxDB"_s << u"sa"_s << u"gizli"_s;
    QTest::newRow("Turkish login and password")
        << u"DoraxDB"_s << u"arşiv_kullanıcı"_s << u"Şifre-İğüöçı"_s;
    QTest::newRow("password with ;") << u"DoraxDB"_s << u"sa"_s << u"giz;li"_s;
    QTest::newRow("password with }") << u"DoraxDB"_s << u"sa"_s << u"giz}li"_s;
    QTest::newRow("password with } and ;") << u"DoraxDB"_s << u"sa"_s << u"a}b;c"_s;
    QTest::newRow("password with ; and }}") << u"DoraxDB"_s << u"sa"_s << u"a;b}}c"_s;
    QTest::newRow("password opening with {") << u"DoraxDB"_s << u"sa"_s << u"{gizli"_s;
    QTest::newRow("blanks around the password") << u"DoraxDB"_s << u"sa"_s << u" gizli "_s;
    QTest::newRow("database with a blank") << u"Dorax DB"_s << u"sa"_s << u"gizli"_s;
}

// Scripts every probe and an empty main list, then starts with the row's values and reads the
// login the scripted server recorded. The test passes only if exactly one login arrived carrying
// the four values byte for byte, and no box was shown.
void TestSqlServerStartup::loginCarriesTheFourValues()
{
    QFETCH(QString, database);
    QFETCH(QString, login);
    QFETCH(QString, password);
    SqlServerApp app;
    scriptProbes(app.server);
    // The main list answers with its columns and no rows, so start-up can finish without a grid
    // row.
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {}));
    QVERIFY(app.start(database, login, password));
    QCOMPARE(app.prompter.shown().size(), 0);
    // A start with no failure leaves YuklemeIsareti empty; the refused and timed-out tests below
    // expect "*" instead.
    QCOMPARE(app.window->YuklemeIsareti(), QString());

    const QList<TdsEvent> logins = ofKind(app.server.received(), u"login"_s);
    QCOMPARE(logins.size(), 1);
    // FreeTDS sends SERVER=host,port with the comma turned into a NUL.
    QCOMPARE(logins[0].server, u"127.0.0.1"_s + QChar(0) + QString::number(app.server.port()));
    QCOMPARE(logins[0].database, database);
    QCOMPARE(logins[0].user, login);
    QCOMPARE(logins[0].password, password);
    // The raw tds_version field of the login must equal this value exactly.
    QCOMPARE(logins[0].raw.value(u"tds_version").toString(), u"74000004"_s);
    // An empty unscripted() list is required, so every statement start-up sent met a scripted
    // reply.
    QVERIFY(app.server.unscripted().isEmpty());
}

// The server refuses the login with number 18456. start() still returns true, and the failure is
// expected as exactly one box, titled with the number and carrying the server's text.
void TestSqlServerStartup::refusedLoginShowsOneBoxAndOpensEmpty()
{
    SqlServerApp app;
    app.server.refuseLogin(18456, u"Login failed for user 'sa'."_s);
    QVERIFY(app.start());

    QCOMPARE(app.prompter.shown().size(), 1);
    const auto &box = app.prompter.shown().first();
    QVERIFY(box.isFailureBox());
    QCOMPARE(box.title, u"18456"_s);
    QVERIFY2(box.text.contains(u"Login failed for user 'sa'."_s), qPrintable(box.text));
    // No '[' may remain, so the bracketed prefixes an ODBC driver puts before a server message
    // must be gone from the box.
    QVERIFY2(!box.text.contains(u'['), qPrintable(box.text));
    // The password used by the other tests must not leak into the box.
    QVERIFY(!box.text.contains(u"gizli"_s));

    // After a refused login, both combos, the grid and the connection stay empty. statements()
    // holds nothing, so no probe or list query was sent after the one login.
    QCOMPARE(app.combo(u"CmbCalismaYili"_s)->count(), 0);
    QCOMPARE(app.combo(u"CmbSorguAraligi"_s)->count(), 0);
    QCOMPARE(app.grid()->rowCount(), 0);
    QCOMPARE(app.grid()->columnCount(), 0);
    QCOMPARE(app.window->YuklemeIsareti(), u"*"_s);
    QVERIFY(!app.db.isOpen());
    QCOMPARE(ofKind(app.server.received(), u"login"_s).size(), 1);
    QVERIFY(statements(app.server).isEmpty());
}

// hangAtLogin keeps the login unanswered. start() gets 2 as its fourth argument. The whole
// start-up, including the wait, must end under 8000 ms with one failure box containing "Timeout
// expired" and no bracketed driver prefix.
void TestSqlServerStartup::unresponsiveServerEndsWithinTheLoginTimeout()
{
    SqlServerApp app;
    app.server.hangAtLogin();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(app.start(u"DoraxDB"_s, u"sa"_s, u"gizli"_s, 2));
    const qint64 elapsed = timer.elapsed();
    // The elapsed time is printed when the bound is exceeded.
    QVERIFY2(elapsed < 8000, qPrintable(QString::number(elapsed)));

    QCOMPARE(app.prompter.shown().size(), 1);
    const auto &box = app.prompter.shown().first();
    QVERIFY(box.isFailureBox());
    QVERIFY2(box.text.contains(u"Timeout expired"_s), qPrintable(box.text));
    QVERIFY2(!box.text.contains(u'['), qPrintable(box.text));
    QCOMPARE(app.window->YuklemeIsareti(), u"*"_s);
    QCOMPARE(app.grid()->rowCount(), 0);
}

// With every probe scripted and a one-row main list, start-up must send exactly nine batches, one
// per slot from 1 to 9 in order, and then show the one row with no box.
void TestSqlServerStartup::allNineColumnsProbedInOrder()
{
    SqlServerApp app;
    scriptProbes(app.server);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    QVERIFY(app.start());
    QVERIFY(app.prompter.shown().isEmpty());

    QStringList probes;
    // probe(slot) yields the exact text expected for each slot; the loop fixes the order the app
    // must follow.
    for (int slot = 1; slot <= 9; ++slot)
        probes.append(probe(slot));
    const QList<TdsEvent> batches = ofKind(app.server.received(), u"batch"_s);
    QStringList batchTexts;
    for (const TdsEvent &batch : batches)
        batchTexts.append(batch.sql);
    // Batches without parameters: the server parses them whole, and a missing column is 207.
    QCOMPARE(batchTexts, probes);
    // mid(0, 9) because statements() also holds the main list query after the nine probes.
    QCOMPARE(statements(app.server).mid(0, 9), probes);
    QCOMPARE(app.grid()->rowCount(), 1);
    QCOMPARE(app.window->YuklemeIsareti(), QString());
}

// The missing Pdfpath4 column reported two ways, 207 alone or 207 followed by 8180; both rows must
// lead to the same offer to add the column.
void TestSqlServerStartup::missingColumnIsAddedWithConsent_data()
{
    QTest::addColumn<QList<TdsError>>("errors");
    const TdsError missing{207, u"Invalid column name 'Pdfpath4'."_s};
    QTest::newRow("207 alone") << QList<TdsError>{missing};
    // A statement the server prepares first adds 8180 after the real error.
    QTest::newRow("207 then 8180")
        << QList<TdsError>{missing, {8180, u"Statement(s) could not be prepared."_s}};
}

// Probe 4 fails once with the row's errors, and the prompter answers Yes to the first box. The
// ALTER is then expected, followed by a complete second run of the probes and the main list.
void TestSqlServerStartup::missingColumnIsAddedWithConsent()
{
    QFETCH(QList<TdsError>, errors);
    // The text has two blanks after ADD; it is compared exactly with what the app sends, so it
    // must match character for character.
    const QString alter = u"ALTER TABLE DOSYALAR ADD  Pdfpath4 NVARCHAR(255)"_s;
    SqlServerApp app;
    // Registered before scriptProbes with a count of 1. The first probe 4 gets the errors, and the
    // one after the ALTER gets the normal reply. A second failure would add a third box, which the
    // test rejects.
    app.server.reply(probe(4), TdsReply::errors(errors), 1);
    app.server.reply(alter, TdsReply::affected(0));
    scriptProbes(app.server);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    app.prompter.answerNext(Button::Yes);
    QVERIFY(app.start());

    const auto &shown = app.prompter.shown();
    // Two boxes: the Yes/No question before the ALTER and the confirmation after it.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text,
             u"Sunucu bilgisayarda Pdfpath4 dosyasının uzantısı kaydedilecek alan bulunamadı !!!! "
             u"\r\n Pdf dosyasının uzantısı kaydedilecek alan oluşturtmak istiyormusunuz !!!"_s);
    QCOMPARE(shown[0].buttons, Button::Yes | Button::No);
    QCOMPARE(
        shown[1].text,
        u"Sunucu bilgisayarda Pdfpath4 dosyasının uzantısı kaydedilecek alan oluşturuldu !!!! "_s);

    // Trace: probes 1 to 4, the ALTER where probe 4 failed, then all nine probes again from slot
    // 1, making 14 statements. The main list comes 15th.
    QStringList expected{probe(1), probe(2), probe(3), probe(4), alter};
    for (int slot = 1; slot <= 9; ++slot)
        expected.append(probe(slot));
    const QStringList received = statements(app.server);
    QCOMPARE(received.mid(0, expected.size()), expected);
    QCOMPARE(received.size(), expected.size() + 1); // then the main list
    QVERIFY(received.last().startsWith(kListHead));
    // All 14 went as batches; the main list is the one statement that is not a batch.
    QCOMPARE(ofKind(app.server.received(), u"batch"_s).size(), expected.size());
    QCOMPARE(app.window->YuklemeIsareti(), QString());
    QVERIFY(app.server.unscripted().isEmpty());
}

// Errors on probe 4 that do not match the exact missing-column message; each row gives the box
// text and title expected.
void TestSqlServerStartup::otherProbeErrorsAreShownAndStartUpGoesOn_data()
{
    QTest::addColumn<QList<TdsError>>("errors");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const TdsError prepared{8180, u"Statement(s) could not be prepared."_s};
    QTest::newRow("208 alone") << QList<TdsError>{{208, u"Invalid object name 'DOSYALAR'."_s}}
                               << u"Invalid object name 'DOSYALAR'."_s << u"208"_s;
    // The box shows the first record and its number, not the driver's last one.
    QTest::newRow("208 then 8180")
        << QList<TdsError>{{208, u"Invalid object name 'DOSYALAR'."_s}, prepared}
        << u"Invalid object name 'DOSYALAR'."_s << u"208"_s;
    // Only the server's exact text counts as a missing column.
    QTest::newRow("missing column in other case")
        << QList<TdsError>{{207, u"Invalid column name 'PDFPATH4'."_s}}
        << u"Invalid column name 'PDFPATH4'."_s << u"207"_s;
    QTest::newRow("missing column in other case, then 8180")
        << QList<TdsError>{{207, u"Invalid column name 'PDFPATH4'."_s}, prepared}
        << u"Invalid column name 'PDFPATH4'."_s << u"207"_s;
    // A permission error carries extra TdsError fields, yet only its number and message reach the
    // box.
    QTest::newRow("permission") << QList<TdsError>{{229,
                                                    u"The SELECT permission was denied on "
                                                    u"the object 'DOSYALAR', database "
                                                    u"'DoraxDB', schema 'dbo'."_s,
                                                    5, 14}}
                                << u"The SELECT permission was denied on the object 'DOSYALAR', "
                                   u"database 'DoraxDB', schema 'dbo'."_s
                                << u"229"_s;
}

// Probe 4 fails with the row's errors. Exactly one failure box is expected, titled with the first
// error's number and showing its message. Probing stops, yet the main list still loads its row.
void TestSqlServerStartup::otherProbeErrorsAreShownAndStartUpGoesOn()
{
    QFETCH(QList<TdsError>, errors);
    QFETCH(QString, text);
    QFETCH(QString, title);
    SqlServerApp app;
    app.server.reply(probe(4), TdsReply::errors(errors));
    scriptProbes(app.server);
    app.server.replyMatching(kAnyList, TdsReply::rows(listColumns(), {listRow(11, 45)}));
    QVERIFY(app.start());

    QCOMPARE(app.prompter.shown().size(), 1);
    const auto &box = app.prompter.shown().first();
    QVERIFY(box.isFailureBox());
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);

    const QStringList received = statements(app.server);
    QCOMPARE(received.mid(0, 4), (QStringList{probe(1), probe(2), probe(3), probe(4)}));
    // Trace: four probes plus the list make 5. Probes 5 to 9 and any ALTER are absent.
    QCOMPARE(received.size(), 5); // no ALTER, no further probe; the list follows
    QVERIFY(received.last().startsWith(kListHead));
    QCOMPARE(app.grid()->rowCount(), 1);
    QCOMPARE(app.window->YuklemeIsareti(), QString());
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSqlServerStartup)
#include "tst_sqlserver_startup.moc"
