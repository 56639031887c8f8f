/*
 * Builds the main list panel: a strip of four pick lists, the declaration grid, the archive check
 * box and a count label. Each filter change saves the choices to the user settings and refills the
 * grid. A refill first waits only for one screen of rows and keeps the rest as a stream in m_fill.
 * A zero-delay timer then calls fillMore again and again, each call appending what arrived. A
 * declaration to reselect (m_wanted) is looked for in each new batch by seekWanted. m_selecting
 * tells the panel's own selections apart from the clerk's.
 */
#include "listpanel.h"

#include "common/countline.h"
#include "db/statements.h"
#include "platform/busycursor.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/twips.h"
#include "platform/usersettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The grid's titles that name a sort key, with that key.
const std::pair<QStringView, QStringView> kSortTitles[] = {
    {u"Dosya No", u"Dosya No"},
    {u"Gönderen / İhracatçı", u"Gönderen / İhracatçı"},
    {u"Alıcı", u"Alıcı"},
    {u"Rej.Kodu", u"Rejim Kodu"},
    {u"Tesc.Tarih", u"Tescil Tarihi"},
    {u"Evrak Tarih", u"Evrak Tarihi"},
};

// The four filter choices and the grid's column widths are stored under these keys; the working
// year is never stored, so it starts on the current year each run.
const QString kWindowKey = u"list/window"_s;
const QString kSortKeyKey = u"list/sortKey"_s;
const QString kDirectionKey = u"list/direction"_s;
const QString kShowArchivedKey = u"list/showArchived"_s;
const QString kColumnWidthsKey = u"list/columnWidths"_s;

// Rows are added to a filling list a part at a time: as many as arrive within the slice, so that
// the grid answers the clerk's scrolling between two parts even on a slow link.
constexpr qsizetype kFillRows = 2000;
constexpr int kFillSliceMs = 30;

// Lists are not editable, so currentText is always one of the added items, which listStatement
// compares word for word. Bold is used for the year and window lists.
QComboBox *pickList(const QString &name, QWidget *parent, bool bold)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    if (bold) {
        QFont font = combo->font();
        font.setPointSizeF(8.25);
        font.setBold(true);
        combo->setFont(font);
    }
    return combo;
}

// Selects `text` when the list holds it, else `fallback`.
void choose(QComboBox *combo, const QString &text, const QString &fallback)
{
    // A remembered text no longer offered, or empty on a first run, falls back. For example, a
    // stored "Son 90 gün" is not in dateWindows(), so "Son 30 gün" is chosen.
    combo->setCurrentText(combo->findText(text) >= 0 ? text : fallback);
}

} // namespace

QStringList workingYears(int currentYear)
{
    QStringList years;
    // For currentYear 2026 this gives 1980 to 2027, 48 entries; for 2015 the list still reaches
    // 2020.
    for (int year = 1980; year <= std::max(2020, currentYear + 1); ++year)
        years.append(QString::number(year));
    return years;
}

ListPanel::ListPanel(const Database &db, Prompter &prompter, const QString &busyMarker,
                     QWidget *parent)
    : QFrame(parent), m_db(db), m_prompter(prompter), m_busyMarker(busyMarker)
{
    setObjectName(u"FrameIslemler"_s);

    auto *strip = new QFrame(this);
    strip->setObjectName(u"FrameIslemler1"_s);
    strip->setFrameShape(QFrame::StyledPanel);
    CmbCalismaYili = pickList(u"CmbCalismaYili"_s, strip, true);
    CmbSorguAraligi = pickList(u"CmbSorguAraligi"_s, strip, true);
    CmbSiralama1 = pickList(u"CmbSiralama1"_s, strip, false);
    CmbSiralama2 = pickList(u"CmbSiralama2"_s, strip, false);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addWidget(new QLabel(u"Çalışma yılı:"_s, strip));
    stripLayout->addWidget(CmbCalismaYili);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(new QLabel(u"Sorgu Aralığı:"_s, strip));
    stripLayout->addWidget(CmbSorguAraligi);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(new QLabel(u"Sıralama:"_s, strip));
    stripLayout->addWidget(CmbSiralama1);
    stripLayout->addWidget(CmbSiralama2);
    stripLayout->addStretch();

    // The grid owns the model; it is empty until Islemler_Tablo_Doldur sets a result.
    // kColumnWidthsKey lets the grid remember widths the clerk drags.
    fg1 = new DataGrid(u"fg1"_s, declarationListWidths(), kColumnWidthsKey, this);
    fg1->setWidestTexts(declarationListWidestTexts());
    m_model = fg1->resultModel();
    // Without clickable sections, sectionClicked would not reach fg1_HeaderClick.
    fg1->horizontalHeader()->setSectionsClickable(true);

    LblCount = countLabel(this);

    ChkArsiv = new QCheckBox(u"Arşivlenmiş Dosyalarıda göster"_s, this);
    ChkArsiv->setObjectName(u"ChkArsiv"_s);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ChkArsiv);
    bottom->addWidget(LblCount, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(strip);
    layout->addWidget(fg1, 1);
    layout->addLayout(bottom);

    // Combo_doldur blocks these signals while it fills the lists. The check box uses clicked,
    // which setChecked does not emit, so restoring it does not refill either.
    for (QComboBox *combo : {CmbCalismaYili, CmbSorguAraligi, CmbSiralama1, CmbSiralama2})
        connect(combo, &QComboBox::currentIndexChanged, this, &ListPanel::filterChanged);
    connect(ChkArsiv, &QCheckBox::clicked, this, &ListPanel::ChkArsiv_Click);
    connect(fg1, &DataGrid::rowActivated, this, &ListPanel::rowDoubleClicked);
    connect(fg1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ListPanel::fg1_HeaderClick);

    // Single-shot with zero delay: fillMore runs after the event loop has handled pending
    // scrolling and painting. Each call that leaves rows pending starts it again.
    m_fillTimer = new QTimer(this);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(0);
    connect(m_fillTimer, &QTimer::timeout, this, &ListPanel::fillMore);
    // A row the clerk chooses while the list fills is not taken away by a selection restored
    // later.
    connect(fg1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // seekWanted sets m_selecting around its own selectRow, so only a change by the clerk
        // drops the wanted row.
        if (!m_selecting)
            m_wanted.reset();
    });
}

ListPanel::~ListPanel() = default;

void ListPanel::Combo_doldur()
{
    // Filling and restoring are not the clerk's choices: nothing queries or is remembered here.
    const QSignalBlocker years(CmbCalismaYili);
    const QSignalBlocker window(CmbSorguAraligi);
    const QSignalBlocker key(CmbSiralama1);
    const QSignalBlocker direction(CmbSiralama2);
    const auto settings = userSettings();

    // The year is taken from the project clock. workingYears always includes it, so setCurrentText
    // finds it.
    const int year = Clock::today().year();
    CmbCalismaYili->addItems(workingYears(year));
    CmbCalismaYili->setCurrentText(QString::number(year));
    CmbSorguAraligi->addItems(dateWindows());
    choose(CmbSorguAraligi, settings->value(kWindowKey).toString(), u"Son 30 gün"_s);
    CmbSiralama1->addItems(sortKeys());
    choose(CmbSiralama1, settings->value(kSortKeyKey).toString(), u"Dosya No"_s);
    CmbSiralama2->addItems(sortDirections());
    choose(CmbSiralama2, settings->value(kDirectionKey).toString(), u"Büyükten Küçüğe"_s);
    // Unchecked on a first run, when nothing is stored.
    ChkArsiv->setChecked(settings->value(kShowArchivedKey, false).toBool());
}

QTableView *ListPanel::grid() const
{
    return fg1;
}

ListFilter ListPanel::filter() const
{
    // Braced in the field order of ListFilter: year, window, showArchived, sortKey, direction.
    return {CmbCalismaYili->currentText(), CmbSorguAraligi->currentText(), ChkArsiv->isChecked(),
            CmbSiralama1->currentText(), CmbSiralama2->currentText()};
}

Status ListPanel::Islemler_Tablo_Doldur()
{
    // A refill can take a while on a large year; the clerk sees that it runs.
    const BusyCursor busy;
    // The rows of an earlier fill still arriving belong to the old filter: they are cancelled
    // and never reach this list.
    const bool gaveUpFill = m_fill != nullptr;
    m_fillTimer->stop();
    m_fill.reset();
    m_wanted.reset();
    // Only firstScreenRows() rows are awaited. rows->rest is null when the whole list has already
    // come.
    auto rows = m_db.queryInParts(listStatement(m_db.dialect(), filter()), firstScreenRows());
    if (!rows) {
        if (gaveUpFill)
            LblCount->setText(incompleteCountLine(m_model->rowCount()));
        return rows.failure();
    }
    m_fill = std::move(rows->rest);
    // The old rows are replaced only after the query succeeded, so a failure leaves the grid as it
    // was.
    m_model->setResult(std::move(rows->rows));
    showCount();
    if (m_fill)
        m_fillTimer->start();
    return {};
}

int ListPanel::firstScreenRows() const
{
    // max(1, …) avoids dividing by zero. For a 400 px viewport and 20 px rows: 400/20+1 = 21 rows.
    // A hidden grid of height 0 gives 1, clamped up to 20.
    const int rowHeight = std::max(1, fg1->verticalHeader()->defaultSectionSize());
    return std::clamp(fg1->viewport()->height() / rowHeight + 1, 20, 200);
}

void ListPanel::showCount()
{
    const int rows = m_model->rowCount();
    LblCount->setText(m_fill ? fillingCountLine(rows) : countLine(rows));
}

void ListPanel::fillMore()
{
    if (!m_fill)
        return;
    auto more = m_fill->next(kFillRows, kFillSliceMs);
    if (!more) {
        // The rows that arrived stay; the clerk is told once, and the count says they are not all.
        m_fill.reset();
        LblCount->setText(incompleteCountLine(m_model->rowCount()));
        // Searching from rowCount looks at no row; complete = true only settles a wanted row still
        // pending, so a returning cursor is still placed.
        seekWanted(m_model->rowCount(), true);
        m_prompter.showFailure(more.failure());
        return;
    }
    // Rows before `before` were already searched by earlier calls, so only the appended batch is
    // scanned.
    const int before = m_model->rowCount();
    m_model->appendRows(std::move(more).value());
    // Dropping the stream at its end makes showCount print the final count and lets seekWanted
    // give up.
    if (m_fill->atEnd())
        m_fill.reset();
    showCount();
    seekWanted(before, m_fill == nullptr);
    if (m_fill)
        m_fillTimer->start();
}

// Column 0 is compared trimmed against the id, which the callers trim too. While rows may still
// come, a miss leaves m_wanted waiting for the next batch.
void ListPanel::seekWanted(int from, bool complete)
{
    if (!m_wanted)
        return;
    const Wanted wanted = *m_wanted;
    int found = -1;
    for (int row = from; row < m_model->rowCount(); ++row) {
        if (m_model->text(row, 0).trimmed() == wanted.id) {
            found = row;
            break;
        }
    }
    if (found < 0 && !complete)
        return;
    m_wanted.reset();
    m_selecting = true;
    // Clears m_selecting on every return path below.
    const auto done = qScopeGuard([this] { m_selecting = false; });
    if (!wanted.returning) {
        if (found >= 0) {
            fg1->selectRow(found);
            fg1->scrollTo(m_model->index(found, 0));
        }
        return;
    }
    // A declaration the refill no longer lists (archived, while archived ones are hidden) leaves
    // the cursor on the row above its place, ↓ then reaching the one that followed it.
    if (found < 0)
        found = std::min(wanted.row, m_model->rowCount()) - 1;
    // Focus is taken only when returning from a record page; a refresh restores the selection
    // without moving the keyboard.
    fg1->setFocus(Qt::OtherFocusReason);
    if (found < 0) {
        fg1->clearSelection();
        fg1->setCurrentIndex({});
        return;
    }
    fg1->selectRow(found);
    fg1->scrollTo(m_model->index(found, 0));
}

void ListPanel::refresh()
{
    // m_busyMarker refers to a string held by its owner; while it reads "*" at startup nothing is
    // queried.
    if (!m_busyMarker.isEmpty())
        return;
    QString selectedId;
    // The id is read before the refill replaces the model's rows.
    if (const QModelIndexList selected = fg1->selectionModel()->selectedRows(); !selected.isEmpty())
        selectedId = m_model->text(selected.first().row(), 0);

    if (Status filled = Islemler_Tablo_Doldur(); !filled) {
        m_prompter.showFailure(filled.failure());
        return;
    }
    if (selectedId.isEmpty())
        return;
    // Selected again where it is listed, now or when its row arrives.
    m_wanted = Wanted{selectedId.trimmed()};
    seekWanted(0, m_fill == nullptr);
}

void ListPanel::returnToRow(const QString &id, int row)
{
    m_wanted = Wanted{id, row, true};
    seekWanted(0, m_fill == nullptr);
}

void ListPanel::rememberFilters() const
{
    // The year is left out on purpose of the code: Combo_doldur never reads it back.
    const auto settings = userSettings();
    settings->setValue(kWindowKey, CmbSorguAraligi->currentText());
    settings->setValue(kSortKeyKey, CmbSiralama1->currentText());
    settings->setValue(kDirectionKey, CmbSiralama2->currentText());
    settings->setValue(kShowArchivedKey, ChkArsiv->isChecked());
}

void ListPanel::refillShowingFailure()
{
    if (Status filled = Islemler_Tablo_Doldur(); !filled)
        m_prompter.showFailure(filled.failure());
}

void ListPanel::filterChanged()
{
    rememberFilters();
    if (m_busyMarker.isEmpty())
        refillShowingFailure();
}

void ListPanel::ChkArsiv_Click()
{
    rememberFilters();
    refillShowingFailure();
}

void ListPanel::fg1_HeaderClick(int column)
{
    // Grid titles may be short forms of the sort keys, such as "Rej.Kodu" for "Rejim Kodu"; titles
    // not in kSortTitles do nothing.
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    for (const auto &[sortTitle, key] : kSortTitles) {
        if (title != sortTitle)
            continue;
        // One choice changes, so the list is filled once.
        if (CmbSiralama1->currentText() == key) {
            // Each setCurrentText emits currentIndexChanged, which calls filterChanged once. For
            // example, "Büyükten Küçüğe", the first direction, becomes "Küçükten Büyüğe", the
            // last.
            const QStringList directions = sortDirections();
            CmbSiralama2->setCurrentText(CmbSiralama2->currentText() == directions.first()
                                             ? directions.last()
                                             : directions.first());
        } else {
            CmbSiralama1->setCurrentText(key.toString());
        }
        return;
    }
}
