/*
 * Tests the file properties window that a declaration page opens: Command2 shows the chosen file
 * and Command4 the stored PDF selected in LstPath. RecordFixture supplies the page, an inbox
 * folder and a scripted prompter. whileShown and onWindow queue a zero-delay timer before
 * clicking, so their callback runs inside the modal window's event loop, reads or drives the
 * window and closes it. Cases cover labels, attribute ticks, size grouping, Escape, sizing from a
 * design size in twips, and the message for a vanished file.
 */
#include "platform/fileops.h"
#include "platform/twips.h"
#include "recordfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What the properties window showed while it was open.
struct SeenWindow
{
    bool shown = false;
    QString caption;
    // Keyed by the object names of the four labels read in whileShown.
    QMap<QString, QString> labels;
    QList<bool> ticks; // chkAttr_0 .. chkAttr_3
};

// Runs `action`, reads the modal window it opens and closes it.
SeenWindow whileShown(const std::function<void()> &action)
{
    SeenWindow seen;
    // The zero-delay timer runs only once events are processed, which for a modal window happens
    // inside the loop `action` starts; if no dialog is active then, nothing is recorded.
    QTimer::singleShot(0, [&seen] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!window)
            return;
        seen.shown = true;
        seen.caption = window->windowTitle();
        for (const QString &name : {u"lblName"_s, u"lblType"_s, u"lblLocation"_s, u"lblSize"_s})
            seen.labels.insert(name, window->findChild<QLabel *>(name)->text());
        for (int index = 0; index < 4; ++index)
            seen.ticks.append(window->findChild<QCheckBox *>(u"chkAttr_"_s + QString::number(index))
                                  ->isChecked());
        window->close();
    });
    action();
    QCoreApplication::processEvents(); // lets the timer go when no window came
    return seen;
}

// Runs `action`, hands the modal window it opens to `inspect`, and closes the window if it is
// still open then. Returns whether a window came.
bool onWindow(const std::function<void()> &action, const std::function<void(QDialog *)> &inspect)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!window)
            return;
        shown = true;
        inspect(window);
        // `inspect` may have closed the window already, as the Escape case does, so it is closed
        // only while still visible.
        if (window->isVisible())
            window->close();
    });
    action();
    QCoreApplication::processEvents();
    return shown;
}

// Read bits for owner, group and others with no write bit, which is what the read-only case sets.
const QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The ticks a file made here shows: Windows gives every new file its archive bit.
QList<bool> onThisSystem(QList<bool> ticks)
{
#ifdef Q_OS_WIN
    // Index 1 is the archive tick; the test rows give ticks as they would be without it.
    ticks[1] = true;
#endif
    return ticks;
}

// Hidden as the system has it: on Windows a bit of the file's own, not a name with a dot.
void hideIfDotNamed([[maybe_unused]] const QString &path)
{
#ifdef Q_OS_WIN
    // Only dot-named files get the hidden attribute, so the dot-named case can expect the hidden
    // tick at index 2 on every system.
    if (QFileInfo(path).fileName().startsWith(u'.')) {
        const std::wstring native = win32Path(path);
        QVERIFY(SetFileAttributesW(native.c_str(),
                                   GetFileAttributesW(native.c_str()) | FILE_ATTRIBUTE_HIDDEN));
    }
#endif
}

// A page on a declaration whose only stored PDF is `stored`.
void openWithStored(RecordFixture &f, const QString &stored)
{
    // The declaration carries `stored` in its Pdfpath field, and f.open(1) then loads the page for
    // it.
    f.customs.addDeclaration(1, 2011, 45, sqlDate({2011, 3, 15}), 1, {{u"Pdfpath"_s, stored}});
    f.open(1);
}

} // namespace

class TestFileProperties : public QObject
{
    Q_OBJECT

private slots:
    // With the Turkish default, sizes group thousands with dots, as in 1.234.567 bytes.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void windowShowsTheFile_data()
    {
        QTest::addColumn<QString>("button"); // Command2: the chosen file; Command4: the stored one
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QList<bool>>("ticks");
        const QList<bool> none{false, false, false, false};
        // 1234567 groups as 1.234.567; the empty file below shows "0 bytes" with no grouping.
        QTest::newRow("grouped size") << u"Command2"_s << u"tarama.pdf"_s << qint64(1234567)
                                      << false << u"1.234.567 bytes"_s << none;
        QTest::newRow("empty file")
            << u"Command4"_s << u"boş.pdf"_s << qint64(0) << false << u"0 bytes"_s << none;
        QTest::newRow("read-only") << u"Command2"_s << u"salt okunur.pdf"_s << qint64(2000) << true
                                   << u"2.000 bytes"_s << QList<bool>{true, false, false, false};
        // The dot-named file expects only the hidden tick at index 2, which hideIfDotNamed
        // supplies on Windows.
        QTest::newRow("dot-named") << u"Command4"_s << u".gizli.pdf"_s << qint64(2000) << false
                                   << u"2.000 bytes"_s << QList<bool>{false, false, true, false};
    }
    void windowShowsTheFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, readOnly);
        QFETCH(QString, sizeText);
        QFETCH(QList<bool>, ticks);
        RecordFixture f;
        QVERIFY(f.ok());
        const QString path = f.inbox() + u'/' + name;
        // The file holds `size` bytes of 'x', so the Size label can be checked against a known
        // count.
        RecordFixture::write(path, QByteArray(size, 'x'));
        hideIfDotNamed(path);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, kReadOnly));
        openWithStored(f, path);
        f.choose(path);
        // Row 0 of LstPath is selected for either button, so Command4 has a stored entry to show.
        f.child<QListWidget>(u"LstPath"_s)->setCurrentRow(0);

        const SeenWindow seen = whileShown([&] { f.click(button); });
        // The window has to open without any message box first.
        QVERIFY(f.prompter.messages().isEmpty());
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, name + u" Properties"_s);
        QCOMPARE(seen.labels.value(u"lblName"_s), name);
        // The location label shows the full path in the system's native separators.
        QCOMPARE(seen.labels.value(u"lblLocation"_s), native(path));
        QCOMPARE(seen.labels.value(u"lblSize"_s), sizeText);
        QVERIFY(!seen.labels.value(u"lblType"_s).isEmpty());
        // onThisSystem adds the archive tick that Windows gives every new file.
        QCOMPARE(seen.ticks, onThisSystem(ticks));
    }

    // The first window shows a hidden, read-only file; the second, for a plain file, must show
    // none of those ticks.
    void secondWindowKeepsNoTicksOfTheFirst()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QString marked = f.scan(u".gizli.pdf"_s);
        hideIfDotNamed(marked);
        QVERIFY(QFile::setPermissions(marked, kReadOnly));
        const QString plain = f.scan(u"tarama.pdf"_s);
        openWithStored(f, plain);

        f.choose(marked);
        const SeenWindow first = whileShown([&] { f.click(u"Command2"_s); });
        QCOMPARE(first.ticks, onThisSystem({true, false, true, false}));
        f.child<QListWidget>(u"LstPath"_s)->setCurrentRow(0);
        const SeenWindow second = whileShown([&] { f.click(u"Command4"_s); });
        QCOMPARE(second.caption, u"tarama.pdf Properties"_s);
        QCOMPARE(second.ticks, onThisSystem({false, false, false, false}));
    }

    void escapeClosesTheWindow()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QString chosen = f.scan(u"tarama.pdf"_s);
        openWithStored(f, chosen);
        f.choose(chosen);
        bool closedByEscape = false;
        QVERIFY(onWindow([&] { f.click(u"Command2"_s); },
                         [&](QDialog *window) {
                             QWidget *focus = window->focusWidget();
                             // Escape goes to the focused child when there is one, as a user's key
                             // press would.
                             QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
                             // Read straight after the key click, since QTest::keyClick delivers
                             // the key events before returning.
                             closedByEscape = !window->isVisible();
                         }));
        QVERIFY(closedByEscape);
    }

    // The window opens at its design size and may grow for a long location, never shrink.
    void windowGrowsFromItsDesignSize()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QString chosen = f.scan(u"tarama.pdf"_s);
        openWithStored(f, chosen);
        f.choose(chosen);
        // The design size comes from twips and the current font, so it scales with the font.
        const QSize design(twips(4830), twips(5460));
        QSize opened, minimum, shrunk;
        int locationWidth = 0, grownLocationWidth = 0;
        QVERIFY(onWindow([&] { f.click(u"Command2"_s); },
                         [&](QDialog *window) {
                             opened = window->size();
                             minimum = window->minimumSize();
                             locationWidth = window->findChild<QLabel *>(u"lblLocation"_s)->width();
                             // Growing the window by 300 by 100 pixels has to widen the location
                             // label.
                             window->resize(design + QSize(300, 100));
                             grownLocationWidth =
                                 window->findChild<QLabel *>(u"lblLocation"_s)->width();
                             // A resize below the design size is held at the minimum size, so the
                             // window stays at design.
                             window->resize(design - QSize(100, 100));
                             shrunk = window->size();
                         }));
        QCOMPARE(opened, design);
        QCOMPARE(minimum, design);
        QVERIFY2(grownLocationWidth > locationWidth,
                 qPrintable(QString::number(grownLocationWidth)));
        QCOMPARE(shrunk, design);
    }

    // The page has a stored PDF, but no file is chosen, so Command2 opens no window and shows no
    // message.
    void nothingChosenDoesNothing()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        openWithStored(f, f.scan(u"tarama.pdf"_s));
        const SeenWindow seen = whileShown([&] { f.click(u"Command2"_s); });
        QVERIFY(!seen.shown);
        QVERIFY(f.prompter.shown().isEmpty());
    }

    void missingFileTellsAndShowsNoWindow()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QString chosen = f.scan(u"tarama.pdf"_s);
        openWithStored(f, chosen);
        f.choose(chosen);
        // Removing the file after choosing it leaves a choice that points at nothing.
        QVERIFY(QFile::remove(chosen));
        // Messages from opening the page are cleared, so only the click's message is counted.
        f.prompter.clear();

        const SeenWindow seen = whileShown([&] { f.click(u"Command2"_s); });
        QVERIFY(!seen.shown);
        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        QCOMPARE(box.text, u"İlgili adresteki dosya bulunamadı !!!!"_s);
        QCOMPARE(box.title, u"TovarmeskArsiv"_s);
        // The message box carries the application's title and no icon.
        QCOMPARE(box.icon, Icon::None);
    }
};

QTEST_MAIN(TestFileProperties)
#include "tst_fileproperties.moc"
