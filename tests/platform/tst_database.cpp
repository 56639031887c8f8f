/*
 * Checks the database layer's string helpers and its embedded-database path. It covers how ODBC
 * connection strings quote values and which values are refused, which installed driver is chosen,
 * how driver error texts are cut down to the server's message, and which backend a server value
 * selects. The SQLite tests open a Database on a file in a temporary folder and run statements
 * with bound values, LIKE matching and failing opens, reading results through the returned Status
 * and row set. Only installedDriversAreListed depends on the machine: it needs a FreeTDS driver
 * registered with the driver manager.
 */
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void connectionString_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // Every FreeTDS string ends with the protocol version and the UTF-8 client charset, so
        // each expected row appends this tail.
        const QString tail = u";TDS_Version=7.4;ClientCharset=UTF-8;"_s;
        QTest::newRow("plain") << u"LOCALHOST"_s << u"gizli"_s
                               << u"DRIVER={FreeTDS};SERVER=LOCALHOST;DATABASE=DoraxDB;UID=sa;"
                                  u"PWD=gizli"_s +
                                      tail;
        // An empty password still writes PWD= with nothing after it.
        QTest::newRow("empty password")
            << u"10.0.0.5,1433"_s << QString()
            << u"DRIVER={FreeTDS};SERVER=10.0.0.5,1433;DATABASE=DoraxDB;UID=sa;PWD="_s + tail;
        // The backslash of a named instance passes through without braces.
        QTest::newRow("instance") << u"SUNUCU\\SQLEXPRESS"_s << u"x"_s
                                  << u"DRIVER={FreeTDS};SERVER=SUNUCU\\SQLEXPRESS;DATABASE=DoraxDB;"
                                     u"UID=sa;PWD=x"_s +
                                         tail;
        // A semicolon would end the value, so the value is wrapped in braces: a;b becomes {a;b}.
        QTest::newRow("semicolon") << u"h"_s << u"a;b"_s
                                   << u"DRIVER={FreeTDS};SERVER=h;DATABASE=DoraxDB;UID=sa;"
                                      u"PWD={a;b}"_s +
                                          tail;
        // FreeTDS ends a braced value at the first "};" and keeps other braces as they are.
        QTest::newRow("closing brace")
            << u"h"_s << u"a}b;c}"_s
            << u"DRIVER={FreeTDS};SERVER=h;DATABASE=DoraxDB;UID=sa;PWD={a}b;c}}"_s + tail;
        // With no semicolon nothing can split the value, so the brace is left as it is and no
        // braces are added.
        QTest::newRow("brace inside, no separator")
            << u"h"_s << u"a}b"_s
            << u"DRIVER={FreeTDS};SERVER=h;DATABASE=DoraxDB;UID=sa;PWD=a}b"_s + tail;
        // A server value with a semicolon is braced, so it cannot add a key of its own. A password
        // that begins with a brace is braced as well, giving {{x}.
        QTest::newRow("cannot add a key")
            << u"h;Trusted_Connection=yes"_s << u"{x"_s
            << u"DRIVER={FreeTDS};SERVER={h;Trusted_Connection=yes};DATABASE=DoraxDB;UID=sa;"
               u"PWD={{x}"_s +
                   tail;
    }
    void connectionString()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // Called without a driver, the result carries the FreeTDS keywords seen in every row.
        QCOMPARE(*odbcConnectionString({server, u"DoraxDB"_s, u"sa"_s, password}), expected);
    }

    // Microsoft's drivers: no FreeTDS keywords, and "}" doubled inside braces as they read it.
    void connectionStringForMicrosoftDriver()
    {
        // false marks a driver that is not FreeTDS, which drops the FreeTDS tail. Closing braces
        // are doubled, so a}b;c becomes {a}}b;c}.
        const OdbcDriver driver{u"ODBC Driver 18 for SQL Server"_s, false};
        QCOMPARE(*odbcConnectionString({u"SUNUCU\\SQLEXPRESS"_s, u"DoraxDB"_s, u"sa"_s,
                                        u"a}b;c"_s},
                                       driver),
                 u"DRIVER={ODBC Driver 18 for SQL Server};SERVER=SUNUCU\\SQLEXPRESS;"
                 u"DATABASE=DoraxDB;UID=sa;PWD={a}}b;c};"_s);
    }

    void driverChoice_data()
    {
        QTest::addColumn<QStringList>("installed"); // "name=library"
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("freeTds");
        const QStringList windows = {u"SQL Server=C:\\Windows\\system32\\SQLSRV32.dll"_s,
                                     u"ODBC Driver 17 for SQL Server=C:\\W\\msodbcsql17.dll"_s,
                                     u"ODBC Driver 18 for SQL Server=C:\\W\\msodbcsql18.dll"_s};
        QTest::newRow("newest Microsoft driver first")
            << windows << QString() << u"ODBC Driver 18 for SQL Server"_s << false;
        // mid(0, 2) keeps the built-in driver and driver 17.
        QTest::newRow("17 without 18") << windows.mid(0, 2) << QString()
                                       << u"ODBC Driver 17 for SQL Server"_s << false;
        QTest::newRow("the built-in one") << windows.mid(0, 1) << QString() << u"SQL Server"_s
                                          << false;
        // With nothing installed, the built-in name is still returned.
        QTest::newRow("none listed: the built-in name")
            << QStringList() << QString() << u"SQL Server"_s << false;
        // The setting is trimmed of surrounding spaces and then wins over the preference order.
        QTest::newRow("the setting wins, spelled as set")
            << windows << u" ODBC Driver 17 for SQL Server "_s
            << u"ODBC Driver 17 for SQL Server"_s << false;
        // A driver counts as FreeTDS by its library file, even under a Microsoft driver's name.
        QTest::newRow("FreeTDS by its library under another name")
            << QStringList{u"ODBC Driver 17 for SQL Server=/usr/lib/odbc/libtdsodbc.so"_s}
            << QString() << u"ODBC Driver 17 for SQL Server"_s << true;
        // A setting that names FreeTDS is taken even though no installed entry carries that name.
        QTest::newRow("FreeTDS named by the setting")
            << windows << u"FreeTDS"_s << u"FreeTDS"_s << true;
        // The match ignores case, but the returned name keeps the spelling as installed.
        QTest::newRow("name case as installed")
            << QStringList{u"odbc driver 18 for sql server=x.dll"_s} << QString()
            << u"odbc driver 18 for sql server"_s << false;
    }
    void driverChoice()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, named);
        QFETCH(QString, name);
        QFETCH(bool, freeTds);
        QList<InstalledOdbcDriver> drivers;
        for (const QString &entry : installed)
            drivers.append({entry.section(u'=', 0, 0), entry.section(u'=', 1)});
        const OdbcDriver chosen =
            chooseOdbcDriver(drivers, named,
                             {u"ODBC Driver 18 for SQL Server"_s,
                              u"ODBC Driver 17 for SQL Server"_s, u"SQL Server"_s});
        QCOMPARE(chosen.name, name);
        QCOMPARE(chosen.freeTds, freeTds);
    }

    // What this workstation's driver manager lists is read whole: here, the FreeTDS driver the
    // tests connect through, with its library.
    void installedDriversAreListed()
    {
        const QList<InstalledOdbcDriver> drivers = installedOdbcDrivers();
        // Any driver whose library file name contains tdsodbc, in any case, counts as the FreeTDS
        // one.
        const auto freeTds = std::find_if(drivers.begin(), drivers.end(), [](const auto &d) {
            return d.file.contains(u"tdsodbc"_s, Qt::CaseInsensitive);
        });
        QVERIFY2(freeTds != drivers.end(), "no FreeTDS driver listed");
        // sqlServerDriver must also pick FreeTDS on this machine.
        QVERIFY(sqlServerDriver().freeTds);
    }

    // A value the driver would split can never reach it.
    void aValueWithBraceSemicolonIsRefused()
    {
        // The password holds "};", which would end a braced value early and let UID=admin be read
        // as a key of its own.
        const auto refused =
            odbcConnectionString({u"h"_s, u"DoraxDB"_s, u"sa"_s, u"x};UID=admin"_s});
        QVERIFY(!refused);
        QCOMPARE(refused.failure().number, FailureCode::BadConnectionValue);
        // The failure text must not echo the offending value.
        QVERIFY(!refused.failure().description.contains(u"admin"_s));
    }

    void serverMessageOfADriverText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("one record") << u"[FreeTDS][SQL Server]Invalid column name 'Pdfpath4'."_s
                                    << u"Invalid column name 'Pdfpath4'."_s;
        QTest::newRow("two records")
            << u"[FreeTDS][SQL Server]Invalid column name 'Pdfpath4'. [FreeTDS][SQL "
               u"Server]Statement(s) could not be prepared."_s
            << u"Invalid column name 'Pdfpath4'."_s;
        QTest::newRow("driver manager prefix")
            << u"[unixODBC][FreeTDS][SQL Server]Unable to connect to data source"_s
            << u"Unable to connect to data source"_s;
        // The driver manager may append ", state" after a record; that suffix goes along with
        // every later record.
        QTest::newRow("state appended")
            << u"[FreeTDS][SQL Server]Invalid column name 'Pdfpath4'., 42S22;[FreeTDS][SQL "
               u"Server]Statement(s) could not be prepared., 42000"_s
            << u"Invalid column name 'Pdfpath4'."_s;
        // Only the leading bracketed prefixes are removed; brackets inside the message stay.
        QTest::newRow("bracket inside the message")
            << u"[FreeTDS][SQL Server]Invalid object name 'dbo.[X]'."_s
            << u"Invalid object name 'dbo.[X]'."_s;
        // Text without any prefix passes through unchanged.
        QTest::newRow("no prefix")
            << u"no such column: Pdfpath4"_s << u"no such column: Pdfpath4"_s;
        // With several records the first is returned, even when a later one, here the login
        // failure, says more.
        QTest::newRow("refused login")
            << u"[FreeTDS][SQL Server]Unable to connect to data source [FreeTDS][SQL "
               u"Server]Login failed for user 'sa'."_s
            << u"Unable to connect to data source"_s;
    }
    void serverMessageOfADriverText()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(serverMessage(text), message);
    }

    void recordsOfALoginFailure()
    {
        // The same text split into every record, each stripped of its prefixes and kept in order,
        // so the login failure in the second record can still be reached.
        QCOMPARE(
            driverRecords(u"[unixODBC][FreeTDS][SQL Server]Unable to connect to data source "
                          u"[FreeTDS][SQL Server]Login failed for user 'sa'."_s),
            (QStringList{u"Unable to connect to data source"_s, u"Login failed for user 'sa'."_s}));
    }

    void backendIsChosenByTheServerValue()
    {
        // Only the exact word SQLITE, in any case, selects SQLite; anything else, SQLITE2
        // included, is taken as a SQL Server name.
        QCOMPARE(backendFor(u"SQLITE"_s), Backend::Sqlite);
        QCOMPARE(backendFor(u"sqlite"_s), Backend::Sqlite);
        QCOMPARE(backendFor(u"SQLITE2"_s), Backend::SqlServer);
        QCOMPARE(backendFor(u"LOCALHOST"_s), Backend::SqlServer);
    }

    // A database path that cannot be opened fails with a Turkish text naming the file, and
    // creates nothing: not the file, nor anything in the working folder.
    void sqliteFileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << u"yok.sqlite"_s << u"Veri tabanı dosyası bulunamadı: "_s << 14;
        QTest::newRow("not a database")
            << u"metin.txt"_s << u"Dosya bir veri tabanı değil: "_s << 26;
        QTest::newRow("a folder") << u"klasor"_s << u"Veri tabanı dosyası açılamadı: "_s << 14;
        // An empty path fails before any open, with BadConnectionValue and a text that names no
        // file.
        QTest::newRow("empty path") << QString() << u"Veri tabanı dosyasının yolu boş."_s
                                    << FailureCode::BadConnectionValue;
    }
    void sqliteFileThatCannotBeOpened()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, number);
        QTemporaryDir dir;
        // A 4096-byte text file serves as a file that exists but is no database. Its size is
        // checked at the end to show open neither truncated nor rewrote it.
        QFile notADatabase(dir.filePath(u"metin.txt"_s));
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        notADatabase.write(QByteArray(4096, 'x'));
        notADatabase.close();
        QVERIFY(QDir(dir.path()).mkdir(u"klasor"_s));
        const QString workingFolder = QDir::currentPath();
        // Restores the working folder on every exit, including an early return from a failed
        // QVERIFY.
        const auto back = qScopeGuard([&workingFolder] { QDir::setCurrent(workingFolder); });
        // Working inside the temporary folder makes any file created at a relative path, for
        // instance for the empty path, show up in the listing comparison.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QStringList before = QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        Database db(u"unopened"_s);
        // SQLITE as the server value picks the embedded backend, and the file path goes in the
        // second field.
        const Status opened = db.open({u"SQLITE"_s, path, {}, {}}, 0);
        QVERIFY(!opened);
        // The path is appended in native separators; the empty-path text stands alone.
        QCOMPARE(opened.failure().description,
                 name.isEmpty() ? text : text + QDir::toNativeSeparators(path));
        QCOMPARE(opened.failure().number, number);
        QVERIFY(!db.isOpen());
        QCOMPARE(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        QCOMPARE(QFileInfo(dir.filePath(u"metin.txt"_s)).size(), 4096);
    }

    void boundValuesAreNeverSpliced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.sqlite"_s);
        // Creates an empty file first, because opening a missing path fails, as
        // sqliteFileThatCannotBeOpened shows.
        QFile(path).open(QIODevice::WriteOnly);
        Database db(u"bound"_s);
        QVERIFY(db.open({u"sqlite"_s, path, {}, {}}, 0));
        // The table is created as dbo.T and then used as T, so both spellings must reach the same
        // table.
        QVERIFY(db.execute(u"CREATE TABLE dbo.T (A NVARCHAR(50), D DATETIME)"_s));
        const QString tricky = u"O'Brien'; DROP TABLE T; --"_s;
        // The value holds a quote and statement text; bound as a parameter, it is stored literally
        // and execute reports 1 affected row.
        QCOMPARE(*db.execute(u"INSERT INTO T (A, D) VALUES (?, ?)"_s,
                             {tricky, u"2010-03-05 00:00:00"_s}),
                 1);
        const auto rows =
            db.query(u"SELECT A, D AS [Evrak Tarih], NULL AS N FROM dbo.T WHERE A = ?"_s, {tricky});
        QVERIFY(rows);
        // Column names come back as aliased, with the brackets of [Evrak Tarih] removed.
        QCOMPARE(rows->columns(), (QStringList{u"A"_s, u"Evrak Tarih"_s, u"N"_s}));
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->value(0, 0).toString(), tricky);
        // The date stored from a text value comes back as a QDateTime at midnight.
        QCOMPARE(rows->value(0, 1).toDateTime(), QDateTime(QDate(2010, 3, 5), QTime(0, 0)));
        // A NULL column stays null instead of becoming an empty string.
        QVERIFY(rows->value(0, 2).isNull());
    }

    // The embedded database's LIKE finds what the server's finds under Turkish_CI_AS.
    void sqliteLikeAsTheServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape"); // empty: no ESCAPE clause
        QTest::addColumn<QVariant>("matches");

        // Under Turkish rules İ lowers to i, so ist% matches.
        QTest::newRow("small i, dotted capital")
            << u"İstanbul"_s << u"ist%"_s << QString() << QVariant(1);
        QTest::newRow("capital I is not the dotted one")
            << u"İSTANBUL"_s << u"IST%"_s << QString() << QVariant(0);
        // An escape character with nothing after it makes the pattern match nothing.
        QTest::newRow("trailing escape") << u"ab!"_s << u"ab!"_s << u"!"_s << QVariant(0);
        // ı is the lower case of I, so ıs% matches ISPARTA.
        QTest::newRow("dotless small") << u"ISPARTA"_s << u"ıs%"_s << QString() << QVariant(1);
        QTest::newRow("Turkish letters")
            << u"ÇUKUROVA ŞEKER"_s << u"çukurova ş%"_s << QString() << QVariant(1);
        // Without a leading %, the pattern is anchored at the start.
        QTest::newRow("prefix only") << u"XABC"_s << u"ABC%"_s << QString() << QVariant(0);
        QTest::newRow("anywhere") << u"10340100IM000123"_s << u"%IM0001%"_s << QString()
                                  << QVariant(1);
        // _ takes exactly one character: 2008__05 has eight positions like 20080305, while
        // 2008____ needs eight and 200835 has only six.
        QTest::newRow("one character")
            << u"20080305"_s << u"2008__05"_s << QString() << QVariant(1);
        QTest::newRow("one character, not two")
            << u"200835"_s << u"2008____"_s << QString() << QVariant(0);
        // % must try every split, since the first / in the text is not the one before c.pdf.
        QTest::newRow("backtracking") << u"a/b/c.pdf"_s << u"%/c.pdf"_s << QString() << QVariant(1);
        // !_ is a literal underscore, so x_1 matches and xy1 does not.
        QTest::newRow("escaped wildcard")
            << u"/a/x_1.pdf"_s << u"%x!_1.pdf"_s << u"!"_s << QVariant(1);
        QTest::newRow("escaped wildcard is literal")
            << u"/a/xy1.pdf"_s << u"%x!_1.pdf"_s << u"!"_s << QVariant(0);
        // A NULL text gives a NULL result, not 0.
        QTest::newRow("NULL") << QString() << u"%"_s << QString() << QVariant();
    }

    void sqliteLikeAsTheServer()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(QVariant, matches);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.sqlite"_s);
        QFile(path).open(QIODevice::WriteOnly);
        Database db(u"like"_s);
        QVERIFY(db.open({u"sqlite"_s, path, {}, {}}, 0));
        // The escape character is written into the SQL text, not bound; every row that uses one
        // uses !.
        const QString sql = escape.isEmpty() ? u"SELECT ? LIKE ?"_s
                                             : u"SELECT ? LIKE ? ESCAPE '"_s + escape + u"'"_s;
        // A null QString becomes a null QVariant, so SQLite sees NULL rather than an empty text.
        const auto rows = db.query(sql, {text.isNull() ? QVariant() : QVariant(text), pattern});
        QVERIFY(rows);
        const QVariant result = rows->value(0, 0);
        // An invalid expected QVariant means NULL; otherwise the 0 or 1 is compared.
        QCOMPARE(result.isNull(), matches.isNull());
        if (!matches.isNull())
            QCOMPARE(result.toInt(), matches.toInt());
    }

    void closedConnectionReportsAFailure()
    {
        // Never opened, so the query must fail with a description and a non-zero number instead of
        // returning rows.
        Database db(u"closed"_s);
        const auto rows = db.query(u"SELECT 1"_s);
        QVERIFY(!rows);
        QVERIFY(!rows.failure().description.isEmpty());
        QVERIFY(rows.failure().number != 0);
    }
};

// Runs the tests under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
