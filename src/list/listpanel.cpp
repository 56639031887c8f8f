#include "listpanel.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const int kColumnWidths[] = {500, 800, 1600, 1500, 500, 700, 950, 950, 1550, 1300, 700};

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

} // namespace

QStringList workingYears(int currentYear)
{
    QStringList years;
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

    m_model = new ResultSetModel(this);
    fg1 = new QTableView(this);
    fg1->setObjectName(u"fg1"_s);
    fg1->setModel(m_model);
    fg1->verticalHeader()->hide();
    fg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fg1->setSelectionMode(QAbstractItemView::SingleSelection);
    fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg1->setWordWrap(false);
    // Rows of one height: the view then lays out 50,000 rows without asking each one.
    fg1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fg1->verticalHeader()->setDefaultSectionSize(fg1->fontMetrics().height() + 6);
    fg1->horizontalHeader()->setHighlightSections(false);

    LblCount = new QLabel(this);
    LblCount->setObjectName(u"LblCount"_s);
    LblCount->setAlignment(Qt::AlignCenter);
    LblCount->setFrameShape(QFrame::Box);
    QFont countFont = LblCount->font();
    countFont.setPointSize(18);
    countFont.setBold(true);
    countFont.setItalic(true);
    LblCount->setFont(countFont);
    QPalette countPalette = LblCount->palette();
    countPalette.setColor(QPalette::WindowText, Qt::red);
    LblCount->setPalette(countPalette);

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

    for (QComboBox *combo : {CmbCalismaYili, CmbSorguAraligi, CmbSiralama1, CmbSiralama2})
        connect(combo, &QComboBox::currentIndexChanged, this, &ListPanel::filterChanged);
    connect(ChkArsiv, &QCheckBox::clicked, this, &ListPanel::ChkArsiv_Click);
    connect(fg1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
}

void ListPanel::Combo_doldur()
{
    const int year = Clock::today().year();
    CmbCalismaYili->addItems(workingYears(year));
    CmbCalismaYili->setCurrentText(QString::number(year));
    CmbSorguAraligi->addItems(dateWindows());
    CmbSorguAraligi->setCurrentText(u"Son 30 gün"_s);
    CmbSiralama1->addItems(sortKeys());
    CmbSiralama1->setCurrentText(u"Dosya No"_s);
    CmbSiralama2->addItems(sortDirections());
    CmbSiralama2->setCurrentText(u"Büyükten Küçüğe"_s);
}

ListFilter ListPanel::filter() const
{
    return {CmbCalismaYili->currentText(), CmbSorguAraligi->currentText(), ChkArsiv->isChecked(),
            CmbSiralama1->currentText(), CmbSiralama2->currentText()};
}

Status ListPanel::Islemler_Tablo_Doldur()
{
    auto rows = m_db.query(listStatement(m_db.dialect(), filter()));
    if (!rows)
        return rows.failure();
    LblCount->setText(QString::number(rows->rowCount()) + u" Kayıt bulundu !!!"_s);
    m_model->setResult(std::move(rows).value());
    for (int column = 0; column < m_model->columnCount() && column < 11; ++column)
        fg1->setColumnWidth(column, twips(kColumnWidths[column]));
    return {};
}

void ListPanel::refillShowingFailure()
{
    if (Status filled = Islemler_Tablo_Doldur(); !filled)
        m_prompter.showFailure(filled.failure());
}

void ListPanel::filterChanged()
{
    if (m_busyMarker.isEmpty())
        refillShowingFailure();
}

void ListPanel::ChkArsiv_Click()
{
    refillShowingFailure();
}
