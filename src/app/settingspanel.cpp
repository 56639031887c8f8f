/*
 * Builds the archive settings frame and keeps its fields in step with the stored settings. The
 * drive list drives the folder list, and the folder list supplies the base folder for the create
 * button. showLocation reloads the inbox folder, the settle wait and the archive location each
 * time the panel is shown. CmdArsivPathOlustur_Click either appends the typed name to the selected
 * folder and creates it, or takes the selected folder as it is. Only a location that passes
 * isUsableArchiveLocation reaches storeLocation, which shows it and writes it. The inbox folder
 * and the wait are written by their own handlers as soon as they change, and every write failure
 * is reported through the prompter.
 */
#include "settingspanel.h"

#include "inbox/scaninbox.h"
#include "mail/mailsettingsdialog.h"
#include "platform/drives.h"
#include "platform/folderlist.h"
#include "platform/prompter.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

QFont fieldFont()
{
    QFont font(u"Arial"_s);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// Disabled Base and Text are set as well, so that the disabled txtDokumanYer keeps the yellow
// background and black text instead of turning grey.
void paintLightYellow(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 192));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(255, 255, 192));
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

} // namespace

SettingsPanel::SettingsPanel(const InstallPaths &paths, Prompter &prompter, QWidget *parent)
    : QFrame(parent), m_paths(paths), m_prompter(prompter)
{
    setObjectName(u"FrameAyarlar"_s);

    Drive1 = new DriveList(this);
    Drive1->setObjectName(u"Drive1"_s);
    Dir1 = new FolderList(this);
    Dir1->setObjectName(u"Dir1"_s);
    linkDriveList(Drive1, Dir1);

    txtArsivPathIsmi = new QLineEdit(this);
    txtArsivPathIsmi->setObjectName(u"txtArsivPathIsmi"_s);
    txtArsivPathIsmi->setMaxLength(100);
    txtArsivPathIsmi->setFont(fieldFont());
    paintLightYellow(txtArsivPathIsmi);

    CmdArsivPathOlustur = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                          u"ARSİV KLASÖR OLUŞTUR"_s, this);
    CmdArsivPathOlustur->setObjectName(u"CmdArsivPathOlustur"_s);
    CmdArsivPathOlustur->setIconSize(QSize(32, 32));

    txtDokumanYer = new QPlainTextEdit(this);
    txtDokumanYer->setObjectName(u"txtDokumanYer"_s);
    // Disabled so the clerk cannot type a location here; only showLocation and storeLocation fill
    // it.
    txtDokumanYer->setEnabled(false);
    txtDokumanYer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDokumanYer->setFont(fieldFont());
    paintLightYellow(txtDokumanYer);

    // How this workstation sends mail, beside where it archives.
    CmdMailAyarlari = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                      u"Mail Ayarları"_s, this);
    CmdMailAyarlari->setObjectName(u"CmdMailAyarlari"_s);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Drive1, 0, 0);
    // Dir1 spans rows 1 to 5, and row 5 is the only stretching row, so any extra height goes to
    // the folder list.
    layout->addWidget(Dir1, 1, 0, 5, 1);
    layout->addWidget(new QLabel(u"Oluşturulacak Klasör İsmi :"_s, this), 0, 1);
    layout->addWidget(txtArsivPathIsmi, 1, 1);
    layout->addWidget(CmdArsivPathOlustur, 2, 1);
    layout->addWidget(new QLabel(u"Arşivlenecek Yer :"_s, this), 3, 1);
    layout->addWidget(txtDokumanYer, 4, 1);
    // The folder the office scans into, for "Gelen Taramalar".
    TxtGelenKlasor = new QLineEdit(this);
    TxtGelenKlasor->setObjectName(u"TxtGelenKlasor"_s);
    TxtGelenKlasor->setReadOnly(true);
    TxtGelenKlasor->setFont(fieldFont());
    paintLightYellow(TxtGelenKlasor);
    auto *chooseInbox =
        new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), u"Seç..."_s, this);
    chooseInbox->setObjectName(u"CmdGelenKlasorSec"_s);
    // A scan still being written (a scanner, a copy over the network) is not filed: it must lie
    // unchanged this long first.
    TxtGelenBekleme = new QSpinBox(this);
    TxtGelenBekleme->setObjectName(u"TxtGelenBekleme"_s);
    // The wait can be set from zero up to one hour.
    TxtGelenBekleme->setRange(0, 3600);
    TxtGelenBekleme->setSuffix(u" sn"_s);
    TxtGelenBekleme->setToolTip(u"Bir tarama bu kadar süre değişmeden durduktan sonra "
                                u"arşivlenir (tarayıcı ya da kopyalama bitmiş olsun diye)."_s);
    auto *inboxRow = new QHBoxLayout;
    inboxRow->addWidget(TxtGelenKlasor, 1);
    inboxRow->addWidget(chooseInbox);
    inboxRow->addWidget(new QLabel(u"Bekleme :"_s, this));
    inboxRow->addWidget(TxtGelenBekleme);
    layout->addWidget(new QLabel(u"Gelen Taramalar Klasörü :"_s, this), 6, 1);
    layout->addLayout(inboxRow, 7, 1);
    layout->addWidget(CmdMailAyarlari, 8, 1, Qt::AlignRight);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    connect(CmdArsivPathOlustur, &QPushButton::clicked, this,
            &SettingsPanel::CmdArsivPathOlustur_Click);
    connect(CmdMailAyarlari, &QPushButton::clicked, this,
            [this] { editMailSettings(m_paths, m_prompter, this); });
    connect(chooseInbox, &QPushButton::clicked, this, &SettingsPanel::CmdGelenKlasorSec_Click);
    // editingFinished also fires when focus leaves without a change, so the value is compared with
    // the stored one first. The stored value is read with kDefaultSettleSeconds as its fallback,
    // so leaving the default untouched writes nothing.
    connect(TxtGelenBekleme, &QSpinBox::editingFinished, this, [this] {
        if (TxtGelenBekleme->value() == inboxSettleSeconds(m_paths, kDefaultSettleSeconds))
            return;
        if (Status written = writeInboxSettleSeconds(m_paths, TxtGelenBekleme->value()); !written)
            m_prompter.showFailure(written.failure());
    });
}

void SettingsPanel::CmdGelenKlasorSec_Click()
{
    // The chooser opens on the current inbox folder, and an empty result leaves both the setting
    // and the field unchanged.
    const QString chosen =
        m_prompter.chooseFolder(u"Gelen Taramalar Klasörü"_s, inboxFolder(m_paths));
    if (chosen.isEmpty())
        return;
    // The folder is stored with native separators. The field then shows the value read back, not
    // the raw choice, so it matches what was kept.
    if (Status written = writeInboxFolder(m_paths, QDir::toNativeSeparators(chosen)); !written) {
        m_prompter.showFailure(written.failure());
        return;
    }
    TxtGelenKlasor->setText(inboxFolder(m_paths));
}

void SettingsPanel::showLocation()
{
    TxtGelenKlasor->setText(inboxFolder(m_paths));
    TxtGelenBekleme->setValue(inboxSettleSeconds(m_paths, kDefaultSettleSeconds));
    const QString location = ArsivYeri_oku(m_paths);
    txtDokumanYer->setPlainText(location);
    // The existence check uses the trimmed text, but setPath gets the text as stored. If either
    // one fails, the list opens on the system drive root instead.
    if (!folderExists(location.trimmed()) || !Dir1->setPath(location))
        Dir1->setPath(systemDriveRoot());
}

void SettingsPanel::CmdArsivPathOlustur_Click()
{
    const QString name = txtArsivPathIsmi->text();
    // With no name typed, the folder selected in Dir1 is the candidate location as it stands.
    QString location = Dir1->path();
    if (!name.isEmpty()) {
        // The default button is No, so pressing Enter on the prompt does not create anything.
        const Button answer = m_prompter.message(
            name + u" isimli klasör oluşturmak istediğinizden eminmisiniz!!!"_s,
            u"ARŞİV KLASÖR OLUŞTURMA"_s, Icon::Critical, Button::Yes | Button::No, Button::No);
        // Declining does not simply return: the location already shown is written again, but only
        // if it is usable.
        if (answer != Button::Yes) {
            // What the box shows is stored again; the box may show a location that names no
            // folder here ("C:" after the first run), which is never stored.
            const QString shown = withoutTrailingSeparator(txtDokumanYer->toPlainText());
            if (isUsableArchiveLocation(shown))
                storeLocation(shown);
            return;
        }
        // The separator is added only when it is missing. For example, "D:\Arsiv" plus name "X"
        // gives "D:\Arsiv\X", and a drive root such as "D:\" does not get a second separator.
        if (!location.endsWith(QDir::separator()))
            location += QDir::separator();
        location += name;
        arsiv_klasor_olustur(location);
        // Nothing is shown or stored for a folder that is not there.
        if (!Dir1->setPath(location)) {
            const Status created = createFolder(location);
            m_prompter.showFailure(created ? pathNotFound(location) : created.failure());
            return;
        }
    }
    // The trailing separator is removed before the check and the store, so "D:\Arsiv\" is kept as
    // "D:\Arsiv".
    location = withoutTrailingSeparator(location);
    if (!isUsableArchiveLocation(location)) {
        m_prompter.message(u"Arşivlenecek yer olarak listeden bir klasör seçiniz ya da "
                           u"oluşturulacak klasörün ismini yazınız !!!!"_s,
                           u"ARŞİV KLASÖR OLUŞTURMA"_s, Icon::Information, Button::Ok, Button::Ok);
        return;
    }
    storeLocation(location);
}

void SettingsPanel::storeLocation(const QString &location)
{
    // The box is updated before the write, so it shows the new location even when the write then
    // fails.
    txtDokumanYer->setPlainText(location);
    if (Status stored = ArsivYeri_yaz(m_paths, location); !stored)
        m_prompter.showFailure(stored.failure());
}
