// Self-test of the scripted SQL Server stand-in, driven through Qt's ODBC driver
// and FreeTDS the way the application talks to a real server.  Besides checking
// the stand-in, the expectations record how FreeTDS + QODBC really behave.

#include "tdsstandin.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Owns one QODBC connection registered with QSqlDatabase under a name of its own, so several
// instances can be open at once against the same scripted server. The destructor closes and
// unregisters it, so queries taken from query() should be gone first. The tests get this by
// declaring queries after the connection or inside an inner scope.
class OdbcConnection
{
public:
    // Each instance takes the next value of the shared counter, so the first is named
    // "tdsstandin1" and the second "tdsstandin2". A name is not reused within the run, even after
    // its owner is destroyed.
    explicit OdbcConnection(const QString &connectionString)
        : m_name(u"tdsstandin%1"_s.arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, m_name);
        db.setDatabaseName(connectionString);
        // Three seconds: loginTimeout relies on this value when it expects a hung login to fail
        // after about 3000 ms.
        db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=3"_s);
    }
    ~OdbcConnection()
    {
        // The false argument finds the connection without opening it, so a connection that never
        // opened is not opened here just to be closed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Looks the connection up by name each time without opening it, so only open() starts a login.
    // After a failed open, lastError() on the returned handle carries the reason.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool open()
    {
        QSqlDatabase d = db();
        // Returns false on a refused, timed-out or failed login; the tests then read the text from
        // db().lastError().
        return d.open();
    }
    QSqlQuery query() const
    {
        QSqlQuery q(db());
        // Forward-only lets rows be fetched one by one instead of cached as a set, which is how
        // rows stay unread in secondStatementWhileResultsPending.
        q.setForwardOnly(true);
        return q;
    }

private:
    // Shared by all instances and only ever incremented.
    static inline int s_counter = 0;
    QString m_name;
};

// Keeps the events whose kind equals the given one, in the order received; an unknown kind gives
// an empty list.
QList<TdsEvent> ofKind(const QList<TdsEvent> &events, const QString &kind)
{
    QList<TdsEvent> out;
    for (const TdsEvent &e : events) {
        if (e.kind == kind)
            out.append(e);
    }
    return out;
}

// Scripted answer of one int column named "x" holding a single row with the given value.
TdsReply oneInt(int value)
{
    return TdsReply::rows({{u"x"_s, u"int"_s}}, {{value}});
}

} // namespace

// Start the stand-in and open one QODBC connection to it, or fail the test.
#define START_AND_CONNECT(server, connection)                                                      \
    QVERIFY2((server).start(), qPrintable((server).errorString()));                                \
    OdbcConnection connection((server).connectionString());                                        \
    QVERIFY2(connection.open(), qPrintable(connection.db().lastError().text()))

// Each private slot is one test run by QtTest. A slot ending in _data supplies rows for the slot
// of the same name, which then runs once per row.
class TestTdsStandIn : public QObject
{
    Q_OBJECT

private slots:
    void loginFields_data();
    void loginFields();
    void housekeepingIsFlagged();
    void batchResultSet();
    void resultSpanningPackets();
    void preparedStatement();
    void reexecuteWithoutParameters();
    void boundValue_data();
    void boundValue();
    void textOutsideServerCodePage();
    void rowsAffected_data();
    void rowsAffected();
    void transactions();
    void rulesInOrderAndConsumed();
    void unscriptedFailsLoudly();
    void refusedLogin();
    void errorReply_data();
    void errorReply();
    void loginTimeout();
    void secondStatementWhileResultsPending();
    void connectionLost();
    void twoConnectionsAtOnce();
};

// "pwd" is the text put into the connection string, and "password" is what the server must find in
// the login packet. In the second row, "{a;b}}c}" loses its outer braces and arrives as "a;b}}c".
void TestTdsStandIn::loginFields_data()
{
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << u"pw"_s << u"pw"_s;
    // FreeTDS strips the braces but does not un-double "}}".
    QTest::newRow("braced, ; and }}") << u"{a;b}}c}"_s << u"a;b}}c"_s;
}

void TestTdsStandIn::loginFields()
{
    QFETCH(QString, pwd);
    QFETCH(QString, password);
    TdsStandIn server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    {
        // APP= is appended after the connection string the server builds, and it is what login.app
        // is checked against below.
        OdbcConnection c(server.connectionString(pwd) + u"APP=ArsivTest;"_s);
        // The inner scope closes the connection before the recorded events are read.
        QVERIFY2(c.open(), qPrintable(c.db().lastError().text()));
    }
    const QList<TdsEvent> logins = ofKind(server.received(), u"login"_s);
    QCOMPARE(logins.size(), 1);
    const TdsEvent &login = logins.first();
    QCOMPARE(login.password, password);
    QCOMPARE(login.user, u"user"_s);
    QCOMPARE(login.database, u"db"_s);
    QCOMPARE(login.app, u"ArsivTest"_s);
    QCOMPARE(login.host, QSysInfo::machineHostName());
    // FreeTDS sends SERVER=host,port with the comma turned into a NUL.
    QCOMPARE(login.server, u"127.0.0.1"_s + QChar(0) + QString::number(server.port()));
    // The raw map holds login fields the event has no member for; the TDS version is compared as a
    // string.
    QCOMPARE(login.raw.value(u"tds_version").toString(), u"74000004"_s);
}

void TestTdsStandIn::housekeepingIsFlagged()
{
    TdsStandIn server;
    server.reply(u"SELECT 1"_s, oneInt(1));
    {
        START_AND_CONNECT(server, c);
        QSqlQuery q = c.query();
        QVERIFY2(q.exec(u"SELECT 1"_s), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
    }
    // What the program sent, and nothing else.
    QStringList visible;
    // Without an argument, received() leaves out flagged housekeeping. A login carries no SQL,
    // hence the entry "login " with its trailing space.
    for (const TdsEvent &e : server.received())
        visible << e.kind + u' ' + e.sql;
    QCOMPARE(visible, (QStringList{u"login "_s, u"batch SELECT 1"_s}));
    // FreeTDS and QODBC send more on their own (a type-info probe, SET QUOTED_IDENTIFIER ON
    // through a server cursor, attentions; which ones depends on the build): all of it is
    // flagged, and the stand-in answers it without a script.
    const QList<TdsEvent> all = server.received(true);
    // Asking with true adds the flagged traffic, so there must be more events than the program
    // sent itself.
    QVERIFY(all.size() > visible.size());
    for (const TdsEvent &e : all) {
        // Only the login and the one batch count as the program's own; every other event must
        // carry the housekeeping flag.
        const bool fromProgram = e.kind == u"login" || (e.kind == u"batch" && e.sql == u"SELECT 1");
        QVERIFY2(fromProgram || e.housekeeping, qPrintable(e.kind + u' ' + e.proc + u' ' + e.sql));
    }
    // The housekeeping was answered without a rule, so no statement is listed as unscripted.
    QVERIFY(server.unscripted().isEmpty());
}

void TestTdsStandIn::batchResultSet()
{
    const QString sql = u"SELECT ID, Ad, Kod, B, T, D, Big, Small, F FROM Evrak"_s;
    const QDateTime when(QDate(2010, 3, 5), QTime(13, 45, 7, 3)); // DATETIME ticks are 1/300 s
    TdsStandIn server;
    // The second row, QVariantList(9), is nine null values, one per column; it is checked below as
    // an all-NULL row.
    server.reply(sql, TdsReply::rows({{u"ID"_s, u"int"_s},
                                      {u"Ad"_s, u"nvarchar(100)"_s},
                                      {u"Kod"_s, u"varchar(50)"_s},
                                      {u"B"_s, u"bit"_s},
                                      {u"T"_s, u"decimal(18,2)"_s},
                                      {u"D"_s, u"datetime"_s},
                                      {u"Big"_s, u"bigint"_s},
                                      {u"Small"_s, u"smallint"_s},
                                      {u"F"_s, u"float"_s}},
                                     {{1, u"Şükrü"_s, u"İĞÜŞÖÇ ığüşöç"_s, true, u"-12.50"_s, when,
                                       Q_INT64_C(9000000000), -7, 2.5},
                                      QVariantList(9)}));
    START_AND_CONNECT(server, c);
    QSqlQuery q = c.query();
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    // Column names come from the script, so field 1 is "Ad".
    QCOMPARE(q.record().fieldName(1), u"Ad"_s);

    QVERIFY(q.next());
    const QVariantList expected{
        1, u"Şükrü"_s, u"İĞÜŞÖÇ ığüşöç"_s, 1u, -12.5, when, Q_INT64_C(9000000000), -7, 2.5};
    // Index of the DATETIME column "D", which is compared only to the second below.
    const int dateColumn = 5;
    for (int i = 0; i < expected.size(); ++i) {
        // QODBC types: BIT -> uint, DECIMAL -> double (default precision policy)
        QCOMPARE(q.value(i).typeId(), expected[i].typeId());
        if (i != dateColumn)
            QCOMPARE(q.value(i), expected[i]);
    }
    // The program uses the date and the time to the second; how the driver rounds DATETIME's
    // 1/300 s ticks to milliseconds differs between builds.
    const QDateTime read = q.value(dateColumn).toDateTime();
    QCOMPARE(read.date(), when.date());
    QCOMPARE(read.time().toString(u"HH:mm:ss"_s), when.time().toString(u"HH:mm:ss"_s));
    // The second row is the all-NULL one.
    QVERIFY(q.next());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(q.value(i).isNull(), qPrintable(q.record().fieldName(i)));
    QVERIFY(!q.next());

    // exec() with SQL text sends a plain batch, so exactly one batch event carries the statement.
    const QList<TdsEvent> batches = ofKind(server.received(), u"batch"_s);
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches[0].sql, sql);
}

void TestTdsStandIn::resultSpanningPackets()
{
    // ~60 KB of rows: the reply is split over many 4096-byte TDS packets.
    QList<QVariantList> rows;
    // 300 rows of 100 two-byte characters make about 60 000 bytes, which needs at least 15 packets
    // of 4096 bytes.
    for (int i = 0; i < 300; ++i)
        rows.append({i, QString(100, QChar(u'ğ'))});
    TdsStandIn server;
    server.reply(u"SELECT ID, Ad FROM Evrak"_s,
                 TdsReply::rows({{u"ID"_s, u"int"_s}, {u"Ad"_s, u"nvarchar(200)"_s}}, rows));
    START_AND_CONNECT(server, c);
    QSqlQuery q = c.query();
    QVERIFY2(q.exec(u"SELECT ID, Ad FROM Evrak"_s), qPrintable(q.lastError().text()));
    int count = 0;
    while (q.next()) {
        // IDs arrive in script order, so the running count is also the expected ID: 0, 1, up to
        // 299.
        QCOMPARE(q.value(0).toInt(), count);
        QCOMPARE(q.value(1).toString(), QString(100, QChar(u'ğ')));
        ++count;
    }
    QCOMPARE(count, 300);
}

void TestTdsStandIn::preparedStatement()
{
    // The rule uses @P1 and @P2 because that is the text the server receives for the two ?
    // placeholders.
    const QString sql = u"SELECT Ad FROM Evrak WHERE Kod = @P1 AND ID = @P2"_s;
    TdsStandIn server;
    server.reply(sql, TdsReply::rows({{u"Ad"_s, u"nvarchar(100)"_s}}, {{u"Ğ"_s}}));
    {
        START_AND_CONNECT(server, c);
        QSqlQuery q = c.query();
        QVERIFY(q.prepare(u"SELECT Ad FROM Evrak WHERE Kod = ? AND ID = ?"_s));
        // Both values are bound again on each pass, which the comment below ties to a fresh
        // sp_prepexec per execution.
        for (int id : {42, 43}) {
            q.addBindValue(u"İstanbul ığüşöç"_s);
            q.addBindValue(id);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"Ğ"_s);
            QVERIFY(!q.next());
        }
    }
    // Each execution with bound values is prepared afresh: QODBC binds the values
    // again, so FreeTDS unprepares the previous handle and sends sp_prepexec.
    QList<TdsEvent> rpcs;
    QStringList procs;
    // sp_cursoropen is left out of the sequence under test.
    for (const TdsEvent &e : ofKind(server.received(true), u"rpc"_s)) {
        if (e.proc != u"sp_cursoropen") {
            rpcs << e;
            procs << e.proc;
        }
    }
    QCOMPARE(procs, (QStringList{u"sp_prepexec"_s, u"sp_unprepare"_s, u"sp_prepexec"_s,
                                 u"sp_unprepare"_s}));
    // Both unprepares are flagged as housekeeping. The handles 1 and 2 show that each sp_prepexec
    // got a new handle, numbered from 1.
    QVERIFY(rpcs[1].housekeeping && rpcs[3].housekeeping);
    QCOMPARE(rpcs[1].raw.value(u"handle").toInt(), 1);
    QCOMPARE(rpcs[3].raw.value(u"handle").toInt(), 2);
    // From here on, only the two sp_prepexec calls are checked.
    rpcs = {rpcs[0], rpcs[2]};
    for (int i = 0; i < 2; ++i) {
        const TdsEvent &e = rpcs[i];
        QCOMPARE(e.sql, sql);
        QCOMPARE(e.params.size(), 2);
        QCOMPARE(e.params[0].name, u"@P1"_s);
        QCOMPARE(e.params[0].type, u"varchar"_s);
        // "İstanbul ığüşöç" has 15 characters, 7 of which take two bytes in UTF-8, giving 15 + 7 =
        // 22.
        QCOMPARE(e.params[0].declaration, u"@P1 VARCHAR(22)"_s); // UTF-8 byte length
        QCOMPARE(e.params[0].value, QVariant(u"İstanbul ığüşöç"_s));
        QCOMPARE(e.params[1].name, u"@P2"_s);
        QCOMPARE(e.params[1].type, u"int"_s);
        QCOMPARE(e.params[1].declaration, u"@P2 INT"_s);
        // The first pass binds 42 and the second binds 43.
        QCOMPARE(e.params[1].value, QVariant(42 + i));
    }
    // The raw declarations field joins both declarations with a comma and no space.
    QCOMPARE(rpcs[0].raw.value(u"declarations").toString(), u"@P1 VARCHAR(22),@P2 INT"_s);
}

void TestTdsStandIn::reexecuteWithoutParameters()
{
    // Without bound values the second execution reuses the handle (sp_execute); the
    // stand-in matches it on the text that was prepared under that handle.
    TdsStandIn server;
    // One rule answers both executions, because the sp_execute is matched on the text prepared
    // under its handle.
    server.reply(u"SELECT COUNT(*) FROM Evrak"_s, oneInt(5));
    {
        START_AND_CONNECT(server, c);
        QSqlQuery q = c.query();
        QVERIFY(q.prepare(u"SELECT COUNT(*) FROM Evrak"_s));
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 5);
            QVERIFY(!q.next());
        }
    }
    const QList<TdsEvent> rpcs =
        ofKind(server.received(true), u"rpc"_s).mid(1); // past sp_cursoropen
    // The events are read after the inner scope has ended. They show sp_prepexec, then sp_execute
    // for the second pass, then sp_unprepare; the last two both carry handle 1.
    QCOMPARE(rpcs.size(), 3);
    QCOMPARE(rpcs[0].proc, u"sp_prepexec"_s);
    QCOMPARE(rpcs[1].proc, u"sp_execute"_s);
    QCOMPARE(rpcs[1].sql, u"SELECT COUNT(*) FROM Evrak"_s);
    QCOMPARE(rpcs[2].proc, u"sp_unprepare"_s);
    QCOMPARE(rpcs[1].raw.value(u"handle").toInt(), 1);
    QCOMPARE(rpcs[2].raw.value(u"handle").toInt(), 1);
}

void TestTdsStandIn::boundValue_data()
{
    // "bound" is what the program binds, "type" and "declaration" are what FreeTDS sends for it,
    // and "received" is the value the server decodes, with QVariant() meaning NULL.
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QVariant>("received");

    const QString longText(300, QChar(u'ş'));
    const QDateTime when(QDate(2010, 3, 5), QTime(13, 45, 7, 250));
    // "Çağrı" has 5 characters; Ç, ğ and ı take two bytes each in UTF-8, giving 8 bytes and
    // VARCHAR(8).
    QTest::newRow("text") << QVariant(u"Çağrı"_s) << u"varchar"_s << u"@P1 VARCHAR(8)"_s
                          << QVariant(u"Çağrı"_s);
    // 300 ş characters are 600 UTF-8 bytes, yet the declaration is VARCHAR(MAX) rather than a byte
    // count.
    QTest::newRow("long text") << QVariant(longText) << u"varchar"_s << u"@P1 VARCHAR(MAX)"_s
                               << QVariant(longText);
    // A null QVariant that still has type QString, so a text NULL is bound; it is declared
    // VARCHAR(1).
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << u"varchar"_s
                               << u"@P1 VARCHAR(1)"_s << QVariant();
    QTest::newRow("int") << QVariant(-42) << u"int"_s << u"@P1 INT"_s << QVariant(-42);
    // Likewise a typed int NULL, declared INT.
    QTest::newRow("null int") << QVariant(QMetaType::fromType<int>()) << u"int"_s << u"@P1 INT"_s
                              << QVariant();
    QTest::newRow("qlonglong") << QVariant(Q_INT64_C(9000000000)) << u"bigint"_s << u"@P1 BIGINT"_s
                               << QVariant(Q_INT64_C(9000000000));
    QTest::newRow("double") << QVariant(2.5) << u"float"_s << u"@P1 FLOAT"_s << QVariant(2.5);
    QTest::newRow("bool") << QVariant(true) << u"bit"_s << u"@P1 BIT"_s << QVariant(true);
    // A QDateTime goes out as DATETIME2, not DATETIME; its 250 ms are checked only to the second
    // in boundValue.
    QTest::newRow("datetime") << QVariant(when) << u"datetime2"_s << u"@P1 DATETIME2"_s
                              << QVariant(when);
    QTest::newRow("date") << QVariant(when.date()) << u"date"_s << u"@P1 DATE"_s
                          << QVariant(when.date());
}

void TestTdsStandIn::boundValue()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, type);
    QFETCH(QString, declaration);
    QFETCH(QVariant, received);
    TdsStandIn server;
    // One rule in the @P1 form covers every row, since each row binds a single value to the same
    // statement.
    server.reply(u"UPDATE Evrak SET X = @P1"_s, TdsReply::affected(1));
    {
        START_AND_CONNECT(server, c);
        QSqlQuery q = c.query();
        QVERIFY(q.prepare(u"UPDATE Evrak SET X = ?"_s));
        q.addBindValue(bound);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // With housekeeping excluded, the single execution leaves exactly one rpc with one parameter.
    const QList<TdsEvent> rpcs = ofKind(server.received(), u"rpc"_s);
    QCOMPARE(rpcs.size(), 1);
    QCOMPARE(rpcs[0].params.size(), 1);
    const TdsParam &p = rpcs[0].params.first();
    QCOMPARE(p.type, type);
    QCOMPARE(p.declaration, declaration);
    // Nullness is compared on its own; values are compared below only for non-NULL rows.
    QCOMPARE(p.value.isNull(), received.isNull());
    if (received.typeId() == QMetaType::QDateTime) {
        // The milliseconds that arrive follow the precision the driver's own probe learnt at
        // connect, which differs between builds; the program binds dates to the second at most.
        const QDateTime sent = p.value.toDateTime();
        QCOMPARE(sent.date(), received.toDateTime().date());
        QCOMPARE(sent.time().toString(u"HH:mm:ss"_s),
                 received.toDateTime().time().toString(u"HH:mm:ss"_s));
    } else if (!received.isNull()) {
        QCOMPARE(p.value, received);
    }
}

void TestTdsStandIn::textOutsideServerCodePage()
{
    // A bound QString goes out as VARCHAR in the server's code page (1254 here):
    // FreeTDS refuses a character that the code page lacks before sending anything.
    TdsStandIn server;
    START_AND_CONNECT(server, c);
    QSqlQuery q = c.query();
    QVERIFY(q.prepare(u"UPDATE Evrak SET Ad = ?"_s));
    // Ə is the character missing from code page 1254 that makes FreeTDS refuse the statement.
    q.addBindValue(u"Əli"_s);
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().databaseText(),
             u"[FreeTDS][SQL Server]Error converting characters into server's character set. "
             "Some character(s) could not be converted"_s);
    // Nothing was sent, so no rpc was recorded and no rule was missed, although none was scripted.
    QVERIFY(ofKind(server.received(), u"rpc"_s).isEmpty());
    QVERIFY(server.unscripted().isEmpty());
}

void TestTdsStandIn::rowsAffected_data()
{
    // The rows compare a plain batch with a prepared execution, plus a prepared one that affects
    // no rows, whose count must come through as 0.
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<qint64>("count");
    QTest::newRow("batch") << false << qint64(3);
    QTest::newRow("prepared") << true << qint64(3);
    QTest::newRow("prepared, none") << true << qint64(0);
}

void TestTdsStandIn::rowsAffected()
{
    QFETCH(bool, prepared);
    QFETCH(qint64, count);
    TdsStandIn server;
    // There is one rule per form: the batch row uses the literal text and the prepared rows use
    // the @P1/@P2 text. The rule a row does not use is not counted as unscripted.
    server.reply(u"UPDATE Evrak SET Ad = 'x' WHERE Kod = 7"_s, TdsReply::affected(count));
    server.reply(u"UPDATE Evrak SET Ad = @P1 WHERE Kod = @P2"_s, TdsReply::affected(count));
    START_AND_CONNECT(server, c);
    QSqlQuery q = c.query();
    if (prepared) {
        QVERIFY(q.prepare(u"UPDATE Evrak SET Ad = ? WHERE Kod = ?"_s));
        q.addBindValue(u"x"_s);
        q.addBindValue(7);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    } else {
        QVERIFY2(q.exec(u"UPDATE Evrak SET Ad = 'x' WHERE Kod = 7"_s),
                 qPrintable(q.lastError().text()));
    }
    // numRowsAffected() returns int, so the qint64 column is narrowed for the comparison.
    QCOMPARE(q.numRowsAffected(), int(count));
    QVERIFY(server.unscripted().isEmpty());
}

void TestTdsStandIn::transactions()
{
    TdsStandIn server;
    server.reply(u"DELETE FROM Evrak WHERE ID = @P1"_s, TdsReply::affected(1));
    {
        START_AND_CONNECT(server, c);
        QSqlDatabase db = c.db();
        // The first pass commits and the second rolls back, each around one prepared DELETE.
        for (bool commit : {true, false}) {
            QVERIFY2(db.transaction(), qPrintable(db.lastError().text()));
            {
                QSqlQuery q = c.query();
                QVERIFY(q.prepare(u"DELETE FROM Evrak WHERE ID = ?"_s));
                q.addBindValue(1);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY2(commit ? db.commit() : db.rollback(), qPrintable(db.lastError().text()));
        }
    }
    QStringList seen;
    for (const TdsEvent &e : server.received())
        seen << (e.kind == u"transaction" ? e.transaction : e.kind + u' ' + e.proc);
    // No sp_unprepare appears, because received() without an argument leaves out flagged
    // housekeeping, which is how unprepares are marked in preparedStatement.
    const QStringList expected{u"login "_s, u"begin"_s,           u"rpc sp_prepexec"_s, u"commit"_s,
                               u"begin"_s,  u"rpc sp_prepexec"_s, u"rollback"_s};
    QCOMPARE(seen, expected);
}

void TestTdsStandIn::rulesInOrderAndConsumed()
{
    TdsStandIn server;
    // The last argument lets this rule answer twice; after that it is used up and "SELECT 1" falls
    // through to the regex rule. Trace: the first and second exec get 10, and the third gets 20.
    server.reply(u"SELECT 1"_s, oneInt(10), 2);
    server.replyMatching(u"SELECT \\d+"_s, oneInt(20));
    START_AND_CONNECT(server, c);
    QList<int> answers;
    for (int i = 0; i < 3; ++i) {
        // A fresh query each pass, so each exec is a new batch.
        QSqlQuery q = c.query();
        QVERIFY2(q.exec(u"SELECT 1"_s), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        answers << q.value(0).toInt();
    }
    QCOMPARE(answers, (QList<int>{10, 10, 20}));
    QSqlQuery q = c.query();
    QVERIFY(!q.exec(u"SELECT x"_s)); // the regex must match the whole statement
}

void TestTdsStandIn::unscriptedFailsLoudly()
{
    TdsStandIn server;
    START_AND_CONNECT(server, c);
    QSqlQuery q = c.query();
    QVERIFY(!q.exec(u"SELECT 42"_s));
    // Unscripted statements fail with native code 50000 and a text naming the statement.
    QCOMPARE(q.lastError().nativeErrorCode(), u"50000"_s);
    QCOMPARE(q.lastError().databaseText(),
             u"[FreeTDS][SQL Server]unscripted statement: SELECT 42"_s);
    QVERIFY(q.prepare(u"SELECT ?"_s));
    q.addBindValue(1);
    QVERIFY(!q.exec());
    // unscripted() lists the misses in order; the prepared one appears in its @P1 form.
    QCOMPARE(server.unscripted(), (QStringList{u"SELECT 42"_s, u"SELECT @P1"_s}));
}

void TestTdsStandIn::refusedLogin()
{
    TdsStandIn server;
    // The server refuses the login with this native code and message; start() still succeeds.
    server.refuseLogin(18456, u"Login failed for user 'sa'."_s);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    OdbcConnection c(server.connectionString());
    QVERIFY(!c.open());
    const QSqlError e = c.db().lastError();
    QCOMPARE(e.type(), QSqlError::ConnectionError);
    QCOMPARE(e.nativeErrorCode(), u"18456"_s);
    // FreeTDS's own message comes first, then the server's text, joined by a space.
    QCOMPARE(e.databaseText(), u"[FreeTDS][SQL Server]Unable to connect to data source "
                               "[FreeTDS][SQL Server]Login failed for user 'sa'."_s);
    QCOMPARE(e.driverText(), u"QODBC: Unable to connect"_s);
    // The refused login is still recorded once.
    QCOMPARE(ofKind(server.received(), u"login"_s).size(), 1);
}

void TestTdsStandIn::errorReply_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<bool>("twoRecords");
    QTest::addColumn<QString>("native");
    QTest::addColumn<QString>("databaseText");
    const QString first = u"[FreeTDS][SQL Server]Invalid column name 'Pdfpath4'."_s;
    const QString both = first + u" [FreeTDS][SQL Server]Statement(s) could not be prepared."_s;
    // QODBC joins all records' texts and keeps the LAST record's native code.
    QTest::newRow("batch, one") << false << false << u"207"_s << first;
    QTest::newRow("batch, two") << false << true << u"8180"_s << both;
    QTest::newRow("prepared, one") << true << false << u"207"_s << first;
    QTest::newRow("prepared, two") << true << true << u"8180"_s << both;
}

void TestTdsStandIn::errorReply()
{
    QFETCH(bool, prepared);
    QFETCH(bool, twoRecords);
    QFETCH(QString, native);
    QFETCH(QString, databaseText);
    const QString sql = prepared ? u"SELECT Pdfpath4 FROM Evrak WHERE ID = @P1"_s
                                 : u"SELECT Pdfpath4 FROM Evrak WHERE ID = 1"_s;
    // The script sends 207 alone, or 207 followed by 8180 when twoRecords is set.
    QList<TdsError> errors{{207, u"Invalid column name 'Pdfpath4'."_s}};
    if (twoRecords)
        errors.append({8180, u"Statement(s) could not be prepared."_s});
    TdsStandIn server;
    server.reply(sql, TdsReply::errors(errors));
    // Answers the follow-up query that shows the session still works.
    server.reply(u"SELECT 1"_s, oneInt(1));
    START_AND_CONNECT(server, c);
    {
        QSqlQuery q = c.query();
        bool ok = false;
        if (prepared) {
            QVERIFY(q.prepare(u"SELECT Pdfpath4 FROM Evrak WHERE ID = ?"_s));
            q.addBindValue(1);
            ok = q.exec();
        } else {
            ok = q.exec(sql);
        }
        QVERIFY(!ok);
        const QSqlError e = q.lastError();
        QCOMPARE(e.type(), QSqlError::StatementError);
        QCOMPARE(e.nativeErrorCode(), native);
        QCOMPARE(e.databaseText(), databaseText);
        QCOMPARE(e.driverText(), u"QODBC: Unable to execute statement"_s);
    }
    QSqlQuery next = c.query(); // the session is still in step after the error
    QVERIFY2(next.exec(u"SELECT 1"_s), qPrintable(next.lastError().text()));
    QVERIFY(next.next());
    QCOMPARE(next.value(0).toInt(), 1);
}

void TestTdsStandIn::loginTimeout()
{
    TdsStandIn server;
    // The server accepts the connection but never answers the login, so only the login timeout
    // ends the wait.
    server.hangAtLogin();
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    OdbcConnection c(server.connectionString());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!c.open());
    const qint64 elapsed = timer.elapsed();
    // The lower bound leaves 100 ms of slack under the three seconds set in OdbcConnection.
    QVERIFY2(elapsed >= 2900 && elapsed < 8000, qPrintable(QString::number(elapsed))); // ~3000
    const QSqlError e = c.db().lastError();
    QCOMPARE(e.type(), QSqlError::ConnectionError);
    // A timeout carries no server error, so the native code is "0".
    QCOMPARE(e.nativeErrorCode(), u"0"_s);
    QCOMPARE(e.databaseText(), u"[FreeTDS][SQL Server]Timeout expired "
                               "[FreeTDS][SQL Server]Unable to connect to data source"_s);
}

void TestTdsStandIn::secondStatementWhileResultsPending()
{
    TdsStandIn server;
    // Two rows are scripted, so one remains unread after the first next().
    server.reply(u"SELECT 1"_s, TdsReply::rows({{u"x"_s, u"int"_s}}, {{1}, {2}}));
    START_AND_CONNECT(server, c);
    {
        QSqlQuery first = c.query();
        QVERIFY(first.exec(u"SELECT 1"_s));
        QVERIFY(first.next()); // one row read, the rest still on the wire
        QSqlQuery second = c.query();
        // A second statement on the same connection is refused while the first still has results
        // pending.
        QVERIFY(!second.exec(u"SELECT 1"_s));
        QCOMPARE(second.lastError().databaseText(), u"[FreeTDS][SQL Server]Invalid cursor state"_s);
    }
    // Dropping the unread rest sends an attention; the stand-in's answer keeps the session in step.
    QSqlQuery q = c.query();
    QVERIFY2(q.exec(u"SELECT 1"_s), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // Ours at least; whether the driver's own type-info probe also ends in one depends on timing.
    QVERIFY(!ofKind(server.received(true), u"attention"_s).isEmpty());
}

void TestTdsStandIn::connectionLost()
{
    TdsStandIn server;
    server.reply(u"SELECT 1"_s, oneInt(1));
    // TdsReply::close() makes the server drop the connection instead of answering, and records a
    // "close" event that is counted at the end.
    server.reply(u"SELECT 2"_s, TdsReply::close());
    START_AND_CONNECT(server, c);
    {
        QSqlQuery q = c.query();
        QVERIFY(!q.exec(u"SELECT 2"_s));
        QCOMPARE(q.lastError().type(), QSqlError::StatementError);
        // The dropped connection first surfaces as native code 20017.
        QCOMPARE(q.lastError().nativeErrorCode(), u"20017"_s);
        QCOMPARE(q.lastError().databaseText(),
                 u"[FreeTDS][SQL Server]Unexpected EOF from the server"_s);
    }
    {
        QSqlQuery q = c.query();
        QVERIFY(!q.exec(u"SELECT 1"_s));
        // Later statements on the same connection fail with native code "0".
        QCOMPARE(q.lastError().nativeErrorCode(), u"0"_s);
        QCOMPARE(q.lastError().databaseText(),
                 u"[FreeTDS][SQL Server]Communication link failure"_s);
    }
    QVERIFY(c.db().isOpen()); // QODBC does not notice

    OdbcConnection again(server.connectionString()); // the stand-in still serves new connections
    QVERIFY2(again.open(), qPrintable(again.db().lastError().text()));
    QSqlQuery q = again.query();
    QVERIFY2(q.exec(u"SELECT 1"_s), qPrintable(q.lastError().text()));
    // Exactly one close was recorded, from the SELECT 2 rule.
    QVERIFY(ofKind(server.received(), u"close"_s).size() == 1);
}

void TestTdsStandIn::twoConnectionsAtOnce()
{
    TdsStandIn server;
    server.reply(u"SELECT 1"_s, oneInt(1));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Separate names from the counter give two independent connections to the same server.
    OdbcConnection a(server.connectionString());
    OdbcConnection b(server.connectionString());
    QVERIFY(a.open());
    QVERIFY(b.open());
    QSqlQuery qa = a.query();
    QSqlQuery qb = b.query();
    QVERIFY(qa.exec(u"SELECT 1"_s));
    QVERIFY(qb.exec(u"SELECT 1"_s)); // while qa's row is still unread
    // Both rows can still be read, so each connection kept its own pending result.
    QVERIFY(qa.next() && qb.next());
    QSet<int> connections;
    // Each batch event carries the number of the connection it came on; the two batches must come
    // from connections 1 and 2.
    for (const TdsEvent &e : ofKind(server.received(), u"batch"_s))
        connections.insert(e.connection);
    QCOMPARE(connections, (QSet<int>{1, 2}));
}

// Runs the tests without a GUI application object; the moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestTdsStandIn)
#include "tst_tdsstandin.moc"
