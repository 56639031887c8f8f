// A clerk's day on the screen the office has: 1366×768 under a task bar. Every window opens
// inside the free part of the screen with each of its controls in reach, the preview never keeps
// the program busy, and several record pages stay apart.

#include "activewindow.h"
#include "clerkdesk.h"
#include "record/pdfpages.h"
#include "record/pdfpreview.h"
#include "testscreen.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString describe(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QStatusBar *>(widget) || qobject_cast<const QMenuBar *>(widget);
}

// The controls of `window` a clerk cannot reach: lying outside it or cut off by the frame or
// panel that holds them, or squeezed below the height they need.
QStringList outOfReach(const QWidget *window)
{
    QStringList cut;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (control->window() != window || !isControl(control) || !control->isVisibleTo(window))
            continue;
        // A spin box's or a combo box's own line edit goes with its box, which is checked.
        if (qobject_cast<const QAbstractSpinBox *>(control->parentWidget()) ||
            qobject_cast<const QComboBox *>(control->parentWidget()))
            continue;
        const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
        QRect shown = rect & window->rect();
        for (const QWidget *holder = control->parentWidget(); holder != window;
             holder = holder->parentWidget())
            shown &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
        const bool squeezed = !qobject_cast<const QAbstractScrollArea *>(control) &&
                              control->height() < control->minimumSizeHint().height();
        if (rect.isEmpty() || shown != rect || squeezed)
            cut.append(QString::fromLatin1(control->metaObject()->className()) + u' ' +
                       control->objectName() + u" at "_s + describe(rect) + u", shown "_s +
                       describe(shown));
    }
    return cut;
}

// A one-page PDF of the given size in points.
bool writePage(const QString &path, const QSizeF &points)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.drawText(36, 36, u"GÜMRÜK BEYANNAMESİ"_s);
    return painter.end();
}

// Counts the relayouts asked for anywhere in the program.
class RelayoutCounter : public QObject
{
public:
    RelayoutCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

using clerkdesk::kPreviewKey;
using clerkdesk::settle;
using Desk = clerkdesk::ClerkDesk;

} // namespace

class TestClerkScreen : public QObject
{
    Q_OBJECT

    const FixedClock m_clock{QDate(2025, 6, 18)};

private slots:
    void init() { settle(); }

    void everyWindowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &window :
             {u"main window, list"_s, u"main window, search"_s, u"main window, settings"_s,
              u"main window, about"_s, u"record page"_s, u"record page with its preview"_s,
              u"mail window"_s, u"picker"_s, u"search results"_s, u"export panel"_s, u"scan inbox"_s,
              u"archive check"_s})
            QTest::newRow(qPrintable(window)) << window;
    }
    // Each window lies inside the free part of the screen, title bar and borders included, and
    // shows each of its controls whole: none is out of reach below the task bar.
    void everyWindowFitsTheScreen()
    {
        QFETCH(QString, window);
        Desk desk;
        QPointer<QWidget> shown = desk.open(window);
        QVERIFY(shown && shown->isVisible());
        settle();
        QVERIFY2(freeArea().contains(shown->frameGeometry()),
                 qPrintable(describe(shown->frameGeometry())));
        const QStringList cut = outOfReach(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    }

    // With the preview remembered, a page opened on a declaration and its stored PDF selected:
    // the program goes quiet, and the page with its preview is no wider than the screen.
    void thePreviewLeavesTheProgramIdle()
    {
        Desk desk;
        userSettings()->setValue(kPreviewKey, true);
        FrmMenuGuncelleme *page = desk.openFromTheList(11);
        auto *preview = page->findChild<PdfPreview *>();
        QVERIFY(preview && preview->isVisible());
        auto *view = preview->findChild<PdfPages *>(u"previewPages"_s);

        // A page as tall, for this view, as needs the vertical scroll bar only while the bar is
        // not there: fitted to the width, it grows taller as the bar goes.
        const QSize viewport = view->size() - QSize(2, 2) * view->frameWidth();
        const QMargins margins = view->documentMargins();
        const int across = viewport.width() - margins.left() - margins.right();
        const int down = viewport.height() + 10 - margins.top() - margins.bottom() -
                         view->pageSpacing();
        QVERIFY(writePage(desk.stored, QSizeF(400, 400.0 * down / across)));

        page->findChild<QListWidget *>(u"LstPath"_s)->setCurrentRow(0);
        QCOMPARE(preview->pageCount(), 1);
        QTest::qWait(300);
        const RelayoutCounter relayouts;
        QTest::qWait(500);
        QCOMPARE(relayouts.count, 0);
        QVERIFY2(freeArea().contains(page->frameGeometry()),
                 qPrintable(describe(page->frameGeometry())));
    }

    // Each page names its declaration in its caption; a second page opens clear of the first;
    // a declaration whose page is open, asked for again from the list or the search, brings
    // that page to the front.
    void severalPagesOneClerk()
    {
        Desk desk;
        desk.openFromTheResults(11);
        QCOMPARE(desk.pages().size(), 1);
        QPointer<FrmMenuGuncelleme> first = desk.pages().constFirst();
        QCOMPARE(first->windowTitle(), u"Pdf Adresi  Güncelleme Menüsü - 2025/000001"_s);
        desk.openFromTheResults(12);
        QCOMPARE(desk.pages().size(), 2);
        QPointer<FrmMenuGuncelleme> second = desk.window->recordPage();
        QCOMPARE(second->windowTitle(), u"Pdf Adresi  Güncelleme Menüsü - 2025/000002"_s);
        const QPoint apart = second->frameGeometry().topLeft() - first->frameGeometry().topLeft();
        QVERIFY2(apart.y() >= 20 && apart.x() >= 0,
                 qPrintable(QString::number(apart.x()) + u',' + QString::number(apart.y())));
        for (const FrmMenuGuncelleme *page : {first.data(), second.data()})
            QVERIFY2(freeArea().contains(page->frameGeometry()),
                     qPrintable(describe(page->frameGeometry())));
        QVERIFY(becameActive(second));

        QVERIFY(desk.window->isEnabled());
        desk.window->fg1_DblClick(desk.row(11));
        settle();
        QCOMPARE(desk.pages().size(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), first.data());
        QVERIFY(desk.window->isEnabled());

        desk.openFromTheResults(12);
        QVERIFY(!desk.window->findChild<FrmDosyaArastir *>());
        QCOMPARE(desk.pages().size(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), second.data());
        QVERIFY(first && second);
    }
};

ARSIV_TEST_MAIN_ON_CLERK_SCREEN(TestClerkScreen)
#include "tst_clerkscreen.moc"
