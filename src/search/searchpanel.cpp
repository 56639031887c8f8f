/*
 * Builds the search criteria panel and turns a search press into a criterion in the hand-off pair.
 * The constructor lays out one row per criterion from the tables below and registers every box in
 * m_boxes under its object name, which all later lookups use. search checks the archive scope,
 * composes and checks the value, writes kind and value into the hand-off pair and emits
 * searchRequested. pick writes a code row's current code there and emits pickerRequested, and
 * setPicked writes a chosen code and name back. The pair is shared, so each emit follows its set.
 */
#include "searchpanel.h"
#include "platform/pictures.h"

#include "common/handoff.h"
#include "common/settingsfiles.h"
#include "platform/prompter.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A code criterion: its kind, the row's caption, its code box and its name box.
struct CodeRow
{
    // kind serves both as the hand-off kind and as the kind the row's buttons pass; codeBox and
    // nameBox are keys into m_boxes.
    const char16_t *kind;
    const char16_t *caption;
    const char16_t *codeBox;
    const char16_t *nameBox;
};

// The order here is the order of these rows on the panel, after the file number and reference
// rows.
const CodeRow kCodeRows[] = {
    {u"GONDERICIADRESID", u"Gönderen / İhracatçı :", u"txtGONDERICIADRESID", u"txtGONDERICI_ADI"},
    {u"ALICIADRESID", u"Alıcı:", u"txtALICIADRESID", u"txtALICI_ADI"},
    {u"BANKAKODU", u"Banka Adı:", u"txtBANKAKODU", u"txtBANKA_BILGILERI"},
    {u"CIKISULKEKODU", u"CIKISULKEADI:", u"txtCIKISULKEKODU", u"txtCIKISULKEADI"},
    {u"REJIMKODU", u"REJIMADI:", u"txtREJIMKODU", u"txtREJIMADI"},
    {u"GONDERILENGUMRUKKODU", u"GUMRUKADI:", u"txtGONDERILENGUMRUKKODU", u"txtGUMRUKADI"},
};

// The single-box criteria: kind, caption, box.
struct TextRow
{
    const char16_t *kind;
    const char16_t *caption;
    const char16_t *box;
};

// Laid out last, after the two date rows, each as one box 1800 twips wide and its search button.
const TextRow kNumberRows[] = {
    {u"FATURATUTARI", u"FATURATUTARI:", u"txtFATURATUTARI"},
    {u"KAPADEDI", u"KAPADEDI:", u"txtKAPADEDI"},
    {u"NETAGIRLIK", u"NETAGIRLIK:", u"txtNETAGIRLIK"},
    {u"GTIP", u"GTIP:", u"txtGTIP"},
};

// The boxes "Alanları Temizle " empties, in its order.
const char16_t *const kCleared[] = {
    u"TxtDosyaNo",
    u"TxtDosyaNo2",
    u"TxtREFERANSNUMARASI",
    u"txtALICI_ADI",
    u"txtALICIADRESID",
    u"txtGONDERICI_ADI",
    u"txtGONDERICIADRESID",
    u"txtCIKISULKEADI",
    u"txtCIKISULKEKODU",
    u"txtBANKA_BILGILERI",
    u"txtBANKAKODU",
    u"txtGONDERILENGUMRUKKODU",
    u"txtGUMRUKADI",
    u"txtREJIMADI",
    u"txtREJIMKODU",
    u"txtBEYANNAME_TARIHI_AY",
    u"txtBEYANNAME_TARIHI_GUN",
    u"txtBEYANNAME_TARIHI_YIL",
    u"txtTESCIL_TARIHI_AY",
    u"txtTESCIL_TARIHI_GUN",
    u"txtTESCIL_TARIHI_YIL",
    u"txtFATURATUTARI",
    u"txtKAPADEDI",
    u"txtNETAGIRLIK",
    u"txtGTIP",
};

// The box whose text a search button reads (the date rows: their day box names the row).
QString searchedBox(const QString &kind)
{
    // Example: DOSYANO reads TxtDosyaNo2, TESCILNO reads TxtTESCILNO, GTIP reads txtGTIP. For a
    // date kind such as BEYANNAME_TARIHI the result, txtBEYANNAME_TARIHI, names no box, so both
    // callers build the three date box names themselves.
    if (kind == u"DOSYANO"_s)
        return u"TxtDosyaNo2"_s;
    if (kind == u"REFERANSNUMARASI"_s || kind == u"TESCILNO"_s)
        return u"Txt"_s + kind;
    return u"txt"_s + kind;
}

const CodeRow *codeRowOf(const QString &kind)
{
    // A linear search over the six code rows; any other kind gives nullptr, which each caller
    // below treats as nothing to do.
    for (const CodeRow &row : kCodeRows) {
        if (kind == QStringView(row.kind))
            return &row;
    }
    return nullptr;
}

QString text(const char16_t *literal)
{
    // The literals are null-terminated UTF-16, so fromUtf16 without a size reads up to the
    // terminator.
    return QString::fromUtf16(literal);
}

} // namespace

SearchPanel::SearchPanel(HandOff &handOff, Prompter &prompter, QWidget *parent)
    : QFrame(parent), m_handOff(handOff), m_prompter(prompter)
{
    setObjectName(u"FrameDosyaArastir"_s);
    // On a screen smaller than the design, the criteria scroll rather than overlap.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *criteria = new QGridLayout;
    criteria->setHorizontalSpacing(6);
    // line counts grid rows: addRow puts each caption in column 0 and its controls in column 1,
    // then moves on.
    int line = 0;
    // A row: its caption, then its controls left to right.
    const auto addRow = [&](const QString &caption, const QList<QWidget *> &controls) {
        auto *label = new QLabel(caption, content);
        criteria->addWidget(label, line, 0);
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        for (QWidget *control : controls)
            row->addWidget(control);
        // The trailing stretch keeps the fixed-width boxes packed to the left of the row.
        row->addStretch();
        criteria->addLayout(row, line, 1);
        ++line;
    };

    QLineEdit *year = box(content, u"TxtDosyaNo"_s, 600);
    // The year takes at most 4 characters and the number at most 6.
    year->setMaxLength(4);
    QLineEdit *number = box(content, u"TxtDosyaNo2"_s, 900);
    number->setMaxLength(6);
    addRow(u"Dosya No:"_s,
           {year, new QLabel(u"/"_s, content), number, searchButton(content, u"DOSYANO"_s)});

    addRow(u"Referans No :"_s,
           {box(content, u"TxtREFERANSNUMARASI"_s, 2400),
            searchButton(content, u"REFERANSNUMARASI"_s), new QLabel(u"Tescil No :"_s, content),
            box(content, u"TxtTESCILNO"_s, 2400), searchButton(content, u"TESCILNO"_s)});

    for (const CodeRow &row : kCodeRows) {
        QLineEdit *name = box(content, text(row.nameBox), 4800);
        // The name box is not for typing; setPicked fills it from the picker's choice.
        name->setEnabled(false);
        addRow(text(row.caption),
               {pickerButton(content, text(row.kind)), box(content, text(row.codeBox), 1100), name,
                searchButton(content, text(row.kind))});
    }

    // Each date row's caption is the prefix itself, as in BEYANNAME_TARIHI:, and its boxes run
    // day, month, year, keyed txt<prefix>_GUN, _AY and _YIL.
    for (const QString &prefix : {u"BEYANNAME_TARIHI"_s, u"TESCIL_TARIHI"_s}) {
        QLineEdit *day = box(content, u"txt"_s + prefix + u"_GUN"_s, 400);
        QLineEdit *month = box(content, u"txt"_s + prefix + u"_AY"_s, 400);
        QLineEdit *yearBox = box(content, u"txt"_s + prefix + u"_YIL"_s, 700);
        addRow(prefix + u':', {day, month, yearBox, new QLabel(u"gg / aa / yyyy"_s, content),
                               searchButton(content, prefix)});
    }

    for (const TextRow &row : kNumberRows)
        addRow(text(row.caption),
               {box(content, text(row.box), 1800), searchButton(content, text(row.kind))});

    // Enter in a criterion's box presses that row's search button.
    for (const QString &kind : searchKinds()) {
        // Each kind's box gets Enter wired to search(kind); DOSYANO wires both its number and year
        // boxes, and a date kind replaces the list with its three boxes, since searchedBox names
        // no box for it.
        QStringList names = {searchedBox(kind)};
        if (kind == u"DOSYANO"_s)
            names.append(u"TxtDosyaNo"_s);
        if (kind.endsWith(u"_TARIHI"_s))
            names = {u"txt"_s + kind + u"_GUN"_s, u"txt"_s + kind + u"_AY"_s,
                     u"txt"_s + kind + u"_YIL"_s};
        for (const QString &name : names)
            connect(m_boxes.value(name), &QLineEdit::returnPressed, this,
                    [this, kind] { search(kind); });
    }

    ChkAraArsiv = new QCheckBox(u"Arşivlenmiş Dosyalarda Ara"_s, content);
    ChkAraArsiv->setObjectName(u"ChkAraArsiv"_s);
    ChkAraArsivOlmayan = new QCheckBox(u"Arşivlenmemiş Dosyalarda Ara"_s, content);
    ChkAraArsivOlmayan->setObjectName(u"ChkAraArsivOlmayan"_s);
    CmdTemizle = new QPushButton(standardPicture(QStyle::SP_DialogResetButton),
                                 u"Alanları Temizle "_s, content);
    CmdTemizle->setObjectName(u"CmdTemizle"_s);
    connect(CmdTemizle, &QPushButton::clicked, this, &SearchPanel::CmdTemizle_Click);

    auto *side = new QVBoxLayout;
    side->addWidget(ChkAraArsiv);
    side->addWidget(ChkAraArsivOlmayan);
    side->addSpacing(twips(240));
    side->addWidget(CmdTemizle, 0, Qt::AlignLeft);
    side->addStretch();

    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    auto *left = new QVBoxLayout;
    left->addLayout(criteria);
    left->addStretch();
    layout->addLayout(left, 1);
    layout->addSpacing(twips(240));
    layout->addLayout(side);
}

QLineEdit *SearchPanel::box(QWidget *parent, const QString &name, int widthTwips)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(twips(widthTwips) + 8);
    // Registering under the object name is what lets every later lookup find the box by the same
    // string.
    m_boxes.insert(name, edit);
    return edit;
}

QToolButton *SearchPanel::searchButton(QWidget *parent, const QString &kind)
{
    auto *button = new QToolButton(parent);
    // The file number button is CmdDosyaNo; the others are Cmd plus the kind, as in CmdGTIP.
    button->setObjectName(kind == u"DOSYANO"_s ? u"CmdDosyaNo"_s : u"Cmd"_s + kind);
    button->setIcon(standardPicture(QStyle::SP_FileDialogContentsView));
    button->setToolTip(u"Ara"_s);
    button->setAccessibleName(u"Ara: "_s + kind);
    // kind is captured by value, so each button searches its own kind.
    connect(button, &QToolButton::clicked, this, [this, kind] { search(kind); });
    return button;
}

QToolButton *SearchPanel::pickerButton(QWidget *parent, const QString &kind)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"CmdKOD"_s + kind);
    button->setIcon(standardPicture(QStyle::SP_FileDialogListView));
    button->setToolTip(u"Kod Tablosu"_s);
    button->setAccessibleName(u"Kod Tablosu: "_s + kind);
    connect(button, &QToolButton::clicked, this, [this, kind] { pick(kind); });
    return button;
}

ArchiveScope SearchPanel::scope() const
{
    // Example: only ChkAraArsiv ticked gives Archived, only ChkAraArsivOlmayan ticked gives
    // Unarchived; both ticked, or neither, gives Both, though search refuses the neither case
    // before asking.
    if (ChkAraArsiv->isChecked() && !ChkAraArsivOlmayan->isChecked())
        return ArchiveScope::Archived;
    if (!ChkAraArsiv->isChecked() && ChkAraArsivOlmayan->isChecked())
        return ArchiveScope::Unarchived;
    return ArchiveScope::Both;
}

void SearchPanel::refuse(const QString &message)
{
    // The message appears in a critical box titled hata.
    m_prompter.message(message, u"hata"_s, Icon::Critical, Button::Ok, Button::Ok);
}

QString SearchPanel::composedValue(const QString &kind)
{
    QString value;
    // The file number needs only the number box: an empty number leaves value empty and ends the
    // search with no message, whatever the year holds, while an empty year still goes to
    // DosyaNo_bicimle.
    if (kind == u"DOSYANO"_s) {
        const QString number = m_boxes.value(u"TxtDosyaNo2"_s)->text();
        if (!number.isEmpty())
            value = DosyaNo_bicimle(m_boxes.value(u"TxtDosyaNo"_s)->text(), number);
    } else if (kind.endsWith(u"_TARIHI"_s)) {
        const auto date = composeDateCriterion(m_boxes.value(u"txt"_s + kind + u"_GUN"_s)->text(),
                                               m_boxes.value(u"txt"_s + kind + u"_AY"_s)->text(),
                                               m_boxes.value(u"txt"_s + kind + u"_YIL"_s)->text());
        // A date that cannot be composed is refused with its own description and returns empty, so
        // search stops there.
        if (!date) {
            refuse(date.failure().description);
            return {};
        }
        value = *date;
    } else {
        value = m_boxes.value(searchedBox(kind))->text();
    }
    // An empty value returns with no message, so pressing search on a blank row does nothing.
    if (value.isEmpty())
        return {};
    // checkCriterionValue has the last word for each kind; a failing value shows its description
    // and stops the search.
    if (Status usable = checkCriterionValue(kind, value); !usable) {
        refuse(usable.failure().description);
        return {};
    }
    return value;
}

void SearchPanel::search(const QString &kind)
{
    // The scope comes first, before any field is looked at.
    if (!ChkAraArsiv->isChecked() && !ChkAraArsivOlmayan->isChecked()) {
        // Neither box ticked is refused even when every criterion box is empty.
        refuse(u"Arşivdenmi veya Arşivlenmeyenlerdenmi Kriteri Belirtilmelidir !!"_s);
        return;
    }
    const QString value = composedValue(kind);
    if (value.isEmpty())
        return;
    // The pair is set before the emit so the receiver finds this kind and value there; the scope
    // travels in the signal instead.
    m_handOff.set(kind, value);
    emit searchRequested(scope());
}

void SearchPanel::pick(const QString &kind)
{
    // Only the six code kinds open the picker; any other kind is ignored.
    const CodeRow *row = codeRowOf(kind);
    if (!row)
        return;
    // The code box's current text, even when empty, goes into the pair as the picker's starting
    // code.
    m_handOff.set(kind, m_boxes.value(text(row->codeBox))->text());
    emit pickerRequested();
}

void SearchPanel::setPicked(const QString &kind, const QString &code, const QString &name)
{
    const CodeRow *row = codeRowOf(kind);
    if (!row)
        return;
    // The name is written before the code, and both boxes are overwritten, even with empty text.
    m_boxes.value(text(row->nameBox))->setText(name);
    m_boxes.value(text(row->codeBox))->setText(code);
}

void SearchPanel::CmdTemizle_Click()
{
    // Only the listed boxes are emptied; the archive check boxes and TxtTESCILNO keep their state.
    for (const char16_t *name : kCleared)
        m_boxes.value(text(name))->clear();
}

QLineEdit *SearchPanel::codeBox(const QString &kind) const
{
    const CodeRow *row = codeRowOf(kind);
    // nullptr for any kind that is not one of the code rows.
    return row ? m_boxes.value(text(row->codeBox)) : nullptr;
}

void SearchPanel::focusStart()
{
    // Focus goes to the file number's number box, not to its year box.
    m_boxes.value(u"TxtDosyaNo2"_s)->setFocus();
}
