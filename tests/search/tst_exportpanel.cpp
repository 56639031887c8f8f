// The batch export as a clerk runs it from the search results window: the folder and naming
// chosen on the panel, the confirmation, the walk over the rows and what lands in the folder.

#include "app/frmanamenu.h"
#include "customsfixture.h"
#include "platform/datagrid.h"
#include "platform/drives.h"
#include "platform/folderlist.h"
#include "platform/resultsetmodel.h"
#include "platform/usersettings.h"
#include "recordfixture.h"
#include "scriptedprompter.h"
#include "search/frmdosyaarastir.h"
#include "testinstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>


using namespace Qt::StringLiterals;

namespace {

// Drives the search results window's batch PDF export end to end through the main window. Each
// test builds an ExportOffice, which seeds two declarations with stored PDFs, searches them by
// tariff code and keeps the results window; the test then opens the export panel, sets the folder
// text and presses its OK button. The ScriptedPrompter records every message box shown and hands
// out queued answers, so tests check the exact sequence of texts and then the files found in the
// export folder. Zero-interval timers started before the run wait for the progress dialog, then
// cancel it or close the main window mid-run.
const QString kConfirmation = u"Toplu Pdf Dosyası çıkarmak istediğinizden eminmisiniz !!!"_s;
const QString kExportTitle = u"Toplu Pdf Dosya Çıkartma Bölümü "_s;
const QString kNoFolder = u"Pdf Dosya Çıkartılacak Dosya yolu belirtilmemiş !!!"_s;
const QString kDone = u"Toplu Pdf Çıkartma işlemi tamamlandı !!!"_s;

// Deferred deletions are flushed explicitly before the other posted events. After this, a dialog
// or panel the code has scheduled with deleteLater no longer turns up in findChild checks such as
// the progress dialog lookup.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Hidden files are listed too, and names are sorted, so comparisons against exact QStringLists do
// not depend on directory order and also catch any stray hidden file written into the folder.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The main window over two complete declarations, each with one stored PDF, listed by a tariff
// code search; the results window open on them and an empty export folder beside.
struct ExportOffice
{
    // Holds the rows every declaration is added to; its settings() are written into the install's
    // connection file before the window is built.
    CustomsFixture customs;
    TestInstall install;
    ScriptedPrompter prompter;
    RecordingShell shell;
    // The window receives it by reference. Members are destroyed in reverse order, so window goes
    // before db, install and prompter.
    Database db;
    std::unique_ptr<FrmAnamenu> window;
    QString folder;
    // A QPointer, so a results window deleted by the code reads as null instead of dangling; the
    // first test checks it before any use.
    QPointer<FrmDosyaArastir> results;

    // The order matters. Lookups and both declarations exist, and the connection and archive
    // location are written, before the window is built and Form_Load runs. User settings are
    // cleared so that an option saved by an earlier test does not carry over. The results window
    // only exists once the tariff search button has been clicked.
    explicit ExportOffice(const QString &gtip = u"8471300000"_s)
    {
        customs.addLookups();
        // The export folder's name has non-ASCII letters and a space, so the export's path
        // handling is exercised with both.
        folder = install.root() + u"/Dışa Aktarım"_s;
        QDir().mkpath(folder);
        // An id past 32767 first: the office's ids have long outgrown a 16-bit number.
        addDeclaration(40000, 7, QDate(2024, 3, 5), "birinci");
        addDeclaration(21, 8, QDate(2024, 4, 10), "ikinci");
        install.writeConnection(customs.settings());
        install.writeArchiveLocation(install.archiveRoot());
        userSettings()->clear();
        window = std::make_unique<FrmAnamenu>(db, prompter, shell, install.paths());
        window->Form_Load();
        window->show();
        window->DosyaArastir();
        window->findChild<QCheckBox *>(u"ChkAraArsiv"_s)->setChecked(true);
        window->findChild<QCheckBox *>(u"ChkAraArsivOlmayan"_s)->setChecked(true);
        window->findChild<QLineEdit *>(u"txtGTIP"_s)->setText(gtip);
        QTest::mouseClick(window->findChild<QAbstractButton *>(u"CmdGTIP"_s), Qt::LeftButton);
        results = window->findChild<FrmDosyaArastir *>();
    }

    // Writes the content as the PDF at pdfPath(number) and registers the declaration with that
    // path and fixed code columns. Because QVERIFY returns from this void function, a failed write
    // leaves the declaration unregistered.
    void addDeclaration(int id, int number, const QDate &date, const QByteArray &content)
    {
        const QString pdf = pdfPath(number);
        QDir().mkpath(QFileInfo(pdf).path());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        customs.addDeclaration(id, 2024, number, sqlDate(date), 1,
                               {{u"Pdfpath"_s, pdf},
                                {u"GONDERICIADRESID"_s, 1},
                                {u"ALICIADRESID"_s, 2},
                                {u"BANKAKODU"_s, u"0010"_s},
                                {u"CIKISULKEKODU"_s, u"DE"_s},
                                {u"REJIMKODU"_s, u"4000"_s},
                                {u"GONDERILENGUMRUKKODU"_s, u"340100"_s}});
    }
    // Example: number 7 gives <archive root>/2024/2024_000007.pdf. The same six-digit form appears
    // in the exported copies' names checked below.
    QString pdfPath(int number) const
    {
        return install.archiveRoot() + u"/2024/2024_"_s +
               QString::number(number).rightJustified(6, u'0') + u".pdf"_s;
    }

    // Searches under the results window only, so it dereferences results and needs the search to
    // have opened that window.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        return results->findChild<T *>(name);
    }
    QGroupBox *panel() const { return child<QGroupBox>(u"FrmPdfCikart"_s); }
    QLineEdit *folderText() const { return child<QLineEdit>(u"TxtPdfCikartiacakKlasorIsmi"_s); }
    void click(const QString &name) const
    {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    void openPanel() const
    {
        click(u"CmdPdfTopluCikart"_s);
        settle(); // laid out, as the clerk sees it
    }
    // Opens the panel, types the folder text and presses "Tamam".
    void exportInto(const QString &text) const
    {
        openPanel();
        folderText()->setText(text);
        click(u"CmdTamamPdfCikart"_s);
    }
    // Reads a file from the export folder by bare name.
    QByteArray bytes(const QString &name) const { return install.bytes(folder + u'/' + name); }
};

} // namespace

// Each slot builds its own ExportOffice, so windows, prompts and files are not shared between
// tests.
class TestExportPanel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, clearing whatever the previous test's teardown
    // left queued.
    void init() { settle(); }

    void thePanelOpensBelowTheGridAndFollowsTheFolderList()
    {
        ExportOffice office;
        QVERIFY(office.results && !office.panel()->isVisible());
        const QSize closed = office.results->size();
        const int gridHeight = office.results->grid()->height();

        office.openPanel();
        QVERIFY(office.panel()->isVisible());
        QVERIFY(office.results->height() > closed.height());
        // Equal minimum and maximum sizes mean the window stays fixed-size even after it has grown
        // to show the panel.
        QCOMPARE(office.results->minimumSize(), office.results->maximumSize());
        // The grid keeps its height. The window grows to make room for the panel instead of the
        // panel taking space from the grid.
        QCOMPARE(office.results->grid()->height(), gridHeight);
        // Opening the list is not a choice: the folder text stays as it was.
        QVERIFY(office.folderText()->text().isEmpty());

        // A folder chosen in the list replaces what was typed, and its drive is shown.
        office.folderText()->setText(u"yazılan"_s);
        auto *dir = office.child<FolderList>(u"Dir1"_s);
        QVERIFY(dir->setPath(office.folder));
        // The list reports the path with native separators, and that form replaces the typed text.
        QCOMPARE(office.folderText()->text(), QDir::toNativeSeparators(office.folder));
        auto *drive = office.child<QComboBox>(u"Drive1"_s);
        const QString driveRoot = volumeOf(office.folder);
        QCOMPARE(drive->currentText(), driveRoot);
        // Choosing the drive opens its root, which becomes the folder text.
        emit drive->activated(drive->currentIndex());
        QCOMPARE(dir->path(), driveRoot);
        QCOMPARE(office.folderText()->text(), driveRoot);

        office.click(u"CmdVazgecPdfCikart"_s);
        settle();
        QVERIFY(!office.panel()->isVisible());
        // Cancelling shrinks the window back to exactly its closed size, and no message box
        // appears at any point.
        QCOMPARE(office.results->size(), closed);
        QVERIFY(office.prompter.shown().isEmpty());
    }

    void aFolderThatIsNotThereKeepsThePanel_data()
    {
        // The last two rows substitute the root for %1. "missing folder" keeps blanks around the
        // path, so trimming alone does not make it valid. "a file" names an existing path that is
        // not a folder.
        QTest::addColumn<QString>("text"); // %1: the install's temporary root
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        QTest::newRow("missing folder") << u" %1/yok "_s;
        QTest::newRow("a file") << u"%1/Arsiv Kökü/2024/2024_000007.pdf"_s;
    }

    void aFolderThatIsNotThereKeepsThePanel()
    {
        QFETCH(QString, text);
        ExportOffice office;
        // arg is applied only to rows holding the placeholder, because QString::arg warns when it
        // finds none.
        office.exportInto(text.contains(u"%1"_s) ? text.arg(office.install.root()) : text);
        // Exactly one message: a single notice, no confirmation and no run. The panel stays open
        // for the clerk to correct the text.
        QCOMPARE(office.prompter.shown().size(), 1);
        const auto box = office.prompter.shown().first();
        QCOMPARE(box.text, kNoFolder);
        QCOMPARE(box.title, u"Mail Atma"_s);
        QCOMPARE(box.icon, Icon::Information);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
        QVERIFY(office.panel()->isVisible());
        QVERIFY(filesIn(office.folder).isEmpty());
    }

    void aFolderThatTakesNoFilesIsToldOnce()
    {
#ifdef Q_OS_WIN
        // Windows refuses files by an access list, which Wine does not keep; a folder's
        // read-only mark refuses nothing.
        QSKIP("a folder that refuses files needs an access list: not made here (Wine)");
#endif
        ExportOffice office;
        const WithoutFileRights clerk;
        // Gives the owner back write and list rights even when a later check fails and returns
        // early.
        const auto restore = qScopeGuard([&office] {
            QFile::setPermissions(office.folder,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Read and list rights for everyone but write rights for no one: the folder can be opened
        // but takes no files.
        QVERIFY(QFile::setPermissions(office.folder, QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup |
                                                         QFile::ReadOther | QFile::ExeOther));
        office.exportInto(office.folder);
        QCOMPARE(office.prompter.shown().size(), 1);
        const auto box = office.prompter.shown().first();
        // Only the folder's presence in the message is fixed, so the full text is printed if the
        // check fails.
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(office.folder)), qPrintable(box.text));
        QCOMPARE(box.title, kExportTitle);
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
        QVERIFY(office.panel()->isVisible());
        QVERIFY(filesIn(office.folder).isEmpty());
    }

    // The scan inbox holds unfiled scans under exactly the copies' names: no export goes there.
    void theInboxIsNoExportFolder()
    {
        ExportOffice office;
        QVERIFY(writeInboxFolder(office.install.paths(), office.folder));
        const QString scan = office.folder + u"/2024_000007.pdf"_s;
        // A file already bearing an export copy's name. Afterwards it is still the only file, so
        // the refused export neither overwrote it nor added anything.
        QVERIFY(QFile(scan).open(QIODevice::WriteOnly));
        office.exportInto(office.folder);
        QCOMPARE(office.prompter.shown().size(), 1);
        const auto box = office.prompter.shown().first();
        QCOMPARE(box.text, QDir::toNativeSeparators(office.folder) +
                               u" gelen taramalar klasörünün içinde. Pdf dosyaları gelen "
                               u"taramaların dışında bir klasöre çıkartılmalıdır."_s);
        QCOMPARE(box.title, kExportTitle);
        QCOMPARE(box.icon, Icon::Critical);
        QVERIFY(office.panel()->isVisible());
        QCOMPARE(filesIn(office.folder), QStringList{u"2024_000007.pdf"_s});
    }

    // The archive folder gone (moved, a share not mounted): told once before the run, which
    // goes on and makes no archive folders.
    void aMissingArchiveFolderIsToldOnceBeforeTheRun()
    {
        ExportOffice office;
        const QString gone = office.install.root() + u"/Taşınan Arşiv"_s;
        office.install.writeArchiveLocation(gone);
        // Answers the confirmation. The archive notice is shown without asking, and the run goes
        // on.
        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);
        settle();
        const QString notice = u"Ayarlardaki arşiv klasörü bulunamadı: "_s +
                               QDir::toNativeSeparators(gone) +
                               u"\r\nPdf dosyaları yine çıkartılacak; arşivde yıl ve ay "
                               u"klasörleri oluşturulmayacak."_s;
        // The notice comes once, between the confirmation and the done message, even though two
        // rows are exported.
        QCOMPARE(office.prompter.texts(), (QStringList{kConfirmation, notice, kDone}));
        QCOMPARE(office.prompter.shown().at(1).icon, Icon::Warning);
        // Four files: a report and a PDF copy for each of the two rows.
        QCOMPARE(filesIn(office.folder).size(), 4);
        QVERIFY(!QFileInfo::exists(gone));
    }

    void answeringNoWritesNothing()
    {
        ExportOffice office;
        office.prompter.answerNext(Button::No);
        office.exportInto(office.folder);
        QCOMPARE(office.prompter.texts(), QStringList{kConfirmation});
        const auto box = office.prompter.shown().first();
        QCOMPARE(box.title, kExportTitle);
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.buttons, Button::Yes | Button::No);
        QCOMPARE(box.defaultButton, Button::No);
        // Answering No closes the panel as well.
        QVERIFY(!office.panel()->isVisible());
        QVERIFY(filesIn(office.folder).isEmpty());
        // What was chosen is still there when the panel opens again.
        office.openPanel();
        QCOMPARE(office.folderText()->text(), office.folder);
    }

    void anEmptyResultOnlyCompletes()
    {
        // A tariff code that no declaration carries, so the grid opens empty.
        ExportOffice office(u"0000000000"_s);
        QCOMPARE(office.results->grid()->resultModel()->rowCount(), 0);
        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);
        // The confirmation is still asked and the done message shown, with zero rows walked.
        QCOMPARE(office.prompter.texts(), (QStringList{kConfirmation, kDone}));
        QVERIFY(filesIn(office.folder).isEmpty());
    }

    // The folder is typed with blanks around it; every row is exported into the folder itself.
    void aRunExportsEveryRowInOrder()
    {
        ExportOffice office;
        DataGrid *grid = office.results->grid();
        QList<int> walked;
        // Records every move of the grid's current row, to check that the run walks the rows by
        // moving the current row.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                [&walked](const QModelIndex &current) { walked.append(current.row()); });

        office.prompter.answerNext(Button::Yes);
        // Blanks and a tab around the folder are trimmed before the folder is checked and used.
        office.exportInto(u"  "_s + office.folder + u" \t"_s);
        settle();

        QCOMPARE(office.prompter.texts(), (QStringList{kConfirmation, kDone}));
        const auto done = office.prompter.shown().last();
        QCOMPARE(done.title, u"Mail Atma"_s);
        QCOMPARE(done.icon, Icon::Information);
        QCOMPARE(done.buttons, Buttons(Button::Ok));
        QCOMPARE(filesIn(office.folder),
                 (QStringList{u"2024_000007 ( 2024-03-05 ).htm"_s, u"2024_000007.pdf"_s,
                              u"2024_000008 ( 2024-04-10 ).htm"_s, u"2024_000008.pdf"_s}));
        QCOMPARE(office.bytes(u"2024_000007.pdf"_s), QByteArray("birinci"));
        QCOMPARE(office.bytes(u"2024_000008.pdf"_s), QByteArray("ikinci"));
        // ALICIADRESID 2 is the lookup address bearing this name, so the report shows the resolved
        // name rather than the id.
        QVERIFY(QString::fromUtf8(office.bytes(u"2024_000008 ( 2024-04-10 ).htm"_s))
                    .contains(u"Zeytin Gıda Ltd. Şti."_s));
        // Each row is visited exactly once, in grid order, and the current row is left on the last
        // one.
        QCOMPARE(walked, (QList<int>{0, 1}));
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(!office.panel()->isVisible());
        QVERIFY(!office.results->findChild<QProgressDialog *>(u"PrgPdfCikart"_s));
    }

    void theClerkCanStopTheRun()
    {
        ExportOffice office;
        // The clerk presses the progress box's cancel as soon as it shows.
        QString label;
        Qt::WindowModality modality = Qt::NonModal;
        bool heldAfterCancel = false;
        // With interval 0 the timer fires on every pass of the event loop. The test relies on the
        // run processing events, so the lambda acts as soon as the dialog is visible.
        QTimer clerk;
        connect(&clerk, &QTimer::timeout, &clerk, [&] {
            auto *progress = office.results->findChild<QProgressDialog *>(u"PrgPdfCikart"_s);
            if (!progress || !progress->isVisible())
                return;
            label = progress->labelText();
            modality = progress->windowModality();
            const auto buttons = progress->findChildren<QPushButton *>();
            // The progress dialog's only push button is its cancel button.
            QCOMPARE(buttons.size(), 1);
            buttons.first()->click();
            // Until the current declaration is done the box stays, and the window with it.
            heldAfterCancel = progress->isVisible() && !office.results->close();
            clerk.stop();
        });
        clerk.start(0);

        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);
        settle();

        QCOMPARE(label, u"1 / 2: 7"_s);
        QCOMPARE(modality, Qt::WindowModal);
        QVERIFY(heldAfterCancel);
        QCOMPARE(office.prompter.texts(),
                 (QStringList{kConfirmation, u"Toplu Pdf Çıkartma işlemi durduruldu !!!\r\n"
                                             u"2 dosyadan 1 tanesi çıkartıldı."_s}));
        QCOMPARE(office.prompter.shown().last().title, u"Mail Atma"_s);
        QCOMPARE(filesIn(office.folder),
                 (QStringList{u"2024_000007 ( 2024-03-05 ).htm"_s, u"2024_000007.pdf"_s}));
        // The grid's current row stays on the declaration that was being exported when the clerk
        // cancelled.
        QCOMPARE(office.results->grid()->currentRow(), 0);
    }

    // Ending the program while a run exports asks first. "Hayır" lets the run go on to its end;
    // "Evet" ends the program, the run stopping after the declaration at hand.
    void endingTheProgramDuringARunAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Hayır") << false;
        QTest::newRow("Evet") << true;
    }
    void endingTheProgramDuringARunAsksFirst()
    {
        QFETCH(bool, yes);
        ExportOffice office;
        QSignalSpy exit(office.window.get(), &FrmAnamenu::exitRequested);
        bool closed = false;
        QTimer clerk;
        connect(&clerk, &QTimer::timeout, &clerk, [&] {
            auto *progress = office.results->findChild<QProgressDialog *>(u"PrgPdfCikart"_s);
            if (!progress || !progress->isVisible())
                return;
            clerk.stop();
            // Queues the answer just before close(), which asks whether to quit while the run is
            // still going.
            office.prompter.answerNext(yes ? Button::Yes : Button::No);
            closed = office.window->close();
        });
        clerk.start(0);

        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);
        settle();

        // Ended, the program tells nothing more.
        QCOMPARE(office.prompter.shown().size(), yes ? 2 : 3);
        const auto asked = office.prompter.shown().at(1);
        QCOMPARE(asked.text, u"Toplu Pdf çıkartma işlemi sürüyor.\r\n\r\nYine de programdan "
                             u"çıkmak istiyor musunuz ?"_s);
        QCOMPARE(asked.title, u"Çıkış"_s);
        QCOMPARE(asked.buttons, Buttons(Button::Yes | Button::No));
        QCOMPARE(asked.defaultButton, Button::No);
        QCOMPARE(closed, yes);
        QCOMPARE(exit.count(), yes ? 1 : 0);
        QCOMPARE(office.window->isVisible(), !yes);
        if (yes) {
            QCOMPARE(filesIn(office.folder),
                     (QStringList{u"2024_000007 ( 2024-03-05 ).htm"_s, u"2024_000007.pdf"_s}));
        } else {
            QCOMPARE(office.prompter.texts().last(), kDone);
            QCOMPARE(filesIn(office.folder).size(), 4);
        }
    }

    // Sorted by a title, the run walks the rows in the order shown: stopped after its first
    // declaration, it has exported the one shown first.
    void aSortedGridIsExportedInTheOrderShown()
    {
        ExportOffice office;
        DataGrid *grid = office.results->grid();
        QHeaderView *titles = grid->horizontalHeader();
        int column = 0;
        // Finds the column by its header title, not by a fixed index.
        while (grid->model()->headerData(column, Qt::Horizontal).toString() != u"Dosya No"_s)
            ++column;
        // The middle of the header section, in the header viewport's coordinates, which is where
        // the mouse click lands.
        const QPoint title(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                           titles->height() / 2);
        // Twice: the later file number first.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);

        QString label;
        QTimer clerk;
        connect(&clerk, &QTimer::timeout, &clerk, [&] {
            auto *progress = office.results->findChild<QProgressDialog *>(u"PrgPdfCikart"_s);
            if (!progress || !progress->isVisible())
                return;
            label = progress->labelText();
            progress->findChild<QPushButton *>()->click();
            clerk.stop();
        });
        clerk.start(0);
        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);
        settle();

        // Row 1 of 2 is file number 8, the higher number, because the sort is descending.
        QCOMPARE(label, u"1 / 2: 8"_s);
        QCOMPARE(filesIn(office.folder),
                 (QStringList{u"2024_000008 ( 2024-04-10 ).htm"_s, u"2024_000008.pdf"_s}));
        QCOMPARE(grid->currentIndex().row(), 0);
        // Column 1 of the result model holds the file number of the current row.
        QCOMPARE(office.results->grid()->resultModel()->text(grid->currentRow(), 1), u"8"_s);
    }

    void aDeclarationsBoxesComeBetweenTheRows()
    {
        ExportOffice office;
        // Only declaration 7's source PDF is removed; its database row still points at it.
        QVERIFY(QFile::remove(office.pdfPath(7)));
        office.prompter.answerNext(Button::Yes);
        office.exportInto(office.folder);

        // The error text is the missing source path followed by a fixed suffix.
        const QString missing = office.pdfPath(7) + u"   isimli kaynak dosya bulunamadı !!!!"_s;
        // The error is shown between the rows and the run goes on, ending with the normal done
        // message.
        QCOMPARE(office.prompter.texts(), (QStringList{kConfirmation, missing, kDone}));
        const auto box = office.prompter.shown().at(1);
        QCOMPARE(box.title, u"Hata !!!"_s);
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.buttons, Buttons(Button::Ok));
        // The declaration's report is still written, and the next row exported whole.
        QCOMPARE(filesIn(office.folder),
                 (QStringList{u"2024_000007 ( 2024-03-05 ).htm"_s,
                              u"2024_000008 ( 2024-04-10 ).htm"_s, u"2024_000008.pdf"_s}));
    }

    void theDateOptionPutsTheDateFirst()
    {
        ExportOffice office;
        auto *byDate = office.child<QRadioButton>(u"OptBeyannameTarihi"_s);
        auto *byNumber = office.child<QRadioButton>(u"OptDosyaNo"_s);
        QCOMPARE(byDate->text(), u"Beyanname Tarihi (DosyaNo)"_s);
        QCOMPARE(byNumber->text(), u"DosyaNo (Beyanname Tarihi)"_s);
        // File number first is the default, since the constructor cleared the saved user settings.
        QVERIFY(byNumber->isChecked() && !byDate->isChecked());

        office.openPanel();
        // Clicks 5 pixels in from the left edge, on the radio button's indicator.
        QTest::mouseClick(byDate, Qt::LeftButton, {}, QPoint(5, byDate->height() / 2));
        QVERIFY(byDate->isChecked() && !byNumber->isChecked());
        office.prompter.answerNext(Button::Yes);
        // exportInto presses the panel's open button again, and the date choice made above still
        // holds.
        office.exportInto(office.folder);
        // The reports now begin with the date. "2024-" sorts before "2024_" because '-' comes
        // before '_', so both reports are listed ahead of the PDFs.
        QCOMPARE(filesIn(office.folder), (QStringList{u"2024-03-05 ( 2024_000007 ).htm"_s,
                                                      u"2024-04-10 ( 2024_000008 ).htm"_s,
                                                      u"2024_000007.pdf"_s, u"2024_000008.pdf"_s}));
    }
};

// QTEST_MAIN creates the QApplication that the widgets under test need.
QTEST_MAIN(TestExportPanel)
#include "tst_exportpanel.moc"
