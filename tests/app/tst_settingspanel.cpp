#include "app/folderlist.h"
#include "app/settingspanel.h"
#include "platform/drives.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Panel
{
    TestInstall install;
    ScriptedPrompter prompter;
    SettingsPanel panel{install.paths(), prompter};

    FolderList *dir() const { return panel.findChild<FolderList *>(u"Dir1"_s); }
    QString shown() const
    {
        return panel.findChild<QPlainTextEdit *>(u"txtDokumanYer"_s)->toPlainText();
    }
    QByteArray stored() const { return install.bytes(install.paths().archiveLocationFile()); }
    void create(const QString &name)
    {
        panel.findChild<QLineEdit *>(u"txtArsivPathIsmi"_s)->setText(name);
        QTest::mouseClick(panel.findChild<QPushButton *>(u"CmdArsivPathOlustur"_s), Qt::LeftButton);
    }
    QString native(const QString &path) const { return QDir::toNativeSeparators(path); }
};

} // namespace

class TestSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    void showingThePanelOpensTheStoredFolder()
    {
        Panel p;
        p.install.writeArchiveLocation(p.install.archiveRoot());
        p.panel.showLocation();
        QCOMPARE(p.shown(), p.install.archiveRoot());
        QCOMPARE(p.dir()->path(), p.native(p.install.archiveRoot()));

        // A location that is no folder is shown as stored; the folder list opens the root.
        p.install.writeArchiveLocation(u"C:"_s);
        p.panel.showLocation();
        QCOMPARE(p.shown(), u"C:"_s);
        QCOMPARE(p.dir()->path(), systemDriveRoot());
    }

    void creatingUnderAFolder()
    {
        Panel p;
        const QString data = p.install.root() + u"/DATA"_s;
        QVERIFY(QDir().mkpath(data));
        QVERIFY(p.dir()->setPath(data));
        p.prompter.answerNext(Button::Yes);
        p.create(u"Arsiv"_s);

        const auto ask = p.prompter.messages().first();
        QCOMPARE(ask.text, u"Arsiv isimli klasör oluşturmak istediğinizden eminmisiniz!!!"_s);
        QCOMPARE(ask.title, u"ARŞİV KLASÖR OLUŞTURMA"_s);
        QCOMPARE(ask.icon, Icon::Critical);
        QCOMPARE(ask.buttons, Buttons(Button::Yes | Button::No));
        QCOMPARE(ask.defaultButton, Button::No);

        const QString created = p.native(data + u"/Arsiv"_s);
        QVERIFY(QFileInfo(created).isDir());
        QCOMPARE(p.dir()->path(), created);
        QCOMPARE(p.shown(), created);
        QCOMPARE(p.stored(), (created + u"\r\n"_s).toLocal8Bit());

        // The same name again goes one level deeper.
        p.prompter.answerNext(Button::Yes);
        p.create(u"Arsiv"_s);
        QVERIFY(QFileInfo(created + u"/Arsiv"_s).isDir());
        QCOMPARE(p.stored(), (p.native(created + u"/Arsiv"_s) + u"\r\n"_s).toLocal8Bit());
    }

    void anEmptyNameStoresTheOpenFolder()
    {
        Panel p;
        const QString data = p.install.root() + u"/DATA"_s;
        QVERIFY(QDir().mkpath(data));
        QVERIFY(p.dir()->setPath(data + u'/'));
        p.create(QString());
        QVERIFY(p.prompter.shown().isEmpty());
        QCOMPARE(p.stored(), (p.native(data) + u"\r\n"_s).toLocal8Bit());
    }

    // The root is stored without its separator where that still names it: "C:" on Windows; on
    // POSIX dropping it would leave nothing, so "/" stays.
    void theRootCase()
    {
        Panel p;
        QVERIFY(p.dir()->setPath(systemDriveRoot()));
        p.create(QString());
#ifdef Q_OS_WIN
        QCOMPARE(p.stored(), QByteArray("C:\r\n"));
#else
        QCOMPARE(p.stored(), QByteArray("/\r\n"));
#endif
    }

    void answerNoStoresWhatIsShown()
    {
        Panel p;
        p.install.writeArchiveLocation(p.install.archiveRoot() + u'/');
        p.panel.showLocation();
        p.prompter.answerNext(Button::No);
        p.create(u"Yeni"_s);
        QVERIFY(!QFileInfo::exists(p.install.archiveRoot() + u"/Yeni"_s));
        QCOMPARE(p.stored(), (p.install.archiveRoot() + u"\r\n"_s).toLocal8Bit());
    }

    void aFolderThatCannotBeCreatedIsNotStored()
    {
        Panel p;
        p.install.writeArchiveLocation(p.install.archiveRoot());
        p.panel.showLocation();
        p.prompter.answerNext(Button::Yes);
        p.create(u"yok/alt"_s); // its parent is missing
        QCOMPARE(p.prompter.messages().size(), 2);
        QCOMPARE(p.prompter.messages().last().title, u"76"_s);
        QCOMPARE(p.stored(), (p.install.archiveRoot() + u"\r\n"_s).toLocal8Bit());
    }

    void linesOfTheLocationFileAreJoined()
    {
        TestInstall install;
        QVERIFY(writeSettingsLines(install.paths().archiveLocationFile(), {u"C:\\A"_s, u"B"_s}));
        QCOMPARE(ArsivYeri_oku(install.paths()), u"C:\\AB"_s);
        QFile::remove(install.paths().archiveLocationFile());
        QCOMPARE(ArsivYeri_oku(install.paths()), QString());
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
