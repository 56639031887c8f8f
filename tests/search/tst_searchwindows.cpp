// The search as a clerk uses it: the criteria panel of the main window, the code table picker and
// the search results window, over a small customs database.

#include "activewindow.h"
#include "app/frmanamenu.h"
#include "customsfixture.h"
#include "platform/clock.h"
#include "platform/datagrid.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "record/frmmenuguncelleme.h"
#include "scriptedprompter.h"
#include "search/frmdosyaarastir.h"
#include "search/frmkodtablosu.h"
#include "testinstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The 25 boxes "Alanları Temizle " empties.
const QStringList kClearedBoxes = {u"TxtDosyaNo"_s,
                                   u"TxtDosyaNo2"_s,
                                   u"TxtREFERANSNUMARASI"_s,
                                   u"txtALICI_ADI"_s,
                                   u"txtALICIADRESID"_s,
                                   u"txtGONDERICI_ADI"_s,
                                   u"txtGONDERICIADRESID"_s,
                                   u"txtCIKISULKEADI"_s,
                                   u"txtCIKISULKEKODU"_s,
                                   u"txtBANKA_BILGILERI"_s,
                                   u"txtBANKAKODU"_s,
                                   u"txtGONDERILENGUMRUKKODU"_s,
                                   u"txtGUMRUKADI"_s,
                                   u"txtREJIMADI"_s,
                                   u"txtREJIMKODU"_s,
                                   u"txtBEYANNAME_TARIHI_AY"_s,
                                   u"txtBEYANNAME_TARIHI_GUN"_s,
                                   u"txtBEYANNAME_TARIHI_YIL"_s,
                                   u"txtTESCIL_TARIHI_AY"_s,
                                   u"txtTESCIL_TARIHI_GUN"_s,
                                   u"txtTESCIL_TARIHI_YIL"_s,
                                   u"txtFATURATUTARI"_s,
                                   u"txtKAPADEDI"_s,
                                   u"txtNETAGIRLIK"_s,
                                   u"txtGTIP"_s};

// Delivers pending deferred deletions explicitly before handling other events. Calling only
// processEvents may leave them queued outside a running event loop. After this call, a QPointer to
// a window that was scheduled for deletion reads null, so the checks that follow can tell whether
// a window is gone.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main window on a small customs database, the search panel shown.
struct Office
{
    // Holds the customs database that the tests fill and change. Some tests drop one of its tables
    // through db() to make a query fail.
    CustomsFixture customs;
    // Writes the connection and archive-location settings the window reads.
    // theResultsStayWhenNoPageCanOpen rewrites the location after a search to point at a folder
    // that does not exist.
    TestInstall install;
    // Records every message box the window would show. Tests read shown() and texts() to count
    // them and compare them, instead of clicking through real dialogs.
    ScriptedPrompter prompter;
    RecordingShell shell;
    Database db;
    // Declared last, so it is destroyed first, before the db, prompter and shell that were passed
    // to its constructor.
    std::unique_ptr<FrmAnamenu> window;

    // Fills the data first, then writes the settings, then builds and shows the window. Form_Load
    // therefore sees a complete database and connection. DosyaArastir is called last, so every
    // test starts on the search panel.
    Office()
    {
        customs.addLookups();
        // The address with an empty name is the row the picker refuses to take. In the name-sorted
        // picker it also comes first.
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 4}, {u"ADI"_s, u""_s}});
        // These two names share the prefix "IS", so the filter text "IST" keeps only the first. In
        // name order the second still comes first ('P' before 'T').
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 5}, {u"ADI"_s, u"IST Nakliyat A.Ş."_s}});
        customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 6}, {u"ADI"_s, u"ISPARTA Un Ltd."_s}});
        // Archived, two items, a reference and a registration number to find.
        customs.addDeclaration(21, 2008, 45, sqlDate(QDate(2008, 3, 5)), 2,
                               {{u"Pdfpath"_s, u"/arsiv/2008_000045.pdf"_s},
                                {u"REFERANSNUMARASI"_s, u"ABC-1"_s},
                                {u"TESCILNO"_s, u"08340100IM000123"_s},
                                {u"GONDERICIADRESID"_s, 1},
                                {u"ALICIADRESID"_s, 2}});
        // The file year is 2008 but the declaration date is in 2020. Searching declarations by the
        // year 2008 must therefore leave this file out. Its reference "XABC" contains "ABC"
        // without starting with it.
        customs.addDeclaration(22, 2008, 46, sqlDate(QDate(2020, 8, 15)), 1,
                               {{u"REFERANSNUMARASI"_s, u"XABC"_s}, {u"GONDERICIADRESID"_s, 3}});
        // A declaration with no item line, which no item (GTIP) search lists.
        customs.addDeclaration(23, 2008, 47, sqlDate(QDate(2008, 3, 9)), 0);
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        // Clears stored user settings so that nothing saved by an earlier test changes this
        // window.
        userSettings()->clear();
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
        window->Form_Load();
        window->show();
        window->DosyaArastir();
    }

    // Searches the whole object tree below the main window by object name. The results window and
    // the picker are found this way too, so they are children of the main window.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    // Sets the text directly without key events. The value is therefore in place before a button
    // or key press reads it.
    void type(const QString &name, const QString &text) const { box(name)->setText(text); }
    // A real left click through QTest, delivered the way a clerk's click would be.
    void click(const QString &name) const
    {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    // Tests that never call this leave the two check boxes as the panel starts them.
    // theScopeIsAskedForFirst shows that this starting state is refused.
    void scope(bool archived, bool unarchived) const
    {
        child<QCheckBox>(u"ChkAraArsiv"_s)->setChecked(archived);
        child<QCheckBox>(u"ChkAraArsivOlmayan"_s)->setChecked(unarchived);
    }
    // Null when no results window exists, including after settle() has deleted a closed one.
    FrmDosyaArastir *results() const { return window->findChild<FrmDosyaArastir *>(); }
    FrmKodTablosu *picker() const { return window->findChild<FrmKodTablosu *>(); }

    // Reads the result model itself, in the order the statement returned the rows. Sorting the
    // grid by a title does not change this order; shown() reads the sorted view instead.
    static QStringList column(const DataGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->resultModel()->rowCount(); ++row)
            texts.append(grid->resultModel()->text(row, column));
        return texts;
    }
    // Makes current the shown row whose cell in `column` holds `text`.
    static void select(DataGrid *grid, int column, const QString &text)
    {
        // Matches against the grid's view model, so with a sorted grid the row found is the one on
        // screen. If no row holds the text, the test fails with that text as the message.
        const QAbstractItemModel *rows = grid->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, column).data().toString() == text) {
                grid->setCurrentIndex(rows->index(row, 0));
                return;
            }
        }
        QFAIL(qPrintable(text));
    }
    // The column under `title`, top to bottom as the grid shows it.
    static QStringList shown(const DataGrid *grid, const QString &title)
    {
        // Read from the view model, so after a title click the list follows the grid's order. An
        // unknown title gives column -1; every index is then invalid and each entry empty.
        const QAbstractItemModel *rows = grid->model();
        const int column = titleColumn(grid, title);
        QStringList texts;
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.append(rows->index(row, column).data().toString());
        return texts;
    }
    static int titleColumn(const DataGrid *grid, const QString &title)
    {
        // Compares header texts exactly and takes the first match. Returns -1 when no title
        // matches.
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                return column;
        }
        return -1;
    }
    static void clickTitle(DataGrid *grid, const QString &title)
    {
        // Clicks on the header's viewport, the widget that actually receives mouse presses on the
        // titles.
        QHeaderView *titles = grid->horizontalHeader();
        const int column = titleColumn(grid, title);
        QVERIFY2(column >= 0, qPrintable(title));
        // Aims at the middle of the section. sectionViewportPosition already accounts for
        // horizontal scrolling. For example, a section starting at 100 and 80 wide is clicked at x
        // = 140.
        const QPoint middle(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                            titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, middle);
    }
};

} // namespace

// m_clock pins today's date. The "file number, this year" row expects the year 2025 from it when
// the year box is left empty.
class TestSearchWindows : public QObject
{
    Q_OBJECT

    const FixedClock m_clock{QDate(2025, 6, 18)};

private slots:
    // Flushes windows left for deletion by the previous test, so that findChild in this test
    // cannot see them.
    void init() { settle(); }

    // Each row names the button to click and the boxes to fill first, then the kind and value the
    // main window should keep. An empty kind means no search starts.
    void eachButtonHandsOverItsCriterion_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariantMap>("boxes");
        QTest::addColumn<QString>("kind"); // empty: the button stops without a word
        QTest::addColumn<QString>("value");

        // The number is padded to six digits: year 2008 and number 45 give "2008/000045".
        QTest::newRow("file number")
            << u"CmdDosyaNo"_s
            << QVariantMap{{u"TxtDosyaNo"_s, u"2008"_s}, {u"TxtDosyaNo2"_s, u"45"_s}}
            << u"DOSYANO"_s << u"2008/000045"_s;
        QTest::newRow("file number, this year")
            << u"CmdDosyaNo"_s << QVariantMap{{u"TxtDosyaNo2"_s, u"45"_s}} << u"DOSYANO"_s
            << u"2025/000045"_s;
        // A year without a number gives no search and no message.
        QTest::newRow("file number without number")
            << u"CmdDosyaNo"_s << QVariantMap{{u"TxtDosyaNo"_s, u"2008"_s}} << QString()
            << QString();
        // The leading space and the lower case reach the criterion unchanged.
        QTest::newRow("reference, as typed")
            << u"CmdREFERANSNUMARASI"_s << QVariantMap{{u"TxtREFERANSNUMARASI"_s, u" abc"_s}}
            << u"REFERANSNUMARASI"_s << u" abc"_s;
        QTest::newRow("registration number")
            << u"CmdTESCILNO"_s << QVariantMap{{u"TxtTESCILNO"_s, u"IM0001"_s}} << u"TESCILNO"_s
            << u"IM0001"_s;
        // For a code row only the code box is read; the name box's "x" plays no part.
        QTest::newRow("code, name box not read")
            << u"CmdALICIADRESID"_s
            << QVariantMap{{u"txtALICIADRESID"_s, u"2"_s}, {u"txtALICI_ADI"_s, u"x"_s}}
            << u"ALICIADRESID"_s << u"2"_s;
        QTest::newRow("customs office") << u"CmdGONDERILENGUMRUKKODU"_s
                                        << QVariantMap{{u"txtGONDERILENGUMRUKKODU"_s, u"340100"_s}}
                                        << u"GONDERILENGUMRUKKODU"_s << u"340100"_s;
        QTest::newRow("empty code") << u"CmdBANKAKODU"_s << QVariantMap{} << QString() << QString();
        // Day, month and year become year, month, day: 17, 05, 2008 give "20080517".
        QTest::newRow("full date") << u"CmdBEYANNAME_TARIHI"_s
                                   << QVariantMap{{u"txtBEYANNAME_TARIHI_GUN"_s, u"17"_s},
                                                  {u"txtBEYANNAME_TARIHI_AY"_s, u"05"_s},
                                                  {u"txtBEYANNAME_TARIHI_YIL"_s, u"2008"_s}}
                                   << u"BEYANNAME_TARIHI"_s << u"20080517"_s;
        // Each open part of the date is an underscore: only the year 2008 gives "2008____".
        QTest::newRow("year only")
            << u"CmdTESCIL_TARIHI"_s << QVariantMap{{u"txtTESCIL_TARIHI_YIL"_s, u"2008"_s}}
            << u"TESCIL_TARIHI"_s << u"2008____"_s;
        // One-digit parts get a leading zero: 5 and 3 in 2008 give "20080305".
        QTest::newRow("one-digit day and month")
            << u"CmdTESCIL_TARIHI"_s
            << QVariantMap{{u"txtTESCIL_TARIHI_GUN"_s, u"5"_s},
                           {u"txtTESCIL_TARIHI_AY"_s, u"3"_s},
                           {u"txtTESCIL_TARIHI_YIL"_s, u"2008"_s}}
            << u"TESCIL_TARIHI"_s << u"20080305"_s;
        QTest::newRow("no date") << u"CmdBEYANNAME_TARIHI"_s << QVariantMap{} << QString()
                                 << QString();
        QTest::newRow("amount with a comma")
            << u"CmdFATURATUTARI"_s << QVariantMap{{u"txtFATURATUTARI"_s, u"1234,50"_s}}
            << u"FATURATUTARI"_s << u"1234,50"_s;
        QTest::newRow("gtip") << u"CmdGTIP"_s << QVariantMap{{u"txtGTIP"_s, u"8471300000"_s}}
                              << u"GTIP"_s << u"8471300000"_s;
        // A single space still counts as a value and starts a search.
        QTest::newRow("blank gtip is not empty")
            << u"CmdGTIP"_s << QVariantMap{{u"txtGTIP"_s, u" "_s}} << u"GTIP"_s << u" "_s;
    }

    void eachButtonHandsOverItsCriterion()
    {
        QFETCH(QString, button);
        QFETCH(QVariantMap, boxes);
        QFETCH(QString, kind);
        QFETCH(QString, value);

        Office office;
        // Archived only, just to pass the scope check that every button makes first.
        office.scope(true, false);
        // Seeds the hand-off with "ID", so a button that stops can be seen to leave it untouched.
        office.window->setHandOff(u"ID"_s, u"before"_s);
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            office.type(it.key(), it.value().toString());
        office.click(button);

        QVERIFY(office.prompter.shown().isEmpty());
        // A stopped button opens no results window, keeps the main window usable and keeps the
        // seeded hand-off.
        if (kind.isEmpty()) {
            QVERIFY(!office.results());
            QVERIFY(office.window->isEnabled());
            QCOMPARE(office.window->TxtEnSonMenu(), u"ID"_s);
            return;
        }
        QCOMPARE(office.window->TxtEnSonMenu(), kind);
        QCOMPARE(office.window->TxtEnSonDeger(), value);
        QVERIFY(office.results() && office.results()->isVisible());
        // While the results are open, the main window is disabled.
        QVERIFY(!office.window->isEnabled());
        // A date as the clerk typed it, the parts left open left out.
        const QMap<QString, QString> shown{{u"20080517"_s, u"17.05.2008"_s},
                                           {u"2008____"_s, u"2008"_s},
                                           {u"20080305"_s, u"05.03.2008"_s}};
        QCOMPARE(office.results()->findChild<QLineEdit *>(u"TxtSecimKriteri"_s)->text(),
                 u"( "_s + kind + u" = "_s + shown.value(value, value) + u" )"_s);
    }

    // No scope is chosen, so any search button must stop with one critical OK box and open no
    // results.
    void theScopeIsAskedForFirst()
    {
        Office office;
        office.click(u"CmdGTIP"_s);
        QCOMPARE(office.prompter.shown().size(), 1);
        const auto &box = office.prompter.shown().first();
        QCOMPARE(box.text, u"Arşivdenmi veya Arşivlenmeyenlerdenmi Kriteri Belirtilmelidir !!"_s);
        QCOMPARE(box.title, u"hata"_s);
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
        QVERIFY(!office.results());
        QVERIFY(office.window->isEnabled());
    }

    // Each row puts one bad value into one box and expects one critical box whose text contains
    // the given piece.
    void valuesThatCannotBeSearchedAreTold_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("told"); // a piece of the message

        // A day of 32, a month of 13 and a two-digit year all get the same date-format hint.
        QTest::newRow("day 32") << u"CmdBEYANNAME_TARIHI"_s << u"txtBEYANNAME_TARIHI_GUN"_s
                                << u"32"_s << u"gg / aa / yyyy"_s;
        QTest::newRow("month 13") << u"CmdTESCIL_TARIHI"_s << u"txtTESCIL_TARIHI_AY"_s << u"13"_s
                                  << u"gg / aa / yyyy"_s;
        QTest::newRow("two-digit year")
            << u"CmdTESCIL_TARIHI"_s << u"txtTESCIL_TARIHI_YIL"_s << u"08"_s << u"gg / aa / yyyy"_s;
        // An amount with a letter gets a message showing the example form "1234,50".
        QTest::newRow("amount") << u"CmdFATURATUTARI"_s << u"txtFATURATUTARI"_s << u"12a"_s
                                << u"1234,50"_s;
        QTest::newRow("package count")
            << u"CmdKAPADEDI"_s << u"txtKAPADEDI"_s << u"12,5"_s << u"tam sayı"_s;
        // The number box holds 123 (typed first, below): "26/000123" would reach the server as
        // the year "26/0".
        QTest::newRow("file number, two-digit year")
            << u"CmdDosyaNo"_s << u"TxtDosyaNo"_s << u"26"_s << u"yıl dört rakamla"_s;
    }

    void valuesThatCannotBeSearchedAreTold()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, told);

        Office office;
        // Any scope would do; it only gets the button past the scope check.
        office.scope(false, true);
        // The file-number row needs a number, so that the check goes on to the two-digit year.
        if (button == u"CmdDosyaNo"_s)
            office.type(u"TxtDosyaNo2"_s, u"123"_s);
        office.type(box, text);
        office.click(button);
        QCOMPARE(office.prompter.shown().size(), 1);
        // The full message is printed if the expected piece is missing.
        QVERIFY2(office.prompter.shown().first().text.contains(told),
                 qPrintable(office.prompter.shown().first().text));
        QCOMPARE(office.prompter.shown().first().icon, Icon::Critical);
        QVERIFY(!office.results());
        QVERIFY(office.window->isEnabled());
    }

    // Both scopes are set, and every cleared box plus the registration number is filled, so that
    // the test sees what clearing leaves.
    void clearingKeepsTheRegistrationNumberAndTheScope()
    {
        Office office;
        office.scope(true, true);
        for (const QString &name : kClearedBoxes)
            office.type(name, u"x"_s);
        office.type(u"TxtTESCILNO"_s, u"IM0001"_s);

        office.click(u"CmdTemizle"_s);
        for (const QString &name : kClearedBoxes)
            QVERIFY2(office.box(name)->text().isEmpty(), qPrintable(name));
        QCOMPARE(office.box(u"TxtTESCILNO"_s)->text(), u"IM0001"_s);
        QVERIFY(office.child<QCheckBox>(u"ChkAraArsiv"_s)->isChecked());
        QVERIFY(office.child<QCheckBox>(u"ChkAraArsivOlmayan"_s)->isChecked());

        // A switch of panels clears the same boxes.
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        // Leaving the search panel and coming back must clear the same boxes as the button.
        office.window->Ayarlar();
        office.window->DosyaArastir();
        QVERIFY(office.box(u"txtGTIP"_s)->text().isEmpty());
        QCOMPARE(office.box(u"TxtTESCILNO"_s)->text(), u"IM0001"_s);
    }

    void thePanelStartsOnTheFileNumber()
    {
        Office office;
        // The focus checks below need the window to be active; QApplication::focusWidget is null
        // while it is not.
        QVERIFY(QTest::qWaitForWindowActive(office.window.get()));
        // Going to another panel and back shows where the panel puts the keyboard when it starts.
        office.window->Islemler();
        office.window->DosyaArastir();
        QCOMPARE(QApplication::focusWidget(), office.box(u"TxtDosyaNo2"_s));
        // Four digits for the year and six for the number match the padded form "2008/000045".
        QCOMPARE(office.box(u"TxtDosyaNo"_s)->maxLength(), 4);
        QCOMPARE(office.box(u"TxtDosyaNo2"_s)->maxLength(), 6);
        // Name boxes are disabled; only a picker choice fills them.
        for (const QString &name : {u"txtGONDERICI_ADI"_s, u"txtGUMRUKADI"_s})
            QVERIFY(!office.box(name)->isEnabled());

        // Enter in a criterion's box presses that row's search button.
        office.scope(true, true);
        // Year 2008 and number 46 name file 22, the only one listed after Enter.
        office.type(u"TxtDosyaNo2"_s, u"46"_s);
        office.type(u"TxtDosyaNo"_s, u"2008"_s);
        QTest::keyClick(office.box(u"TxtDosyaNo"_s), Qt::Key_Return);
        QVERIFY(office.results());
        QCOMPARE(Office::column(office.results()->grid(), 0), QStringList{u"22"_s});
    }

    // Each row fills one box, clicks its button with a scope, and lists the IDs expected in the
    // first column in statement order.
    void theResultsListTheMatchingFiles_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("unarchived");
        QTest::addColumn<QStringList>("ids");

        // 23 has no item line and is never listed.
        QTest::newRow("gtip, both") << u"txtGTIP"_s << u"8471300000"_s << u"CmdGTIP"_s << true
                                    << true << QStringList{u"21"_s, u"22"_s};
        // File 21 has an archive path and 22 does not, so the scope alone splits them.
        QTest::newRow("gtip, archived") << u"txtGTIP"_s << u"8471300000"_s << u"CmdGTIP"_s << true
                                        << false << QStringList{u"21"_s};
        QTest::newRow("gtip, unarchived") << u"txtGTIP"_s << u"8471300000"_s << u"CmdGTIP"_s
                                          << false << true << QStringList{u"22"_s};
        // "ABC" finds "ABC-1" but not "XABC", so the match is made from the start of the
        // reference.
        QTest::newRow("reference prefix")
            << u"TxtREFERANSNUMARASI"_s << u"ABC"_s << u"CmdREFERANSNUMARASI"_s << true << true
            << QStringList{u"21"_s};
        QTest::newRow("year 2008, not August 2020")
            << u"txtBEYANNAME_TARIHI_YIL"_s << u"2008"_s << u"CmdBEYANNAME_TARIHI"_s << true << true
            << QStringList{u"21"_s};
        // A quote in the text must give an empty result and no message box; the test checks both.
        QTest::newRow("apostrophe") << u"TxtREFERANSNUMARASI"_s << u"O'NEIL"_s
                                    << u"CmdREFERANSNUMARASI"_s << true << true << QStringList{};
    }

    void theResultsListTheMatchingFiles()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(bool, archived);
        QFETCH(bool, unarchived);
        QFETCH(QStringList, ids);

        Office office;
        office.scope(archived, unarchived);
        office.type(box, text);
        office.click(button);
        QVERIFY(office.prompter.shown().isEmpty());
        FrmDosyaArastir *results = office.results();
        QVERIFY(results);
        // The results window has its own title.
        QCOMPARE(results->windowTitle(), u"Dosya Araştır"_s);
        QCOMPARE(Office::column(results->grid(), 0), ids);
        // The count label joins the row count and a fixed text: two rows give "2 Kayıt bulundu
        // !!!".
        QCOMPARE(results->findChild<QLabel *>(u"LblCount"_s)->text(),
                 QString::number(ids.size()) + u" Kayıt bulundu !!!"_s);
        QCOMPARE(results->grid()->resultModel()->columnCount(), 11);
        QCOMPARE(results->grid()->resultModel()->headerData(2, Qt::Horizontal).toString(),
                 u"Gönderen / İhracatçı"_s);

        // Closing the results window deletes it once settle() runs, and gives the main window
        // back.
        QTest::mouseClick(results->findChild<QPushButton *>(u"CmdKapat"_s), Qt::LeftButton);
        settle();
        QVERIFY(!office.results());
        QVERIFY(office.window->isEnabled());
    }

    void aRowOpensItsRecordBesideTheMainWindow()
    {
        Office office;
        office.scope(true, true);
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        // A QPointer, so that the window's deletion after a row opens can be observed.
        QPointer<FrmDosyaArastir> results = office.results();
        QVERIFY(results);

        // No row chosen: nothing happens.
        QTest::mouseClick(results->findChild<QPushButton *>(u"CmdTamam"_s), Qt::LeftButton);
        settle();
        QVERIFY(results && results->isVisible());
        QVERIFY(!office.window->recordPage());

        // The row is chosen by its shown ID, and Enter on the grid opens it the same way as the OK
        // button.
        Office::select(results->grid(), 0, u"22"_s);
        QTest::keyClick(results->grid(), Qt::Key_Return);
        settle();
        QVERIFY(!results);
        // Opening a row replaces the hand-off kind with DOSYAID and leaves the main window usable.
        QPointer<FrmMenuGuncelleme> first = office.window->recordPage();
        QVERIFY(first && first->isVisible() && first->isEnabled());
        QCOMPARE(first->dosyaId(), u"22"_s);
        QCOMPARE(office.window->TxtEnSonMenu(), u"DOSYAID"_s);
        QVERIFY(office.window->isEnabled());

        // A second search while the first page is open; that page stays usable meanwhile.
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        results = office.results();
        // During the second search only the main window is disabled; the open record page still
        // takes input.
        QVERIFY(results && first->isEnabled() && !office.window->isEnabled());
        Office::select(results->grid(), 0, u"21"_s);
        // The double-click signal is emitted directly, the second way a row can be opened.
        emit results->grid()->doubleClicked(results->grid()->currentIndex());
        settle();
        QVERIFY(!results);
        QPointer<FrmMenuGuncelleme> second = office.window->recordPage();
        // A second row opens a second page instead of reusing the first; both stay open with their
        // own IDs.
        QVERIFY(second && second != first);
        QCOMPARE(second->dosyaId(), u"21"_s);
        QCOMPARE(first->dosyaId(), u"22"_s);
        QVERIFY(first->isVisible() && second->isVisible() && office.window->isEnabled());

        // Closing the main window asks every page to close.
        QVERIFY(office.window->close());
        settle();
        QVERIFY(!first && !second);
    }

    void theResultsStayWhenNoPageCanOpen()
    {
        Office office;
        office.scope(true, true);
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        // Rewritten after the search has already run, so only the opening of a row meets the
        // missing folder.
        office.install.writeArchiveLocation(office.install.root() + u"/gone"_s);
        QPointer<FrmDosyaArastir> results = office.results();
        Office::select(results->grid(), 0, u"21"_s);
        QTest::mouseClick(results->findChild<QPushButton *>(u"CmdTamam"_s), Qt::LeftButton);
        settle();
        // Exactly one message, the missing-folder text; the results window stays and no page
        // opens.
        QCOMPARE(office.prompter.texts(),
                 QStringList{u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s});
        QVERIFY(results && results->isVisible());
        QVERIFY(!office.window->recordPage());

        // The main window's closing takes the results window with it.
        QVERIFY(office.window->close());
        settle();
        QVERIFY(!results);
    }

    void aFailingSearchLeavesAUsableWindow()
    {
        Office office;
        // Dropping the item table makes the GTIP search query fail.
        QVERIFY(office.customs.db().execute(u"DROP TABLE dbo.KALEMLER"_s));
        office.scope(true, true);
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        QCOMPARE(office.prompter.shown().size(), 1);
        // One failure box is shown, yet the results window still opens. It is empty, keeps its 11
        // columns and has a blank count label.
        QVERIFY(office.prompter.shown().first().isFailureBox());
        FrmDosyaArastir *results = office.results();
        QVERIFY(results && results->isVisible() && results->isEnabled());
        QCOMPARE(results->grid()->resultModel()->rowCount(), 0);
        QCOMPARE(results->grid()->resultModel()->columnCount(), 11);
        QVERIFY(results->findChild<QLabel *>(u"LblCount"_s)->text().isEmpty());
        // Escape closes the results window, and the main window becomes usable again.
        QTest::keyClick(results, Qt::Key_Escape);
        settle();
        QVERIFY(!office.results());
        QVERIFY(office.window->isEnabled());
    }

    void thePickerListsAndNarrows()
    {
        Office office;
        // The bank-code picker opens with its box empty, and the criterion line shows the empty
        // value between "=" and ")".
        office.click(u"CmdKODBANKAKODU"_s);
        FrmKodTablosu *picker = office.picker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(!office.window->isEnabled());
        QCOMPARE(picker->windowTitle(), u"Kod Tablosu"_s);
        QCOMPARE(picker->findChild<QLineEdit *>(u"TxtSecimKriteri"_s)->text(),
                 u"( BANKAKODU =  )"_s);
        // The bank table lists one code, with "KODU" as the first title.
        QCOMPARE(Office::column(picker->grid(), 0), QStringList{u"0010"_s});
        QCOMPARE(picker->grid()->resultModel()->headerData(0, Qt::Horizontal).toString(),
                 u"KODU"_s);
        picker->close();
        settle();
        QVERIFY(office.window->isEnabled());

        // A code typed in the panel: its row only. Then the name filter, whatever the code.
        office.type(u"txtGONDERICIADRESID"_s, u"3"_s);
        office.click(u"CmdKODGONDERICIADRESID"_s);
        picker = office.picker();
        QCOMPARE(Office::column(picker->grid(), 1), QStringList{u"Bremen Handels GmbH"_s});
        QCOMPARE(picker->findChild<QLabel *>(u"LblCount"_s)->text(), u"1 Kayıt bulundu !!!"_s);
        auto *filter = picker->findChild<QLineEdit *>(u"TxtEkstraKriter"_s);
        // The filter works on names: "IST" drops "ISPARTA Un Ltd." and keeps "IST Nakliyat A.Ş.".
        QTest::keyClicks(filter, u"IST"_s);
        QCOMPARE(Office::column(picker->grid(), 1), QStringList{u"IST Nakliyat A.Ş."_s});
        filter->clear();
        // The whole table, by name; the empty name first.
        QCOMPARE(Office::column(picker->grid(), 0),
                 (QStringList{u"4"_s, u"1"_s, u"3"_s, u"6"_s, u"5"_s, u"2"_s}));
        QCOMPARE(picker->findChild<QLineEdit *>(u"TxtSecimKriteri"_s)->text(),
                 u"( GONDERICIADRESID = 3 )"_s);
    }

    void aChoiceFillsOnlyTheRowThatAsked()
    {
        Office office;
        office.click(u"CmdKODALICIADRESID"_s);
        QPointer<FrmKodTablosu> picker = office.picker();
        QVERIFY(picker);

        // No row chosen, then a row without a name: the picker stays open.
        QTest::mouseClick(picker->findChild<QPushButton *>(u"CmdTamam"_s), Qt::LeftButton);
        Office::select(picker->grid(), 0, u"4"_s);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"CmdTamam"_s), Qt::LeftButton);
        settle();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(office.window->TxtEnSonDeger(), QString());
        QVERIFY(office.box(u"txtALICIADRESID"_s)->text().isEmpty());

        // Code 2 fills the receiver's code and name. The hand-off keeps the kind ALICIADRESID with
        // the name as its value.
        Office::select(picker->grid(), 0, u"2"_s);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"CmdTamam"_s), Qt::LeftButton);
        settle();
        QVERIFY(!picker);
        QVERIFY(office.window->isEnabled());
        QCOMPARE(office.box(u"txtALICIADRESID"_s)->text(), u"2"_s);
        QCOMPARE(office.box(u"txtALICI_ADI"_s)->text(), u"Zeytin Gıda Ltd. Şti."_s);
        QCOMPARE(office.window->TxtEnSonMenu(), u"ALICIADRESID"_s);
        QCOMPARE(office.window->TxtEnSonDeger(), u"Zeytin Gıda Ltd. Şti."_s);
        // The sender's boxes stay empty; the choice goes only to the row whose button opened the
        // picker.
        QVERIFY(office.box(u"txtGONDERICIADRESID"_s)->text().isEmpty());
        QVERIFY(office.box(u"txtGONDERICI_ADI"_s)->text().isEmpty());

        // The same table for the sender fills the sender's row.
        office.click(u"CmdKODGONDERICIADRESID"_s);
        picker = office.picker();
        Office::select(picker->grid(), 0, u"1"_s);
        emit picker->grid()->doubleClicked(picker->grid()->currentIndex());
        settle();
        QCOMPARE(office.box(u"txtGONDERICIADRESID"_s)->text(), u"1"_s);
        QCOMPARE(office.box(u"txtGONDERICI_ADI"_s)->text(), u"Anadolu Tekstil A.Ş."_s);
        QCOMPARE(office.box(u"txtALICIADRESID"_s)->text(), u"2"_s);
    }

    void aFailingPickerStaysUsable()
    {
        Office office;
        // Dropping the customs-office table makes the picker's query fail.
        QVERIFY(office.customs.db().execute(u"DROP TABLE dbo.GUMRUKLER"_s));
        office.click(u"CmdKODGONDERILENGUMRUKKODU"_s);
        QCOMPARE(office.prompter.shown().size(), 1);
        // After the failure box the picker stays open and usable with no rows, and its close
        // button still gives the main window back.
        QVERIFY(office.prompter.shown().first().isFailureBox());
        FrmKodTablosu *picker = office.picker();
        QVERIFY(picker && picker->isVisible() && picker->isEnabled());
        QCOMPARE(picker->grid()->resultModel()->rowCount(), 0);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"CmdKapat"_s), Qt::LeftButton);
        settle();
        QVERIFY(!office.picker());
        QVERIFY(office.window->isEnabled());
    }

    // A title click orders the found rows by that column as a clerk reads it; a second click
    // turns the order. A row opens the declaration it shows, whatever the order.
    void theResultsSortByAnyTitle()
    {
        Office office;
        // All new files get the year 2008 and a file number equal to their ID.
        const int year = 2008;
        const struct
        {
            int id;
            QString sender;
            QDate date;
            int packages;
        } more[] = {{24, u"Çelik Döküm A.Ş."_s, QDate(2019, 12, 1), 2},
                    {25, u"İpek Yolu Ltd."_s, QDate(2008, 3, 9), 100},
                    {26, u"Ihlamur Ticaret"_s, QDate(2021, 1, 5), 9}};
        for (const auto &row : more) {
            office.customs.insert(u"ADRES"_s, {{u"ADRESID"_s, row.id}, {u"ADI"_s, row.sender}});
            // Each new declaration gets one item line, so the GTIP search lists it with 21 and 22.
            office.customs.addDeclaration(row.id, year, row.id, sqlDate(row.date), 1,
                                          {{u"GONDERICIADRESID"_s, row.id},
                                           {u"KAPADEDI"_s, row.packages}});
        }
        office.scope(true, true);
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        FrmDosyaArastir *results = office.results();
        QVERIFY(results);
        DataGrid *grid = results->grid();
        // Taken before any title click; this is the order the statement returned.
        const QStringList statementOrder = Office::column(grid, 0);
        // Before any click, the grid shows the rows in statement order.
        QCOMPARE(Office::shown(grid, u"ID"_s), statementOrder);

        const QString sender = u"Gönderen / İhracatçı"_s;
        Office::clickTitle(grid, sender);
        const QStringList alphabetical = {u"Anadolu Tekstil A.Ş."_s, u"Bremen Handels GmbH"_s,
                                          u"Çelik Döküm A.Ş."_s, u"Ihlamur Ticaret"_s,
                                          u"İpek Yolu Ltd."_s};
        QCOMPARE(Office::shown(grid, sender), alphabetical);
        Office::clickTitle(grid, sender);
        QCOMPARE(Office::shown(grid, sender),
                 QStringList(alphabetical.crbegin(), alphabetical.crend()));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // The dates are ordered as dates. Text order of dd.mm.yyyy would put "01.12.2019" first.
        Office::clickTitle(grid, u"Evrak Tarih"_s);
        QCOMPARE(Office::shown(grid, u"Evrak Tarih"_s),
                 (QStringList{u"05.03.2008"_s, u"09.03.2008"_s, u"01.12.2019"_s, u"15.08.2020"_s,
                              u"05.01.2021"_s}));
        // The counts are ordered as numbers, 2, 9, 10, 10, 100; text order would give "10", "10",
        // "100", "2", "9".
        Office::clickTitle(grid, u"Kap.Ad."_s);
        QCOMPARE(Office::shown(grid, u"Kap.Ad."_s),
                 (QStringList{u"2"_s, u"9"_s, u"10"_s, u"10"_s, u"100"_s}));
        // Equal values keep the statement's order; the rows themselves keep it too.
        QStringList tens = statementOrder;
        // Files 21 and 22 both have 10 packages. They must appear in positions 2 and 3 in the
        // order the statement gave them.
        tens.removeIf([](const QString &id) { return id != u"21"_s && id != u"22"_s; });
        QCOMPARE(Office::shown(grid, u"ID"_s).mid(2, 2), tens);
        // The result model itself is never reordered by a title click.
        QCOMPARE(Office::column(grid, 0), statementOrder);

        // A second click sorts the counts in descending order, so the top row is file 25 with 100
        // packages. Enter must open 25, not the first row of the result model.
        Office::clickTitle(grid, u"Kap.Ad."_s);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
        QVERIFY(!office.results());
        QVERIFY(office.window->recordPage());
        QCOMPARE(office.window->recordPage()->dosyaId(), u"25"_s);
    }

    // The picker from the keyboard: the filter has the keyboard, ↓ goes into the grid, Enter
    // takes the selected row or else the first, and the choice's code box then has the keyboard
    // so that Enter runs its search.
    void thePickerWorksFromTheKeyboard()
    {
        Office office;
        office.scope(true, true);
        // Focus checks need the main window to be active.
        QVERIFY(QTest::qWaitForWindowActive(office.window.get()));
        office.click(u"CmdKODGONDERICIADRESID"_s);
        QPointer<FrmKodTablosu> picker = office.picker();
        QVERIFY(picker);
        QVERIFY(becameActive(picker));
        auto *filter = picker->findChild<QLineEdit *>(u"TxtEkstraKriter"_s);
        QCOMPARE(QApplication::focusWidget(), filter);

        // ↓ into the grid, onto its first row, then on to the next; Enter takes that one.
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), picker->grid());
        // The first Down leaves the filter for the grid and lands on row 0; the next one moves to
        // row 1.
        QCOMPARE(picker->grid()->currentRow(), 0);
        QTest::keyClick(picker->grid(), Qt::Key_Down);
        // Read from the result model; this is the shown second row while the grid is unsorted.
        const QString second = picker->grid()->resultModel()->text(1, 0);
        QTest::keyClick(picker->grid(), Qt::Key_Return);
        settle();
        QVERIFY(!picker);
        QCOMPARE(office.box(u"txtGONDERICIADRESID"_s)->text(), second);
        // QTRY_COMPARE retries until focus reaches the code box or the timeout runs out.
        QTRY_COMPARE(QApplication::focusWidget(), office.box(u"txtGONDERICIADRESID"_s));

        // Typing narrows the list; Enter in the filter takes the first row of it.
        office.click(u"CmdKODALICIADRESID"_s);
        picker = office.picker();
        QVERIFY(becameActive(picker));
        // Typed into whatever has focus, which is the filter; "z" leaves only Zeytin.
        QTest::keyClicks(QApplication::focusWidget(), u"z"_s);
        QCOMPARE(Office::column(picker->grid(), 1), QStringList{u"Zeytin Gıda Ltd. Şti."_s});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY(!picker);
        QCOMPARE(office.box(u"txtALICIADRESID"_s)->text(), u"2"_s);
        QTRY_COMPARE(QApplication::focusWidget(), office.box(u"txtALICIADRESID"_s));

        // Enter in the filled code box runs the receiver search, which lists file 21 (receiver 2).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(office.results());
        QCOMPARE(office.window->TxtEnSonMenu(), u"ALICIADRESID"_s);
        QCOMPARE(Office::column(office.results()->grid(), 0), QStringList{u"21"_s});

        // Closed without a result opened, the results hand the keyboard back to the criterion.
        QTest::keyClick(office.results(), Qt::Key_Escape);
        settle();
        QTRY_COMPARE(QApplication::focusWidget(), office.box(u"txtALICIADRESID"_s));
    }

    void everyTitleAndTextFits()
    {
        Office office;
        office.scope(true, true);
        office.type(u"txtGTIP"_s, u"8471300000"_s);
        office.click(u"CmdGTIP"_s);
        DataGrid *grid = office.results()->grid();
        const QFontMetrics metrics(grid->font());
        // Each title, measured with the header's own font, must be narrower than its column.
        for (int column = 0; column < grid->resultModel()->columnCount(); ++column) {
            const QString title =
                grid->resultModel()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) <
                         grid->columnWidth(column),
                     qPrintable(title));
        }
        // Every column shows inside the window.
        QVERIFY(grid->horizontalHeader()->length() <= grid->viewport()->width());
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
