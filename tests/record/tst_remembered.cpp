// What the record page remembers on a workstation between pages and runs: its place on the
// screen and the folder of the file dialog. The program runs on two screens side by side.

#include "platform/qtprompter.h"
#include "platform/usersettings.h"
#include "testscreen.h"
#include "recordfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kScreenWidth = 2400;
constexpr int kScreenHeight = 1600;

// A page on declaration 1 as the main window opens it: handed over through its pair and owned
// by it, answering through `prompter`.
std::unique_ptr<FrmMenuGuncelleme> openPage(RecordFixture &f, Prompter &prompter)
{
    f.main().handOff().set(u"ID"_s, u"1"_s);
    auto page = std::make_unique<FrmMenuGuncelleme>(f.main().handOff(), f.db, prompter, f.shell,
                                                    f.install.paths(), &f.main());
    page->show();
    page->Form_Load();
    return page;
}

void addDeclaration(RecordFixture &f)
{
    f.customs.addDeclaration(1, 2010, 45, sqlDate({2010, 3, 15}));
}

// Whether the whole of `rect` lies on one screen.
bool onOneScreen(const QRect &rect)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(rect))
            return true;
    }
    return false;
}

// What the file dialog showed while it was open.
struct SeenDialog
{
    QStringList filters;
    QString folder;
    QStringList listed;
};

// Runs `action`; the file dialog it opens is read once its folder is listed, and answered with
// `choice`, a file name in its folder.
SeenDialog whileDialogShown(const std::function<void()> &action, const QString &choice)
{
    SeenDialog seen;
    QTimer poll;
    int rounds = 0;
    int lastRows = 0;
    int stableRounds = 0;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Any other box, and whatever the answer opened (a warning), is closed: a fault then
        // fails the test instead of hanging it.
        if (answered || !dialog) {
            modal->close();
            return;
        }
        const auto *view = dialog->findChild<QListView *>(u"listView"_s);
        const QModelIndex root = view->rootIndex();
        // The folder is read in the background: its list is read once it has stopped growing.
        const int rows = view->model()->rowCount(root);
        stableRounds = rows > 0 && rows == lastRows ? stableRounds + 1 : 0;
        lastRows = rows;
        if (stableRounds < 10 && ++rounds < 500)
            return;
        answered = true;
        seen.filters = dialog->nameFilters();
        seen.folder = dialog->directory().absolutePath();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            seen.listed.append(view->model()->index(row, 0, root).data().toString());
        seen.listed.sort();
        // Typed into the name box, as the box has the focus, and accepted once this poll is
        // over, so that a warning the dialog opens is closed by the next one.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(choice);
        QMetaObject::invokeMethod(
            dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); }, Qt::QueuedConnection);
    });
    poll.start(10);
    action();
    return seen;
}

} // namespace

class TestRemembered : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        userSettings()->clear();
    }

    // A new page opens where the last one was closed; where that place no longer fits on a
    // screen, the page moves onto the screen it shares most with, no further than needed.
    void pageOpensWhereTheLastOneClosed_data()
    {
        QTest::addColumn<QPoint>("closedAt");
        QTest::addColumn<QPoint>("opensAt"); // negative: where its right or bottom edge ends
        QTest::newRow("first screen") << QPoint(40, 30) << QPoint(40, 30);
        QTest::newRow("second screen")
            << QPoint(kScreenWidth + 100, 60) << QPoint(kScreenWidth + 100, 60);
        QTest::newRow("over the right edge")
            << QPoint(2 * kScreenWidth - 300, 100) << QPoint(-2 * kScreenWidth, 100);
        QTest::newRow("more on the second screen")
            << QPoint(kScreenWidth - 200, 100) << QPoint(kScreenWidth, 100);
        QTest::newRow("above the screens") << QPoint(100, -500) << QPoint(100, 0);
        QTest::newRow("no screen there any more")
            << QPoint(3 * kScreenWidth, 2 * kScreenHeight) << QPoint(-kScreenWidth, -kScreenHeight);
    }
    void pageOpensWhereTheLastOneClosed()
    {
        QFETCH(QPoint, closedAt);
        QFETCH(QPoint, opensAt);
        RecordFixture f;
        QVERIFY(f.ok());
        addDeclaration(f);
        auto first = openPage(f, f.prompter);
        first->move(closedAt);
        QTRY_COMPARE(first->pos(), closedAt);
        first->close();

        const auto second = openPage(f, f.prompter);
        const QRect place = second->frameGeometry();
        QVERIFY(onOneScreen(place));
        QCOMPARE(opensAt.x() < 0 ? place.right() + 1 : place.left(), qAbs(opensAt.x()));
        QCOMPARE(opensAt.y() < 0 ? place.bottom() + 1 : place.top(), qAbs(opensAt.y()));
    }

    // A maximized page leaves the place of the last page shown at its own size.
    void maximizedPageKeepsTheLastPlace()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addDeclaration(f);
        auto first = openPage(f, f.prompter);
        first->move(60, 50);
        QTRY_COMPARE(first->pos(), QPoint(60, 50));
        first->close();
        auto second = openPage(f, f.prompter);
        // A window system puts a maximized window at the screen's corner; here it is put there
        // first.
        second->move(0, 0);
        QTRY_COMPARE(second->pos(), QPoint(0, 0));
        second->showMaximized();
        QTRY_VERIFY(second->isMaximized());
        second->close();

        const auto third = openPage(f, f.prompter);
        QCOMPARE(third->pos(), QPoint(60, 50));
    }

    // Within a page the dialog comes back to the file chosen last; a later page, in this run or
    // the next, starts in that file's folder, where the folder is still there.
    void fileDialogStartsInTheLastFolder_data()
    {
        QTest::addColumn<bool>("folderRemoved");
        QTest::newRow("folder there") << false;
        QTest::newRow("folder removed") << true;
    }
    void fileDialogStartsInTheLastFolder()
    {
        QFETCH(bool, folderRemoved);
        RecordFixture f;
        QVERIFY(f.ok());
        addDeclaration(f);
        const QString folder = f.inbox() + u"/Tarayıcı 2"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = folder + u"/tarama.pdf"_s;
        RecordFixture::write(chosen, "%PDF-1.4");

        ScriptedPrompter first;
        auto page = openPage(f, first);
        first.chooseNext(chosen);
        page->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
        first.cancelNext();
        page->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
        QCOMPARE(first.shown().at(0).defaultText, QString());
        QCOMPARE(first.shown().at(1).defaultText, QDir::toNativeSeparators(chosen));
        page->close();
        page.reset();
        if (folderRemoved)
            QVERIFY(QDir(folder).removeRecursively());

        ScriptedPrompter next;
        page = openPage(f, next);
        next.cancelNext();
        page->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
        QCOMPARE(next.shown().size(), 1);
        QCOMPARE(next.shown().first().kind, ScriptedPrompter::Kind::OpenFile);
        QCOMPARE(next.shown().first().filter, u"All Files (*.PDF)"_s);
        QCOMPARE(next.shown().first().defaultText,
                 folderRemoved ? QString() : QDir::toNativeSeparators(folder));
    }

    // The very first choice, with no folder remembered, starts where the scans come in.
    void theFirstFileDialogStartsInTheInbox()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addDeclaration(f);
        QVERIFY(writeInboxFolder(f.install.paths(), f.inbox()));
        ScriptedPrompter prompter;
        auto page = openPage(f, prompter);
        prompter.cancelNext();
        page->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().defaultText, QDir::toNativeSeparators(f.inbox()));
    }

    // The real dialog opens in the folder of the file chosen on an earlier page, shows the
    // filter once, and lists the PDFs whatever the case of their extension, nothing else.
    void realFileDialog()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addDeclaration(f);
        const QString folder = f.inbox() + u"/Tarayıcı"_s;
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : {u"küçük.pdf"_s, u"BÜYÜK.PDF"_s, u"Karışık.Pdf"_s,
                                    u"notlar.txt"_s, u"tarama.pdf.bak"_s})
            RecordFixture::write(folder + u'/' + name, "%PDF-1.4");
        {
            auto earlier = openPage(f, f.prompter);
            f.prompter.chooseNext(folder + u"/küçük.pdf"_s);
            earlier->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click();
        }

        QtPrompter prompter;
        const auto page = openPage(f, prompter);
        const SeenDialog seen = whileDialogShown(
            [&] { page->findChild<QPushButton *>(u"CmdDosyaSec"_s)->click(); }, u"BÜYÜK.PDF"_s);
        QCOMPARE(seen.filters, QStringList{u"All Files (*.PDF)"_s});
        QCOMPARE(seen.folder, folder);
        QCOMPARE(seen.listed, (QStringList{u"BÜYÜK.PDF"_s, u"Karışık.Pdf"_s, u"küçük.pdf"_s}));
        QCOMPARE(page->findChild<QPlainTextEdit *>(u"txtDokumanYer"_s)->toPlainText(),
                 QDir::toNativeSeparators(folder + u"/BÜYÜK.PDF"_s));
    }
};

int main(int argc, char *argv[])
{
    // Two screens side by side, each larger than the page.
    useOffscreenScreens({kScreenWidth, kScreenHeight}, 2);
    QApplication app(argc, argv);
    TestRemembered test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remembered.moc"
