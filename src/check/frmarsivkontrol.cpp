/*
 * Builds the archive-check window: a check button and a count label on top, a framed grid of
 * findings, and buttons to open the selected record or close. CmdKontrolEt_Click runs checkArchive
 * under a busy cursor, puts the counts line in LblSayilar and the rows from findingRows in fg1,
 * then fitWidth widens the path and description columns and the window. The ID cell of the current
 * row links the grid to the record page: CmdKaydiAc_Click writes it to the hand-off pair under
 * "DOSYAID" and calls the opener set through setRecordOpener, and updateButtons enables CmdKaydiAc
 * only while that ID is non-empty. Closing by button or by Escape emits closed.
 */
#include "frmarsivkontrol.h"

#include "check/archivecheck.h"
#include "common/handoff.h"
#include "platform/busycursor.h"
#include "platform/datagrid.h"
#include "platform/ownedwindow.h"
#include "platform/pictures.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/screenfit.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by the empty grid at start, the reset after a failed check and findingRows; kIdColumn,
// kPathColumn and kDescriptionColumn index into this list, so reordering the titles means changing
// those constants too.
const QStringList kTitles = {u"Tür"_s,  u"ID"_s, u"Dosya No"_s,
                             u"Slot"_s, u"Yol"_s,     u"Açıklama"_s};
constexpr int kIdColumn = 1;
constexpr int kPathColumn = 4;
constexpr int kDescriptionColumn = 5;

void addText(ResultSetBuilder &rows, const QString &text)
{
    // ResultSetBuilder::addText takes a byte pointer and a length, so the text goes in as UTF-8;
    // utf8 lives until this function returns.
    const QByteArray utf8 = text.toUtf8();
    rows.addText(utf8.constData(), utf8.size(), false);
}

// A row per slot a finding concerns, so that each row opens its own declaration; an unrecorded
// file has a row of its own with no declaration.
ResultSet findingRows(const ArchiveCheck &check)
{
    ResultSetBuilder rows(kTitles);
    for (const ArchiveFinding &finding : check.findings) {
        const QString kind = findingKindTitle(finding.kind);
        // An unrecorded file leaves ID, file number and slot null, so currentId finds no ID and
        // CmdKaydiAc stays disabled on that row; every row still has six cells, as kTitles does.
        if (finding.places.isEmpty()) {
            addText(rows, kind);
            rows.addNull();
            rows.addNull();
            rows.addNull();
            addText(rows, finding.path);
            addText(rows, finding.description);
            continue;
        }
        // A shared path with two places gives two rows with the same kind and description, each
        // with its own ID, file number, slot and stored path.
        for (const ArchivePlace &place : finding.places) {
            addText(rows, kind);
            addText(rows, place.dosyaId);
            addText(rows, place.fileNumber);
            rows.addInteger(place.slot);
            addText(rows, place.path);
            addText(rows, finding.description);
        }
    }
    return rows.take();
}

} // namespace

FrmArsivKontrol::FrmArsivKontrol(Database &db, Prompter &prompter, const InstallPaths &paths,
                                 HandOff &handOff, QWidget *parent)
    : QWidget(parent, kOwnedWindowFlags), m_db(db), m_prompter(prompter), m_paths(paths),
      m_handOff(handOff)
{
    setObjectName(u"FrmArsivKontrol"_s);
    setWindowTitle(u"Arşiv Kontrolü"_s);
    setWindowIcon(standardPicture(QStyle::SP_FileDialogContentsView));

    const auto pictureButton = [this](const QString &name, const QString &text,
                                      QStyle::StandardPixmap picture) {
        auto *button = new QPushButton(standardPicture(picture), text, this);
        button->setObjectName(name);
        button->setIconSize(QSize(24, 24));
        return button;
    };
    CmdKontrolEt =
        pictureButton(u"CmdKontrolEt"_s, u"Kontrol Et"_s, QStyle::SP_FileDialogContentsView);
    LblSayilar = new QLabel(this);
    LblSayilar->setObjectName(u"LblSayilar"_s);
    LblSayilar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *top = new QHBoxLayout;
    top->addWidget(CmdKontrolEt);
    top->addSpacing(twips(120));
    top->addWidget(LblSayilar, 1);

    FrameBulgular = new QFrame(this);
    FrameBulgular->setObjectName(u"FrameBulgular"_s);
    FrameBulgular->setFrameShape(QFrame::StyledPanel);
    // No widths are kept: the path and description columns take the width of what each check
    // found.
    fg1 = new DataGrid(u"fg1"_s, {2300, 800, 1100, 450, 5200, 5600}, QString(), FrameBulgular);
    // An empty result that carries the titles shows the headers before the first check.
    fg1->resultModel()->setResult(ResultSet(kTitles, {}));
    auto *frame = new QVBoxLayout(FrameBulgular);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(fg1);

    CmdKaydiAc = pictureButton(u"CmdKaydiAc"_s, u"Kaydı Aç"_s, QStyle::SP_DialogOpenButton);
    CmdKapat = pictureButton(u"CmdKapat"_s, u"Kapat"_s, QStyle::SP_DialogCloseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdKaydiAc);
    buttons->addWidget(CmdKapat);
    buttons->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(top);
    m_layout->addWidget(FrameBulgular, 1);
    m_layout->addLayout(buttons);

    connect(CmdKontrolEt, &QPushButton::clicked, this, &FrmArsivKontrol::CmdKontrolEt_Click);
    connect(CmdKaydiAc, &QPushButton::clicked, this, &FrmArsivKontrol::CmdKaydiAc_Click);
    connect(CmdKapat, &QPushButton::clicked, this, &QWidget::close);
    // Double click or Enter on a row goes through the same handler as the button.
    connect(fg1, &DataGrid::rowActivated, this, &FrmArsivKontrol::CmdKaydiAc_Click);
    connect(fg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmArsivKontrol::updateButtons);
    // No row is current yet, so this starts with CmdKaydiAc disabled.
    updateButtons();
    // At least 9000 twips wide, or wider when the layout's minimum needs it; fitWidth then widens
    // it further for the columns.
    resize(fittedSize(this, QSize(std::max(minimumSizeHint().width(), twips(9000)), twips(7500))));
    fitWidth();
}

void FrmArsivKontrol::fitWidth()
{
    // The usable screen width, which caps both the columns and the window.
    const int room = roomOnScreen(this).width();
    // Paths and descriptions whole, each column at most half the screen wide.
    fg1->applyColumnWidths();
    // Each column is sized to its contents, then clamped between its design width and half the
    // room; std::max keeps the upper bound at least the lower one, as std::clamp needs. Example:
    // design 350, room 1600, contents 1200 gives 800; contents 200 gives 350.
    for (int column : {kPathColumn, kDescriptionColumn}) {
        const int design = fg1->columnWidth(column);
        fg1->resizeColumnToContents(column);
        fg1->setColumnWidth(
            column, std::clamp(fg1->columnWidth(column), design, std::max(design, room / 2)));
    }
    // The window grows to show the columns, with the frames, margins and the grid's scroll bar,
    // but not beyond the screen; it never shrinks under the clerk's hands.
    const QMargins outer = m_layout->contentsMargins();
    // Header length plus the grid's two frame sides, the vertical scroll bar, 8 pixels of slack,
    // the outer frame's two sides and the layout's left and right margins.
    const int needed = fg1->horizontalHeader()->length() + 2 * fg1->frameWidth() +
                       fg1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8 +
                       2 * FrameBulgular->frameWidth() + outer.left() + outer.right();
    if (needed > width()) {
        // Example: width 900, needed 1400, room 1200 gives 1200; the outer std::max keeps a window
        // already wider than the room at its width.
        resize(std::max(width(), std::min(needed, room)), height());
        // Only a shown window is moved back on screen; the constructor calls this before the
        // window is visible.
        if (isVisible())
            keepOnScreen(this);
    }
}

void FrmArsivKontrol::CmdKontrolEt_Click()
{
    // The lambda ends the BusyCursor when the check returns, so the normal cursor is back before
    // any failure box shows.
    Result<ArchiveCheck> check = [this] {
        const BusyCursor busy;
        return checkArchive(m_db, m_paths);
    }();
    if (!check) {
        // Findings and counts of an earlier check are cleared, so a failed check leaves the window
        // empty rather than showing stale results.
        fg1->resultModel()->setResult(ResultSet(kTitles, {}));
        LblSayilar->clear();
        updateButtons();
        m_prompter.showFailure(check.failure());
        return;
    }
    LblSayilar->setText(archiveCountsLine(*check));
    fg1->resultModel()->setResult(findingRows(*check));
    updateButtons();
    // Column contents changed with the new rows, so widths are fitted again.
    fitWidth();
}

QString FrmArsivKontrol::currentId() const
{
    const int row = fg1->currentRow();
    // A negative row means no current row; the ID text is trimmed before it is used.
    return row < 0 ? QString() : fg1->resultModel()->text(row, kIdColumn).trimmed();
}

void FrmArsivKontrol::CmdKaydiAc_Click()
{
    const QString id = currentId();
    // Rows without an ID, and no current row at all, open nothing.
    if (id.isEmpty())
        return;
    // The pair is written before the opener runs, because the opener takes the declaration from
    // it; the opener may be unset, and its result is not used, so the window stays open.
    m_handOff.set(u"DOSYAID"_s, id);
    if (m_openRecord)
        m_openRecord();
}

void FrmArsivKontrol::updateButtons()
{
    CmdKaydiAc->setEnabled(!currentId().isEmpty());
}

void FrmArsivKontrol::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; closed lets the owner react to the window going.
    event->accept();
    emit closed();
}

void FrmArsivKontrol::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape closes; Escape with any modifier and every other key go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}
