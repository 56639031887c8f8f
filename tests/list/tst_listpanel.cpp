/*
 * Drives the declaration list panel through the same start the main window gives it, then checks
 * what a clerk sees. The checks cover column widths against the widest row's texts, a dragged
 * width kept across refills and runs, Enter and Tab on the grid, sorting by title clicks,
 * remembered choices, refresh keeping the selection, failures reported without losing the grid,
 * and the busy cursor. Every test gets a fresh customs fixture with three declarations and cleared
 * user settings from init, so nothing one test remembers reaches the next. A Station wraps one
 * panel and counts its list queries through the database observer, which is how the tests tell a
 * refill from none.
 */
#include "customsfixture.h"
#include "list/listpanel.h"
#include "platform/clock.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The widest row a clerk sees every day: six-digit id and file number, a full registration
// number, both dates, the longer status.
void addWidestRow(CustomsFixture &customs)
{
    // Declaration 999999 of 2025 with file number 999999, dated 18 December, with one item; a
    // TESCILALABILIR of 0 gives the longer status text, "Tescil Edilmemiş", that
    // columnsHoldTheirTexts measures.
    customs.addDeclaration(999999, 2025, 999999, sqlDate(QDate(2025, 12, 18)), 1,
                           {{u"GONDERICIADRESID"_s, 1},
                            {u"ALICIADRESID"_s, 2},
                            {u"REJIMKODU"_s, u"4000"_s},
                            {u"TESCILTARIHI"_s, sqlDate(QDate(2025, 12, 19))},
                            {u"TESCILNO"_s, u"10340100IM000123"_s},
                            {u"TESCILALABILIR"_s, 0},
                            {u"KAPADEDI"_s, 12500}});
}

// One workstation's list over a customs database: a database connection and a prompter of its
// own, started as the main window starts it (filled once while the busy marker is set).
struct Station
{
    // Not owned: the database must outlive the station, and the observer set on it below is
    // removed again in the destructor.
    Database &db;
    // Collects what the panel reports, read back through shown() and messages().
    ScriptedPrompter prompter;
    // The panel sees later changes to this string: while it is non-empty, refresh() runs no query
    // (see refreshRunsNothingWhileBusy). It starts as "*" for the first fill and is cleared after
    // it.
    QString busy = u"*"_s;
    std::unique_ptr<ListPanel> panel;
    // Counts only statements starting with SELECT DISTINCT, the list query; the first fill makes
    // it 1 before any test step runs.
    int queries = 0;
    // The override cursor's shape during each list query (Qt::ArrowCursor: none).
    QList<Qt::CursorShape> cursors;

    explicit Station(Database &database) : db(database)
    {
        // Set before the panel exists so the first fill is counted too; other statements the panel
        // runs are ignored. The cursor is read when the statement reaches the database, so it
        // shows whether a wait cursor was set around that query.
        db.setObserver([this](const QString &sql, const QVariantList &) {
            if (!sql.startsWith(u"SELECT DISTINCT"_s))
                return;
            ++queries;
            const QCursor *cursor = QGuiApplication::overrideCursor();
            cursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        });
        panel = std::make_unique<ListPanel>(db, prompter, busy);
        panel->resize(900, 500);
        panel->Combo_doldur();
        // A failed first fill is reported through the prompter, as the main window would report
        // it, instead of failing the constructor.
        if (Status filled = panel->Islemler_Tablo_Doldur(); !filled)
            prompter.showFailure(filled.failure());
        busy.clear();
    }
    // The observer captures this, so it must be cleared before the station goes. Copying is
    // deleted for the same reason: a copy's observer would still point at the original.
    ~Station() { db.setObserver({}); }
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    template <typename T> T *child(const QString &name) const
    {
        return panel->findChild<T *>(name);
    }
    QComboBox *combo(const QString &name) const { return child<QComboBox>(name); }
    QTableView *grid() const { return panel->grid(); }
    QHeaderView *header() const { return grid()->horizontalHeader(); }
    ResultSetModel *model() const { return panel->model(); }
    // Reads column 0 of every row as an int, giving the declaration ids in the order the statement
    // returned them.
    QList<int> ids() const
    {
        QList<int> result;
        for (int row = 0; row < model()->rowCount(); ++row)
            result.append(model()->text(row, 0).toInt());
        return result;
    }
    // Finds a column by its header title; returns -1 when no column carries it, which the tests
    // check before using the result.
    int column(const QString &title) const
    {
        for (int column = 0; column < model()->columnCount(); ++column) {
            if (model()->headerData(column, Qt::Horizontal).toString() == title)
                return column;
        }
        return -1;
    }
    // The middle of a title in header-viewport coordinates, away from the edges where a press
    // would start a resize.
    QPoint titleCentre(int column) const
    {
        return {header()->sectionViewportPosition(column) + header()->sectionSize(column) / 2,
                header()->height() / 2};
    }
    // The id text of the first selected row, or an empty string when nothing is selected.
    QString selectedId() const
    {
        const QModelIndexList rows = grid()->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : model()->text(rows.first().row(), 0);
    }
};

} // namespace

class TestListPanel : public QObject
{
    Q_OBJECT

    // Mid-December, so that the fixture's dates lie in the last 30 days of the working year.
    const FixedClock m_clock{QDate(2025, 12, 20)};
    std::unique_ptr<CustomsFixture> m_customs;
    std::unique_ptr<Database> m_db;

private slots:
    // The grid's forms do not follow the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Runs before each test. It clears the settings and builds a fixture with the widest row plus
    // 11 (file 1, 1 December) and 12 (file 2, 2 December). Under the default sort, file number
    // descending, the list reads 999999, 12, 11.
    void init()
    {
        userSettings()->clear();
        m_customs = std::make_unique<CustomsFixture>();
        m_customs->addLookups();
        addWidestRow(*m_customs);
        m_customs->addDeclaration(11, 2025, 1, sqlDate(QDate(2025, 12, 1)), 1,
                                  {{u"TESCILALABILIR"_s, 1}});
        m_customs->addDeclaration(12, 2025, 2, sqlDate(QDate(2025, 12, 2)), 1);
        m_db = std::make_unique<Database>();
        QVERIFY(m_db->open(m_customs->settings(), 0));
    }
    // The connection goes before the fixture it was opened on.
    void cleanup()
    {
        m_db.reset();
        m_customs.reset();
    }

    // Each column holds the widest text of a normal row and its title uncut, in the font the
    // test runs with: the text plus the view's padding on both sides and its grid line.
    void columnsHoldTheirTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("widest");
        QTest::newRow("id") << u"ID"_s << u"999999"_s;
        QTest::newRow("file number") << u"Dosya No"_s << u"999999"_s;
        // The names are those the fixture's lookups give addresses 1 and 2, which the widest row
        // uses as sender and receiver.
        QTest::newRow("sender") << u"Gönderen / İhracatçı"_s << u"Anadolu Tekstil A.Ş."_s;
        QTest::newRow("receiver") << u"Alıcı"_s << u"Zeytin Gıda Ltd. Şti."_s;
        QTest::newRow("kind") << u"B.Tür"_s << u"IM"_s;
        QTest::newRow("regime") << u"Rej.Kodu"_s << u"4000"_s;
        // Dates appear as dd.MM.yyyy even under the English default locale set in initTestCase.
        QTest::newRow("document date") << u"Evrak Tarih"_s << u"18.12.2025"_s;
        QTest::newRow("registration date") << u"Tesc.Tarih"_s << u"19.12.2025"_s;
        QTest::newRow("registration number") << u"Tescil No"_s << u"10340100IM000123"_s;
        QTest::newRow("status") << u"Tesc.Durumu"_s << u"Tescil Edilmemiş"_s;
        QTest::newRow("packages") << u"Kap.Ad."_s << u"12500"_s;
    }
    void columnsHoldTheirTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, widest);
        Station station(*m_db);
        const int column = station.column(title);
        QVERIFY(column >= 0);
        // The widest row is found by its id, since its place in the list depends on the sort.
        const int row = station.ids().indexOf(999999);
        QVERIFY(row >= 0);
        // Proves the row really holds the text being measured, so the width check cannot pass on
        // some other, shorter text.
        QCOMPARE(station.model()->text(row, column), widest);

        const QTableView *grid = station.grid();
        // Each side needs the focus-frame margin plus one pixel, and one more pixel goes to the
        // grid line. A 40 px text with a 2 px margin needs 40 + 2 * 3 + 1 = 47 px.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
        const int needed = grid->fontMetrics().horizontalAdvance(widest) + 2 * (margin + 1) + 1;
        const int width = grid->columnWidth(column);
        QVERIFY2(needed <= width, qPrintable(u"%1 needs %2 px, the column is %3 px"_s.arg(
                                      widest, QString::number(needed), QString::number(width))));
        // The title must fit too, measured by the header's size hint for that section.
        QVERIFY2(station.header()->sectionSizeHint(column) <= width,
                 qPrintable(u"the title needs %1 px, the column is %2 px"_s.arg(
                     QString::number(station.header()->sectionSizeHint(column)),
                     QString::number(width))));
    }

    // A width the clerk drags stays through refills and is there again in the next run; the
    // other columns keep their design widths.
    void aDraggedWidthIsKept()
    {
        Station first(*m_db);
        first.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.panel.get()));
        const int receiver = first.column(u"Alıcı"_s);
        // designed is the receiver's width before the drag; sender is its left neighbour's width,
        // which must not change.
        const int designed = first.grid()->columnWidth(receiver);
        const int sender = first.grid()->columnWidth(receiver - 1);
        // Dragged by the edge of its title, 40 pixels wider.
        QHeaderView *header = first.header();
        // One pixel inside the right edge of the title, where a press starts a resize instead of a
        // click.
        const QPoint edge(header->sectionViewportPosition(receiver) + designed - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        // Moved in two steps so the header sees a drag in progress before the release.
        QTest::mouseMove(header->viewport(), edge + QPoint(20, 0));
        QTest::mouseMove(header->viewport(), edge + QPoint(40, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
        const int dragged = first.grid()->columnWidth(receiver);
        QCOMPARE(dragged, designed + 40);

        // Three filter changes, each a refill; with the first fill that makes 4 queries, and none
        // of them may reset the dragged width.
        first.combo(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
        first.combo(u"CmbCalismaYili"_s)->setCurrentText(u"2024"_s);
        first.combo(u"CmbCalismaYili"_s)->setCurrentText(u"2025"_s);
        QCOMPARE(first.queries, 4);
        QCOMPARE(first.grid()->columnWidth(receiver), dragged);
        QCOMPARE(first.grid()->columnWidth(receiver - 1), sender);

        // The first panel is destroyed before the next is built, so the next starts from what the
        // first left in the user settings.
        first.panel.reset();
        Station next(*m_db);
        QCOMPARE(next.grid()->columnWidth(receiver), dragged);
        QCOMPARE(next.grid()->columnWidth(receiver - 1), sender);
    }

    // Enter on a row does what a double-click does; Tab and Shift+Tab leave the grid.
    void keyboardOnTheGrid_data()
    {
        QTest::addColumn<int>("key");
        // The main Return key and the keypad Enter are separate key codes, and both must open the
        // row.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter);
    }
    void keyboardOnTheGrid()
    {
        QFETCH(int, key);
        Station station(*m_db);
        station.panel->show();
        // Waits for activation, not just exposure, because key clicks and focus checks need an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(station.panel.get()));
        QTableView *grid = station.grid();
        grid->setFocus();
        QSignalSpy opened(station.panel.get(), &ListPanel::rowDoubleClicked);

        // Row 1 holds declaration 12. The signal carries the row, 1, not the id.
        grid->selectRow(1);
        QTest::keyClick(grid, Qt::Key(key));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toInt(), 1);
        QCOMPARE(grid->currentIndex().row(), 1);

        // Tab leaves for the archive check box and Shift+Tab for the direction combo, rather than
        // moving between cells; neither opens a row.
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), station.child<QCheckBox>(u"ChkArsiv"_s));
        QCOMPARE(grid->currentIndex().row(), 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), station.combo(u"CmbSiralama2"_s));
        QCOMPARE(opened.count(), 1);
    }

    // A title that names a sort key sorts by it with one query; a second click on it turns the
    // direction.
    void titleClicksSort_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("refills");
        // A newly chosen key gets the down direction; a click on the title of the key already
        // chosen flips it.
        const QString down = u"Büyükten Küçüğe"_s;
        const QString up = u"Küçükten Büyüğe"_s;
        QTest::newRow("sender") << QStringList{u"Gönderen / İhracatçı"_s}
                                << u"Gönderen / İhracatçı"_s << down << 1;
        QTest::newRow("receiver") << QStringList{u"Alıcı"_s} << u"Alıcı"_s << down << 1;
        // Titles and sort keys differ: Rej.Kodu sorts by Rejim Kodu, Tesc.Tarih by Tescil Tarihi,
        // Evrak Tarih by Evrak Tarihi.
        QTest::newRow("regime") << QStringList{u"Rej.Kodu"_s} << u"Rejim Kodu"_s << down << 1;
        QTest::newRow("registration date")
            << QStringList{u"Tesc.Tarih"_s} << u"Tescil Tarihi"_s << down << 1;
        QTest::newRow("document date")
            << QStringList{u"Evrak Tarih"_s} << u"Evrak Tarihi"_s << down << 1;
        // Dosya No is the default key, already descending, so one click turns it ascending with
        // one refill.
        QTest::newRow("file number, the key already")
            << QStringList{u"Dosya No"_s} << u"Dosya No"_s << up << 1;
        // Each click is a refill. The first picks Rejim Kodu descending and the second turns it
        // ascending.
        QTest::newRow("twice") << QStringList{u"Rej.Kodu"_s, u"Rej.Kodu"_s} << u"Rejim Kodu"_s << up
                               << 2;
        // Down, up, then down again: three refills.
        QTest::newRow("three times")
            << QStringList{u"Alıcı"_s, u"Alıcı"_s, u"Alıcı"_s} << u"Alıcı"_s << down << 3;
        // ID, Tescil No and Kap.Ad. name no sort key, so the defaults stay and no query runs.
        QTest::newRow("no key") << QStringList{u"ID"_s, u"Tescil No"_s, u"Kap.Ad."_s}
                                << u"Dosya No"_s << down << 0;
    }
    void titleClicksSort()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, key);
        QFETCH(QString, direction);
        QFETCH(int, refills);
        Station station(*m_db);
        station.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(station.panel.get()));
        for (const QString &title : clicks) {
            const int column = station.column(title);
            QVERIFY(column >= 0);
            QTest::mouseClick(station.header()->viewport(), Qt::LeftButton, {},
                              station.titleCentre(column));
        }
        QCOMPARE(station.combo(u"CmbSiralama1"_s)->currentText(), key);
        QCOMPARE(station.combo(u"CmbSiralama2"_s)->currentText(), direction);
        // One query for the first fill plus one per refill the row expects.
        QCOMPARE(station.queries, 1 + refills);
        // The grid itself sorts nothing: the rows come in the statement's order.
        QVERIFY(!station.grid()->isSortingEnabled());
    }

    // The next run starts with the clerk's window, sort and archive choices, on this year, and
    // fills the list once.
    void choicesAreRestored()
    {
        {
            // The inner scope destroys this station before the next is built, so its choices are
            // what the next run reads.
            Station first(*m_db);
            first.combo(u"CmbSorguAraligi"_s)->setCurrentText(u"Tüm yıl"_s);
            first.combo(u"CmbSiralama1"_s)->setCurrentText(u"Alıcı"_s);
            first.combo(u"CmbSiralama2"_s)->setCurrentText(u"Küçükten Büyüğe"_s);
            first.child<QCheckBox>(u"ChkArsiv"_s)->click();
            // Changed last to show the year is not carried over: the next run opens on the clock's
            // year, 2025.
            first.combo(u"CmbCalismaYili"_s)->setCurrentText(u"2023"_s);
        }
        Station next(*m_db);
        // Restoring the combos fills the list once, not once per restored choice.
        QCOMPARE(next.queries, 1);
        const ListFilter filter = next.panel->filter();
        QCOMPARE(filter.year, u"2025"_s);
        QCOMPARE(filter.window, u"Tüm yıl"_s);
        QCOMPARE(filter.sortKey, u"Alıcı"_s);
        QCOMPARE(filter.direction, u"Küçükten Büyüğe"_s);
        QVERIFY(filter.showArchived);
        QVERIFY(next.child<QCheckBox>(u"ChkArsiv"_s)->isChecked());
    }

    // Values the lists do not hold (another version's, a hand-edited file) give the defaults.
    void unknownRememberedChoicesGiveTheDefaults()
    {
        const auto settings = userSettings();
        // None of these is among the combos' items: Son 90 gün as a window, Tarih as a key, an
        // empty direction. The widths are a negative number and a non-number.
        settings->setValue(u"list/window"_s, u"Son 90 gün"_s);
        settings->setValue(u"list/sortKey"_s, u"Tarih"_s);
        settings->setValue(u"list/direction"_s, QString());
        settings->setValue(u"list/columnWidths"_s, QVariantList{-5, u"x"_s});
        // Written out before the Station reads them.
        settings->sync();
        Station station(*m_db);
        const ListFilter filter = station.panel->filter();
        QCOMPARE(filter.window, u"Son 30 gün"_s);
        QCOMPARE(filter.sortKey, u"Dosya No"_s);
        QCOMPARE(filter.direction, u"Büyükten Küçüğe"_s);
        // The bad remembered widths are ignored rather than giving a zero or negative column.
        QVERIFY(station.grid()->columnWidth(0) > 0);
        QVERIFY(station.grid()->columnWidth(1) > 0);
    }

    // refresh() keeps the selected declaration selected wherever it moves, and selects nothing
    // when it is gone.
    void refreshKeepsTheSelectedDeclaration()
    {
        Station station(*m_db);
        QCOMPARE(station.ids(), (QList<int>{999999, 12, 11}));
        station.grid()->selectRow(1);
        QCOMPARE(station.selectedId(), u"12"_s);

        // Declaration 13 has file 3, so it sorts between 999999 and 12 and pushes 12 from row 1 to
        // row 2.
        m_customs->addDeclaration(13, 2025, 3, sqlDate(QDate(2025, 12, 3)), 1);
        station.panel->refresh();
        QCOMPARE(station.queries, 2);
        QCOMPARE(station.ids(), (QList<int>{999999, 13, 12, 11}));
        QCOMPARE(station.selectedId(), u"12"_s);
        QCOMPARE(station.grid()->currentIndex().row(), 2);

        // Deleted directly in the fixture's database, so the panel learns of it only on the next
        // refresh.
        QVERIFY(m_customs->db().execute(u"DELETE FROM dbo.DOSYALAR WHERE DOSYAID = 12"_s));
        station.panel->refresh();
        QCOMPARE(station.ids(), (QList<int>{999999, 13, 11}));
        // A vanished declaration is no error: nothing is selected and no message is shown.
        QCOMPARE(station.selectedId(), QString());
        QVERIFY(station.prompter.shown().isEmpty());
    }

    void refreshShowsAFailureAndKeepsTheGrid()
    {
        Station station(*m_db);
        // Row 2 holds declaration 11.
        station.grid()->selectRow(2);
        // Renaming the address table makes the list query fail while the connection stays open.
        QVERIFY(m_customs->db().execute(u"ALTER TABLE dbo.ADRES RENAME TO ADRES_ESKI"_s));
        station.panel->refresh();
        QCOMPARE(station.prompter.messages().size(), 1);
        QVERIFY(station.prompter.messages().first().isFailureBox());
        // The grid keeps the rows and the selection it had before the failed refresh.
        QCOMPARE(station.ids(), (QList<int>{999999, 12, 11}));
        QCOMPARE(station.selectedId(), u"11"_s);
    }

    void refreshRunsNothingWhileBusy()
    {
        Station station(*m_db);
        // The busy marker is set again, as it would be during another operation, so refresh() must
        // return without querying.
        station.busy = u"*"_s;
        station.panel->refresh();
        QCOMPARE(station.queries, 1);
    }

    // Every refill shows the busy cursor while it runs and puts the cursor back, failed or not.
    void refillsShowTheBusyCursor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("failing");
        QTest::newRow("refresh") << u"refresh"_s << false;
        QTest::newRow("failing refresh") << u"refresh"_s << true;
        QTest::newRow("filter") << u"filter"_s << false;
        QTest::newRow("failing filter") << u"filter"_s << true;
        // The archive check box has no failing row.
        QTest::newRow("archive") << u"archive"_s << false;
    }
    void refillsShowTheBusyCursor()
    {
        QFETCH(QString, how);
        QFETCH(bool, failing);
        Station station(*m_db);
        // Dropped after the first fill, so only the refill fails.
        if (failing)
            QVERIFY(m_customs->db().execute(u"DROP TABLE dbo.GUMRUKLER"_s));
        if (how == u"refresh")
            station.panel->refresh();
        else if (how == u"filter")
            station.combo(u"CmbSorguAraligi"_s)->setCurrentText(u"Son 60 gün"_s);
        else
            station.child<QCheckBox>(u"ChkArsiv"_s)->click();
        // One WaitCursor entry comes from the constructor's fill and one from the refill: each
        // list query ran under the wait cursor, the failing one included.
        QCOMPARE(station.cursors, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
        // After the refill no override cursor is left behind, whether the refill failed or not.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(station.prompter.messages().size(), failing ? 1 : 0);
    }
};

// QTEST_MAIN creates the application the widgets need, unlike the GUI-less main of the statement
// tests.
QTEST_MAIN(TestListPanel)
#include "tst_listpanel.moc"
