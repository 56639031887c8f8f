#include "frmanamenu.h"
#include "platform/pictures.h"

#include "app/settingspanel.h"
#include "app/startup.h"
#include "check/frmarsivkontrol.h"
#include "db/attachmentcolumns.h"
#include "inbox/frmgelentaramalar.h"
#include "list/listpanel.h"
#include "mail/pagemail.h"
#include "platform/database.h"
#include "platform/drives.h"
#include "platform/prompter.h"
#include "platform/resultsetmodel.h"
#include "platform/screenfit.h"
#include "platform/twips.h"
#include "record/frmmenuguncelleme.h"
#include "search/frmdosyaarastir.h"
#include "search/frmkodtablosu.h"
#include "search/searchpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShowEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QToolButton *commandButton(QWidget *parent, const QString &name, const QString &caption,
                           QStyle::StandardPixmap picture, int left, int top)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(standardPicture(picture, QSize(32, 32)));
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
    const char16_t *menuCaption; // with its Alt access letter, one that US and Turkish keys share
    QStyle::StandardPixmap picture;
    int top;
    void (FrmAnamenu::*routine)();
};

const Command kCommands[] = {
    // L, not İ: a US keyboard has no İ, and Turkish Windows reports that key as I.
    {u"CmdIslemler", u"MnuIslemler", u"İşlemler", u"İş&lemler", QStyle::SP_FileDialogDetailedView,
     240, &FrmAnamenu::Islemler},
    {u"CmdDosyaArastır", u"MnuDosyaArastir", u"Dosya Araştır", u"&Dosya Araştır",
     QStyle::SP_FileDialogContentsView, 1320, &FrmAnamenu::DosyaArastir},
    {u"CmdAyarlar", u"MnuAyarlar", u"Ayarlar", u"&Ayarlar", QStyle::SP_DriveHDIcon, 2400,
     &FrmAnamenu::Ayarlar},
    {u"CmdProgram", u"MnuProgram", u"Program", u"&Program", QStyle::SP_MessageBoxInformation, 3720,
     &FrmAnamenu::Program},
    {u"CmdCikis", u"MnuCikis", u"Çıkış", u"Çı&kış", QStyle::SP_DialogCloseButton, 5040,
     &FrmAnamenu::Cikis},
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
    setWindowIcon(standardPicture(QStyle::SP_DirIcon));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    central->installEventFilter(this);
    buildMenu();
    buildCommandStrip(central);
    buildTabs(central);
    buildStatusBar();
    // The design size is the least; a larger window gives the list more room.
    // A screen with less room (a laptop's, 1366×768 under a task bar) bounds it, title bar and
    // borders included, so that no part is out of reach.
    const QSize design = fittedSize(this, QSize(twips(14500), twips(9300)));
    setMinimumSize(design);
    resize(design);
    layoutBody();

    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [this] {
        if (m_yuklemeIsareti.isEmpty())
            m_listPanel->refresh();
    });
}

FrmAnamenu::~FrmAnamenu() = default;

void FrmAnamenu::buildCommandStrip(QWidget *central)
{
    auto *strip = new QFrame(central);
    m_strip = strip;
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
        // "İşlemler" holds the list and the archive's own work: the scan inbox.
        if (command.routine == &FrmAnamenu::Islemler) {
            QMenu *menu = menuBar()->addMenu(text(command.menuCaption));
            menu->setObjectName(u"MnuIslemlerMenu"_s);
            QAction *list = menu->addAction(u"Dosya &Listesi"_s);
            list->setObjectName(text(command.menu));
            connect(list, &QAction::triggered, this, command.routine);
            menu->addSeparator();
            QAction *inbox = menu->addAction(u"&Gelen Taramalar"_s);
            inbox->setObjectName(u"MnuGelenTaramalar"_s);
            connect(inbox, &QAction::triggered, this, &FrmAnamenu::openInbox);
            QAction *check = menu->addAction(u"Arşiv &Kontrolü"_s);
            check->setObjectName(u"MnuArsivKontrol"_s);
            connect(check, &QAction::triggered, this, &FrmAnamenu::openArchiveCheck);
            continue;
        }
        QAction *entry = menuBar()->addAction(text(command.menuCaption));
        entry->setObjectName(text(command.menu));
        connect(entry, &QAction::triggered, this, command.routine);
    }
}

void FrmAnamenu::buildTabs(QWidget *central)
{
    m_body = new QFrame(central);
    m_body->setFrameShape(QFrame::StyledPanel);

    TabAna = new QTabBar(central);
    TabAna->setObjectName(u"TabAna"_s);
    TabAna->setExpanding(false);
    TabAna->setIconSize(QSize(20, 20));
    for (const Command &command : kCommands)
        TabAna->addTab(standardPicture(command.picture), text(command.caption));
    TabAna->move(twips(1920), twips(120));

    m_listPanel = new ListPanel(m_db, m_prompter, m_yuklemeIsareti, central);
    m_searchPanel = new SearchPanel(m_handOff, m_prompter, central);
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

    for (QFrame *panel : {static_cast<QFrame *>(m_listPanel), static_cast<QFrame *>(m_searchPanel),
                          static_cast<QFrame *>(m_settingsPanel), FrameProgram})
        panel->hide();
    m_listPanel->show();
    layoutBody();

    connect(TabAna, &QTabBar::currentChanged, this, &FrmAnamenu::TabAna_Click);
    connect(m_listPanel, &ListPanel::rowDoubleClicked, this, &FrmAnamenu::fg1_DblClick);
    connect(m_searchPanel, &SearchPanel::searchRequested, this, &FrmAnamenu::openSearchResults);
    connect(m_searchPanel, &SearchPanel::pickerRequested, this, &FrmAnamenu::openPicker);
}

void FrmAnamenu::layoutBody()
{
    if (!m_body)
        return;
    // What the window has grown beyond its design size (less, on a small screen). The design
    // height counted the title bar and borders, which this window does not hold: the body takes
    // the central area down to a bottom margin as wide as its top one.
    const QWidget *central = centralWidget();
    const QSize grown(size().width() - twips(14500), central->height() - twips(120 + 7815 + 120));
    m_strip->setGeometry(twipsRect(120, 120, 1575, 7815).adjusted(0, 0, 0, grown.height()));
    const int width = twips(12135) + grown.width();
    TabAna->resize(width, TabAna->sizeHint().height());
    m_body->setGeometry(twipsRect(1920, 120, 12135, 7815)
                            .adjusted(0, TabAna->height() - 1, grown.width(), grown.height()));
    const QRect panel =
        twipsRect(2040, 720, 11895, 7095).adjusted(0, 0, grown.width(), grown.height());
    for (QWidget *frame :
         {static_cast<QWidget *>(m_listPanel), static_cast<QWidget *>(m_searchPanel),
          static_cast<QWidget *>(m_settingsPanel), static_cast<QWidget *>(FrameProgram)})
        frame->setGeometry(panel);
}

void FrmAnamenu::widenForTheList()
{
    // The columns at their widths, the grid's frame, its scroll bar and the panel's margins.
    const QTableView *grid = m_listPanel->grid();
    const int needed = grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
                       grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const int missing = needed - m_listPanel->width();
    if (missing <= 0)
        return;
    const int room = roomOnScreen(this).width();
    resize(std::min(width() + missing, std::max(room, width())), height());
}

void FrmAnamenu::showEvent(QShowEvent *event)
{
    // Placed by the program, not left to the window manager: inside the free part of the
    // screen, with nothing under a task bar.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        placeOver(this, nullptr);
    }
    QMainWindow::showEvent(event);
}

bool FrmAnamenu::eventFilter(QObject *watched, QEvent *event)
{
    // The body follows the central area, which the window's own layout sizes after the window.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        layoutBody();
    return QMainWindow::eventFilter(watched, event);
}

void FrmAnamenu::closeEvent(QCloseEvent *event)
{
    const bool unfinished = !unfinishedWork().isEmpty();
    if (unfinished && !endAnyway()) {
        event->ignore();
        return;
    }
    if (unfinished)
        stopRunningWork();
    // Open pages are asked to close first, then a search or a pick still open: they go with the
    // window they belong to.
    QList<QWidget *> windows;
    for (const QPointer<FrmMenuGuncelleme> &page : std::as_const(m_recordPages)) {
        if (page)
            windows.append(page);
    }
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && !windows.contains(child))
            windows.append(child);
    }
    bool stayed = false;
    for (QWidget *window : std::as_const(windows)) {
        if (window->isVisible() && !window->close()) {
            // One still at work (a mail going out, an export) keeps the program, unless the
            // clerk chose to end it: the work then stops as the program ends.
            if (!unfinished) {
                event->ignore();
                return;
            }
            stayed = true;
        }
    }
    event->accept();
    if (stayed)
        emit exitRequested();
}

QStringList FrmAnamenu::unfinishedWork() const
{
    QStringList work;
    for (const QPointer<FrmMenuGuncelleme> &page : std::as_const(m_recordPages)) {
        if (!page || !page->isVisible())
            continue;
        const QString number = page->DosyaNoTam().trimmed();
        if (const QString chosen = page->unsavedChoice(); !chosen.isEmpty())
            work.append(number + u" Dosya numaralı kayıt için seçilen "_s + chosen +
                        u" dosyası henüz kaydedilmedi."_s);
        if (page->isHeldOpen())
            work.append(number + u" Dosya numaralı kaydın maili gönderiliyor."_s);
    }
    for (const FrmDosyaArastir *results :
         findChildren<FrmDosyaArastir *>(Qt::FindDirectChildrenOnly)) {
        if (results->isExporting())
            work.append(u"Toplu Pdf çıkartma işlemi sürüyor."_s);
    }
    if (const auto *inbox = qobject_cast<const FrmGelenTaramalar *>(m_inbox.data());
        inbox && inbox->isFiling())
        work.append(u"Gelen taramalar arşivleniyor."_s);
    return work;
}

bool FrmAnamenu::endAnyway()
{
    const QStringList work = unfinishedWork();
    if (work.isEmpty())
        return true;
    return m_prompter.message(work.join(u"\r\n"_s) +
                                  u"\r\n\r\nYine de programdan çıkmak istiyor musunuz ?"_s,
                              u"Çıkış"_s, Icon::Question, Button::Yes | Button::No,
                              Button::No) == Button::Yes;
}

void FrmAnamenu::stopRunningWork()
{
    // A run asked to close stops after the item at hand, as its "İptal" does.
    for (FrmDosyaArastir *results : findChildren<FrmDosyaArastir *>(Qt::FindDirectChildrenOnly))
        results->endRun();
    if (auto *inbox = qobject_cast<FrmGelenTaramalar *>(m_inbox.data()))
        inbox->endRun();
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
    widenForTheList();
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
         {static_cast<QWidget *>(m_listPanel), static_cast<QWidget *>(m_searchPanel),
          static_cast<QWidget *>(m_settingsPanel), static_cast<QWidget *>(FrameProgram)})
        panel->hide();
    m_searchPanel->CmdTemizle_Click();
}

void FrmAnamenu::showPanel(QFrame *panel)
{
    frame_Visible_False();
    layoutBody();
    panel->show();
}

void FrmAnamenu::TabAna_Click()
{
    if (TabAna->currentIndex() < 4)
        m_shownTab = TabAna->currentIndex();
    switch (TabAna->currentIndex()) {
    case 0:
        showPanel(m_listPanel);
        m_listPanel->archiveCheck()->setFocus();
        break;
    case 1:
        showPanel(m_searchPanel);
        m_searchPanel->focusStart();
        break;
    case 2:
        showPanel(m_settingsPanel);
        m_settingsPanel->showLocation();
        break;
    case 3:
        showPanel(FrameProgram);
        break;
    case 4:
        // Asked first where ending now would lose a chosen scan or cut work short; "Hayır"
        // leaves the panel as it was.
        if (!endAnyway()) {
            const QSignalBlocker keep(TabAna);
            TabAna->setCurrentIndex(m_shownTab);
            break;
        }
        stopRunningWork();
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
    if (!openRecordPage(true))
        return;
    // Back on the list, the keyboard is where the clerk left it: ↓ and Enter open the next row.
    connect(recordPage(), &FrmMenuGuncelleme::closed, this, [this, id, row] {
        QMetaObject::invokeMethod(
            this,
            [this, id, row] {
                if (!isVisible() || !isEnabled())
                    return;
                activateWindow();
                m_listPanel->returnToRow(id, row);
            },
            Qt::QueuedConnection);
    });
}

bool FrmAnamenu::openRecordPage(bool holdsThisWindow)
{
    // One page per declaration: a second would hold what the first had stored or removed for
    // another workstation's doing. The open one comes to the front instead.
    const QString id = m_handOff.value().trimmed();
    for (const QPointer<FrmMenuGuncelleme> &open : std::as_const(m_recordPages)) {
        if (open && open->isVisible() && open->dosyaId().trimmed() == id) {
            open->setWindowState((open->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            open->raise();
            open->activateWindow();
            return true;
        }
    }
    if (!isUsableArchiveLocation(ArsivYeri_oku(m_paths))) {
        m_prompter.message(u"Ayarlar bölümünde belirtilen klasör adresi bulunamadı !!!! "_s,
                           applicationTitle(), Icon::None, Button::Ok, Button::Ok);
        return false;
    }
    // The page belongs to this window: it stays in front of it and closes with it.
    auto *page = new FrmMenuGuncelleme(m_handOff, m_db, m_prompter, m_shell, m_paths, this);
    new PageMail(*page, m_prompter, m_paths);
    m_recordPages.removeAll(nullptr);
    m_recordPages.append(page);
    page->setAttribute(Qt::WA_DeleteOnClose);
    // A page that stored or removed a PDF leaves the list showing what was just done.
    auto stale = std::make_shared<bool>(false);
    connect(page, &FrmMenuGuncelleme::archiveChanged, this, [stale] { *stale = true; });
    connect(page, &FrmMenuGuncelleme::closed, this, [this, stale, holdsThisWindow] {
        if (holdsThisWindow)
            setEnabled(true);
        if (*stale)
            m_listPanel->refresh();
    });
    page->show();
    page->Form_Load();
    if (holdsThisWindow)
        holdWhileOpen(page);
    return true;
}

QPointer<QWidget> FrmAnamenu::holdWhileOpen(QWidget *window)
{
    // Disabling takes the keyboard off the control that had it; it is noted first.
    const QPointer<QWidget> control = focusWidget();
    // Disabling this window disables its children too; the window that holds it, and the record
    // pages that were opened beside it, are enabled again.
    setEnabled(false);
    for (const QPointer<FrmMenuGuncelleme> &page : std::as_const(m_recordPages)) {
        if (page)
            page->setEnabled(true);
    }
    window->setEnabled(true);
    return control;
}

void FrmAnamenu::takeKeyboardBack(QWidget *control)
{
    // After the held window has gone from the screen, or the window system would hand the
    // keyboard on again.
    QMetaObject::invokeMethod(
        this,
        [this, control = QPointer<QWidget>(control)] {
            if (!isVisible() || !isEnabled())
                return;
            activateWindow();
            if (control && control->isVisible() && control->isEnabled())
                control->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void FrmAnamenu::openSearchResults()
{
    auto *results =
        new FrmDosyaArastir(m_handOff, m_db, m_prompter, m_paths, m_searchPanel->scope(), this);
    results->setAttribute(Qt::WA_DeleteOnClose);
    auto pageOpened = std::make_shared<bool>(false);
    results->setRecordOpener([this, pageOpened] { return *pageOpened = openRecordPage(false); });
    // Held before the results take the keyboard: disabling this window would take it off again.
    const QPointer<QWidget> control = holdWhileOpen(results);
    connect(results, &GridWindow::closed, this, [this, control, pageOpened] {
        setEnabled(true);
        // A page opened from a row has the keyboard; otherwise the criterion has it again, and
        // Enter searches anew.
        if (*pageOpened) {
            if (control)
                control->setFocus(Qt::OtherFocusReason);
        } else {
            takeKeyboardBack(control);
        }
    });
    results->Form_Load();
    placeOver(results, this);
    results->show();
}

void FrmAnamenu::openInbox()
{
    if (m_inbox) {
        m_inbox->raise();
        m_inbox->activateWindow();
        return;
    }
    auto *inbox = new FrmGelenTaramalar(m_db, m_prompter, m_paths, this);
    m_inbox = inbox;
    inbox->setAttribute(Qt::WA_DeleteOnClose);
    // Filed scans change the declarations' rows: the list shows them at once.
    connect(inbox, &FrmGelenTaramalar::archiveChanged, this, [this] { m_listPanel->refresh(); });
    placeOver(inbox, this);
    inbox->show();
    inbox->Yenile();
}

void FrmAnamenu::openArchiveCheck()
{
    if (m_archiveCheck) {
        m_archiveCheck->raise();
        m_archiveCheck->activateWindow();
        return;
    }
    auto *check = new FrmArsivKontrol(m_db, m_prompter, m_paths, m_handOff, this);
    m_archiveCheck = check;
    check->setAttribute(Qt::WA_DeleteOnClose);
    // A finding's declaration opens beside the check, which stays for the next one.
    check->setRecordOpener([this] { return openRecordPage(false); });
    placeOver(check, this);
    check->show();
    check->CmdKontrolEt_Click();
}

void FrmAnamenu::openPicker()
{
    auto *picker = new FrmKodTablosu(m_handOff, m_db, m_prompter, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    auto pickedKind = std::make_shared<QString>();
    connect(picker, &FrmKodTablosu::chosen, this,
            [this, pickedKind](const QString &kind, const QString &code, const QString &name) {
                m_searchPanel->setPicked(kind, code, name);
                *pickedKind = kind;
            });
    // Held before the picker takes the keyboard: disabling this window would take it off again.
    const QPointer<QWidget> control = holdWhileOpen(picker);
    picker->show();
    picker->Form_Load();
    connect(picker, &GridWindow::closed, this, [this, control, pickedKind] {
        setEnabled(true);
        // After a choice, its code box has the keyboard, so that Enter runs that row's search.
        takeKeyboardBack(pickedKind->isEmpty() ? control.data()
                                               : m_searchPanel->codeBox(*pickedKind));
    });
}

FrmMenuGuncelleme *FrmAnamenu::recordPage() const
{
    for (auto page = m_recordPages.crbegin(); page != m_recordPages.crend(); ++page) {
        if (*page)
            return page->data();
    }
    return nullptr;
}
