#include "frmdosyaarastir.h"
#include "platform/pictures.h"

#include "common/handoff.h"
#include "platform/busycursor.h"
#include "platform/database.h"
#include "platform/datagrid.h"
#include "platform/twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QList<int> kColumnWidths = {500, 800, 1600, 1500, 500, 700, 950, 950, 1550, 1300, 700};

} // namespace

FrmDosyaArastir::FrmDosyaArastir(HandOff &handOff, const Database &db, Prompter &prompter,
                                 ArchiveScope scope, QWidget *parent)
    : GridWindow(u"FrmDosyaArastir"_s, u"Dosya Araştır"_s, kColumnWidths, u"search/columnWidths"_s,
                 prompter, parent),
      m_handOff(handOff), m_db(db), m_scope(scope)
{
    CmdPdfTopluCikart =
        new QPushButton(standardPicture(QStyle::SP_DialogSaveButton), u"Toplu Pdf Çıkart"_s, this);
    CmdPdfTopluCikart->setObjectName(u"CmdPdfTopluCikart"_s);
    CmdPdfTopluCikart->setIconSize(QSize(24, 24));
    m_buttons->addWidget(CmdPdfTopluCikart);

    FrmPdfCikart = new QGroupBox(u"Pdf Çıkartılacak Klasör İsmi"_s, this);
    FrmPdfCikart->setObjectName(u"FrmPdfCikart"_s);
    FrmPdfCikart->hide();
    m_layout->addWidget(FrmPdfCikart);

    connect(CmdPdfTopluCikart, &QPushButton::clicked, this,
            &FrmDosyaArastir::CmdPdfTopluCikart_Click);
    fixSize();
}

void FrmDosyaArastir::fixSize()
{
    // One size: the design size, widened where this font needs more room for the columns.
    const QMargins outer = m_layout->contentsMargins();
    const int needed = fg1->horizontalHeader()->length() + 2 * fg1->frameWidth() +
                       fg1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8 +
                       2 * FrameDosyaArastir->frameWidth() + outer.left() + outer.right();
    setFixedSize(std::max(twips(12000), needed), twips(7500));
}

void FrmDosyaArastir::Form_Load()
{
    Islemler_Tablo_Doldur();
    fixSize();
    CmdPdfTopluCikart->setEnabled(true);
}

void FrmDosyaArastir::Islemler_Tablo_Doldur()
{
    const QString kind = m_handOff.menu();
    const QString value = m_handOff.value();
    TxtSecimKriteri->setText(criterionLine(kind, value));
    const BusyCursor busy;
    showResult(runSearch(m_db, kind, value, m_scope), searchResultTitles());
}

void FrmDosyaArastir::CmdTamam_Click()
{
    if (fg1->currentRow() < 0)
        return;
    const QString id = currentText(0);
    m_handOff.set(u"DOSYAID"_s, id);
    if (id.isEmpty() || !m_openRecord || !m_openRecord())
        return;
    close();
}

void FrmDosyaArastir::CmdPdfTopluCikart_Click()
{
    FrmPdfCikart->show();
}
