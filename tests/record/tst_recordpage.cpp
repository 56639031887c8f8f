/*
 * Tests the record page of a customs declaration through RecordFixture, which supplies the
 * database, the archive folders, a scripted prompter for message and file boxes, and a recording
 * shell for opening files. Most tests fill the database, open the page by declaration ID, and
 * check its fields, lists, archive target, message boxes, sizing and keyboard handling. Store and
 * removal scenarios all go through act, which clicks the page's buttons as a clerk would and
 * installs a database observer to watch or break each statement. addActs feeds the same eight Act
 * values to two tests, one checking the wait cursor and one the archiveChanged signal.
 */
#include "db/customsschema.h"
#include "db/statements.h"
#include "list/listpanel.h"
#include "platform/clock.h"
#include "platform/resultsetmodel.h"
#include "platform/sqldialect.h"
#include "platform/twips.h"
#include "recordfixture.h"
#include "sqlservertexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The box text expected whenever a file to be opened is missing, including when nothing is
// selected.
const QString kNotFound = u"İlgili adresteki dosya bulunamadı !!!!"_s;

// Shorthand for declarations whose fifth argument is 1; tests needing another value call
// addDeclaration directly.
void addFile(RecordFixture &f, int id, int year, int number, const QVariant &date,
             const QVariantMap &extra = {})
{
    f.customs.addDeclaration(id, year, number, date, 1, extra);
}

// A long name, as the parties and offices of the customs database can have.
QString longName(const QString &start)
{
    // Over a hundred characters, so longTextsShowTheirStart can first check that the text
    // overflows each field.
    return start + u" Uluslararası Nakliyat Dış Ticaret Sanayi ve Ticaret Anonim Şirketi "
                   u"İstanbul Avrupa Yakası Şubesi"_s;
}

// Whether the wait cursor is up just now.
bool busy()
{
    // overrideCursor is null when nothing has been pushed, and only a wait cursor on top counts.
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Records, with each box, whether the wait cursor was up while it waited for the clerk.
class CursorWatchingPrompter : public ScriptedPrompter
{
public:
    // One entry per message box in the order shown: whether the wait cursor was up at that moment.
    QList<bool> busyAtBox;

protected:
    Button showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons,
                       Button defaultButton) override
    {
        // Recorded before delegating, since the scripted answer returns at once and the page may
        // restore the cursor right afterwards.
        busyAtBox.append(busy());
        return ScriptedPrompter::showMessage(text, title, icon, buttons, defaultButton);
    }
};

// Each value is a store or removal scenario that act plays out. addActs pairs each with whether
// the recorded paths should change.
enum class Act
{
    Store,
    // Store with the scanned source made read-only before the click.
    StoreSourceKept,
    StoreNothingChosen,
    // Store with database updates made to fail before the click.
    StoreRefused,
    Remove,
    RemoveAnsweredNo,
    RemoveRefused,
    // Removal with the statement observer of act making the archived file read-only and later
    // updates fail.
    RemoveLeavesFileUnrecorded,
};

// Does `what` on a page of a declaration with one PDF archived, as a clerk would; `atStatement`
// is called before each statement the page runs meanwhile.
void act(
    RecordFixture &f, FrmMenuGuncelleme &page, ScriptedPrompter &prompter, Act what,
    const std::function<void()> &atStatement = [] {})
{
    // Clicks go through the given page, not the fixture, because the wait-cursor test builds its
    // own page.
    const auto click = [&page](const QString &name) {
        page.findChild<QPushButton *>(name)->click();
    };
    // The declaration's first recorded path, or an empty string when none. With
    // addArchivedDeclaration it is the one archived PDF.
    const QString last = f.customs.recordedPaths(1).value(0);
    // A file left without its record: it turns read-only as its slot is emptied, and the slot
    // cannot be refilled.
    f.db.setObserver([&](const QString &sql, const QVariantList &) {
        // atStatement runs for every act, before the observer's special handling.
        atStatement();
        if (what != Act::RemoveLeavesFileUnrecorded)
            return;
        // The prefix must match the page's statement text exactly, spacing included. Updates after
        // that one fail, so the record change that follows cannot finish.
        if (sql.startsWith(u"update DOSYALAR set PdfPath  = ''"_s))
            QVERIFY(QFile::setPermissions(last, QFileDevice::ReadOwner));
        else if (sql.startsWith(u"update"_s))
            f.failUpdates();
    });
    // The guard clears the observer on every return, including after a failed QVERIFY inside a
    // case, so no later statement calls a lambda whose captured locals are gone.
    const auto done = qScopeGuard([&f] { f.db.setObserver({}); });
    switch (what) {
    case Act::Store:
    case Act::StoreSourceKept:
    case Act::StoreRefused: {
        const QString source = f.scan(u"tarama.pdf"_s);
        // Read-only source for StoreSourceKept.
        if (what == Act::StoreSourceKept)
            QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner));
        // Updates fail from here on, so the store's statements cannot complete.
        if (what == Act::StoreRefused)
            f.failUpdates();
        // Queues the file the next file dialog returns; CmdDosyaSec then picks it up.
        prompter.chooseNext(source);
        click(u"CmdDosyaSec"_s);
        click(u"cmdkaydetTasi"_s);
        return;
    }
    // The store is clicked with no file chosen.
    case Act::StoreNothingChosen:
        click(u"cmdkaydetTasi"_s);
        return;
    case Act::Remove:
    case Act::RemoveAnsweredNo:
    case Act::RemoveRefused:
    case Act::RemoveLeavesFileUnrecorded: {
        auto *list = page.findChild<QListWidget *>(u"LstPath"_s);
        // Selects the last stored row, the only one for addArchivedDeclaration.
        list->setCurrentRow(list->count() - 1);
        // The confirmation's answer is queued before the click; only RemoveAnsweredNo declines.
        prompter.answerNext(what == Act::RemoveAnsweredNo ? Button::No : Button::Yes);
        // For RemoveRefused, updates are made to fail after the answer is queued and before the
        // click.
        if (what == Act::RemoveRefused)
            f.failUpdates();
        click(u"Cmdsil"_s);
        return;
    }
    }
}

// Declaration 2010/000045 of 15.03.2010 with one PDF archived in its month folder.
void addArchivedDeclaration(RecordFixture &f)
{
    // The month folder of the declaration date; the file inside is named from the file year and
    // number.
    const QString month = f.monthFolder(u"2010"_s, u"03"_s);
    QVERIFY(QDir().mkpath(month));
    const QString archived = month + u"2010_000045.pdf"_s;
    // The content is not a whole PDF; these tests only move and remove it.
    RecordFixture::write(archived, "%PDF-1.4 arşiv");
    f.customs.addDeclaration(1, 2010, 45, sqlDate({2010, 3, 15}), 1, {{u"Pdfpath"_s, archived}});
}

// Columns for the two tests fed by act: the scenario, and whether declaration 1's recorded paths
// should differ afterwards.
void addActs()
{
    QTest::addColumn<Act>("what");
    QTest::addColumn<bool>("changed"); // the declaration's row changed
    QTest::newRow("stored") << Act::Store << true;
    QTest::newRow("stored, source kept") << Act::StoreSourceKept << true;
    QTest::newRow("nothing chosen") << Act::StoreNothingChosen << false;
    QTest::newRow("store refused") << Act::StoreRefused << false;
    QTest::newRow("removed") << Act::Remove << true;
    QTest::newRow("removal answered no") << Act::RemoveAnsweredNo << false;
    QTest::newRow("removal refused") << Act::RemoveRefused << false;
    // The record is changed even though the file could not be removed.
    QTest::newRow("record removed, file stayed") << Act::RemoveLeavesFileUnrecorded << true;
}

} // namespace

class TestRecordPage : public QObject
{
    Q_OBJECT

private slots:
    void detailStatementForSqlServer()
    {
        // The ID goes in as a bound value rather than into the SQL text, which must equal the SQL
        // Server text exactly.
        const Statement statement = detailStatement(SqlServerDialect(), u"4711"_s);

        QCOMPARE(statement.sql, sqlserver::kDetail);
        QCOMPARE(statement.values, QVariantList{u"4711"_s});
    }

    void fillShowsTheDeclaration()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        // Fills the lookup tables that the codes below refer to, from which the page takes its
        // names.
        f.customs.addLookups();
        f.customs.addDeclaration(7, 2011, 45, sqlDate({2011, 3, 15}), 0,
                                 {{u"GONDERICIADRESID"_s, 1},
                                  {u"ALICIADRESID"_s, 3},
                                  {u"BANKAKODU"_s, u"0010"_s},
                                  {u"CIKISULKEKODU"_s, u"DE"_s},
                                  {u"REJIMKODU"_s, u"4000"_s},
                                  {u"GONDERILENGUMRUKKODU"_s, u"340100"_s},
                                  {u"TESCILNO"_s, u"11340100IM000123"_s}});
        f.customs.addItem(7, 1, u"8471300000"_s, u"Dizüstü bilgisayar"_s);
        f.customs.addItem(7, 2, u"8528720000"_s, u"Televizyon"_s);
        f.customs.addItem(7, 3, u"6109100010"_s, u"Pamuklu tişört"_s);
        f.open(7);

        QVERIFY(f.prompter.shown().isEmpty());
        // Items are listed in item order, codes and descriptions alike.
        QCOMPARE(f.listed(u"LstGTIP"_s),
                 (QStringList{u"8471300000"_s, u"8528720000"_s, u"6109100010"_s}));
        QCOMPARE(f.listed(u"LstKAPESYATANIMI"_s),
                 (QStringList{u"Dizüstü bilgisayar"_s, u"Televizyon"_s, u"Pamuklu tişört"_s}));
        const QList<std::pair<QString, QString>> fields = {
            {u"txtID"_s, u"7"_s},
            {u"TxtDosyaNo"_s, u"2011"_s},
            {u"TxtDosyaNo2"_s, u"000045"_s},
            {u"TxtReferansNoTable"_s, u"REF-7"_s},
            {u"txtGONDERICIADRESID"_s, u"1"_s},
            {u"txtGONDERICI_ADI"_s, u"Anadolu Tekstil A.Ş."_s},
            {u"txtALICI_ADI"_s, u"Bremen Handels GmbH"_s},
            {u"txtBANKA_BILGILERI"_s, u"Ziraat Bankası"_s},
            {u"txtCIKISULKEADI"_s, u"Almanya"_s},
            {u"txtREJIMADI"_s, u"Serbest dolaşıma giriş"_s},
            {u"txtGUMRUKADI"_s, u"İstanbul Gümrük Müdürlüğü"_s},
            {u"txtKAPADEDI"_s, u"10"_s},
            {u"TxtTESCILNO"_s, u"11340100IM000123"_s},
            {u"txtBEYANNAME_TARIHI"_s, u"15.03.2011"_s},
            {u"TxtMailBaslik"_s, u"2011/000045   Dosya Numaralı Arşiv Bilgisi !!!"_s},
            {u"txtKaydedilecekDokumanYer"_s,
             f.monthFolder(u"2011"_s, u"03"_s) + u"2011_000045.pdf"_s},
        };
        // QVERIFY2 reports which field differs and what it held.
        for (const auto &[name, value] : fields)
            QVERIFY2(f.text(name) == value, qPrintable(name + u": "_s + f.text(name)));
        // Without a name, listed() gives the stored PDF list, which is empty because no paths were
        // added.
        QVERIFY(f.listed().isEmpty());

        // A name too long for its field shows whole as the field's tooltip; a list shows its
        // selected entry.
        QCOMPARE(f.child<QLineEdit>(u"txtREJIMADI"_s)->toolTip(), u"Serbest dolaşıma giriş"_s);
        auto *gtip = f.child<QListWidget>(u"LstGTIP"_s);
        // The list has no tooltip until a row is selected.
        QCOMPARE(gtip->toolTip(), QString());
        gtip->setCurrentRow(1);
        QCOMPARE(gtip->toolTip(), u"8528720000"_s);
    }

    void noItemsTellsAndStaysOpen()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        // No items are added, so the page shows one critical box, stays open, and leaves its
        // fields empty.
        f.customs.addDeclaration(8, 2011, 46, sqlDate({2011, 3, 15}), 0);
        f.open(8);

        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        QCOMPARE(box.text, u"8 ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s);
        QCOMPARE(box.title, u"Bilgilendirme Bölümü"_s);
        QCOMPARE(box.icon, Icon::Critical);
        QVERIFY(f.page().isVisible());
        QCOMPARE(f.text(u"TxtDosyaNo"_s), QString());
    }

    void failingDetailStatementShowsTheFailure()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}));
        // Renaming the items table makes the detail statement fail. The box must name the table
        // and be a failure box.
        QVERIFY(f.customs.db().execute(u"ALTER TABLE dbo.KALEMLER RENAME TO KALEMLER_ESKI"_s));
        f.open(1);

        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        QVERIFY2(box.text.contains(u"KALEMLER"_s), qPrintable(box.text));
        QVERIFY2(box.isFailureBox(), qPrintable(box.title));
        QVERIFY(f.page().isVisible());
    }

    void storedPathsAndTheNextName_data()
    {
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QString>("nextName"); // empty: the limit text instead of a location
        QTest::newRow("none") << QList<int>{} << u"2011_000045.pdf"_s;
        // The suffix follows the number of filled slots, not the first gap: slots 1 and 3 give _3.
        // Nine filled slots reach the limit text.
        QTest::newRow("gap at two") << QList<int>{1, 3} << u"2011_000045_3.pdf"_s;
        QTest::newRow("eight") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << u"2011_000045_9.pdf"_s;
        QTest::newRow("nine") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QString();
    }
    void storedPathsAndTheNextName()
    {
        QFETCH(QList<int>, filled);
        QFETCH(QString, nextName);
        RecordFixture f;
        QVERIFY(f.ok());
        QVariantMap columns;
        QStringList paths;
        for (int slot : filled) {
            const QString path =
                u"/arsiv/2011/2011_03/belge_"_s + QString::number(slot) + u".pdf"_s;
            // attachmentColumn gives the declaration column that holds the given slot's path.
            columns.insert(attachmentColumn(slot), path);
            paths.append(path);
        }
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}), columns);
        f.open(1);

        QCOMPARE(f.listed(), paths);
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s),
                 nextName.isEmpty() ? u"En son kaydedilecek dosya sayısına ulaşıldı !!!"_s
                                    : f.monthFolder(u"2011"_s, u"03"_s) + nextName);
    }

    // The folders follow the declaration date, the name the file year.
    void archiveFoldersFollowTheDate_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("created") << false;
        QTest::newRow("reused") << true;
    }
    void archiveFoldersFollowTheDate()
    {
        QFETCH(bool, existing);
        RecordFixture f;
        QVERIFY(f.ok());
        const QString root = f.install.archiveRoot();
        // Year and month come from the 2009-12-31 declaration date, while the file year is 2010.
        const QString month = root + u"/2009/2009_12/"_s;
        // The reused row pre-creates the folder with a file in it, to check that the page leaves
        // that file as it was.
        if (existing) {
            QVERIFY(QDir().mkpath(month));
            RecordFixture::write(month + u"eski.pdf"_s, "eski");
        }
        addFile(f, 1, 2010, 3, sqlDate({2009, 12, 31}));
        f.open(1);

        QVERIFY(f.prompter.shown().isEmpty());
        QVERIFY(QFileInfo(root + u"/2009"_s).isDir());
        QVERIFY(QFileInfo(month).isDir());
        // Nothing but the 2009 folder may be created under the archive root.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"2009"_s});
        // The target is shown with native separators and named 2010_000003 after the file year and
        // number.
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), native(month + u"2010_000003.pdf"_s));
        QCOMPARE(f.text(u"txtBEYANNAME_TARIHI"_s), u"31.12.2009"_s);
        if (existing)
            QCOMPARE(RecordFixture::bytes(month + u"eski.pdf"_s), QByteArray("eski"));
    }

    void noDateLeavesNoTarget()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        // With no declaration date, no archive folder can be chosen, so neither the date nor the
        // target is shown.
        addFile(f, 1, 2011, 45, QVariant());
        f.open(1);
        QVERIFY(f.prompter.shown().isEmpty());
        QCOMPARE(f.text(u"txtBEYANNAME_TARIHI"_s), QString());
        QCOMPARE(f.text(u"txtKaydedilecekDokumanYer"_s), QString());
        // Opening the page must create no folder either.
        QVERIFY(QDir(f.install.archiveRoot()).isEmpty());

        const QString source = f.scan(u"tarama.pdf"_s);
        const QByteArray bytes = RecordFixture::bytes(source);
        f.choose(source);
        f.click(u"cmdkaydetTasi"_s);
        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        QCOMPARE(box.text, u"Beyanname tarihi olmayan dosya için arşiv klasörü belirlenemez; önce "
                           u"beyanname tarihini giriniz !!!"_s);
        QCOMPARE(box.title, u"Hata !!!"_s);
        QCOMPARE(box.icon, Icon::Critical);
        // The store stops before touching anything: the source bytes are unchanged, the root stays
        // empty, and slot 1 stays null.
        QCOMPARE(RecordFixture::bytes(source), bytes);
        QVERIFY(QDir(f.install.archiveRoot()).isEmpty());
        QVERIFY(f.customs.slot(1, 1).isNull());
    }

    void doubleClickOpensThePageUntilItCloses_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Kapat") << true;
        QTest::newRow("window closed") << false;
    }
    void doubleClickOpensThePageUntilItCloses()
    {
        QFETCH(bool, byButton);
        RecordFixture f;
        QVERIFY(f.ok());
        // Two days back from a day well inside its year: in the list's last 30 days.
        const FixedClock clock(QDate(2025, 6, 18));
        addFile(f, 5, 2025, 12, sqlDate(QDate(2025, 6, 16)));
        // Form_Load fills the list, and the one declaration falls in its date range under the
        // fixed clock.
        QVERIFY(f.main().Form_Load());
        QCOMPARE(f.main().listPanel()->model()->rowCount(), 1);
        QVERIFY(f.main().isEnabled());

        // Double-clicking row 0 opens the page for ID 5 and disables the main window until the
        // page closes.
        f.main().fg1_DblClick(0);
        FrmMenuGuncelleme *page = f.main().recordPage();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(!f.main().isEnabled());
        QCOMPARE(page->findChild<QLineEdit *>(u"txtID"_s)->text(), u"5"_s);
        QVERIFY(f.prompter.shown().isEmpty());

        if (byButton)
            page->findChild<QPushButton *>(u"CmdKapat"_s)->click();
        else
            page->close();
        QVERIFY(f.main().isEnabled());
        // The main window is re-enabled at once, but its page pointer may clear only after the
        // event loop runs, hence QTRY.
        QTRY_VERIFY(!f.main().recordPage());
    }

    // Esc closes the page as "Kapat" does, wherever the focus is.
    void escapeClosesThePage_data()
    {
        QTest::addColumn<QString>("focus"); // empty: the page itself
        QTest::newRow("page") << QString();
        QTest::newRow("name field") << u"txtALICI_ADI"_s;
        QTest::newRow("mail subject") << u"TxtMailBaslik"_s;
        QTest::newRow("mail address") << u"CmbMailTo"_s;
        QTest::newRow("stored list") << u"LstPath"_s;
    }
    void escapeClosesThePage()
    {
        QFETCH(QString, focus);
        RecordFixture f;
        QVERIFY(f.ok());
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}));
        FrmMenuGuncelleme &page = f.open(1);
        page.activateWindow();
        // The window must be active, or focus and key events would not reach its widgets.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QWidget *target = focus.isEmpty() ? &page : f.child<QWidget>(focus);
        target->setFocus();
        // Exactly one closed signal is expected per Escape.
        QSignalSpy closed(&page, &FrmMenuGuncelleme::closed);

        // The key goes to whichever widget really has the focus, falling back to the page, as real
        // typing would deliver it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &page,
                        Qt::Key_Escape);
        QVERIFY(!page.isVisible());
        QCOMPARE(closed.size(), 1);
    }

    // The mail subject is one line: Tab moves on and Shift+Tab back; neither is typed into it.
    void tabLeavesTheMailSubject()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}));
        FrmMenuGuncelleme &page = f.open(1);
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *subject = f.child<QPlainTextEdit>(u"TxtMailBaslik"_s);
        // Kept so that the test can check Tab and Shift+Tab typed nothing into the subject.
        const QString text = subject->toPlainText();
        subject->setFocus();
        QCOMPARE(QApplication::focusWidget(), subject);

        QTest::keyClick(subject, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next && next != subject);
        QCOMPARE(subject->toPlainText(), text);
        QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), subject);
        // Shift+Tab can arrive as Key_Backtab, so both forms must move the focus on and insert
        // nothing.
        QTest::keyClick(subject, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != subject);
        QCOMPARE(subject->toPlainText(), text);
    }

    // Long names and paths show their start, also in a field that had the focus when the page
    // was filled again; the tooltip holds the whole text.
    void longTextsShowTheirStart()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        const QList<std::pair<QString, QString>> lookups = {
            {u"txtGONDERICI_ADI"_s, longName(u"Anadolu Tekstil"_s)},
            {u"txtALICI_ADI"_s, longName(u"Bremen Handels"_s)},
            {u"txtBANKA_BILGILERI"_s, longName(u"Ziraat Bankası"_s)},
            {u"txtCIKISULKEADI"_s, longName(u"Almanya"_s)},
            {u"txtREJIMADI"_s, longName(u"Serbest dolaşıma giriş"_s)},
            {u"txtGUMRUKADI"_s, longName(u"İstanbul Gümrük Müdürlüğü"_s)},
        };
        // Each lookup is inserted under the code the declaration below points to, so each name
        // field gets its long text.
        f.customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 1}, {u"ADI"_s, lookups.at(0).second}});
        f.customs.insert(u"ADRES"_s, {{u"ADRESID"_s, 3}, {u"ADI"_s, lookups.at(1).second}});
        f.customs.insert(u"BANKALAR"_s, {{u"KODU"_s, u"0010"_s}, {u"ADI"_s, lookups.at(2).second}});
        f.customs.insert(u"ULKELER"_s, {{u"KODU"_s, u"DE"_s}, {u"ADI"_s, lookups.at(3).second}});
        f.customs.insert(u"REJIMKODLARI"_s,
                         {{u"KODU"_s, u"4000"_s}, {u"ADI"_s, lookups.at(4).second}});
        f.customs.insert(u"GUMRUKLER"_s,
                         {{u"KODU"_s, u"340100"_s}, {u"ADI"_s, lookups.at(5).second}});
        f.customs.addDeclaration(7, 2011, 45, sqlDate({2011, 3, 15}), 1,
                                 {{u"GONDERICIADRESID"_s, 1},
                                  {u"ALICIADRESID"_s, 3},
                                  {u"BANKAKODU"_s, u"0010"_s},
                                  {u"CIKISULKEKODU"_s, u"DE"_s},
                                  {u"REJIMKODU"_s, u"4000"_s},
                                  {u"GONDERILENGUMRUKKODU"_s, u"340100"_s}});
        FrmMenuGuncelleme &page = f.open(7);
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The clerk is in a name field when the page is filled again (after a store).
        f.child<QLineEdit>(u"txtALICI_ADI"_s)->setFocus();
        // Refilling while a name field has the focus checks that fields with the focus also show
        // their start.
        page.sayfa_doldur();

        for (const auto &[name, value] : lookups) {
            const auto *edit = f.child<QLineEdit>(name);
            // The overflow is checked first; otherwise cursor position 0 would show nothing.
            QVERIFY2(edit->fontMetrics().horizontalAdvance(value) > edit->width(),
                     qPrintable(name));
            QCOMPARE(edit->text(), value);
            QCOMPARE(edit->cursorPosition(), 0);
            QCOMPARE(edit->toolTip(), value);
        }

        // Six nested long folder names make the path longer than its box. The maximum above 0
        // shows that it overflows, and value 0 shows that its start is in sight.
        QString folder = f.inbox();
        for (int depth = 1; depth <= 6; ++depth)
            folder += u"/Gümrük Beyannameleri Taramaları "_s + QString::number(depth);
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = folder + u"/tarama.pdf"_s;
        RecordFixture::write(chosen, "%PDF-1.4");
        f.choose(chosen);
        for (const QString &name : {u"txtDokumanYer"_s, u"txtKaydedilecekDokumanYer"_s}) {
            const auto *box = f.child<QPlainTextEdit>(name);
            QCOMPARE(box->toolTip(), box->toPlainText());
            QCOMPARE(box->verticalScrollBar()->value(), 0);
        }
        QVERIFY(f.child<QPlainTextEdit>(u"txtDokumanYer"_s)->verticalScrollBar()->maximum() > 0);
    }

    // The page opens at its design size and may grow, never shrink below it; the lists and
    // boxes grow with it.
    void pageGrowsFromItsDesignSize()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}));
        FrmMenuGuncelleme &page = f.open(1);
        // The design size is given in twips, 12700 by 9200, and twips() converts it to pixels.
        const QSize design(twips(12700), twips(9200));
        QCOMPARE(page.size(), design);
        QCOMPARE(page.minimumSize(), design);
        const QStringList growing = {u"LstPath"_s, u"LstGTIP"_s, u"LstKAPESYATANIMI"_s};
        const QStringList widening = {u"txtDokumanYer"_s, u"txtKaydedilecekDokumanYer"_s,
                                      u"txtALICI_ADI"_s};
        QMap<QString, QSize> before;
        for (const QString &name : growing + widening)
            before.insert(name, f.child<QWidget>(name)->size());

        // Growing by 300 by 200: the lists must grow both ways, and the path and name boxes must
        // widen. The resize is applied after layout, hence QTRY.
        page.resize(design + QSize(300, 200));
        QTRY_COMPARE(page.size(), design + QSize(300, 200));
        for (const QString &name : growing) {
            const QSize now = f.child<QWidget>(name)->size();
            QVERIFY2(now.width() > before.value(name).width() &&
                         now.height() > before.value(name).height(),
                     qPrintable(name));
        }
        for (const QString &name : widening)
            QVERIFY2(f.child<QWidget>(name)->width() > before.value(name).width(),
                     qPrintable(name));

        // Shrinking below the design size is held at the minimum size.
        page.resize(design - QSize(200, 100));
        QCOMPARE(page.size(), design);
    }

    // While a store or a removal works the wait cursor is up; it is gone on every path, and
    // before any box waits for an answer.
    void waitCursorOnlyWhileTheArchiveWorks_data() { addActs(); }
    void waitCursorOnlyWhileTheArchiveWorks()
    {
        QFETCH(Act, what);
        RecordFixture f;
        QVERIFY(f.ok());
        addArchivedDeclaration(f);
        // A page opened as the main window opens it: handed over, owned by the main window.
        f.main().handOff().set(u"ID"_s, u"1"_s);
        // A prompter of the test's own, so that the cursor can be read at every box. The page is
        // built directly with the main window as its parent.
        CursorWatchingPrompter prompter;
        FrmMenuGuncelleme page(f.main().handOff(), f.db, prompter, f.shell, f.install.paths(),
                               &f.main());
        page.show();
        // Form_Load is called directly, because this page is not opened through the fixture.
        page.Form_Load();
        QVERIFY(prompter.shown().isEmpty());
        QList<bool> busyAtStatement;

        act(f, page, prompter, what, [&] { busyAtStatement.append(busy()); });
        // Every scenario shows at least one box, whether a confirmation, a result or an error.
        QVERIFY(!prompter.busyAtBox.isEmpty());
        // No box may appear while the wait cursor is up.
        QCOMPARE(prompter.busyAtBox.count(true), 0);
        // The override-cursor stack must be fully unwound afterwards.
        QVERIFY(!QApplication::overrideCursor());
        // The store's and the removal's statements ran under it.
        QCOMPARE(busyAtStatement.contains(true), what != Act::StoreNothingChosen);
    }

    // The main window refills its list after a page that changed the declaration's row.
    void archiveChangedAfterAStoreOrRemoval_data() { addActs(); }
    void archiveChangedAfterAStoreOrRemoval()
    {
        QFETCH(Act, what);
        QFETCH(bool, changed);
        RecordFixture f;
        QVERIFY(f.ok());
        addArchivedDeclaration(f);
        FrmMenuGuncelleme &page = f.open(1);
        // Paths before the act. changed compares the lists as a whole.
        const QStringList before = f.customs.recordedPaths(1);
        // archiveChanged must fire exactly once when the paths changed, and not at all otherwise.
        QSignalSpy spy(&page, &FrmMenuGuncelleme::archiveChanged);

        act(f, page, f.prompter, what);
        QCOMPARE(f.customs.recordedPaths(1) != before, changed);
        QCOMPARE(spy.size(), changed ? 1 : 0);
    }

    void openHandsTheFileToTheDesktop_data()
    {
        // Command1 opens the chosen file, and Command3 and Command4 act on the selected stored
        // file. The flags set up what exists before the click, and opens is whether the shell gets
        // a file.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("choose");       // a file was chosen ...
        QTest::addColumn<bool>("chosenKept");   // ... and is still there
        QTest::addColumn<bool>("select");       // the stored file is selected ...
        QTest::addColumn<bool>("storedExists"); // ... and is there
        QTest::addColumn<bool>("opens");
        QTest::newRow("chosen file") << u"Command1"_s << true << true << false << true << true;
        QTest::newRow("chosen file gone")
            << u"Command1"_s << true << false << false << true << false;
        QTest::newRow("nothing chosen") << u"Command1"_s << false << false << true << true << false;
        QTest::newRow("stored file") << u"Command3"_s << true << true << true << true << true;
        QTest::newRow("stored file gone")
            << u"Command3"_s << false << false << true << false << false;
        QTest::newRow("no selection") << u"Command3"_s << true << true << false << true << false;
        QTest::newRow("properties, no selection")
            << u"Command4"_s << true << true << false << true << false;
    }
    void openHandsTheFileToTheDesktop()
    {
        QFETCH(QString, button);
        QFETCH(bool, choose);
        QFETCH(bool, chosenKept);
        QFETCH(bool, select);
        QFETCH(bool, storedExists);
        QFETCH(bool, opens);
        RecordFixture f;
        QVERIFY(f.ok());
        const QString month = f.monthFolder(u"2011"_s, u"03"_s);
        const QString stored = month + u"2011_000045.pdf"_s;
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}), {{u"Pdfpath"_s, stored}});
        f.open(1);
        // The stored file is written after the page opens, so existence counts at the click.
        if (storedExists)
            RecordFixture::write(stored, "%PDF-1.4 arşiv");
        const QString chosen = f.scan(u"tarama.pdf"_s);
        if (choose)
            f.choose(chosen);
        // The chosen file is removed after choosing, so it is gone when the button is clicked.
        if (!chosenKept)
            QVERIFY(QFile::remove(chosen));
        if (select)
            f.child<QListWidget>(u"LstPath"_s)->setCurrentRow(0);
        // Earlier boxes are cleared, so only the click's box is counted.
        f.prompter.clear();

        f.click(button);
        if (opens) {
            // A chosen file is handed over in native form, and a stored file as its recorded path.
            QCOMPARE(f.shell.opened, QStringList{button == u"Command1"_s ? native(chosen) : stored});
            QVERIFY(f.prompter.shown().isEmpty());
            return;
        }
        QVERIFY(f.shell.opened.isEmpty());
        QCOMPARE(f.prompter.messages().size(), 1);
        const auto box = f.prompter.messages().first();
        // The message is a plain box, with no icon, under the fixed title.
        QCOMPARE(box.text, kNotFound);
        QCOMPARE(box.title, u"TovarmeskArsiv"_s);
        QCOMPARE(box.icon, Icon::None);
    }

    // The desktop has no program for PDFs: the clerk is told, not left waiting.
    void openWithoutARegisteredProgramTells()
    {
        RecordFixture f;
        QVERIFY(f.ok());
        addFile(f, 1, 2011, 45, sqlDate({2011, 3, 15}));
        f.open(1);
        const QString chosen = f.scan(u"tarama.pdf"_s);
        f.choose(chosen);
        // The shell now reports that no program is registered for the file.
        f.shell.registered = false;
        f.prompter.clear();

        f.click(u"Command1"_s);
        // The shell was still asked to open the file; the box then names it in native form.
        QCOMPARE(f.shell.opened, QStringList{native(chosen)});
        QCOMPARE(f.prompter.texts(),
                 QStringList{native(chosen) + u"   isimli dosyayı açacak program bulunamadı !!!!"_s});
    }
};

QTEST_MAIN(TestRecordPage)
#include "tst_recordpage.moc"
