/*
 * Fills a code-table picker from the hand-off pair and hands back the chosen row. Form_Load reads
 * the kind and code once, Islemler_Tablo_Doldur shows the lookup rows for them, and each edit of
 * the filter box reruns the query through Islemler_Tablo_Doldur2. Enter or ↓ in the filter moves
 * the choice into the grid. CmdTamam_Click writes the kind and name back into the hand-off pair
 * and emits chosen before closing, so Form_Load must run before any row is taken.
 */
#include "frmkodtablosu.h"

#include "common/handoff.h"
#include "platform/busycursor.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/twips.h"
#include "search/searchstatement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FrmKodTablosu::FrmKodTablosu(HandOff &handOff, const Database &db, Prompter &prompter,
                             QWidget *parent)
    : GridWindow(u"FrmKodTablosu"_s, u"Kod Tablosu"_s, {600, 5000}, u"picker/columnWidths"_s,
                 prompter, parent),
      m_handOff(handOff), m_db(db)
{
    auto *label2 = new QLabel(u"Extra Kriter:"_s, this);
    label2->setObjectName(u"Label2"_s);
    TxtEkstraKriter = new QLineEdit(this);
    TxtEkstraKriter->setObjectName(u"TxtEkstraKriter"_s);
    QFont bold = TxtEkstraKriter->font();
    bold.setBold(true);
    TxtEkstraKriter->setFont(bold);
    auto *filter = new QHBoxLayout;
    filter->addWidget(label2);
    filter->addWidget(TxtEkstraKriter, 1);
    // Index 1 puts the filter line just under the criterion line, which GridWindow adds first to
    // m_layout.
    m_layout->insertLayout(1, filter);

    // The design size is the least; a larger window gives the grid more room.
    const QSize design(twips(10530), twips(6885));
    setMinimumSize(design);
    resize(design);

    // Every keystroke queries again, and the filter query is built from the kind and the typed
    // text only, so m_code no longer narrows the rows once typing starts.
    connect(TxtEkstraKriter, &QLineEdit::textChanged, this, &FrmKodTablosu::Islemler_Tablo_Doldur2);
    // Enter in the filter takes the selected row, else the first.
    connect(TxtEkstraKriter, &QLineEdit::returnPressed, this, [this] {
        if (fg1->currentRow() < 0 && fg1->model()->rowCount() > 0)
            fg1->setCurrentIndex(fg1->model()->index(0, 0));
        CmdTamam_Click();
    });
    // The filter sees ↓ in eventFilter before the line edit handles it.
    TxtEkstraKriter->installEventFilter(this);
}

bool FrmKodTablosu::eventFilter(QObject *watched, QEvent *event)
{
    // ↓ in the filter goes on into the grid, onto its selected row or else the first.
    if (watched == TxtEkstraKriter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // With no rows the key is still swallowed, so focus stays in the filter.
        if (fg1->model()->rowCount() == 0)
            return true;
        if (fg1->currentRow() < 0)
            fg1->setCurrentIndex(fg1->model()->index(0, 0));
        fg1->setFocus(Qt::TabFocusReason);
        return true;
    }
    return GridWindow::eventFilter(watched, event);
}

void FrmKodTablosu::Form_Load()
{
    m_kind = m_handOff.menu();
    m_code = m_handOff.value();
    Islemler_Tablo_Doldur();
    TxtEkstraKriter->setFocus();
}

void FrmKodTablosu::Islemler_Tablo_Doldur()
{
    TxtSecimKriteri->setText(criterionLine(m_kind, m_code));
    // The criterion line is written even for a kind the picker does not serve; only the query is
    // skipped.
    if (!isPickerKind(m_kind))
        return;
    const BusyCursor busy;
    showResult(m_db.query(pickerLookupStatement(m_db.dialect(), m_kind, m_code)),
               pickerTitles(m_kind));
}

void FrmKodTablosu::Islemler_Tablo_Doldur2()
{
    if (!isPickerKind(m_kind))
        return;
    showResult(m_db.query(pickerFilterStatement(m_db.dialect(), m_kind, TxtEkstraKriter->text())),
               pickerTitles(m_kind));
}

void FrmKodTablosu::CmdTamam_Click()
{
    if (fg1->currentRow() < 0)
        return;
    const QString name = currentText(1);
    // The pair is set before the empty-name check, so even a refused row leaves its kind and empty
    // name in the pair.
    m_handOff.set(m_kind, name);
    const QString code = currentText(0);
    // A row without a name cannot be chosen; the picker stays open.
    if (name.isEmpty())
        return;
    // Column 0 gives the code and column 1 the name, both trimmed by currentText.
    emit chosen(m_kind, code, name);
    close();
}
