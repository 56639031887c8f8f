/*
 * A search window fills a grid with the declarations found for the criterion carried in the
 * HandOff, opens the chosen one, and exports PDFs for every row in one run. The export panel,
 * built hidden below the buttons, holds a drive, a folder and a naming order; showing or hiding it
 * resizes the fixed-size window through fixSize. Confirming checks the folder with a BatchExport
 * built from the panel, asks once more, then Toplu_Pdf_Cikart walks the grid in its shown order
 * under a progress box. While a run goes on, m_exporting makes closeEvent refuse to close, and
 * m_closeAsked, when set, ends the run after the declaration at hand.
 */
#include "frmdosyaarastir.h"
#include "platform/pictures.h"

#include "common/handoff.h"
#include "db/statements.h"
#include "export/declarationexport.h"
#include "platform/busycursor.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/drives.h"
#include "platform/folderlist.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/runprogress.h"
#include "platform/screenfit.h"
#include "platform/twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kExportTitle = u"Toplu Pdf Dosya Çıkartma Bölümü "_s;

} // namespace

FrmDosyaArastir::FrmDosyaArastir(HandOff &handOff, const Database &db, Prompter &prompter,
                                 const InstallPaths &paths, ArchiveScope scope, QWidget *parent)
    : GridWindow(u"FrmDosyaArastir"_s, u"Dosya Araştır"_s, declarationListWidths(),
                 u"search/columnWidths"_s, prompter, parent),
      m_handOff(handOff), m_db(db), m_paths(paths), m_scope(scope)
{
    // The clerk orders what was found by any column; the statement's order is the start.
    fg1->sortByTitles();
    fg1->setWidestTexts(declarationListWidestTexts());
    CmdPdfTopluCikart =
        new QPushButton(standardPicture(QStyle::SP_DialogSaveButton), u"Toplu Pdf Çıkart"_s, this);
    CmdPdfTopluCikart->setObjectName(u"CmdPdfTopluCikart"_s);
    CmdPdfTopluCikart->setIconSize(QSize(24, 24));
    m_buttons->addWidget(CmdPdfTopluCikart);

    // Built before fixSize, which reads the panel's size hints.
    buildExportPanel();

    connect(CmdPdfTopluCikart, &QPushButton::clicked, this,
            &FrmDosyaArastir::CmdPdfTopluCikart_Click);
    fixSize();
}

void FrmDosyaArastir::buildExportPanel()
{
    FrmPdfCikart = new QGroupBox(u"Pdf Çıkartılacak Klasör İsmi"_s, this);
    FrmPdfCikart->setObjectName(u"FrmPdfCikart"_s);
    // Hidden until the batch button is pressed; fixSize makes room for it only while it is visible
    // to the window.
    FrmPdfCikart->hide();

    Drive1 = new DriveList(FrmPdfCikart);
    Drive1->setObjectName(u"Drive1"_s);
    Dir1 = new FolderList(FrmPdfCikart);
    Dir1->setObjectName(u"Dir1"_s);
    Dir1->setFixedHeight(twips(1800));
    linkDriveList(Drive1, Dir1);

    TxtPdfCikartiacakKlasorIsmi = new QLineEdit(FrmPdfCikart);
    TxtPdfCikartiacakKlasorIsmi->setObjectName(u"TxtPdfCikartiacakKlasorIsmi"_s);

    OptBeyannameTarihi = new QRadioButton(u"Beyanname Tarihi (DosyaNo)"_s, FrmPdfCikart);
    OptBeyannameTarihi->setObjectName(u"OptBeyannameTarihi"_s);
    OptDosyaNo = new QRadioButton(u"DosyaNo (Beyanname Tarihi)"_s, FrmPdfCikart);
    OptDosyaNo->setObjectName(u"OptDosyaNo"_s);
    // The group makes the two options exclusive; Form_Load checks OptDosyaNo, and exportRun reads
    // only OptBeyannameTarihi.
    auto *naming = new QButtonGroup(FrmPdfCikart);
    naming->addButton(OptBeyannameTarihi);
    naming->addButton(OptDosyaNo);

    const auto pictureButton = [this](const QString &name, const QString &text,
                                      QStyle::StandardPixmap picture) {
        auto *button = new QPushButton(standardPicture(picture), text, FrmPdfCikart);
        button->setObjectName(name);
        button->setIconSize(QSize(24, 24));
        return button;
    };
    CmdTamamPdfCikart = pictureButton(u"CmdTamamPdfCikart"_s, u"                   Tamam"_s,
                                      QStyle::SP_DialogOkButton);
    CmdVazgecPdfCikart = pictureButton(u"CmdVazgecPdfCikart"_s, u"                   Vazgeç"_s,
                                       QStyle::SP_DialogCancelButton);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdTamamPdfCikart);
    buttons->addWidget(CmdVazgecPdfCikart);
    buttons->addStretch();
    auto *layout = new QGridLayout(FrmPdfCikart);
    layout->addWidget(Drive1, 0, 0);
    // The folder list spans rows 1 to 4 of the left column; row 4 takes the spare height, keeping
    // the right column's fields at the top.
    layout->addWidget(Dir1, 1, 0, 4, 1);
    layout->addWidget(TxtPdfCikartiacakKlasorIsmi, 0, 1);
    layout->addWidget(OptBeyannameTarihi, 1, 1);
    layout->addWidget(OptDosyaNo, 2, 1);
    layout->addLayout(buttons, 3, 1);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    m_layout->addWidget(FrmPdfCikart);

    // Each folder picked in the list is written into the folder text, which exportRun reads; the
    // text can also be typed.
    connect(Dir1, &FolderList::pathChanged, TxtPdfCikartiacakKlasorIsmi, &QLineEdit::setText);
    connect(CmdTamamPdfCikart, &QPushButton::clicked, this,
            &FrmDosyaArastir::CmdTamamPdfCikart_Click);
    connect(CmdVazgecPdfCikart, &QPushButton::clicked, this,
            &FrmDosyaArastir::CmdVazgecPdfCikart_Click);
}

void FrmDosyaArastir::fixSize()
{
    // One size: the design size, widened where this font needs more room for the columns.
    const QMargins outer = m_layout->contentsMargins();
    // The grid's columns, its frame on both sides, a vertical scroll bar, 8 more pixels,
    // FrameDosyaArastir's frame and the outer margins give the width the columns need in this
    // font.
    const int needed = fg1->horizontalHeader()->length() + 2 * fg1->frameWidth() +
                       fg1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8 +
                       2 * FrameDosyaArastir->frameWidth() + outer.left() + outer.right();
    // The export panel is laid out below the buttons; the grid keeps its room while it shows.
    const int panel = FrmPdfCikart->isVisibleTo(this)
                          ? FrmPdfCikart->sizeHint().height() + m_layout->spacing()
                          : 0;
    // On a screen with less room (1366×768 under a task bar) the grid gives up the height.
    setFixedSize(fittedSize(
        this, QSize(std::max({twips(12000), needed, FrmPdfCikart->minimumSizeHint().width()}),
                    twips(7500) + panel)));
    // Only a shown window is moved back onto the screen; before it shows, only its size is set.
    if (isVisible())
        keepOnScreen(this);
}

void FrmDosyaArastir::Form_Load()
{
    // Filled before fixSize, so the header length it reads is that of the filled columns.
    Islemler_Tablo_Doldur();
    fixSize();
    // Each load starts from file-number naming, whatever was chosen before.
    OptDosyaNo->setChecked(true);
    CmdPdfTopluCikart->setEnabled(true);
}

void FrmDosyaArastir::Islemler_Tablo_Doldur()
{
    const QString kind = m_handOff.menu();
    const QString value = m_handOff.value();
    TxtSecimKriteri->setText(criterionLine(kind, value));
    // The busy cursor lasts until return, over both the search and the grid fill.
    const BusyCursor busy;
    showResult(runSearch(m_db, kind, value, m_scope), declarationListTitles());
}

void FrmDosyaArastir::CmdTamam_Click()
{
    if (fg1->currentRow() < 0)
        return;
    const QString id = currentText(0);
    // The id is written to the hand-off even when empty; the window closes only when a record
    // opener is set and reports success.
    m_handOff.set(u"DOSYAID"_s, id);
    if (id.isEmpty() || !m_openRecord || !m_openRecord())
        return;
    close();
}

void FrmDosyaArastir::CmdPdfTopluCikart_Click()
{
    // Only while the list has no folder is it moved to a start: the home folder, or the system
    // drive's root where home is missing.
    if (Dir1->path().isEmpty()) {
        // The list opens where the clerk keeps documents; only a folder the clerk picks goes
        // into the folder text.
        const QString start = folderExists(QDir::homePath())
                                  ? QDir::toNativeSeparators(QDir::homePath())
                                  : systemDriveRoot();
        {
            // Signals are held so pathChanged does not write the start folder into the folder
            // text, which stays empty until a folder is picked.
            const QSignalBlocker quiet(Dir1);
            Dir1->setPath(start);
        }
        Drive1->showDriveOf(start);
    }
    showExportPanel(true);
}

void FrmDosyaArastir::CmdVazgecPdfCikart_Click()
{
    showExportPanel(false);
}

void FrmDosyaArastir::showExportPanel(bool shown)
{
    FrmPdfCikart->setVisible(shown);
    // Resizes at once, giving the panel's room to the window or taking it back.
    fixSize();
}

BatchExport FrmDosyaArastir::exportRun() const
{
    // Built afresh from the panel on each call, so the folder check and the run use the values at
    // the time of the click.
    return BatchExport(m_db, m_paths, TxtPdfCikartiacakKlasorIsmi->text(),
                       OptBeyannameTarihi->isChecked() ? ReportNaming::ByDeclarationDate
                                                       : ReportNaming::ByFileNumber);
}

void FrmDosyaArastir::CmdTamamPdfCikart_Click()
{
    // A missing folder is shown as information and any other failure as critical; the panel stays
    // open either way, so the folder can be changed.
    if (const Status usable = exportRun().checkFolder(); !usable) {
        // A missing folder is the clerk's slip; a folder that takes no files is the machine's.
        if (usable.failure().number == FailureCode::PathNotFound)
            m_prompter.message(usable.failure().description, u"Mail Atma"_s, Icon::Information,
                               Button::Ok, Button::Ok);
        else
            m_prompter.message(usable.failure().description, kExportTitle, Icon::Critical,
                               Button::Ok, Button::Ok);
        return;
    }
    // Hidden before the question, so the window already has its size without the panel when the
    // run starts; a No leaves it hidden.
    showExportPanel(false);
    if (m_prompter.message(u"Toplu Pdf Dosyası çıkarmak istediğinizden eminmisiniz !!!"_s,
                           kExportTitle, Icon::Critical, Button::Yes | Button::No,
                           Button::No) == Button::Yes)
        Toplu_Pdf_Cikart();
}

void FrmDosyaArastir::Toplu_Pdf_Cikart()
{
    BatchExport run = exportRun();
    const ResultSetModel *rows = fg1->resultModel();
    const QAbstractItemModel *shown = fg1->model();
    // Row positions below are in shown order; modelRow maps each to its row in the result model.
    const int total = rows->rowCount();
    // Said once, not once per declaration: the run goes on without the archive's folders.
    if (const QString notice = run.archiveNotice(); !notice.isEmpty() && total > 0)
        m_prompter.message(notice, kExportTitle, Icon::Warning, Button::Ok, Button::Ok);

    // Cancel stops after the declaration at hand.
    RunProgress progress(this, u"PrgPdfCikart"_s, kExportTitle, total);
    m_exporting = true;
    m_closeAsked = false;

    // Every key, in shown order, goes to plan before the first export.
    QStringList keys;
    for (int line = 0; line < total; ++line)
        keys.append(rows->text(fg1->modelRow(line), 0).trimmed());
    run.plan(keys);

    int exported = 0;
    bool stopped = false;
    // Down the grid as it is shown, in the order the clerk sorted it.
    for (int line = 0; line < total; ++line) {
        const QModelIndex index = shown->index(line, 0);
        // The row being exported is selected and scrolled into sight.
        fg1->setCurrentIndex(index);
        fg1->scrollTo(index);
        const int row = fg1->modelRow(line);
        // The window is painted and a click on the progress box's cancel arrives between two
        // declarations.
        progress.step(line, QString::number(line + 1) + u" / "_s + QString::number(total) +
                                u": "_s + rows->text(row, 1).trimmed());

        // Ids are carried as text: the office's ids have long passed 32767.
        const DeclarationExport done = run.Dosya_Pdf_Cikart(rows->text(row, 0).trimmed());
        // Each notice is shown at once, and the run waits on each box before going on.
        for (const ExportNotice &notice : done.notices)
            m_prompter.message(notice.text, notice.title, notice.icon, Button::Ok, Button::Ok);
        // Failed declarations still count in total, so the closing message can tell them from the
        // exported ones.
        if (!done.failed)
            ++exported;
        // The run ends at once with the server gone; stopped stays false when the row at hand was
        // the last.
        if (done.serverGone) {
            stopped = line + 1 < total;
            break;
        }

        progress.settle();
        // A stop asked on the last row is no stop, as nothing is left: with 10 rows and cancel on
        // the tenth, stopped stays false.
        if ((progress.stopAsked() || m_closeAsked) && line + 1 < total) {
            stopped = true;
            break;
        }
    }
    progress.close();
    // Cleared once the progress box is closed, so closeEvent accepts a close from here on.
    m_exporting = false;
    // Ended with the program: the clerk knew the run would stop.
    if (m_closeAsked)
        return;
    // The exported count, the total and whether the run stopped make up the summary.
    m_prompter.message(completionMessage(exported, total, stopped), u"Mail Atma"_s,
                       Icon::Information, Button::Ok, Button::Ok);
}

void FrmDosyaArastir::closeEvent(QCloseEvent *event)
{
    // The run holds this window's grid and folder until its last declaration.
    if (m_exporting) {
        // The close is refused outright while the run goes on.
        event->ignore();
        return;
    }
    GridWindow::closeEvent(event);
}
