// Which window stays in front of which is the window manager's doing: these tests run on an X
// display of their own with a window manager (support/with-window-manager.sh), where a clerk
// clicks the strip of the main window that still shows beside a page, and read the stacking the
// window manager keeps. Every window the program opens is owned by the window that opened it,
// so that the main window, raised, stays behind its pages, its searches and their boxes.

#include "activewindow.h"
#include "clerkdesk.h"
#include "platform/qtprompter.h"
#include "platform/screenfit.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using clerkdesk::settle;
using Desk = clerkdesk::ClerkDesk;

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QList<WId> windowIds(const QString &xpropLine)
{
    QList<WId> ids;
    static const QRegularExpression hex(u"0x[0-9a-fA-F]+"_s);
    for (const QRegularExpressionMatch &match : hex.globalMatch(xpropLine))
        ids.append(WId(match.captured().toULongLong(nullptr, 16)));
    return ids;
}

// The program's windows from the bottom to the top, as the window manager stacks them.
QList<WId> stacking()
{
    return windowIds(run(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s}));
}

// The window that `window` is transient for; 0 for none.
WId transientFor(const QWidget *window)
{
    const QList<WId> ids = windowIds(run(
        u"xprop"_s, {u"-id"_s, QString::number(window->winId()), u"WM_TRANSIENT_FOR"_s}));
    return ids.isEmpty() ? 0 : ids.constFirst();
}

// Whether `upper` is stacked above `lower`.
bool isAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stacking();
    const qsizetype top = order.indexOf(upper->winId());
    const qsizetype bottom = order.indexOf(lower->winId());
    return top >= 0 && bottom >= 0 && top > bottom;
}

// A point of the main window's frame that no other window of the program covers; a null point
// when the others cover it whole.
QPoint uncoveredPoint(const QWidget *main)
{
    const QRect frame = main->frameGeometry();
    QList<QRect> others;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible())
            others.append(window->frameGeometry());
    }
    for (int y = frame.top() + 4; y < frame.bottom(); y += 8) {
        for (int x = frame.left() + 4; x < frame.right(); x += 8) {
            const QPoint point(x, y);
            if (std::none_of(others.cbegin(), others.cend(),
                             [&point](const QRect &other) { return other.contains(point); }))
                return point;
        }
    }
    return {};
}

// What a clerk does to bring the main window forward: a click on the strip of it that shows,
// and the window manager's own raise of it (a task bar's button does that).
void raiseTheMainWindow(const QWidget *main)
{
    if (const QPoint point = uncoveredPoint(main); !point.isNull()) {
        run(u"xdotool"_s, {u"mousemove"_s, QString::number(point.x()),
                           QString::number(point.y()), u"click"_s, u"1"_s});
        QTest::qWait(300);
    }
    run(u"xdotool"_s, {u"windowraise"_s, QString::number(main->winId())});
    QTest::qWait(300);
}

bool exposed(QWidget *window)
{
    return window && QTest::qWaitForWindowExposed(window) &&
           QTest::qWaitFor([window] { return stacking().contains(window->winId()); });
}

} // namespace

class TestStacking : public QObject
{
    Q_OBJECT

    const FixedClock m_clock{QDate(2025, 6, 18)};

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs an X display with a window manager: run through with-window-manager.sh");
        QVERIFY2(!stacking().isEmpty() || !run(u"xprop"_s, {u"-root"_s}).isEmpty(),
                 "xprop cannot read the display");
    }
    void init() { settle(); }

    void windowsStayInFrontOfTheirOwner_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &window : {u"record page"_s, u"search results"_s, u"picker"_s,
                                      u"scan inbox"_s, u"archive check"_s, u"mail window"_s})
            QTest::newRow(qPrintable(window)) << window;
    }
    // Each window lies on the screen, transient for the one that opened it, and the main window,
    // clicked where it shows or raised, stays behind it.
    void windowsStayInFrontOfTheirOwner()
    {
        QFETCH(QString, window);
        Desk desk;
        QVERIFY(exposed(desk.window.get()));
        QPointer<QWidget> shown = desk.open(window);
        QVERIFY(exposed(shown));
        const QWidget *owner = shown->parentWidget()->window();
        QCOMPARE(transientFor(shown), owner->winId());
        // Framed by the window manager, it lies whole on the screen, its title bar too, as the
        // main window does.
        const QRect screen = shown->screen()->availableGeometry();
        QVERIFY(screen.contains(desk.window->frameGeometry()));
        QTRY_VERIFY2(shown->frameGeometry() != shown->geometry() &&
                         screen.contains(shown->frameGeometry()),
                     qPrintable(window));

        raiseTheMainWindow(desk.window.get());
        QVERIFY2(isAbove(shown, desk.window.get()), qPrintable(window));
        if (owner != desk.window.get())
            QVERIFY(isAbove(shown, owner));
    }

    // A window grown just after it was shown, before the window manager framed it, is moved so
    // that its frame, title bar included, lies on the screen.
    void aWindowGrownAsItShowsKeepsItsTitleBarOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        window.setWindowTitle(u"Arşiv Kontrolü"_s);
        window.resize(600, screen.height() - 100);
        window.move(screen.left() + 100, screen.top() + 10);
        window.show();
        window.resize(900, window.height());
        keepOnScreen(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.frameGeometry() != window.geometry());
        QTest::qWait(200);
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(u"%1,%2"_s.arg(window.frameGeometry().x()).arg(window.frameGeometry().y())));
    }

    void boxesStayInFrontOfTheirWindow_data()
    {
        QTest::addColumn<bool>("fileDialog");
        QTest::newRow("message box") << false;
        QTest::newRow("file dialog") << true;
    }
    // A box shown while a page is at work belongs to the page: the main window, raised, stays
    // behind both.
    void boxesStayInFrontOfTheirWindow()
    {
        QFETCH(bool, fileDialog);
        Desk desk;
        QVERIFY(exposed(desk.window.get()));
        QPointer<QWidget> page = desk.open(u"record page"_s);
        QVERIFY(exposed(page));
        QVERIFY(becameActive(page));

        QtPrompter prompter;
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *box = nullptr;
            const bool shown = QTest::qWaitFor([&box] {
                box = QApplication::activeModalWidget();
                return box != nullptr;
            });
            QVERIFY(shown);
            const auto close = qScopeGuard([&box] {
                if (auto *dialog = qobject_cast<QDialog *>(box))
                    dialog->reject();
            });
            QVERIFY(exposed(box));
            QCOMPARE(transientFor(box), page->winId());
            raiseTheMainWindow(desk.window.get());
            QVERIFY(isAbove(box, desk.window.get()));
            QVERIFY(isAbove(page, desk.window.get()));
            checked = true;
        });
        if (fileDialog)
            prompter.openFile(u"Dosya Seç"_s, u"Pdf (*.pdf)"_s, desk.install.root());
        else
            prompter.message(u"Kayıt silinsin mi ?"_s, u"Silme Bölümü"_s, Icon::Question,
                             Button::Yes | Button::No, Button::No);
        QVERIFY(checked);
    }
};

QTEST_MAIN(TestStacking)
#include "tst_stacking.moc"
