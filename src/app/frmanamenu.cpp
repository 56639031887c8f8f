#include "frmanamenu.h"

#include "app/settingspanel.h"
#include "app/startup.h"
#include "db/attachmentcolumns.h"
#include "list/listpanel.h"
#include "platform/database.h"
#include "platform/drives.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/twips.h"
#include "record/frmmenuguncelleme.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QToolButton *commandButton(QWidget *parent, const QString &name, const QString &caption,
                           QStyle::StandardPixmap picture, int left, int top)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(twipsRect(left, top, 1095, 960));
    return button;
}

struct Command
{
    const char16_t *button;
    const char16_t *menu;
    const char16_t *caption;
    QStyle::StandardPixmap picture;
    int top;
    void (FrmAnamenu::*routine)();
};

const Command kCommands[] = {
    {u"CmdIslemler", u"MnuIslemler", u"İşlemler", QStyle::SP_FileDialogDetailedView, 240,
     &FrmAnamenu::Islemler},
    {u"CmdDosyaArastır", u"MnuDosyaArastir", u"Dosya Araştır", QStyle::SP_FileDialogContentsView,
     1320, &FrmAnamenu::DosyaArastir},
    {u"CmdAyarlar", u"MnuAyarlar", u"Ayarlar", QStyle::SP_DriveHDIcon, 2400, &FrmAnamenu::Ayarlar},
    {u"CmdProgram", u"MnuProgram", u"Program", QStyle::SP_MessageBoxInformation, 3720,
     &FrmAnamenu::Program},
    {u"CmdCikis", u"MnuCikis", u"Çıkış", QStyle::SP_DialogCloseButton, 5040, &FrmAnamenu::Cikis},
};

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

} // namespace

FrmAnamenu::FrmAnamenu(Database &db, Prompter &prompter, Shell &shell, const InstallPaths &paths,
                       QWidget *parent)
    : QMainWindow(parent), m_db(db), m_prompter(prompter), m_shell(shell), m_paths(paths)
{
    setObjectName(u"FrmAnamenu"_s);
    setWindowTitle(u"Dorax Gold + Arşiv Otomasyonu + email"_s);
    setWindowIcon(style()->standardIcon(QStyle::SP_DirIcon));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    buildMenu();
    buildCommandStrip(central);
    buildTabs(central);
    buildStatusBar();
    // The window keeps its size: dragging its border changes nothing.
    setFixedSize(twips(14500), twips(9300));
}

FrmAnamenu::~FrmAnamenu()
{
    delete m_recordPage.data();
}

void FrmAnamenu::buildCommandStrip(QWidget *central)
{
    auto *strip = new QFrame(central);
    strip->setObjectName(u"Picture1"_s);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setGeometry(twipsRect(120, 120, 1575, 7815));
    for (const Command &command : kCommands) {
        QToolButton *button = commandButton(strip, text(command.button), text(command.caption),
                                            command.picture, 240, command.top);
        connect(button, &QToolButton::clicked, this, command.routine);
    }
    m_txtEnSonDeger = new QLineEdit(strip);
    m_txtEnSonDeger->setObjectName(u"TxtEnSonDeger"_s);
    m_txtEnSonDeger->setGeometry(twipsRect(240, 6240, 1095, 315));
    m_txtEnSonDeger->hide();
    m_txtEnSonMenu = new QLineEdit(strip);
    m_txtEnSonMenu->setObjectName(u"TxtEnSonMenu"_s);
    m_txtEnSonMenu->setGeometry(twipsRect(240, 6720, 1095, 315));
    m_txtEnSonMenu->hide();
    // The hidden fields show the pair, as the system's own did.
    connect(&m_handOff, &HandOff::changed, this, [this](const QString &menu, const QString &value) {
        m_txtEnSonMenu->setText(menu);
        m_txtEnSonDeger->setText(value);
    });
}

void FrmAnamenu::buildMenu()
{
    for (const Command &command : kCommands) {
        QAction *entry = menuBar()->addAction(text(command.caption));
        entry->setObjectName(text(command.menu));
        connect(entry, &QAction::triggered, this, command.routine);
    }
}

void FrmAnamenu::buildTabs(QWidget *central)
{
    auto *body = new QFrame(central);
    body->setFrameShape(QFrame::StyledPanel);
    body->setGeometry(twipsRect(1920, 120, 12135, 7815));

    TabAna = new QTabBar(central);
    TabAna->setObjectName(u"TabAna"_s);
    TabAna->setExpanding(false);
    TabAna->setIconSize(QSize(20, 20));
    for (const Command &command : kCommands)
        TabAna->addTab(style()->standardIcon(command.picture), text(command.caption));
    TabAna->move(twips(1920), twips(120));
    TabAna->resize(twips(12135), TabAna->sizeHint().height());
    body->setGeometry(twipsRect(1920, 120, 12135, 7815).adjusted(0, TabAna->height() - 1, 0, 0));

    m_listPanel = new ListPanel(m_db, m_prompter, m_yuklemeIsareti, central);
    FrameDosyaArastir = new QFrame(central);
    FrameDosyaArastir->setObjectName(u"FrameDosyaArastir"_s);
    m_settingsPanel = new SettingsPanel(m_paths, m_prompter, central);

    FrameProgram = new QFrame(central);
    FrameProgram->setObjectName(u"FrameProgram"_s);
    auto *picture = new QLabel(FrameProgram);
    picture->setObjectName(u"Picture2"_s);
    picture->setGeometry(twipsRect(1800, 720, 8655, 5535));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setStyleSheet(u"QLabel#Picture2 { background: qlineargradient(x1:0, y1:0, x2:1, "
                           u"y2:1, stop:0 #1d3b6a, stop:1 #7aa7d9); }"_s);
    auto *label5 = new QLabel(picture);
    label5->setObjectName(u"Label5"_s);
    label5->setGeometry(twipsRect(3000, 600, 3615, 495));
    auto *label6 = new QLabel(u"Tovarmesk Arşiv Otomasyonu"_s, picture);
    label6->setObjectName(u"Label6"_s);
    label6->setGeometry(twipsRect(3000, 2880, 5415, 2415));
    label6->setAlignment(Qt::AlignCenter);
    label6->setWordWrap(true);
    label6->setStyleSheet(u"QLabel#Label6 { color: red; background: white; border: 1px solid "
                          u"black; font-weight: bold; font-size: 13.5pt; }"_s);

    for (QFrame *panel : {static_cast<QFrame *>(m_listPanel), FrameDosyaArastir,
                          static_cast<QFrame *>(m_settingsPanel), FrameProgram}) {
        panel->setGeometry(twipsRect(2040, 720, 11895, 7095));
        panel->hide();
    }
    m_listPanel->show();

    connect(TabAna, &QTabBar::currentChanged, this, &FrmAnamenu::TabAna_Click);
    connect(m_listPanel, &ListPanel::rowDoubleClicked, this, &FrmAnamenu::fg1_DblClick);
}

void FrmAnamenu::buildStatusBar()
{
    statusBar()->setObjectName(u"StatusBar1"_s);
    statusBar()->setSizeGripEnabled(false);
    for (const QString &panel :
         {u"Tovarmesk Dorax Gold + Arsiv Otomasyonu + email  + Pdf Toplu Çıkartma    "_s,
          u"Uyarlama: 3.7      "_s, u"Kullanıcı: ...........................    "_s}) {
        auto *label = new QLabel(panel, statusBar());
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(label, panel.startsWith(u"Tovarmesk"_s) ? 1 : 0);
    }
}

bool FrmAnamenu::Form_Load()
{
    m_yuklemeIsareti = u"*"_s;

    const auto settings = Baslangic_ayarlari(m_paths, m_prompter);
    if (!settings) {
        m_prompter.showFailure(settings.failure());
        return true;
    }
    if (settings->endProgram)
        return false;

    if (Status opened = m_db.open(settings->connection, m_loginTimeout); !opened) {
        m_prompter.showFailure(opened.failure());
        return true;
    }
    if (PdfPathKontrols(m_db, m_prompter) == ColumnCheck::EndProgram) {
        m_db.close();
        return false;
    }
    m_listPanel->Combo_doldur();
    if (Status filled = m_listPanel->Islemler_Tablo_Doldur(); !filled) {
        m_prompter.showFailure(filled.failure());
        return true;
    }
    m_yuklemeIsareti.clear();
    return true;
}

void FrmAnamenu::Islemler()
{
    TabAna_Click();
    TabAna->setCurrentIndex(0);
}

void FrmAnamenu::DosyaArastir()
{
    TabAna->setCurrentIndex(1);
}

void FrmAnamenu::Ayarlar()
{
    TabAna->setCurrentIndex(2);
}

void FrmAnamenu::Program()
{
    TabAna->setCurrentIndex(3);
}

void FrmAnamenu::Cikis()
{
    TabAna->setCurrentIndex(4);
}

void FrmAnamenu::frame_Visible_False()
{
    for (QWidget *panel :
         {static_cast<QWidget *>(m_listPanel), static_cast<QWidget *>(FrameDosyaArastir),
          static_cast<QWidget *>(m_settingsPanel), static_cast<QWidget *>(FrameProgram)})
        panel->hide();
}

void FrmAnamenu::showPanel(QFrame *panel)
{
    frame_Visible_False();
    panel->move(twips(2040), twips(720));
    panel->show();
}

void FrmAnamenu::TabAna_Click()
{
    switch (TabAna->currentIndex()) {
    case 0:
        showPanel(m_listPanel);
        m_listPanel->archiveCheck()->setFocus();
        break;
    case 1:
        showPanel(FrameDosyaArastir);
        break;
    case 2:
        showPanel(m_settingsPanel);
        m_settingsPanel->showLocation();
        break;
    case 3:
        showPanel(FrameProgram);
        break;
    case 4:
        frame_Visible_False();
        m_db.close();
        emit exitRequested();
        break;
    default:
        break;
    }
}

QString FrmAnamenu::TxtEnSonMenu() const
{
    return m_handOff.menu();
}

QString FrmAnamenu::TxtEnSonDeger() const
{
    return m_handOff.value();
}

void FrmAnamenu::setHandOff(const QString &menu, const QString &value)
{
    m_handOff.set(menu, value);
}

void FrmAnamenu::fg1_DblClick(int row)
{
    const ResultSetModel *model = m_listPanel->model();
    if (row < 0 || row >= model->rowCount())
        return;
    const QString id = model->text(row, 0).trimmed();
    setHandOff(u"ID"_s, id);
    if (id.isEmpty())
        return;
    if (!isUsableArchiveLocation(ArsivYeri_oku(m_paths))) {
        m_prompter.message(u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s,
                           applicationTitle(), Icon::None, Button::Ok, Button::Ok);
        return;
    }
    openRecordPage();
}

void FrmAnamenu::openRecordPage()
{
    // The page is a window of its own, not a child: a disabled main window would disable it too.
    auto *page = new FrmMenuGuncelleme(m_handOff, m_db, m_prompter, m_shell, m_paths);
    m_recordPage = page;
    page->setAttribute(Qt::WA_DeleteOnClose);
    connect(page, &FrmMenuGuncelleme::closed, this, [this] { setEnabled(true); });
    page->show();
    page->Form_Load();
    setEnabled(false);
}

FrmMenuGuncelleme *FrmAnamenu::recordPage() const
{
    return m_recordPage.data();
}
