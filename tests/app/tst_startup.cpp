/*
 * Start-up tests that drive FrmAnamenu::Form_Load against a TestInstall's paths, a Database, a
 * RecordingShell and a ScriptedPrompter. The prompter answers input prompts with the texts queued
 * through typeNext and records every box it shows. Each test then checks three things: what was
 * asked or shown, what start-up wrote into the install's files and working folder, and the end
 * state (the database open or not, and YuklemeIsareti empty after success, "*" after a failed
 * connection). The last three tests call Baslangic_ayarlari and DosyaNo_bicimle directly, without
 * a window.
 */
#include "app/frmanamenu.h"
#include "owneronly.h"
#include "app/startup.h"
#include "customsfixture.h"
#include "list/listpanel.h"
#include "platform/clock.h"
#include "platform/resultsetmodel.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // With the settings folder removed, Form_Load runs a first-run dialogue: four input prompts
    // under one title, then one information box about the archive path.
    void freshInstallRunsTheFirstRunDialogue()
    {
        CustomsFixture customs;
        // The fixture's path is given as the database answer, so the connection built from the
        // answers can be opened; it is checked before use.
        QVERIFY(customs.ok());
        TestInstall install;
        QVERIFY(QDir(install.paths().settingsDir()).removeRecursively());

        ScriptedPrompter prompter;
        prompter.typeNext(u"SQLITE"_s);
        prompter.typeNext(customs.path());
        prompter.typeNext(u"sa"_s);
        // The password holds a semicolon and a non-ASCII letter, and the file check below expects
        // it written back unchanged.
        prompter.typeNext(u"şifre;1"_s);
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        QVERIFY(window.Form_Load());

        const QString title = u"İlk kurulum İşlemleri !!!"_s;
        const auto &shown = prompter.shown();
        // Four input boxes, then one information box, make five.
        QCOMPARE(shown.size(), 5);
        const QStringList prompts = {u"Sunucu IP veya ismi :"_s, u"Veri Tabanı ismi :"_s,
                                     u"VeriTabanı Bağlantı Kullanıcıkodu :"_s,
                                     u"VeriTabanı Bağlantı Şifresi :"_s};
        // The password prompt offers no default text, unlike the other three.
        const QStringList defaults = {u"LOCALHOST"_s, u"DoraxDB"_s, u"sa"_s, QString()};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(shown.at(i).kind, ScriptedPrompter::Kind::Input);
            QCOMPARE(shown.at(i).text, prompts.at(i));
            QCOMPARE(shown.at(i).title, title);
            QCOMPARE(shown.at(i).defaultText, defaults.at(i));
            QCOMPARE(shown.at(i).secret, i == 3); // the password is masked
        }
        QCOMPARE(shown.at(4).text,
                 u"Arşivleme adresi olarak ( C: ) dosya yolu verildi !!!!\r\nProgramı kullanmaya "
                 u"başlamadan önce ( Ayarlar ) bölümünü düzeltiniz !!!!"_s);
        QCOMPARE(shown.at(4).title, title);
        QCOMPARE(shown.at(4).icon, Icon::Information);

        const InstallPaths paths = install.paths();
        // The four answers are written in the order they were given, each ending in CRLF and
        // encoded with toLocal8Bit; for example "SQLITE\r\n<path>\r\nsa\r\nşifre;1\r\n".
        QCOMPARE(install.bytes(paths.connectionFile()),
                 (u"SQLITE\r\n"_s + customs.path() + u"\r\nsa\r\nşifre;1\r\n"_s).toLocal8Bit());
        VERIFY_OWNER_ONLY(paths.connectionFile()); // it holds the password
        // The archive location is stored as "C:" plus CRLF, the same path the information box
        // tells the user to correct.
        QCOMPARE(install.bytes(paths.archiveLocationFile()), QByteArray("C:\r\n"));
        QVERIFY(QFile::exists(paths.placeholderFile()));
        // The placeholder file is created but left empty.
        QCOMPARE(QFileInfo(paths.placeholderFile()).size(), 0);
        // Then the connection was opened with the answers, and start-up went to its end.
        QVERIFY(db.isOpen());
        // An empty mark means start-up reached its end; the failure tests below expect "*".
        QCOMPARE(window.YuklemeIsareti(), QString());
    }

    // With the connection and archive files already written, Form_Load asks nothing and leaves the
    // archive location file exactly as it was: the root plus CRLF.
    void aSecondStartReadsTheFileAndAsksNothing()
    {
        CustomsFixture customs;
        TestInstall install;
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        ScriptedPrompter prompter;
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        QVERIFY(window.Form_Load());
        QVERIFY(prompter.shown().isEmpty());
        QVERIFY(db.isOpen());
        QCOMPARE(install.bytes(install.paths().archiveLocationFile()),
                 (install.archiveRoot() + u"\r\n"_s).toLocal8Bit());
    }

    // When TestInstall is built with false, Form_Load returns false after a single box with no
    // icon. It opens no database and adds or removes no entry in the install root.
    void missingInstallFolderOnlyTellsAndEnds()
    {
        TestInstall install(false);
        const QStringList before =
            QDir(install.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        ScriptedPrompter prompter;
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        QVERIFY(!window.Form_Load());
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().text, u"Tovarmesk Programı ile beraber çalışır !!!!"_s);
        QCOMPARE(prompter.shown().first().title, u"TovarmeskArsiv"_s);
        QCOMPARE(prompter.shown().first().icon, Icon::None);
        QCOMPARE(QDir(install.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        QVERIFY(!db.isOpen());
    }

    // Only the first four lines are used. Missing lines become empty values, for example
    // "SUNUCU","DoraxDB" gives two more empty strings, and values keep their leading, trailing and
    // inner spaces.
    void connectionValuesFromTheFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("two lines") << QStringList{u"SUNUCU"_s, u"DoraxDB"_s}
                                   << QStringList{u"SUNUCU"_s, u"DoraxDB"_s, QString(), QString()};
        QTest::newRow("six lines")
            << QStringList{u"S"_s, u"D"_s, u"L"_s, u"P"_s, u"fazla"_s, u"satır"_s}
            << QStringList{u"S"_s, u"D"_s, u"L"_s, u"P"_s};
        QTest::newRow("taken whole") << QStringList{u" S "_s, u"D"_s, u""_s, u"p w"_s}
                                     << QStringList{u" S "_s, u"D"_s, u""_s, u"p w"_s};
    }
    void connectionValuesFromTheFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, values);
        TestInstall install;
        install.writeConnection(lines);
        ScriptedPrompter prompter;
        // Baslangic_ayarlari reads the connection file without a window or database;
        // connectionSettingsLines turns the result back into the four values.
        const auto settings = Baslangic_ayarlari(install.paths(), prompter);
        QVERIFY(settings);
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(connectionSettingsLines(settings->connection), values);
    }

    // Without a server or a database nothing is opened, nothing is created in the working
    // folder, and the box names the file and the line to fill in.
    void anEmptyConnectionValueIsNamed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("missing");
        const QString server = u"1. satırı boş: sunucu IP veya ismi"_s;
        const QString database = u"2. satırı boş: veri tabanı ismi"_s;
        QTest::newRow("empty file") << QStringList() << server;
        QTest::newRow("empty server")
            << QStringList{QString(), u"DoraxDB"_s, u"sa"_s, u"x"_s} << server;
        QTest::newRow("SQLite, no database line") << QStringList{u"SQLITE"_s} << database;
        QTest::newRow("SQLite, empty database")
            << QStringList{u"sqlite"_s, QString(), QString(), QString()} << database;
        QTest::newRow("SQL Server, empty database")
            << QStringList{u"SUNUCU"_s, QString(), u"sa"_s, u"x"_s} << database;
    }
    void anEmptyConnectionValueIsNamed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, missing);
        TestInstall install;
        install.writeConnection(lines);
        const QString workingFolder = QDir::currentPath();
        // The guard restores the working folder even when a QVERIFY returns early, so later tests
        // do not run inside the deleted install root.
        const auto back = qScopeGuard([&workingFolder] { QDir::setCurrent(workingFolder); });
        // Working inside the install root lets the entry-list comparison catch any file start-up
        // creates relative to the current folder.
        QVERIFY(QDir::setCurrent(install.root()));
        const QStringList before = QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        ScriptedPrompter prompter;
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        // Form_Load still returns true here; the failure shows only as the box, the closed
        // database and the "*" mark.
        QVERIFY(window.Form_Load());

        QCOMPARE(prompter.shown().size(), 1);
        const auto box = prompter.shown().first();
        QVERIFY(box.isFailureBox());
        QCOMPARE(box.failureNumber(), FailureCode::BadConnectionValue);
        // The text is the connection file's native path, " dosyasının ", the missing part and a
        // fixed ending; an empty file reads "<path> dosyasının 1. satırı boş: sunucu IP veya ismi
        // yazılmamış.".
        QCOMPARE(box.text, QDir::toNativeSeparators(install.paths().connectionFile()) +
                               u" dosyasının "_s + missing +
                               u" yazılmamış.\r\nDosyayı düzeltip programı yeniden başlatınız."_s);
        QVERIFY(!db.isOpen());
        QCOMPARE(window.YuklemeIsareti(), u"*"_s);
        QCOMPARE(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    }

    // A settings line of megabytes ends up in the failure box cut to a readable length.
    void aHugeSettingsLineIsCutInTheBox()
    {
        TestInstall install;
        // A database path of ten million 'a' characters under a folder named "yok" makes the
        // SQLITE start-up fail on a missing file with a huge text.
        const QString path = install.root() + u"/yok/"_s + QString(10 * 1024 * 1024, u'a');
        install.writeConnection(QStringList{u"SQLITE"_s, path, QString(), QString()});
        ScriptedPrompter prompter;
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        QVERIFY(window.Form_Load());

        QCOMPARE(prompter.shown().size(), 1);
        const auto box = prompter.shown().first();
        QVERIFY(box.isFailureBox());
        // The box text is cut to exactly Prompter::kMaxTextCharacters, keeps its opening message
        // and path, and ends in the last kept 'a' followed by an ellipsis.
        QCOMPARE(box.text.size(), Prompter::kMaxTextCharacters);
        QVERIFY(box.text.startsWith(u"Veri tabanı dosyası bulunamadı: "_s +
                                    QDir::toNativeSeparators(install.root() + u"/yok/aaa"_s)));
        QVERIFY(box.text.endsWith(u"a…"_s));
        QVERIFY(!db.isOpen());
    }

    // A real connection attempt to a loopback port nobody listens on.
    void unreachableServerShowsOneBoxAndOpensEmpty()
    {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // The probe takes a free loopback port and closes when this block ends, so the port is
            // no longer listened on when the connection is tried.
            closedPort = probe.serverPort();
        }
        TestInstall install;
        // The server is written as "address,port"; the password text is checked below not to
        // appear in the box.
        install.writeConnection(QStringList{u"127.0.0.1,"_s + QString::number(closedPort),
                                            u"DoraxDB"_s, u"sa"_s, u"gizli-şifre"_s});
        ScriptedPrompter prompter;
        Database db;
        RecordingShell shell;
        FrmAnamenu window(db, prompter, shell, install.paths());
        // The login timeout is set before Form_Load, which makes the connection attempt.
        window.setLoginTimeout(3);
        QVERIFY(window.Form_Load());

        QCOMPARE(prompter.shown().size(), 1);
        const auto &box = prompter.shown().first();
        QVERIFY2(box.text.contains(u"Unable to connect"_s), qPrintable(box.text));
        QVERIFY(!box.text.contains(u"["_s)); // the driver's prefixes are not the message
        QVERIFY(!box.text.contains(u"gizli"_s));
        QVERIFY(box.isFailureBox());
        QVERIFY(box.failureNumber() != 0);

        // After the failed connection, both combo boxes and the list model stay empty: no items,
        // rows or columns.
        QCOMPARE(window.findChild<QComboBox *>(u"CmbCalismaYili"_s)->count(), 0);
        QCOMPARE(window.findChild<QComboBox *>(u"CmbSiralama2"_s)->count(), 0);
        QCOMPARE(window.listPanel()->model()->rowCount(), 0);
        QCOMPARE(window.listPanel()->model()->columnCount(), 0);
        QCOMPARE(window.YuklemeIsareti(), u"*"_s);
        QVERIFY(!db.isOpen());
    }

    void fileNumberText_data()
    {
        // The text is the year, "/", then the number left-padded with '0' to six characters.
        // Longer numbers are not cut, spaces are padded rather than trimmed (" 7" gives "0000 7"),
        // and an empty year takes the clock's year, tried on year boundaries and a leap day.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        const QDate midYear(2025, 6, 18);
        QTest::newRow("padded") << midYear << u"2010"_s << u"45"_s << u"2010/000045"_s;
        QTest::newRow("empty number") << midYear << u"2010"_s << QString() << u"2010/000000"_s;
        QTest::newRow("six kept") << midYear << u"2010"_s << u"123456"_s << u"2010/123456"_s;
        QTest::newRow("seven not cut") << midYear << u"2010"_s << u"1234567"_s << u"2010/1234567"_s;
        QTest::newRow("not trimmed") << midYear << u"2010"_s << u" 7"_s << u"2010/0000 7"_s;
        QTest::newRow("empty year is this year")
            << midYear << QString() << u"7"_s << u"2025/000007"_s;
        QTest::newRow("empty year on 1 January")
            << QDate(2026, 1, 1) << QString() << u"7"_s << u"2026/000007"_s;
        QTest::newRow("empty year on 29 February")
            << QDate(2024, 2, 29) << QString() << u"7"_s << u"2024/000007"_s;
        QTest::newRow("empty year on 31 December")
            << QDate(2025, 12, 31) << QString() << u"7"_s << u"2025/000007"_s;
    }
    void fileNumberText()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QFETCH(QString, number);
        QFETCH(QString, text);
        // The FixedClock lives across the call and supplies the date that an empty year falls back
        // to.
        const FixedClock clock(today);
        QCOMPARE(DosyaNo_bicimle(year, number), text);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
