#include "app/settingspanel.h"
#include "platform/drives.h"
#include "platform/folderlist.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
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

    // The file system's root takes no PDFs: the clerk is asked for a folder and nothing is stored.
    // On Windows a drive root is stored without its separator, as "C:".
    void theRootIsNeverStored_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name at the root") << systemDriveRoot() << QString();
#ifndef Q_OS_WIN
        // Right under the root, ".." is the root again.
        const QString top = u'/' + QDir::tempPath().section(u'/', 1, 1);
        QTest::newRow("a name leading back to the root") << top << u".."_s;
#endif
    }
    void theRootIsNeverStored()
    {
        QFETCH(QString, start);
        QFETCH(QString, name);
        Panel p;
        p.install.writeArchiveLocation(u"C:"_s); // as the first run leaves it
        p.panel.showLocation();
        QVERIFY(QFile::remove(p.install.paths().archiveLocationFile()));
        QVERIFY(p.dir()->setPath(start));
        if (!name.isEmpty())
            p.prompter.answerNext(Button::Yes);
        p.create(name);
#ifdef Q_OS_WIN
        QCOMPARE(p.stored(), QByteArray("C:\r\n"));
        QVERIFY(p.prompter.messages().isEmpty());
#else
        // Neither "/" nor anything else was written, and the box still shows the stored value.
        QVERIFY(!QFile::exists(p.install.paths().archiveLocationFile()));
        QCOMPARE(p.shown(), u"C:"_s);
        QCOMPARE(p.prompter.messages().size(), name.isEmpty() ? 1 : 2);
        const auto box = p.prompter.messages().last();
        QCOMPARE(box.text, u"Arşivlenecek yer olarak listeden bir klasör seçiniz ya da "
                           u"oluşturulacak klasörün ismini yazınız !!!!"_s);
        QCOMPARE(box.title, u"ARŞİV KLASÖR OLUŞTURMA"_s);
        QCOMPARE(box.icon, Icon::Information);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
#endif
    }

    // "No" stores again what the box shows, unless that names no usable folder; then nothing is
    // stored and nothing more is said.
    void answerNoStoresWhatIsShown_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a folder, with its separator") << u"ARCHIVE/"_s << true;
        QTest::newRow("a folder that is gone") << u"ARCHIVE/Silindi"_s << false;
        QTest::newRow("relative, though the folder is there") << u"Arsiv Kökü"_s << false;
#ifndef Q_OS_WIN
        QTest::newRow("the first run's C:") << u"C:"_s << false;
        QTest::newRow("the root") << u"/"_s << false;
#endif
    }
    void answerNoStoresWhatIsShown()
    {
        QFETCH(QString, location);
        QFETCH(bool, stored);
        Panel p;
        const QString workingFolder = QDir::currentPath();
        const auto back = qScopeGuard([&workingFolder] { QDir::setCurrent(workingFolder); });
        QVERIFY(QDir::setCurrent(p.install.root()));
        location.replace(u"ARCHIVE"_s, p.install.archiveRoot());
        p.install.writeArchiveLocation(location);
        p.panel.showLocation();
        QCOMPARE(p.shown(), location);
        // Gone, so that any store shows.
        QVERIFY(QFile::remove(p.install.paths().archiveLocationFile()));

        p.prompter.answerNext(Button::No);
        p.create(u"Yeni"_s);
        QVERIFY(!QFileInfo::exists(p.install.archiveRoot() + u"/Yeni"_s));
        QCOMPARE(p.prompter.messages().size(), 1);
        if (stored)
            QCOMPARE(p.stored(), (p.install.archiveRoot() + u"\r\n"_s).toLocal8Bit());
        else
            QVERIFY(!QFile::exists(p.install.paths().archiveLocationFile()));
    }

    // A folder that could not be created is neither shown nor stored.
    void aFolderThatCannotBeCreatedIsNotStored()
    {
        Panel p;
        p.install.writeArchiveLocation(p.install.archiveRoot());
        p.panel.showLocation();
        p.prompter.answerNext(Button::Yes);
        p.create(u"yok/alt"_s); // its parent is missing
        QCOMPARE(p.prompter.messages().size(), 2);
        QCOMPARE(p.prompter.messages().last().title, u"76"_s);
        QCOMPARE(p.shown(), p.install.archiveRoot());
        QCOMPARE(p.stored(), (p.install.archiveRoot() + u"\r\n"_s).toLocal8Bit());
    }

    // The stored folder is shown in view, also when the folders before it fill the list and are
    // read only after the panel is shown.
    void theStoredFolderIsScrolledIntoView()
    {
        Panel p;
        const QString parent = p.install.root() + u"/Paylaşım"_s;
        for (int i = 0; i < 80; ++i)
            QVERIFY(QDir().mkpath(parent + u"/a"_s + QString::number(i).rightJustified(2, u'0')));
        const QString stored = parent + u"/zz Arşiv"_s;
        QVERIFY(QDir().mkpath(stored));
        p.install.writeArchiveLocation(stored);
        p.panel.resize(600, 300);
        p.panel.show();
        p.panel.showLocation();
        FolderList *list = p.dir();
        const auto *model = qobject_cast<const QFileSystemModel *>(list->model());
        // Folders are read in the background, slowly on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(parent)) == 81, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            list->viewport()->rect().contains(list->visualRect(model->index(stored)).center()),
            60000);
        QCOMPARE(list->currentIndex(), model->index(stored));

        // Once the clerk clicks, keys or turns the wheel in the list, it no longer moves by
        // itself: a row that slid under the pointer would take a click meant for another.
        const auto moved = [&] {
            list->verticalScrollBar()->setValue(0);
            emit const_cast<QFileSystemModel *>(model)->layoutChanged();
            QTest::qWait(50);
            return list->verticalScrollBar()->value() != 0;
        };
        QVERIFY(moved()); // still following
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!moved());
    }

    // Another workstation removes the folder the clerk chose: the list does not slip onto the
    // folder beside it.
    void aRemovedFolderIsNotReplacedByItsNeighbour()
    {
        Panel p;
        const QString parent = p.install.root() + u"/Müşteriler"_s;
        for (const QString &name : {u"A"_s, u"B"_s, u"C"_s})
            QVERIFY(QDir().mkpath(parent + u'/' + name));
        p.panel.show();
        FolderList *list = p.dir();
        QVERIFY(list->setPath(parent + u"/B"_s));
        const auto *model = qobject_cast<const QFileSystemModel *>(list->model());
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(parent)) == 3, 60000);
        QVERIFY(QDir(parent + u"/B"_s).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(parent)) == 2, 60000);
        QCOMPARE(list->path(), p.native(parent + u"/B"_s));
    }

    // The inbox's settling time sits beside its folder, in the same file: either is kept when
    // the other changes, and the clerk types the time as seconds.
    void theInboxSettlingTimeIsKeptBesideItsFolder()
    {
        Panel p;
        const QString inbox = p.install.root() + u"/Gelen"_s;
        QVERIFY(QDir().mkpath(inbox));
        p.panel.show();
        p.panel.showLocation();
        auto *wait = p.panel.findChild<QSpinBox *>(u"TxtGelenBekleme"_s);
        QCOMPARE(wait->value(), 10);

        p.prompter.chooseFolderNext(inbox);
        QTest::mouseClick(p.panel.findChild<QPushButton *>(u"CmdGelenKlasorSec"_s), Qt::LeftButton);
        wait->setFocus();
        wait->selectAll();
        QTest::keyClicks(wait, u"45"_s);
        QTest::keyClick(wait, Qt::Key_Return);
        QCOMPARE(inboxSettleSeconds(p.install.paths(), 10), 45);
        QCOMPARE(inboxFolder(p.install.paths()), QDir::toNativeSeparators(inbox));
        QCOMPARE(p.install.bytes(p.install.paths().inboxLocationFile()),
                 QDir::toNativeSeparators(inbox).toLocal8Bit() + "\r\n45\r\n");

        // A folder chosen again keeps the time; the time shows again when the panel does.
        p.prompter.chooseFolderNext(inbox);
        QTest::mouseClick(p.panel.findChild<QPushButton *>(u"CmdGelenKlasorSec"_s), Qt::LeftButton);
        QCOMPARE(inboxSettleSeconds(p.install.paths(), 10), 45);
        wait->setValue(0);
        p.panel.showLocation();
        QCOMPARE(wait->value(), 45);
        QVERIFY(p.prompter.messages().isEmpty());
    }

    // The drive list shows the volume of the folder opened, also one it did not hold: a volume
    // mounted since it was filled, or one that a container's or chroot's mount table leaves out.
    void theDriveListShowsTheOpenFoldersVolume_data()
    {
        QTest::addColumn<QString>("folder"); // ROOT: the install's temporary root
        QTest::addColumn<bool>("listed");
        QTest::newRow("a folder") << u"ROOT/DATA"_s << true;
        QTest::newRow("a folder on a volume not listed") << u"ROOT/DATA"_s << false;
        QTest::newRow("the root") << systemDriveRoot() << true;
        QTest::newRow("the root, not listed") << systemDriveRoot() << false;
    }
    void theDriveListShowsTheOpenFoldersVolume()
    {
        QFETCH(QString, folder);
        QFETCH(bool, listed);
        Panel p;
        folder.replace(u"ROOT"_s, p.install.root());
        QVERIFY(QDir().mkpath(folder));
        const QString volume = volumeOf(folder);
        QVERIFY(!volume.isEmpty());
        QVERIFY(QFileInfo(folder).canonicalFilePath().startsWith(
            QFileInfo(volume).canonicalFilePath()));
        QVERIFY(availableDrives().contains(volume));

        auto *drives = p.panel.findChild<QComboBox *>(u"Drive1"_s);
        if (!listed)
            drives->removeItem(drives->findText(volume));
        QVERIFY(p.dir()->setPath(folder));
        QCOMPARE(drives->currentText(), volume);
        QStringList shown;
        for (int i = 0; i < drives->count(); ++i)
            shown.append(drives->itemText(i));
        QCOMPARE(shown.count(volume), 1);
        QStringList sorted = shown;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, sorted);

        // Choosing it opens the volume's root.
        emit drives->activated(drives->currentIndex());
        QCOMPARE(p.dir()->path(), volume);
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
