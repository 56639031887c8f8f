/*
 * Drives the main window, FrmAnamenu, against a small customs database and checks what the clerk
 * sees and how often the list is queried. The Started fixture seeds four declarations, writes the
 * connection and archive location, clears remembered settings, and counts statements that begin
 * with SELECT DISTINCT as list fills; each test builds its own Started, so nothing carries over
 * between tests. Form_Load must run before any choice is made. Tests that send keys show the
 * window and wait for it to become active first, because keys only reach an active window. Record
 * pages opened from the grid are driven through ScriptedPrompter, which scripts the file choices
 * and Yes/No answers and records every box shown.
 */
#include "activewindow.h"
#include "app/frmanamenu.h"
#include "customsfixture.h"
#include "demo/demodata.h"
#include "list/listpanel.h"
#include "mail/pagemail.h"
#include "platform/clock.h"
#include "platform/resultsetmodel.h"
#include "platform/twips.h"
#include "platform/usersettings.h"
#include "record/frmmenuguncelleme.h"
#include "scriptedprompter.h"
#include "testinstall.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A main window started on a small customs database, counting the list queries it runs.
struct Started
{
    CustomsFixture customs;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;
    std::unique_ptr<FrmAnamenu> window;
    // Raised by the observer installed in the constructor; tests compare it before and after an
    // action to prove exactly one refill, or none.
    int listQueries = 0;

    Started()
    {
        customs.addLookups();
        const int year = Clock::today().year();
        const QDate recent = Clock::today().addDays(-2);
        // With the class clock at 2025-06-18, recent is 2025-06-16, so declarations 11 and 12 fall
        // inside the default "Son 30 gün" window. 12 carries a Pdfpath, and the tests only see it
        // once ChkArsiv is checked.
        customs.addDeclaration(11, year, 1, sqlDate(recent), 2, {{u"GONDERICIADRESID"_s, 1}});
        customs.addDeclaration(12, year, 2, sqlDate(recent), 1, {{u"Pdfpath"_s, u"/x.pdf"_s}});
        // Filed under this year but dated the day before 1 January, so 13 stays out of this year's
        // list even with "Tüm yıl".
        customs.addDeclaration(13, year, 3, sqlDate(QDate(year, 1, 1).addDays(-1)), 1);
        // Dated and filed last year, so 14 only shows when the working year is changed to it.
        customs.addDeclaration(14, year - 1, 4, sqlDate(QDate(year - 1, 5, 5)), 1);
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        // Each test starts as on a new workstation: nothing remembered from the one before.
        userSettings()->clear();
        // Installed before the window is built, so a list query run during construction would be
        // counted as well.
        db.setObserver([this](const QString &sql, const QVariantList &) {
            if (sql.startsWith(u"SELECT DISTINCT"_s))
                ++listQueries;
        });
        // Built last, so the window sees the connection, archive location and cleared settings
        // written above.
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
    }

    // Looks children up by objectName anywhere under the window; a wrong name gives null, and the
    // test then crashes on first use rather than failing a comparison.
    template <typename T> T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    ResultSetModel *model() const { return window->listPanel()->model(); }
    // Reads column 0 row by row in display order, so comparing against a list also checks the sort
    // order.
    QList<int> ids() const
    {
        QList<int> result;
        for (int row = 0; row < model()->rowCount(); ++row)
            result.append(model()->text(row, 0).toInt());
        return result;
    }
    // Uses each frame's own hidden flag, which works before the window is shown. Two frames
    // showing at once would give a comma-joined string and fail every comparison.
    QString visiblePanel() const
    {
        QStringList shown;
        for (const QString &name :
             {u"FrameIslemler"_s, u"FrameDosyaArastir"_s, u"FrameAyarlar"_s, u"FrameProgram"_s}) {
            if (!child<QWidget>(name)->isHidden())
                shown.append(name);
        }
        return shown.join(u',');
    }
};

} // namespace

// Each slot makes a fresh Started, so counts and prompter messages start from zero in every test.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // A day well inside its year, so that "two days ago" is of this year.
    const FixedClock m_clock{QDate(2025, 6, 18)};

private slots:
    void startUpFillsTheListOnce()
    {
        Started app;
        // Form_Load reports success, and YuklemeIsareti stays empty. After a failed load it is "*"
        // instead.
        QVERIFY(app.window->Form_Load());
        QCOMPARE(app.listQueries, 1);
        QCOMPARE(app.window->YuklemeIsareti(), QString());

        const auto *years = app.child<QComboBox>(u"CmbCalismaYili"_s);
        const int thisYear = Clock::today().year();
        QCOMPARE(years->itemText(0), u"1980"_s);
        // With 2025 as this year the list ends at max(2020, 2026) = 2026.
        QCOMPARE(years->itemText(years->count() - 1),
                 QString::number(std::max(2020, thisYear + 1)));
        QCOMPARE(years->currentText(), QString::number(thisYear));
        QCOMPARE(app.child<QComboBox>(u"CmbSorguAraligi"_s)->currentText(), u"Son 30 gün"_s);
        QCOMPARE(app.child<QComboBox>(u"CmbSiralama1"_s)->currentText(), u"Dosya No"_s);
        QCOMPARE(app.child<QComboBox>(u"CmbSiralama2"_s)->currentText(), u"Büyükten Küçüğe"_s);
        QVERIFY(!app.child<QCheckBox>(u"ChkArsiv"_s)->isChecked());

        // Only 11 qualifies: 12 is hidden while ChkArsiv is off, 13 is dated last year, and 14
        // belongs to last year.
        QCOMPARE(app.ids(), QList<int>{11});
        QCOMPARE(app.child<QLabel>(u"LblCount"_s)->text(), u"1 Kayıt bulundu !!!"_s);
        const auto *grid = app.child<QTableView>(u"fg1"_s);
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(),
                 u"Gönderen / İhracatçı"_s);
        // At least the design widths, scaled to this font (the grid's own tests check the fit).
        QVERIFY(grid->columnWidth(0) >= twips(500));
        QVERIFY(grid->columnWidth(8) >= twips(1550));
    }

    // The working years run from 1980 to next year, or to 2020 at least, and start on this
    // year; the list's first query asks for it.
    void workingYearFollowsTheClock_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("last");
        QTest::newRow("1 January") << QDate(2026, 1, 1) << u"2027"_s;
        QTest::newRow("29 February") << QDate(2024, 2, 29) << u"2025"_s;
        QTest::newRow("31 December") << QDate(2025, 12, 31) << u"2026"_s;
        // 2016 + 1 = 2017 is below 2020, so the list is stretched to end at 2020.
        QTest::newRow("before 2020") << QDate(2016, 2, 29) << u"2020"_s;
    }
    void workingYearFollowsTheClock()
    {
        QFETCH(QDate, today);
        QFETCH(QString, last);
        // Declared before Started so that the window is built and loaded under this date rather
        // than the class clock.
        const FixedClock clock(today);
        Started app;
        QVariantList bound;
        // Replacing the observer after construction stops listQueries from counting; only the
        // bound values of the first list statement are kept, and value 0 is the working year.
        app.db.setObserver([&bound](const QString &sql, const QVariantList &values) {
            if (sql.startsWith(u"SELECT DISTINCT"_s) && bound.isEmpty())
                bound = values;
        });
        QVERIFY(app.window->Form_Load());
        const auto *years = app.child<QComboBox>(u"CmbCalismaYili"_s);
        QCOMPARE(years->itemText(0), u"1980"_s);
        QCOMPARE(years->itemText(years->count() - 1), last);
        QCOMPARE(years->currentText(), QString::number(today.year()));
        QCOMPARE(bound.value(0).toString(), QString::number(today.year()));
    }

    void eachLaterChoiceRefillsOnce()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        // The whole year still gives only 11, because 12 is archived and 13 is dated before 1
        // January.
        app.child<QComboBox>(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
        QCOMPARE(app.listQueries, 2);
        QCOMPARE(app.ids(), (QList<int>{11}));

        QTest::mouseClick(app.child<QCheckBox>(u"ChkArsiv"_s), Qt::LeftButton);
        QCOMPARE(app.listQueries, 3);
        // With archived rows included, the default descending sort puts 12 before 11.
        QCOMPARE(app.ids(), (QList<int>{12, 11}));

        app.child<QComboBox>(u"CmbSiralama2"_s)->setCurrentText(u"Küçükten Büyüğe"_s);
        // Switching to ascending order reverses the two rows at the cost of one query.
        QCOMPARE(app.listQueries, 4);
        QCOMPARE(app.ids(), (QList<int>{11, 12}));

        // Another year keeps the window and sort choices.
        app.child<QComboBox>(u"CmbCalismaYili"_s)
            ->setCurrentText(QString::number(Clock::today().year() - 1));
        QCOMPARE(app.listQueries, 5);
        QCOMPARE(app.ids(), (QList<int>{14}));
        QCOMPARE(app.child<QLabel>(u"LblCount"_s)->text(), u"1 Kayıt bulundu !!!"_s);

        QTest::mouseClick(app.child<QCheckBox>(u"ChkArsiv"_s), Qt::LeftButton);
        // Unchecking the box again also refills once, even when the year shows no archived rows.
        QCOMPARE(app.listQueries, 6);
    }

    void noRowsLeavesTheHeaderOnly()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.child<QComboBox>(u"CmbCalismaYili"_s)->setCurrentText(u"1990"_s);
        QCOMPARE(app.model()->rowCount(), 0);
        // An empty result still keeps the 11 header columns, so the grid shows its header with no
        // rows.
        QCOMPARE(app.model()->columnCount(), 11);
        QCOMPARE(app.child<QLabel>(u"LblCount"_s)->text(), u"0 Kayıt bulundu !!!"_s);
    }

    void afterAFailedStartUpChoicesDoNotQuery()
    {
        Started app;
        // The list statement fails on a database without the lookup tables.
        QVERIFY(app.customs.db().execute(u"DROP TABLE dbo.GUMRUKLER"_s));
        QVERIFY(app.window->Form_Load());
        // Form_Load still returns true; the failure reaches the clerk as one message instead.
        QCOMPARE(app.prompter.messages().size(), 1);
        QCOMPARE(app.window->YuklemeIsareti(), u"*"_s);
        const int before = app.listQueries;
        app.child<QComboBox>(u"CmbSorguAraligi"_s)->setCurrentText(u"Son 60 gün"_s);
        app.window->show();
        // F5 is only delivered once the window is active; the unchanged count then shows that
        // neither the combo change nor F5 queried after the failed start.
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        QTest::keyClick(app.window.get(), Qt::Key_F5);
        QCOMPARE(app.listQueries, before);
    }

    void aFailingRefillShowsTheFailureAndKeepsTheGrid()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        // Renamed after a good load, so the first load succeeds and only the next refill fails.
        QVERIFY(app.customs.db().execute(u"ALTER TABLE dbo.ADRES RENAME TO ADRES_ESKI"_s));
        app.child<QComboBox>(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
        QCOMPARE(app.prompter.messages().size(), 1);
        const auto box = app.prompter.messages().first();
        QVERIFY(box.text.contains(u"no such table"_s));
        // The failure box carries title "1" and no icon, and the grid and count label keep the
        // previous result.
        QCOMPARE(box.title, u"1"_s);
        QCOMPARE(box.icon, Icon::None);
        QCOMPARE(app.ids(), QList<int>{11});
        QCOMPARE(app.child<QLabel>(u"LblCount"_s)->text(), u"1 Kayıt bulundu !!!"_s);
    }

    void commandsShowTheirPanels_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("panel");
        QTest::newRow("search") << u"CmdDosyaArastır"_s << u"MnuDosyaArastir"_s
                                << u"FrameDosyaArastir"_s;
        QTest::newRow("settings") << u"CmdAyarlar"_s << u"MnuAyarlar"_s << u"FrameAyarlar"_s;
        QTest::newRow("about") << u"CmdProgram"_s << u"MnuProgram"_s << u"FrameProgram"_s;
        // Each row pairs a side button, a menu action and the frame both of them should show.
        QTest::newRow("list") << u"CmdIslemler"_s << u"MnuIslemler"_s << u"FrameIslemler"_s;
    }
    void commandsShowTheirPanels()
    {
        QFETCH(QString, button);
        QFETCH(QString, menu);
        QFETCH(QString, panel);
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        QCOMPARE(app.visiblePanel(), u"FrameIslemler"_s);

        // Clicking CmdProgram first moves away from the list panel, so the "list" row tests a real
        // return to it.
        QTest::mouseClick(app.child<QToolButton>(u"CmdProgram"_s), Qt::LeftButton);
        QTest::mouseClick(app.child<QToolButton>(button), Qt::LeftButton);
        QCOMPARE(app.visiblePanel(), panel);
        // Pressed twice, the panel stays.
        QTest::mouseClick(app.child<QToolButton>(button), Qt::LeftButton);
        QCOMPARE(app.visiblePanel(), panel);

        // The menu path is checked the same way, again starting from the Program panel.
        app.child<QAction>(u"MnuProgram"_s)->trigger();
        app.child<QAction>(menu)->trigger();
        QCOMPARE(app.visiblePanel(), panel);
        // Returning to the list does not refill it.
        QCOMPARE(app.listQueries, 1);
    }

    void exitClosesTheConnection_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("button") << 0;
        QTest::newRow("menu") << 1;
        QTest::newRow("tab") << 2;
    }
    void exitClosesTheConnection()
    {
        QFETCH(int, how);
        Started app;
        QVERIFY(app.window->Form_Load());
        QSignalSpy exit(app.window.get(), &FrmAnamenu::exitRequested);
        QVERIFY(app.db.isOpen());
        if (how == 0)
            QTest::mouseClick(app.child<QToolButton>(u"CmdCikis"_s), Qt::LeftButton);
        else if (how == 1)
            app.child<QAction>(u"MnuCikis"_s)->trigger();
        else
            app.child<QTabBar>(u"TabAna"_s)->setCurrentIndex(4);
        // Whichever way is used, exitRequested fires exactly once and the database connection is
        // closed.
        QCOMPARE(exit.count(), 1);
        QVERIFY(!app.db.isOpen());
    }

    // The design size is the least; a larger window gives the list the room.
    void theWindowGrowsButNeverBelowItsDesignSize()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        // Opened at least at the design size, wider where the list's columns need it.
        const QSize design = app.window->minimumSize();
        const QSize opened = app.window->size();
        // The height stays at the design height; only the width may grow to fit the list's
        // columns.
        QVERIFY(opened.width() >= design.width() && opened.height() == design.height());
        const auto *grid = app.child<QTableView>(u"fg1"_s);
        const QSize gridBefore = grid->size();
        app.window->resize(opened + QSize(200, 100));
        QCOMPARE(app.window->size(), opened + QSize(200, 100));
        // All of the extra room goes to the grid, in both directions.
        QCOMPARE(grid->size(), gridBefore + QSize(200, 100));
        app.window->resize(design - QSize(100, 100));
        // A resize below the minimum size is clamped back up to the design size.
        QCOMPARE(app.window->size(), design);
        QCOMPARE(app.window->windowTitle(), u"Dorax Gold + Arşiv Otomasyonu + email"_s);
    }

    // The side buttons show their whole captions, and pictures of one size.
    void captionsAreWhole()
    {
        // No Form_Load is needed: captions and icons exist from construction.
        Started app;
        app.window->show();
        for (const QString &name : {u"CmdIslemler"_s, u"CmdDosyaArastır"_s, u"CmdAyarlar"_s,
                                    u"CmdProgram"_s, u"CmdCikis"_s}) {
            const auto *button = app.child<QToolButton>(name);
            // If the size hint fits within the button's width, the caption is not elided.
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(name));
            // Pictures of one size side by side, whatever size the style drew them in.
            QCOMPARE(button->icon().actualSize(button->iconSize()), button->iconSize());
        }
    }

    // Every entry of the menu bar opens with Alt and its underlined letter: a letter of its
    // caption that a US keyboard has as well as a Turkish one (never İ, Ş, Ğ, Ü, Ö, Ç or ı), and
    // no two entries share one. The captions read as before.
    void theMenusOpenWithAltOnEveryKeyboard()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        const QList<QAction *> entries = app.window->menuBar()->actions();
        QStringList captions;
        QSet<QChar> letters;
        for (const QAction *entry : entries) {
            const QString caption = entry->text();
            const qsizetype amp = caption.indexOf(u'&');
            // Each caption needs a '&' with a letter after it; a missing mark fails here and names
            // the caption.
            QVERIFY2(amp >= 0 && amp + 1 < caption.size(), qPrintable(caption));
            const QChar letter = caption.at(amp + 1).toUpper();
            // Limiting the accelerator to A–Z keeps out the Turkish-only letters that a US
            // keyboard cannot type.
            QVERIFY2(letter >= u'A' && letter <= u'Z', qPrintable(caption));
            letters.insert(letter);
            captions.append(QString(caption).remove(u'&'));
        }
        QCOMPARE(captions, (QStringList{u"İşlemler"_s, u"Dosya Araştır"_s, u"Ayarlar"_s,
                                        u"Program"_s, u"Çıkış"_s}));
        // The set drops duplicate letters, so equal sizes prove that no two entries share one.
        QCOMPARE(letters.size(), int(entries.size()));

        // Each entry but the exit, by its letter: the menu opens, or the panel shows.
        const QStringList panels = {QString(), u"FrameDosyaArastir"_s, u"FrameAyarlar"_s,
                                    u"FrameProgram"_s};
        for (qsizetype i = 0; i < panels.size(); ++i) {
            QAction *entry = entries.at(i);
            const QChar letter = entry->text().at(entry->text().indexOf(u'&') + 1).toUpper();
            // Qt::Key values for A–Z equal their Unicode code points, so the letter converts
            // directly.
            QTest::keyClick(app.window.get(), Qt::Key(letter.unicode()), Qt::AltModifier);
            if (QMenu *menu = entry->menu()) {
                QTRY_VERIFY2(menu->isVisible(), qPrintable(captions.at(i)));
                // The menu is closed before the next entry, so the next Alt chord goes to the
                // window rather than to the open popup.
                menu->close();
                QTRY_VERIFY(!menu->isVisible());
            } else {
                QCOMPARE(app.visiblePanel(), panels.at(i));
            }
        }
    }

    // Back from a record page, the list has the keyboard on the row the page was opened from,
    // so that ↓ and Enter open the next declaration; also when the one just archived has left
    // the list (archived ones hidden).
    void theKeyboardWalksTheListPageAfterPage()
    {
        Started app;
        const int year = Clock::today().year();
        const QDate recent = Clock::today().addDays(-3);
        app.customs.addDeclaration(15, year, 5, sqlDate(recent), 1);
        app.customs.addDeclaration(16, year, 6, sqlDate(recent), 1);
        QVERIFY(app.window->Form_Load());
        app.window->show();
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        // Both new rows carry higher ids, so the descending list reads 16, 15, 11.
        QCOMPARE(app.ids(), (QList<int>{16, 15, 11}));
        auto *grid = app.child<QTableView>(u"fg1"_s);
        grid->setFocus();
        grid->selectRow(0);

        const auto enterOpens = [&app](const QString &id) {
            // Return is sent to whichever widget has focus, which also proves the grid kept the
            // keyboard.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            FrmMenuGuncelleme *page = app.window->recordPage();
            QVERIFY(page);
            QCOMPARE(page->dosyaId(), id);
            page->activateWindow();
            // The page is activated and waited on, so the Escape sent next reaches it.
            QVERIFY(becameActive(page));
        };
        enterOpens(u"16"_s);
        QTest::keyClick(app.window->recordPage(), Qt::Key_Escape);
        // After the page closes, focus returns to the grid on the row it was opened from.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex().row(), 0);

        QTest::keyClick(grid, Qt::Key_Down);
        enterOpens(u"15"_s);
        FrmMenuGuncelleme *page = app.window->recordPage();
        const QString scan = app.install.root() + u"/tarama.pdf"_s;
        QVERIFY(writeSamplePdf(scan, {u"GÜMRÜK BEYANNAMESİ"_s}));
        // Scripts the file dialog that CmdDosyaSec_Click opens, so the scan is chosen without a
        // real dialog.
        app.prompter.chooseNext(scan);
        page->CmdDosyaSec_Click();
        // Storing records one path for 15, which makes it archived; it then leaves the list once
        // the page closes.
        page->cmdkaydetTasi_Click();
        QCOMPARE(app.customs.recordedPaths(15).size(), 1);
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_COMPARE(app.ids(), (QList<int>{16, 11}));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Down);
        // Down from the grid's current row now lands on 11, the row after the one that left.
        enterOpens(u"11"_s);
    }

    // Enter on a row opens its record page as a double click does; Esc closes it again.
    void theKeyboardOpensAndClosesTheRecordPage()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        auto *grid = app.child<QTableView>(u"fg1"_s);
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        grid->setFocus();
        grid->selectRow(0);
        QTest::keyClick(grid, Qt::Key_Return);
        FrmMenuGuncelleme *page = app.window->recordPage();
        QVERIFY(page);
        QCOMPARE(page->dosyaId(), u"11"_s);
        // The main window is disabled while its record page is open and enabled again once the
        // page is gone.
        QVERIFY(!app.window->isEnabled());
        page->activateWindow();
        QVERIFY(becameActive(page));
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!app.window->recordPage());
        QVERIFY(app.window->isEnabled());
    }

    // Closing the main window first asks its open record page to close.
    void theMainWindowClosesItsPageFirst()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        app.window->fg1_DblClick(0);
        // QPointer turns null when the page object is deleted, which is how the close is detected.
        QPointer<FrmMenuGuncelleme> page = app.window->recordPage();
        QVERIFY(page && page->isVisible());
        QVERIFY(page->parentWidget() == app.window.get());
        QVERIFY(page->findChild<PageMail *>()); // its mail area works
        QVERIFY(app.window->close());
        // The page goes away asynchronously, hence the retrying check.
        QTRY_VERIFY(!page);
        QVERIFY(!app.window->isVisible());
    }

    // Ending the program while a page holds a chosen scan not yet stored asks first, by the
    // window's close button and by "Çıkış" alike; "Hayır" keeps everything as it was.
    void endingWithAChosenScanAsksFirst_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<bool>("yes");
        QTest::newRow("close button, Hayır") << false << false;
        QTest::newRow("close button, Evet") << false << true;
        QTest::newRow("Çıkış, Hayır") << true << false;
        QTest::newRow("Çıkış, Evet") << true << true;
    }
    void endingWithAChosenScanAsksFirst()
    {
        QFETCH(bool, byExit);
        QFETCH(bool, yes);
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        app.window->fg1_DblClick(0);
        QPointer<FrmMenuGuncelleme> page = app.window->recordPage();
        const QString scan = app.install.root() + u"/tarama.pdf"_s;
        QVERIFY(writeSamplePdf(scan, {u"GÜMRÜK BEYANNAMESİ"_s}));
        app.prompter.chooseNext(scan);
        page->CmdDosyaSec_Click();
        QSignalSpy exit(app.window.get(), &FrmAnamenu::exitRequested);

        app.prompter.answerNext(yes ? Button::Yes : Button::No);
        // Cikis returns no value here, so the comma operator supplies true; close() reports
        // whether the close was accepted.
        const bool closed = byExit ? (app.window->Cikis(), true) : app.window->close();
        // Two boxes are recorded, and the last one is the confirmation about the unstored scan.
        QCOMPARE(app.prompter.shown().size(), 2);
        const auto box = app.prompter.shown().last();
        QCOMPARE(box.text, u"2025/000001 Dosya numaralı kayıt için seçilen "_s +
                               QDir::toNativeSeparators(scan) +
                               u" dosyası henüz kaydedilmedi.\r\n\r\nYine de programdan çıkmak "
                               u"istiyor musunuz ?"_s);
        QCOMPARE(box.title, u"Çıkış"_s);
        QCOMPARE(box.icon, Icon::Question);
        QCOMPARE(box.buttons, Buttons(Button::Yes | Button::No));
        // No is the default button, so pressing Enter on the box keeps the program running.
        QCOMPARE(box.defaultButton, Button::No);
        if (!yes) {
            // On "Hayır" the close button's close() is refused, and the page keeps the chosen
            // scan.
            QVERIFY(byExit || !closed);
            QVERIFY(app.window->isVisible() && page && page->isVisible());
            QCOMPARE(page->unsavedChoice(), QDir::toNativeSeparators(scan));
            QCOMPARE(exit.count(), 0);
            QVERIFY(app.db.isOpen());
            QCOMPARE(app.visiblePanel(), u"FrameIslemler"_s);
            QCOMPARE(app.child<QTabBar>(u"TabAna"_s)->currentIndex(), 0);
        } else if (byExit) {
            QCOMPARE(exit.count(), 1);
            QVERIFY(!app.db.isOpen());
        } else {
            QVERIFY(closed);
            QTRY_VERIFY(!page);
        }
        // The chosen scan file is left on disk whatever the answer.
        QVERIFY(QFile::exists(scan));
    }

    // After a page that stored a PDF closes, the list refills once and keeps the selected row;
    // F5 refills at any time, never during start-up.
    void theListShowsWhatWasJustDone()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        // Archived rows are shown so that 11 stays in the list after it gets a stored PDF.
        QTest::mouseClick(app.child<QCheckBox>(u"ChkArsiv"_s), Qt::LeftButton);
        QCOMPARE(app.ids(), (QList<int>{12, 11}));
        auto *grid = app.child<QTableView>(u"fg1"_s);
        grid->selectRow(1);
        const int before = app.listQueries;

        app.window->fg1_DblClick(1);
        FrmMenuGuncelleme *page = app.window->recordPage();
        QVERIFY(page);
        const QString scan = app.install.root() + u"/tarama.pdf"_s;
        QVERIFY(writeSamplePdf(scan, {u"GÜMRÜK BEYANNAMESİ"_s}));
        app.prompter.chooseNext(scan);
        page->CmdDosyaSec_Click();
        page->cmdkaydetTasi_Click();
        QCOMPARE(app.customs.recordedPaths(11).size(), 1);
        // Storing alone does not refill the list; the refill waits for the page to close.
        QCOMPARE(app.listQueries, before);
        page->close();
        QTRY_COMPARE(app.listQueries, before + 1);
        // The refill keeps the selected row, and it still holds 11.
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(app.model()->text(grid->currentIndex().row(), 0), u"11"_s);

        // A page that changed nothing leaves the list alone.
        app.window->fg1_DblClick(1);
        app.window->recordPage()->close();
        QTRY_VERIFY(!app.window->recordPage());
        // Closing a page that stored nothing leaves the count unchanged.
        QCOMPARE(app.listQueries, before + 1);

        app.window->activateWindow();
        // The window is activated again first, because F5 only reaches the active window.
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        QTest::keyClick(app.window.get(), Qt::Key_F5);
        QCOMPARE(app.listQueries, before + 2);
    }

    void doubleClickHandsTheIdOver()
    {
        Started app;
        QVERIFY(app.window->Form_Load());
        app.window->show();
        app.window->fg1_DblClick(0);
        // Double-clicking records the column "ID" and the row's value as the last choice before
        // opening the page.
        QCOMPARE(app.window->TxtEnSonMenu(), u"ID"_s);
        QCOMPARE(app.window->TxtEnSonDeger(), u"11"_s);
        QVERIFY(app.window->recordPage());
        QVERIFY(!app.window->isEnabled());
        QVERIFY(app.window->recordPage()->isEnabled());
        app.window->recordPage()->close();
        QVERIFY(app.window->isEnabled());
    }

    // A location that names no usable archive folder: a missing folder, no settings file, a
    // relative path (which would depend on where the program was started), the root "/".
    void doubleClickWithoutTheArchiveFolderOnlyTells_data()
    {
        // A null location means the settings file is removed; otherwise %R is replaced by the
        // archive root.
        QTest::addColumn<QString>("location"); // %R: the archive root; null: no settings file
        QTest::newRow("folder missing") << u"%R/yok"_s;
        QTest::newRow("settings file missing") << QString();
        QTest::newRow("relative") << u"."_s;
        QTest::newRow("file system root") << u"/"_s;
    }
    void doubleClickWithoutTheArchiveFolderOnlyTells()
    {
        QFETCH(QString, location);
        Started app;
        QVERIFY(app.window->Form_Load());
        if (location.isNull())
            QFile::remove(app.install.paths().archiveLocationFile());
        else
            app.install.writeArchiveLocation(location.replace(u"%R"_s, app.install.archiveRoot()));
        app.window->fg1_DblClick(0);
        // The only effect is this one message: no page opens and the window stays enabled, though
        // the last value 11 is still recorded.
        QCOMPARE(app.prompter.texts(),
                 QStringList{u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s});
        QCOMPARE(app.prompter.messages().first().title, u"TovarmeskArsiv"_s);
        QCOMPARE(app.prompter.messages().first().icon, Icon::None);
        QCOMPARE(app.window->TxtEnSonDeger(), u"11"_s);
        QVERIFY(!app.window->recordPage());
        QVERIFY(app.window->isEnabled());
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
