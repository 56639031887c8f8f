#include "frmmenuguncelleme.h"
#include "platform/pictures.h"

#include "common/handoff.h"
#include "db/statements.h"
#include "platform/busycursor.h"
#include "platform/database.h"
#include "platform/ownedwindow.h"
#include "platform/prompter.h"
#include "platform/screenfit.h"
#include "platform/shell.h"
#include "platform/twips.h"
#include "platform/usersettings.h"
#include "record/fileproperties.h"
#include "record/frmfileproperties.h"
#include "record/pdfpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

struct FieldRow
{
    int label;
    const char16_t *caption;
    const char16_t *codeField; // read-only
    const char16_t *codeColumn;
    const char16_t *nameField; // enabled, with its text as tooltip
    const char16_t *nameColumn;
};

const FieldRow kFieldRows[] = {
    {5, u"Referans No :", u"TxtReferansNoTable", u"REFERANSNUMARASI", nullptr, nullptr},
    {2, u"Gönderen / İhracatçı :", u"txtGONDERICIADRESID", u"GONDERICIADRESID", u"txtGONDERICI_ADI",
     u"GONDERICI_ADI"},
    {3, u"Alıcı:", u"txtALICIADRESID", u"ALICIADRESID", u"txtALICI_ADI", u"ALICI_ADI"},
    {9, u"Banka Adı:", u"txtBANKAKODU", u"BANKAKODU", u"txtBANKA_BILGILERI", u"BANKAADI"},
    {6, u"Beyanname Tarihi :", u"txtBEYANNAME_TARIHI", nullptr, nullptr, nullptr},
    {22, u"Fatura Tutarı :", u"txtFATURATUTARI", u"FATURATUTARI", nullptr, nullptr},
    {11, u"Kap Adedi : ", u"txtKAPADEDI", u"KAPADEDI", nullptr, nullptr},
    {23, u"Fatura ADK : ", u"txtFATURADK", u"FATURADK", nullptr, nullptr},
    {21, u"Çıkış Ülke Adı : ", u"txtCIKISULKEKODU", u"CIKISULKEKODU", u"txtCIKISULKEADI",
     u"CIKISULKEADI"},
    {25, u"Brüt Ağırlık : ", u"txtBRUTAGIRLIK", u"BRUTAGIRLIK", nullptr, nullptr},
    {24, u"Net Ağırlık : ", u"txtNETAGIRLIK", u"NETAGIRLIK", nullptr, nullptr},
    {28, u"Rejim Adı : ", u"txtREJIMKODU", u"REJIMKODU", u"txtREJIMADI", u"REJIMADI"},
    {29, u"Gümrük Adı : ", u"txtGONDERILENGUMRUKKODU", u"GONDERILENGUMRUKKODU", u"txtGUMRUKADI",
     u"GUMRUKADI"},
};

QString text(const char16_t *literal)
{
    return literal ? QString::fromUtf16(literal) : QString();
}

void paintPaleYellow(QWidget *widget)
{
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, QColor(255, 255, 225));
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

QPlainTextEdit *pathBox(const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setEnabled(false);
    box->setFixedHeight(52);
    paintPaleYellow(box);
    // A long path wraps past the box's lines; the tooltip shows it whole.
    QObject::connect(box, &QPlainTextEdit::textChanged, box,
                     [box] { box->setToolTip(box->toPlainText()); });
    return box;
}

QListWidget *list(const QString &name, QWidget *parent)
{
    auto *widget = new QListWidget(parent);
    widget->setObjectName(name);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tooltip shows the selected entry, which a narrow list may cut.
    QObject::connect(widget, &QListWidget::itemSelectionChanged, widget, [widget] {
        const QListWidgetItem *item = widget->currentItem();
        widget->setToolTip(item && item->isSelected() ? item->text() : QString());
    });
    return widget;
}

QPushButton *button(const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                    QWidget *parent)
{
    auto *widget = new QPushButton(standardPicture(icon), caption, parent);
    widget->setObjectName(name);
    return widget;
}

// The one local PDF a drop brings, or why it cannot be the chosen file.
struct DroppedFile
{
    QString path;
    QString refusal;
};

DroppedFile droppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data && data->hasUrls() ? data->urls() : QList<QUrl>();
    if (urls.size() > 1)
        return {{},
                QString::number(urls.size()) +
                    u" dosya birden bırakıldı; bir seferde yalnızca bir PDF dosyası "
                    u"seçilebilir !!!"_s};
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {{},
                u"Bırakılan öğe bir dosya değil; yalnızca bir klasördeki PDF dosyası "
                u"bırakılabilir !!!"_s};
    const QString path = urls.constFirst().toLocalFile();
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return {{},
                shown + u"   isimli öğe bir klasör; klasörün içindeki PDF dosyasını "
                        u"bırakınız !!!"_s};
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return {{},
                shown + u"   isimli dosya bir PDF dosyası değil; yalnızca .pdf uzantılı bir "
                        u"dosya seçilebilir !!!"_s};
    if (!info.isFile())
        return {{}, shown + u"   isimli dosya bulunamadı !!!!"_s};
    return {path, {}};
}

// A field shows the start of its text: setText leaves the cursor at the end, and a field too
// narrow for a long name would then show only its tail.
void setFieldText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

// The wait cursor while the archive works; it goes before any box is shown, as a box waiting
// for an answer under a busy cursor looks as if the program hung.
template <typename Work> auto whileBusy(Work &&work)
{
    const BusyCursor busy;
    return work();
}

const QString kCaption = u"Pdf Adresi  Güncelleme Menüsü"_s;
const QString kPlaceKey = u"FrmMenuGuncelleme/position"_s;
const QString kFolderKey = u"FrmMenuGuncelleme/fileFolder"_s;
const QString kPreviewKey = u"FrmMenuGuncelleme/preview"_s;

// How much wider the page grows for its preview: about as wide as each half of the page.
int previewWidth()
{
    return twips(6350);
}

// The narrowest the preview gets where the screen leaves little room beside the page: a page's
// layout still shows, and "+" and the scroll bars bring its text into reading size.
constexpr int kLeastPreviewTwips = 1500;

// How far a page opened beside another steps down and to the right: about a title bar's height.
constexpr int kCascadeTwips = 360;

} // namespace

FrmMenuGuncelleme::FrmMenuGuncelleme(const HandOff &handOff, Database &db, Prompter &prompter,
                                     Shell &shell, const InstallPaths &paths, QWidget *parent)
    : QWidget(parent, kOwnedWindowFlags), m_dosyaId(handOff.value()), m_db(db),
      m_prompter(prompter), m_shell(shell), m_paths(paths)
{
    setObjectName(u"FrmMenuGuncelleme"_s);
    setWindowTitle(kCaption);

    auto *left = new QWidget(this);
    auto *right = new QWidget(this);
    buildFields(left);
    buildAttachmentArea(right);
    buildMailArea(right);
    // Put away until the clerk asks for it; the page then grows by it, keeping its own width.
    m_preview = new PdfPreview(this);
    m_preview->setMinimumWidth(twips(4000));
    m_preview->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    layout->addWidget(m_preview, 1);
    // The design size is the least the page's texts need; it may grow, never shrink below.
    // A screen with less room (1366×768 under a task bar) bounds it: the lists give up height.
    m_designSize = QSize(twips(12700), twips(9200));
    m_leastSize = fittedSize(this, m_designSize);
    setMinimumSize(m_leastSize);
    resize(m_leastSize);
    // Each half keeps its share of the design width: the preview beside them never squeezes
    // their texts, it takes what the page grows by.
    const QMargins margins = layout->contentsMargins();
    const int spacing = std::max(layout->spacing(), 0);
    const int columns = m_designSize.width() - margins.left() - margins.right() - spacing;
    left->setMinimumWidth(columns - columns / 2);
    right->setMinimumWidth(columns / 2);

    // Line edits and text boxes take drops of text by default: a file dropped on one would
    // arrive as its file:// text. Only the page takes drops.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAcceptDrops(false);
    setAcceptDrops(true);

    // The preview comes back as the clerk left it on the last page.
    connect(m_previewButton, &QPushButton::toggled, this, &FrmMenuGuncelleme::showPreview);
    m_previewButton->setChecked(userSettings()->value(kPreviewKey, false).toBool());
}

// Esc closes the page as "Kapat" does; the fields pass it on.
void FrmMenuGuncelleme::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void FrmMenuGuncelleme::showEvent(QShowEvent *event)
{
    // Placed here rather than when built: the window's frame is known by now.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        restorePlace();
    }
    QWidget::showEvent(event);
}

void FrmMenuGuncelleme::restorePlace()
{
    // Where the last page was closed; the first page of all opens over the main window.
    const QMargins frame = frameAllowance(this);
    QRect place(QPoint(), size().grownBy(frame));
    if (const QVariant saved = userSettings()->value(kPlaceKey); saved.isValid()) {
        place.moveTopLeft(saved.toPoint());
    } else {
        const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
        place.moveCenter(over && over->isVisible() ? over->frameGeometry().center()
                                                   : availableArea(this).center());
    }

    // Kept on the screen it shares most with, or on the primary one when that screen is gone.
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(place);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return;
    const QRect area = best->availableGeometry();

    // A page opened while others are open steps down and to the right of them, so that each
    // one's caption shows; where the screen leaves no room for the step, the page gives up
    // some of its size rather than cover another whole.
    QList<QPoint> taken;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && qobject_cast<const FrmMenuGuncelleme *>(window))
            taken.append(window->frameGeometry().topLeft());
    }
    const int step = twips(kCascadeTwips);
    const auto isTaken = [&taken, step](const QPoint &at) {
        return std::any_of(taken.cbegin(), taken.cend(), [&at, step](const QPoint &other) {
            return (other - at).manhattanLength() < step;
        });
    };
    place.moveTopLeft(placeInside(place, area));
    for (int steps = 0; steps < 20 && isTaken(place.topLeft()); ++steps)
        place.translate(step, step);
    const int below = area.bottom() + 1 - place.top() - frame.top() - frame.bottom();
    if (!taken.isEmpty() && below < height()) {
        const int shorter = std::max(below, layout()->totalMinimumSize().height());
        m_leastSize.setHeight(std::min(m_leastSize.height(), shorter));
        setMinimumHeight(m_leastSize.height());
        resize(width(), shorter);
        place.setHeight(shorter + frame.top() + frame.bottom());
    }
    moveFrameTo(this, placeInside(place, area));
}

void FrmMenuGuncelleme::keepPlace()
{
    // A minimized or maximized page has no place of its own to come back to.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    userSettings()->setValue(kPlaceKey, pos());
}

QLineEdit *FrmMenuGuncelleme::field(const QString &name, bool readOnly, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEnabled(!readOnly);
    if (readOnly) {
        // Display only, yet it must stay readable.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(32, 32, 32));
        edit->setPalette(palette);
    } else {
        connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
    }
    return edit;
}

void FrmMenuGuncelleme::buildFields(QWidget *area)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    int row = 0;
    const auto addLabel = [&](int index, const QString &caption) {
        auto *label = new QLabel(caption, area);
        label->setObjectName(u"lblFieldLabel_"_s + QString::number(index));
        lblFieldLabel.insert(index, label);
        grid->addWidget(label, row, 0);
    };

    addLabel(4, u"ID:"_s);
    txtID = field(u"txtID"_s, true, area);
    grid->addWidget(txtID, row++, 1, 1, 3);

    addLabel(1, u"Dosya No:"_s);
    TxtDosyaNo = field(u"TxtDosyaNo"_s, true, area);
    TxtDosyaNo2 = field(u"TxtDosyaNo2"_s, true, area);
    grid->addWidget(TxtDosyaNo, row, 1);
    grid->addWidget(new QLabel(u"/"_s, area), row, 2, Qt::AlignCenter);
    grid->addWidget(TxtDosyaNo2, row++, 3);

    for (const FieldRow &entry : kFieldRows) {
        addLabel(entry.label, text(entry.caption));
        QLineEdit *code = field(text(entry.codeField), true, area);
        if (entry.codeColumn)
            m_fields.insert(text(entry.codeColumn), code);
        if (entry.nameField) {
            QLineEdit *name = field(text(entry.nameField), false, area);
            m_fields.insert(text(entry.nameColumn), name);
            grid->addWidget(code, row, 1);
            grid->addWidget(name, row++, 2, 1, 2);
        } else {
            grid->addWidget(code, row++, 1, 1, 3);
        }
        if (text(entry.codeField) == u"txtBEYANNAME_TARIHI"_s)
            txtBEYANNAME_TARIHI = code;
    }

    addLabel(10, u"Tescil No :"_s);
    // Enabled, but nothing typed here is ever written back.
    QLineEdit *registration = field(u"TxtTESCILNO"_s, true, area);
    registration->setEnabled(true);
    m_fields.insert(u"TESCILNO"_s, registration);
    grid->addWidget(registration, row++, 1, 1, 3);

    addLabel(26, u"Kap Eşya Tanımı : "_s);
    LstKAPESYATANIMI = list(u"LstKAPESYATANIMI"_s, area);
    grid->setRowStretch(row, 1);
    grid->addWidget(LstKAPESYATANIMI, row++, 1, 1, 3);
    addLabel(27, u"G T I P : "_s);
    LstGTIP = list(u"LstGTIP"_s, area);
    grid->setRowStretch(row, 1);
    grid->addWidget(LstGTIP, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
}

void FrmMenuGuncelleme::buildAttachmentArea(QWidget *area)
{
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto addLabel = [&](int index, const QString &caption, QBoxLayout *into = nullptr) {
        auto *label = new QLabel(caption, area);
        label->setObjectName(u"lblFieldLabel_"_s + QString::number(index));
        lblFieldLabel.insert(index, label);
        (into ? into : layout)->addWidget(label);
    };

    struct ButtonSpec
    {
        const char16_t *name;
        const char16_t *caption;
        QStyle::StandardPixmap icon;
    };
    // A path box under its label, with its row of buttons below.
    const auto addPathBox = [&](int label, const QString &caption, const QString &name,
                                std::initializer_list<ButtonSpec> buttons) {
        addLabel(label, caption);
        QPlainTextEdit *box = pathBox(name, area);
        layout->addWidget(box);
        auto *row = new QHBoxLayout;
        for (const ButtonSpec &entry : buttons)
            row->addWidget(button(text(entry.name), text(entry.caption), entry.icon, area));
        layout->addLayout(row);
        return box;
    };
    txtDokumanYer = addPathBox(17, u"Seçilen Dosya Yeri ve Adı :"_s, u"txtDokumanYer"_s,
                               {{u"Command1", u"Dosya Aç", QStyle::SP_DialogOpenButton},
                                {u"Command2", u"D.Özellikler", QStyle::SP_FileDialogInfoView},
                                {u"CmdDosyaSec", u"Dosya Seç", QStyle::SP_DirOpenIcon},
                                {u"CmdKapat", u"Kapat", QStyle::SP_DialogCloseButton}});
    txtKaydedilecekDokumanYer =
        addPathBox(18, u"Kaydedilecek Dosya Yeri : "_s, u"txtKaydedilecekDokumanYer"_s,
                   {{u"Command3", u"Dosya Aç", QStyle::SP_DialogOpenButton},
                    {u"Command4", u"D.Özellikler", QStyle::SP_FileDialogInfoView},
                    {u"cmdkaydetTasi", u"Kaydet", QStyle::SP_DialogSaveButton},
                    {u"Cmdsil", u"Sil (En Son Dosya)", QStyle::SP_TrashIcon}});
    auto *close = area->findChild<QPushButton *>(u"CmdKapat"_s);
    QFont closeFont = close->font();
    closeFont.setPointSize(18);
    close->setFont(closeFont);

    auto *listRow = new QHBoxLayout;
    addLabel(8, u"Veri Tabanındaki Dosya Yer  ve Adları :"_s, listRow);
    listRow->addStretch(1);
    m_previewButton =
        button(u"CmdOnizleme"_s, u"Önizleme"_s, QStyle::SP_FileDialogContentsView, area);
    m_previewButton->setCheckable(true);
    m_previewButton->setToolTip(u"Seçilen dosyanın ya da listede seçilen PDF'in sayfalarını "
                                u"sayfanın yanında gösterir"_s);
    listRow->addWidget(m_previewButton);
    layout->addLayout(listRow);
    LstPath = list(u"LstPath"_s, area);
    layout->addWidget(LstPath, 1);
    connect(LstPath, &QListWidget::itemSelectionChanged, this, &FrmMenuGuncelleme::followPage);

    txtDokumanAdi = new QLineEdit(area);
    txtDokumanAdi->setObjectName(u"txtDokumanAdi"_s);
    txtDokumanAdi->hide();
    txtKaydedilecekDokumanAdi = new QLineEdit(area);
    txtKaydedilecekDokumanAdi->setObjectName(u"txtKaydedilecekDokumanAdi"_s);
    txtKaydedilecekDokumanAdi->hide();

    const auto onClick = [this, area](const QString &name, void (FrmMenuGuncelleme::*handler)()) {
        connect(area->findChild<QPushButton *>(name), &QPushButton::clicked, this, handler);
    };
    onClick(u"Command1"_s, &FrmMenuGuncelleme::Command1_Click);
    onClick(u"Command2"_s, &FrmMenuGuncelleme::Command2_Click);
    onClick(u"Command3"_s, &FrmMenuGuncelleme::Command3_Click);
    onClick(u"Command4"_s, &FrmMenuGuncelleme::Command4_Click);
    onClick(u"CmdDosyaSec"_s, &FrmMenuGuncelleme::CmdDosyaSec_Click);
    onClick(u"cmdkaydetTasi"_s, &FrmMenuGuncelleme::cmdkaydetTasi_Click);
    onClick(u"Cmdsil"_s, &FrmMenuGuncelleme::Cmdsil_Click);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void FrmMenuGuncelleme::buildMailArea(QWidget *area)
{
    auto *box = new QGroupBox(area);
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (const auto &[name, caption, slot] :
         {std::tuple{u"CmbMailTo"_s, u"Kime ( To )"_s, &m_mail.to},
          std::tuple{u"CmbMailBC"_s, u"Kime ( BC )"_s, &m_mail.cc},
          std::tuple{u"CmbMailBCC"_s, u"Kime ( BCC )"_s, &m_mail.bcc}}) {
        auto *combo = new QComboBox(box);
        combo->setObjectName(name);
        combo->setEditable(true);
        // The list holds the address book's names only: Enter does not add what is typed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(20);
        *slot = combo;
        grid->addWidget(new QLabel(caption, box), row, 0);
        grid->addWidget(combo, row++, 1, 1, 2);
    }
    TxtMailBaslik = new QPlainTextEdit(box);
    TxtMailBaslik->setObjectName(u"TxtMailBaslik"_s);
    TxtMailBaslik->setFixedHeight(40);
    // A subject is one line: Tab moves on, as in the other fields.
    TxtMailBaslik->setTabChangesFocus(true);
    grid->addWidget(new QLabel(u"     Başlık     ( Subject )"_s, box), row, 0);
    grid->addWidget(TxtMailBaslik, row++, 1, 1, 2);

    QPushButton *fill =
        button(u"CmdMailAdresDoldur"_s, u"Adres Lst Doldur"_s, QStyle::SP_FileDialogListView, box);
    QPushButton *send = button(u"CmdMailAt"_s, u"Mail at"_s, QStyle::SP_ArrowRight, box);
    QPushButton *settings =
        button(u"CmdMailAyarlari"_s, u"Mail Ayarları"_s, QStyle::SP_FileDialogDetailedView, box);
    auto *automatic = new QCheckBox(u"Otomatik Mail Atsın"_s, box);
    automatic->setObjectName(u"ChkOtomatikMailAt"_s);
    auto *visible = new QCheckBox(u"Mail Ekranı Gözüksün"_s, box);
    visible->setObjectName(u"ChkMailGozuksun"_s);
    visible->setChecked(true);
    grid->addWidget(fill, row, 0);
    grid->addWidget(automatic, row, 1);
    grid->addWidget(visible, row++, 2);
    grid->addWidget(send, row, 0, 1, 2);
    grid->addWidget(settings, row++, 2);
    area->layout()->addWidget(box);
    m_mail.subject = TxtMailBaslik;
    m_mail.show = visible;
    m_mail.send = automatic;
    m_mail.fillAddresses = fill;
    m_mail.mail = send;
    m_mail.settings = settings;
}

QStringList FrmMenuGuncelleme::storedPathLines() const
{
    QStringList lines;
    for (int row = 0; row < LstPath->count(); ++row)
        lines.append(LstPath->item(row)->text());
    return lines;
}

DeclarationSummary FrmMenuGuncelleme::summary() const
{
    const auto lines = [](const QListWidget *list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    };
    DeclarationSummary summary;
    for (const QString &column : declarationValueColumns())
        summary.values.append(m_fields.value(column)->text());
    summary.values.append(txtBEYANNAME_TARIHI->text());
    summary.paths = storedPathLines();
    summary.descriptions = lines(LstKAPESYATANIMI);
    summary.tariffCodes = lines(LstGTIP);
    return summary;
}

QString FrmMenuGuncelleme::unsavedChoice() const
{
    return txtDokumanYer->toPlainText().trimmed();
}

QString FrmMenuGuncelleme::fieldLabel(int index) const
{
    const QLabel *label = lblFieldLabel.value(index);
    return label ? label->text() : QString();
}

void FrmMenuGuncelleme::Form_Load()
{
    sayfa_doldur();
}

void FrmMenuGuncelleme::sayfa_doldur()
{
    const QString key = m_dosyaId;
    const auto rows = m_db.query(detailStatement(m_db.dialect(), key));
    if (!rows) {
        m_prompter.showFailure(rows.failure());
        return;
    }
    const QString title = u"Bilgilendirme Bölümü"_s;
    if (rows->isEmpty()) {
        m_prompter.message(key.trimmed() + u" ID numaralı kaydın detay bilgilerine ulaşılamadı.."_s,
                           title, Icon::Critical, Button::Ok, Button::Ok);
        return;
    }
    const ResultSet &detail = *rows;
    const auto value = [&detail](const QString &column) {
        return cellText(detail.value(0, column));
    };

    setFieldText(txtID, value(u"ID"_s));
    if (txtID->text().isEmpty()) {
        m_prompter.message(key.trimmed() +
                               u" Referans numaralı kaydın detay bilgilerine ulaşılamadı.."_s,
                           title, Icon::Critical, Button::Ok, Button::Ok);
        return;
    }

    m_dosyaNoTam = DosyaNo_bicimle(value(u"DOSYAYIL"_s), value(u"DOSYANO"_s));
    setFieldText(TxtDosyaNo, m_dosyaNoTam.left(4));
    setFieldText(TxtDosyaNo2, m_dosyaNoTam.mid(5));
    // Several pages may be open: each says whose it is, in the task bar too.
    setWindowTitle(kCaption + u" - "_s + m_dosyaNoTam.trimmed());

    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        setFieldText(it.value(), value(it.key()));

    const QDate date = declarationDate(detail);
    m_hasDate = date.isValid();
    if (m_hasDate) {
        const QString ddmmyyyy = date.toString(u"ddMMyyyy"_s);
        m_beyanYili = ddmmyyyy.right(4);
        m_beyanAyi = ddmmyyyy.mid(2, 2);
        m_beyanGunu = ddmmyyyy.left(2);
        setFieldText(txtBEYANNAME_TARIHI, m_beyanGunu + u'.' + m_beyanAyi + u'.' + m_beyanYili);
    } else {
        m_beyanYili.clear();
        m_beyanAyi.clear();
        m_beyanGunu.clear();
        txtBEYANNAME_TARIHI->clear();
    }

    m_shownPaths = storedPaths(detail);
    m_shownLastFile =
        m_shownPaths.isEmpty() ? FileIdentity() : fileIdentity(m_shownPaths.last().trimmed());
    LstPath->clear();
    LstPath->addItems(m_shownPaths);

    // The archive folders follow the declaration date; without a date, or without a usable
    // archive location (a relative path, "/", an empty line), there is no target.
    m_arsivKlasoru = ArsivYeri_oku(m_paths);
    m_hedefKlasor.clear();
    if (m_hasDate && isUsableArchiveLocation(m_arsivKlasoru)) {
        const ArchiveFolders folders = archiveFolders(m_arsivKlasoru, m_beyanYili, m_beyanAyi);
        m_hedefKlasor = folders.targetFolder;
        if (Status created = createArchiveFolders(folders); !created)
            m_prompter.showFailure(created.failure());
    }

    const int stored = LstPath->count();
    const QString name = nextArchiveName(TxtDosyaNo->text(), TxtDosyaNo2->text(), stored);
    txtKaydedilecekDokumanAdi->setText(name);
    if (stored >= 9)
        txtKaydedilecekDokumanYer->setPlainText(
            u"En son kaydedilecek dosya sayısına ulaşıldı !!!"_s);
    else
        txtKaydedilecekDokumanYer->setPlainText(m_hedefKlasor.isEmpty() ? QString()
                                                                        : m_hedefKlasor + name);

    LstKAPESYATANIMI->clear();
    LstGTIP->clear();
    for (qsizetype row = 0; row < detail.rowCount(); ++row) {
        LstKAPESYATANIMI->addItem(cellText(detail.value(row, u"KAPESYATANIMI"_s)));
        LstGTIP->addItem(cellText(detail.value(row, u"GTIP"_s)));
    }

    TxtMailBaslik->setPlainText(
        declarationSubject(TxtDosyaNo->text() + u'/' + TxtDosyaNo2->text()));
    followPage();
}

void FrmMenuGuncelleme::choose(const QString &path)
{
    m_lastChoice = QDir::toNativeSeparators(path);
    txtDokumanYer->setPlainText(m_lastChoice);
    txtDokumanAdi->setText(m_lastChoice.isEmpty() ? QString() : QFileInfo(path).fileName());
    if (!m_lastChoice.isEmpty())
        userSettings()->setValue(kFolderKey,
                                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    if (path.isEmpty())
        followPage();
    else
        previewFile(path);
}

void FrmMenuGuncelleme::CmdDosyaSec_Click()
{
    // Within the page the dialog comes back to the file chosen last; a new page starts in the
    // folder a file was last chosen from, in this run or an earlier one, and the very first one
    // where the scans come in, the inbox folder.
    QString start = m_lastChoice;
    for (const QString &folder :
         {userSettings()->value(kFolderKey).toString(), inboxFolder(m_paths)}) {
        if (start.isEmpty() && !folder.isEmpty() && QFileInfo(folder).isDir())
            start = QDir::toNativeSeparators(folder);
    }
    // A cancelled choice puts the file chosen last on this page back, as the dialog remembers it.
    const QString chosen = m_prompter.openFile(u"Dosya Seç"_s, u"All Files (*.PDF)"_s, start);
    choose(chosen.isEmpty() ? m_lastChoice : chosen);
}

void FrmMenuGuncelleme::cmdkaydetTasi_Click()
{
    holdPreview(true);
    const auto resume = qScopeGuard([this] { holdPreview(false); });
    StoreRequest request;
    request.sourcePath = txtDokumanYer->toPlainText().trimmed();
    request.sourceName = txtDokumanAdi->text().trimmed();
    request.targetPath = txtKaydedilecekDokumanYer->toPlainText().trimmed();
    request.targetName = txtKaydedilecekDokumanAdi->text().trimmed();
    request.stored = LstPath->count();
    request.yearPart = TxtDosyaNo->text().trimmed();
    request.numberPart = TxtDosyaNo2->text().trimmed();
    request.hasDate = m_hasDate;
    request.dosyaId = m_dosyaId;
    request.archiveRoot = m_arsivKlasoru;
    request.shownPaths = m_shownPaths;
    const StoreOutcome outcome = whileBusy([&] { return storePdf(m_db, request); });
    showStoreOutcome(outcome, request);
}

namespace {

// The line naming where the scan lies when it could not get its own name back.
QString sourceNowAt(const StoreOutcome &outcome)
{
    if (outcome.sourceNowAt.isEmpty())
        return {};
    return u"\r\nSeçilen dosya şu an "_s + outcome.sourceNowAt +
           u"   adıyla duruyor; eski adı geri verilemedi !!!"_s;
}

QString completedLeftover(const StoreOutcome &outcome, const StoreRequest &request)
{
    if (!outcome.completedLeftover)
        return {};
    return u"\r\n"_s + request.targetPath +
           u"   isimli arşivde kayıtsız duran aynı dosya kayda bağlandı."_s;
}

} // namespace

void FrmMenuGuncelleme::showStoreOutcome(const StoreOutcome &outcome, const StoreRequest &request)
{
    using Kind = StoreOutcome::Kind;
    const auto check = [this](const QString &message) {
        m_prompter.message(message, u"Hata !!!"_s, Icon::Critical, Button::Ok, Button::Ok);
    };
    const QString storedText =
        m_dosyaNoTam.trimmed() + u" Dosya numaralı kaydın Kaydetme işlemi yapıldı.."_s;
    const QString storeTitle = u"Kaydetme Bölümü"_s;

    // A scan that could not get its own name back is chosen under the name it has now, so the
    // clerk can store it again at once.
    if (!outcome.sourceNowAt.isEmpty() && outcome.kind != Kind::Stored &&
        outcome.kind != Kind::StoredSourceKept)
        choose(outcome.sourceNowAt);
    switch (outcome.kind) {
    case Kind::LimitReached:
        check(u"En fazla 9 dosya ekleyebilirsiniz !!!"_s);
        txtDokumanYer->clear();
        return;
    case Kind::NoFileNumber:
        check(u"Dosya No boş geçilemez !!"_s);
        return;
    case Kind::NoSourceChosen:
        check(u" Seçilen Dosya Yeri ve Adı boş geçilemez !!"_s);
        return;
    case Kind::SourceFolderMissing:
        check(request.sourcePath + u"   isimli kaynak klasör bulunamadı !!!!"_s);
        return;
    case Kind::SourceFileMissing:
        check(request.sourcePath + u"   isimli kaynak dosya bulunamadı !!!!"_s);
        return;
    case Kind::SourceChanging:
        check(request.sourcePath + u"   isimli dosya henüz yazılıyor (tarayıcı ya da kopyalama "
                                   u"sürüyor); bitince tekrar kaydediniz !!!"_s);
        return;
    case Kind::SourceRecorded:
        check(request.sourcePath + u"   isimli dosya "_s + outcome.recordedBy +
              u" Dosya numaralı kayıtta arşivlenmiş; kayıtlı bir arşiv dosyası yeniden "
              u"kaydedilemez !!!"_s);
        return;
    case Kind::AlreadyArchived:
        check(request.sourcePath + u"   isimli dosya bu kayıtta "_s + outcome.archivedAs +
              u"   adıyla zaten arşivlenmiş; aynı dosya ikinci kez kaydedilmez !!!"_s);
        return;
    case Kind::Changed:
        // Changed elsewhere: the main list is as stale as this page was.
        emit archiveChanged();
        sayfa_doldur();
        m_prompter.message(
            u"Bu dosyanın kaydı başka bir iş istasyonunda değiştirilmiş; hiçbir "
            u"şey kaydedilmedi. Sayfa yenilendi, kontrol edip tekrar kaydediniz !!!"_s,
            storeTitle, Icon::Information, Button::Ok, Button::Ok);
        return;
    case Kind::TargetBusy:
        check(request.targetPath +
              u"   isimli dosya az önce oluşturulmuş; başka bir iş istasyonu şu an bu kayda dosya "
              u"kaydediyor olabilir. Birkaç dakika sonra sayfayı kapatıp yeniden açarak tekrar "
              u"deneyiniz !!!"_s);
        return;
    case Kind::NoArchiveLocation:
        check(u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s);
        return;
    case Kind::NoDate:
        check(u"Beyanname tarihi olmayan dosya için arşiv klasörü belirlenemez; önce "
              u"beyanname tarihini giriniz !!!"_s);
        return;
    case Kind::TargetFolderMissing:
        check(request.targetPath + u"   isimli hedef klasör bulunamadı !!!!"_s);
        return;
    case Kind::UnsafeName:
        check(request.targetName + u"   isimli arşiv dosya adı geçersiz: dosya yılı veya "
                                   u"numarası klasör ayıracı ya da \"..\" içeriyor !!!"_s);
        return;
    case Kind::PathTooLong:
        check(request.targetPath + u"   arşiv dosya yolu "_s +
              QString::number(kMaxArchivePathLength) +
              u" karakterden uzun olduğu için kaydedilemez !!!"_s);
        return;
    case Kind::LeftoverDiffers:
        check(request.targetPath +
              u"   isimli dosya arşiv klasöründe kayıtsız duruyor ve seçilen dosyadan farklı; "
              u"bu dosyayı açıp kontrol ediniz, arşiv klasöründen "_s +
              QDir::toNativeSeparators(QFileInfo(request.sourcePath).absolutePath()) +
              u" klasörüne taşıyınız ve tekrar kaydediniz !!!"_s);
        return;
    case Kind::DatabaseFailure:
        m_prompter.showFailure(outcome.failure);
        return;
    case Kind::FileFailure: {
        Failure failure = outcome.failure;
        failure.description += sourceNowAt(outcome);
        m_prompter.showFailure(failure);
        return;
    }
    case Kind::StatementFailed: {
        QString text = m_dosyaNoTam.trimmed() +
                       u" Dosya numaralı kaydın Kaydetme sırasında hata olustu,kaydedilemedi.."_s;
        if (!outcome.readBack.isEmpty() && outcome.rowReportedWritten)
            text += u"\r\nKayda yazılan yol geri okunduğunda farklı çıktı ( "_s + outcome.readBack +
                    (outcome.slotKept ? u" ); bu yol kayıttan silinemedi, kontrol ediniz !!!"_s
                                      : u" ); kayıt geri alındı."_s);
        else if (!outcome.readBack.isEmpty())
            text += u"\r\nKaydın bu alanında şu an ( "_s + outcome.readBack +
                    u" ) yazılı; sayfayı yeniden açıp kontrol ediniz !!!"_s;
        if (!outcome.copyKept.isEmpty() && !outcome.rowUnread)
            text += u"\r\n"_s + outcome.copyKept +
                    u"   isimli arşiv kopyası silinemedi; kayıtsız duruyor, arşiv klasöründen "
                    u"kaldırınız !!!"_s;
        else if (!outcome.copyKept.isEmpty() && outcome.rowReportedWritten)
            text += u"\r\n"_s + outcome.copyKept +
                    u"   isimli arşiv kopyası yerinde bırakıldı: veri tabanı kaydı yazdığını "
                    u"bildirdi ama kayıt geri okunamadı; sayfayı yeniden açıp kontrol ediniz !!!"_s;
        else if (!outcome.copyKept.isEmpty())
            text += u"\r\n"_s + outcome.copyKept +
                    u"   isimli arşiv kopyası, kaydın durumu okunamadığı için yerinde bırakıldı "
                    u"!!!"_s;
        text += sourceNowAt(outcome);
        m_prompter.message(text, storeTitle, Icon::Information, Button::Ok, Button::Ok);
        // The row may still hold what this store wrote.
        if (outcome.rowReportedWritten && (outcome.slotKept || outcome.rowUnread))
            emit archiveChanged();
        return;
    }
    case Kind::Stored:
        m_prompter.message(storedText + completedLeftover(outcome, request), storeTitle,
                           Icon::Information, Button::Ok, Button::Ok);
        break;
    case Kind::StoredSourceKept:
        m_prompter.message(
            storedText + completedLeftover(outcome, request) + u"\r\n"_s +
                (outcome.sourceNowAt.isEmpty() ? request.sourcePath : outcome.sourceNowAt) +
                u"   isimli kaynak dosya silinemedi, kopyası yerinde duruyor ("_s +
                outcome.sourceKeptReason + u") !!!"_s,
            storeTitle, Icon::Information, Button::Ok, Button::Ok);
        break;
    }
    sayfa_doldur();
    txtDokumanYer->clear();
    emit archiveChanged();
}

QString FrmMenuGuncelleme::selectedStoredPath() const
{
    const QListWidgetItem *item = LstPath->currentItem();
    return item && item->isSelected() ? item->text().trimmed() : QString();
}

ShownPdfs FrmMenuGuncelleme::shownPdfs() const
{
    return {m_shownPaths, m_shownLastFile};
}

void FrmMenuGuncelleme::showChangedElsewhere()
{
    // Changed elsewhere: the main list is as stale as this page was.
    emit archiveChanged();
    sayfa_doldur();
    m_prompter.message(u"Bu dosyanın kaydı başka bir iş istasyonunda değiştirilmiş; hiçbir şey "
                       u"silinmedi. Sayfa yenilendi, listeyi kontrol edip tekrar deneyiniz !!!"_s,
                       u"Silme Bölümü "_s, Icon::Information, Button::Ok, Button::Ok);
}

void FrmMenuGuncelleme::Cmdsil_Click()
{
    const QString title = u"Silme Bölümü "_s;
    const QListWidgetItem *current = LstPath->currentItem();
    const int selected = current && current->isSelected() ? LstPath->row(current) : -1;
    if (selected != LstPath->count() - 1) {
        m_prompter.message(u"İlk önce En Son girilen dosyayı silmelisiniz !!"_s, title,
                           Icon::Information, Button::Ok, Button::Ok);
        return;
    }
    const QString path = selectedStoredPath();
    if (path.isEmpty()) {
        m_prompter.message(u"Veri Tabanındaki Dosya Yeri ve Adını listeden seçiniz !!"_s, title,
                           Icon::Information, Button::Ok, Button::Ok);
        return;
    }
    // The page may be minutes old: another workstation may have removed this PDF and stored a
    // new one under its name, or stored a further one.
    const auto asShown = whileBusy([&] { return stillAsShown(m_db, m_dosyaId, shownPdfs()); });
    if (!asShown) {
        m_prompter.showFailure(asShown.failure());
        return;
    }
    if (!*asShown) {
        showChangedElsewhere();
        return;
    }
    if (m_prompter.message(u"Silmek istediğinizden eminmisiniz ( Arşiv pdf de silinecek )!!!"_s,
                           title, Icon::Critical, Button::Yes | Button::No,
                           Button::No) != Button::Yes)
        return;
    const bool fileThere = QFileInfo(path).isFile();
    if (!fileThere &&
        m_prompter.message(u"Silinecek dosya bulunamadı.Arşiv pdf silinmeden kayıdı silmek "
                           u"istediğinizden eminmisiniz !!!"_s,
                           title, Icon::Critical, Button::Yes | Button::No,
                           Button::No) != Button::Yes)
        return;

    holdPreview(true);
    const auto resume = qScopeGuard([this] { holdPreview(false); });
    const RemoveOutcome outcome =
        whileBusy([&] { return removeStoredPdf(m_db, m_dosyaId, shownPdfs()); });
    switch (outcome.kind) {
    case RemoveOutcome::Kind::Changed:
        showChangedElsewhere();
        return;
    case RemoveOutcome::Kind::StatementFailed:
        m_prompter.message(u"Hata olustu , Kayıt silinemedi.."_s, title, Icon::Information,
                           Button::Ok, Button::Ok);
        return;
    case RemoveOutcome::Kind::FileFailure: {
        Failure failure = outcome.failure;
        if (!outcome.unrecordedFile.isEmpty())
            failure.description += u"\r\n"_s + outcome.unrecordedFile +
                                   u"   isimli dosyanın kaydı silindi ama dosya silinemedi; "
                                   u"dosya şu an kayıtsız duruyor !!!"_s;
        m_prompter.showFailure(failure);
        // The record is gone though the file stayed.
        if (!outcome.unrecordedFile.isEmpty())
            emit archiveChanged();
        return;
    }
    case RemoveOutcome::Kind::Removed:
        break;
    }
    sayfa_doldur();
    m_prompter.message(u"Silme işlemi yapıldı.."_s, title, Icon::Information, Button::Ok,
                       Button::Ok);
    emit archiveChanged();
}

void FrmMenuGuncelleme::openDocument(const QString &path)
{
    if (!QFileInfo(path).isFile())
        showFileNotFound(m_prompter);
    else if (!m_shell.openDocument(path))
        m_prompter.message(path + u"   isimli dosyayı açacak program bulunamadı !!!!"_s,
                           applicationTitle(), Icon::None, Button::Ok, Button::Ok);
}

void FrmMenuGuncelleme::showPreview(bool shown)
{
    if (m_preview->isHidden() != shown)
        return;
    const int spacing = std::max(layout()->spacing(), 0);
    // A maximized page keeps its size; the columns make room.
    const bool sized = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    int width = this->width();
    if (shown) {
        // The preview takes what the screen leaves beside the page, up to its own width: it
        // gives way rather than push the page past the screen's edge.
        const int free = roomOnScreen(this).width() - width - spacing;
        // Never so narrow that its buttons are cut.
        const int least = std::max(twips(kLeastPreviewTwips), m_preview->leastWidth());
        m_preview->setMinimumWidth(std::clamp(free, least, std::max(least, twips(4000))));
        m_widthWithoutPreview = width;
        width += std::clamp(free, m_preview->minimumWidth(), previewWidth()) + spacing;
    } else if (width == m_widthWithPreview) {
        // Not resized meanwhile: back to the width it had.
        width = m_widthWithoutPreview;
    } else {
        width -= (isVisible() ? m_preview->width() : previewWidth()) + spacing;
    }
    // The least size first: it would widen the page on its own.
    setMinimumSize(shown ? m_leastSize + QSize(m_preview->minimumWidth() + spacing, 0)
                         : m_leastSize);
    m_preview->setVisible(shown);
    if (sized) {
        resize(std::max(width, minimumWidth()), height());
        if (isVisible())
            keepOnScreen(this);
    }
    m_widthWithPreview = shown ? this->width() : -1;
    userSettings()->setValue(kPreviewKey, shown);
    previewFile(m_previewPath);
}

void FrmMenuGuncelleme::followPage()
{
    const QString selected = selectedStoredPath();
    previewFile(selected.isEmpty() ? txtDokumanYer->toPlainText().trimmed() : selected);
}

void FrmMenuGuncelleme::previewFile(const QString &path)
{
    m_previewPath = path;
    if (!m_previewHeld)
        m_preview->showFile(m_preview->isHidden() ? QString() : path);
}

void FrmMenuGuncelleme::holdPreview(bool held)
{
    m_previewHeld = held;
    if (held)
        m_preview->showFile({});
    else
        followPage();
}

void FrmMenuGuncelleme::Command1_Click()
{
    openDocument(txtDokumanYer->toPlainText().trimmed());
}

void FrmMenuGuncelleme::Command2_Click()
{
    if (txtDokumanYer->toPlainText().isEmpty())
        return;
    frmFileProperties::GetFileProperties(txtDokumanYer->toPlainText().trimmed(), m_prompter, this);
}

void FrmMenuGuncelleme::Command3_Click()
{
    openDocument(selectedStoredPath());
}

void FrmMenuGuncelleme::Command4_Click()
{
    frmFileProperties::GetFileProperties(selectedStoredPath(), m_prompter, this);
}

void FrmMenuGuncelleme::closeEvent(QCloseEvent *event)
{
    if (m_heldOpen) {
        event->ignore();
        return;
    }
    keepPlace();
    event->accept();
    emit closed();
}

namespace {

// A drag the page itself started (text out of a field) is no file brought to it.
bool fromThisPage(const QDropEvent *event, const QWidget *page)
{
    const auto *source = qobject_cast<const QWidget *>(event->source());
    return source && (source == page || page->isAncestorOf(source));
}

} // namespace

// Every drag from outside is taken, so that the drop can say why it is refused.
void FrmMenuGuncelleme::dragEnterEvent(QDragEnterEvent *event)
{
    if (!fromThisPage(event, this))
        event->acceptProposedAction();
}

void FrmMenuGuncelleme::dragMoveEvent(QDragMoveEvent *event)
{
    if (!fromThisPage(event, this))
        event->acceptProposedAction();
}

void FrmMenuGuncelleme::dropEvent(QDropEvent *event)
{
    if (fromThisPage(event, this))
        return;
    const DroppedFile dropped = droppedFile(event->mimeData());
    if (dropped.refusal.isEmpty()) {
        choose(dropped.path);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    // Shown once the drop is over: a box opened inside it would hold the file manager's drag
    // until it is answered.
    QMetaObject::invokeMethod(
        this,
        [this, text = dropped.refusal] {
            m_prompter.message(text, u"Hata !!!"_s, Icon::Critical, Button::Ok, Button::Ok);
        },
        Qt::QueuedConnection);
}
