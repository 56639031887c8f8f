// A clerk's day on the screen the office has: 1366×768 under a task bar. Every window opens
// inside the free part of the screen with each of its controls in reach, the preview never keeps
// the program busy, and several record pages stay apart.

#include "activewindow.h"
#include "app/frmanamenu.h"
#include "common/settingsfiles.h"
#include "customsfixture.h"
#include "demo/demodata.h"
#include "inbox/frmgelentaramalar.h"
#include "check/frmarsivkontrol.h"
#include "list/listpanel.h"
#include "mail/mailwindow.h"
#include "platform/clock.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "record/frmmenuguncelleme.h"
#include "record/pdfpreview.h"
#include "scriptedprompter.h"
#include "search/frmdosyaarastir.h"
#include "testinstall.h"
#include "testscreen.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPdfView>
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

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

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
            cut.append(QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName() +
                       u" at "_s + describe(rect) + u", shown "_s + describe(shown));
    }
    return cut;
}

const QString kPreviewKey = u"FrmMenuGuncelleme/preview"_s;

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

// The main window on two recent declarations of this year, the first with a stored PDF, both
// found by the tariff code search; archived files are listed too.
struct Desk
{
    CustomsFixture customs;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;
    std::unique_ptr<FrmAnamenu> window;
    std::unique_ptr<WindowMailClient> mail;
    QString stored;

    Desk()
    {
        customs.addLookups();
        const QDate recent = Clock::today().addDays(-2);
        const QString month = install.archiveRoot() + recent.toString(u"/yyyy/yyyy_MM/"_s);
        QDir().mkpath(month);
        stored = month + recent.toString(u"yyyy"_s) + u"_000001.pdf"_s;
        writeSamplePdf(stored, {u"GÜMRÜK BEYANNAMESİ"_s});
        customs.addDeclaration(11, recent.year(), 1, sqlDate(recent), 3,
                               {{u"Pdfpath"_s, stored}, {u"GONDERICIADRESID"_s, 1}});
        customs.addDeclaration(12, recent.year(), 2, sqlDate(recent), 1);
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        QDir().mkpath(install.root() + u"/Gelen Taramalar"_s);
        writeInboxFolder(install.paths(), install.root() + u"/Gelen Taramalar"_s);
        userSettings()->clear();
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
        window->Form_Load();
        window->show();
        QTest::mouseClick(child<QCheckBox>(u"ChkArsiv"_s), Qt::LeftButton);
        settle();
    }

    template <typename T = QWidget> T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    int row(int id) const
    {
        const ResultSetModel *model = window->listPanel()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->text(row, 0).toInt() == id)
                return row;
        }
        return -1;
    }
    // A double click on the declaration's row of the list.
    FrmMenuGuncelleme *openFromTheList(int id)
    {
        window->fg1_DblClick(row(id));
        settle();
        return window->recordPage();
    }
    FrmDosyaArastir *search()
    {
        window->DosyaArastir();
        child<QCheckBox>(u"ChkAraArsiv"_s)->setChecked(true);
        child<QCheckBox>(u"ChkAraArsivOlmayan"_s)->setChecked(true);
        child<QLineEdit>(u"txtGTIP"_s)->setText(u"8471300000"_s);
        QTest::mouseClick(child<QAbstractButton>(u"CmdGTIP"_s), Qt::LeftButton);
        settle();
        return window->findChild<FrmDosyaArastir *>();
    }
    // Enter on the declaration's row of the search results.
    void openFromTheResults(int id)
    {
        FrmDosyaArastir *results = search();
        DataGrid *grid = results->grid();
        for (int row = 0; row < grid->resultModel()->rowCount(); ++row) {
            if (grid->resultModel()->text(row, 0).toInt() == id)
                grid->setCurrentIndex(grid->model()->index(row, 0));
        }
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
    }
    // Opens the window a clerk opens this way and returns it.
    QWidget *open(const QString &which)
    {
        if (which.startsWith(u"main window"_s)) {
            if (which.endsWith(u"search"_s))
                window->DosyaArastir();
            else if (which.endsWith(u"settings"_s))
                window->Ayarlar();
            else if (which.endsWith(u"about"_s))
                window->Program();
            return window.get();
        }
        if (which == u"record page with its preview"_s) {
            userSettings()->setValue(kPreviewKey, true);
            FrmMenuGuncelleme *page = openFromTheList(11);
            page->findChild<QListWidget *>(u"LstPath"_s)->setCurrentRow(0);
            return page;
        }
        if (which == u"record page"_s)
            return openFromTheList(11);
        if (which == u"mail window"_s) {
            FrmMenuGuncelleme *page = openFromTheList(11);
            mail = std::make_unique<WindowMailClient>(install.paths(), prompter, page);
            MailItem item;
            item.to = u"ops@gumruk.test"_s;
            item.subject = page->mailArea().subject->toPlainText();
            item.attachments = {stored};
            item.htmlBody = u"<p>2025/000001 Dosya Numaralı Arşiv Bilgisi</p>"_s;
            mail->display(item);
            return mail->shownWindow();
        }
        if (which == u"search results"_s)
            return search();
        if (which == u"export panel"_s) {
            FrmDosyaArastir *results = search();
            QTest::mouseClick(results->findChild<QPushButton *>(u"CmdPdfTopluCikart"_s),
                              Qt::LeftButton);
            return results;
        }
        if (which == u"scan inbox"_s) {
            child<QAction>(u"MnuGelenTaramalar"_s)->trigger();
            return window->findChild<FrmGelenTaramalar *>();
        }
        child<QAction>(u"MnuArsivKontrol"_s)->trigger();
        return window->findChild<FrmArsivKontrol *>();
    }
    QList<FrmMenuGuncelleme *> pages() const
    {
        QList<FrmMenuGuncelleme *> open;
        for (FrmMenuGuncelleme *page : window->findChildren<FrmMenuGuncelleme *>()) {
            if (page->isVisible())
                open.append(page);
        }
        return open;
    }
};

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
              u"mail window"_s, u"search results"_s, u"export panel"_s, u"scan inbox"_s,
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
        auto *view = preview->findChild<QPdfView *>(u"previewPages"_s);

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
