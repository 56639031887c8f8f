/*
 * Lets the clerk edit the mail settings in a form with one widget per MailSettings field, loaded
 * from the file when the dialog is built. Kaydet runs accept(), which closes the dialog only when
 * save() has validated the fields and written the file. If the file existed but could not be read,
 * the failure is shown and the form starts from the defaults. m_unreadFile then makes save() ask
 * before it replaces the file. withBrowse adds a "..." button beside the path fields that fills
 * them from the Prompter's file and folder choosers.
 */
#include "mailsettingsdialog.h"

#include "mail/charsets.h"
#include "mail/mailsettings.h"
#include "mail/recipients.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MailSettingsDialog::MailSettingsDialog(const InstallPaths &paths, Prompter &prompter,
                                       QWidget *parent)
    : QDialog(parent), m_paths(paths), m_prompter(prompter)
{
    setObjectName(u"FrmMailAyarlari"_s);
    setWindowTitle(u"Mail Ayarları"_s);

    TxtSunucu = field(u"TxtSunucu"_s);
    TxtPort = new QSpinBox(this);
    TxtPort->setObjectName(u"TxtPort"_s);
    // This is the same range that readMailSettings accepts for the port.
    TxtPort->setRange(1, 65535);
    CmbGuvenlik = new QComboBox(this);
    CmbGuvenlik->setObjectName(u"CmbGuvenlik"_s);
    // Each item's data holds the SmtpSecurity value as an int. The constructor finds it with
    // findData, and save() reads it back with currentData.
    CmbGuvenlik->addItem(u"STARTTLS"_s, int(SmtpSecurity::StartTls));
    CmbGuvenlik->addItem(u"TLS (SSL)"_s, int(SmtpSecurity::Tls));
    CmbGuvenlik->addItem(u"Şifrelemesiz (yalnız ofis ağında)"_s, int(SmtpSecurity::None));
    TxtKullanici = field(u"TxtKullanici"_s);
    TxtSifre = field(u"TxtSifre"_s);
    TxtSifre->setEchoMode(QLineEdit::Password);
    TxtGonderenAdi = field(u"TxtGonderenAdi"_s);
    TxtGonderenAdresi = field(u"TxtGonderenAdresi"_s);
    TxtAdresDefteri = field(u"TxtAdresDefteri"_s);
    // Any name the program knows may be typed; these are the ones an office meets.
    CmbAdresDefteriKodSayfasi = new QComboBox(this);
    CmbAdresDefteriKodSayfasi->setObjectName(u"CmbAdresDefteriKodSayfasi"_s);
    // Editable, so the clerk can type a code page that is not in the list; save() checks it with
    // isKnownCharset.
    CmbAdresDefteriKodSayfasi->setEditable(true);
    CmbAdresDefteriKodSayfasi->addItems({u"windows-1254"_s, u"iso-8859-9"_s, u"iso-8859-1"_s});
    TxtGonderilenler = field(u"TxtGonderilenler"_s);
    TxtSertifika = field(u"TxtSertifika"_s);
    TxtZamanAsimi = new QSpinBox(this);
    TxtZamanAsimi->setObjectName(u"TxtZamanAsimi"_s);
    // This matches the reader's 1–600 second check on timeout.
    TxtZamanAsimi->setRange(1, 600);
    TxtZamanAsimi->setSuffix(u" sn"_s);

    auto *form = new QFormLayout;
    form->addRow(u"SMTP sunucusu:"_s, TxtSunucu);
    form->addRow(u"Port:"_s, TxtPort);
    form->addRow(u"Güvenlik:"_s, CmbGuvenlik);
    form->addRow(u"Kullanıcı adı:"_s, TxtKullanici);
    form->addRow(u"Şifre:"_s, TxtSifre);
    form->addRow(u"Gönderen adı:"_s, TxtGonderenAdi);
    form->addRow(u"Gönderen adresi:"_s, TxtGonderenAdresi);
    form->addRow(u"Adres defteri (.vcf):"_s, withBrowse(TxtAdresDefteri, [this] {
                     return m_prompter.openFile(u"Adres Defteri"_s, u"vCard (*.vcf *.VCF)"_s,
                                                TxtAdresDefteri->text());
                 }));
    form->addRow(u"Adres defterinin kod sayfası:"_s, CmbAdresDefteriKodSayfasi);
    form->addRow(u"Gönderilenlerin kopyası:"_s, withBrowse(TxtGonderilenler, [this] {
                     return m_prompter.chooseFolder(u"Gönderilen Mailler Klasörü"_s,
                                                    TxtGonderilenler->text());
                 }));
    form->addRow(u"Sertifika otoritesi (CA):"_s, withBrowse(TxtSertifika, [this] {
                     return m_prompter.openFile(u"Sertifika Dosyası"_s,
                                                u"Sertifika (*.pem *.crt *.cer)"_s,
                                                TxtSertifika->text());
                 }));
    form->addRow(u"Bağlantı zaman aşımı:"_s, TxtZamanAsimi);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(u"Kaydet"_s, QDialogButtonBox::AcceptRole);
    save->setObjectName(u"CmdKaydet"_s);
    QPushButton *cancel = buttons->addButton(u"İptal"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"CmdIptal"_s);
    // accept is virtual, so this connection runs MailSettingsDialog::accept. The dialog therefore
    // closes only after save() succeeds.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const auto read = readMailSettings(m_paths);
    // The failure is shown here, before the dialog opens. The fields then show defaults, not what
    // the file held.
    if (!read) {
        m_prompter.showFailure(read.failure());
        m_unreadFile = true;
    }
    const MailSettings settings = read ? *read : MailSettings();
    TxtSunucu->setText(settings.server.host);
    TxtPort->setValue(settings.server.port);
    // All three SmtpSecurity values were added above, so findData finds the one that was read.
    CmbGuvenlik->setCurrentIndex(CmbGuvenlik->findData(int(settings.server.security)));
    TxtKullanici->setText(settings.server.login);
    TxtSifre->setText(settings.server.password);
    TxtGonderenAdi->setText(settings.senderName);
    TxtGonderenAdresi->setText(settings.senderAddress);
    TxtAdresDefteri->setText(settings.addressBook);
    // setEditText is used because the code page read may not be one of the three listed items.
    CmbAdresDefteriKodSayfasi->setEditText(settings.addressBookCharset);
    TxtGonderilenler->setText(settings.sentFolder);
    TxtSertifika->setText(settings.server.caFile);
    TxtZamanAsimi->setValue(settings.server.timeoutSeconds);
    // About sixty characters wide. The form's other fields follow this width.
    TxtSunucu->setMinimumWidth(fontMetrics().horizontalAdvance(u'x') * 60);
}

// Every widget gets an object name, and withBrowse builds each button's name from it.
QLineEdit *MailSettingsDialog::field(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

// browse is copied into the click handler, so it outlives this call. An empty result, meaning the
// chooser was cancelled, leaves the field as it was.
QWidget *MailSettingsDialog::withBrowse(QLineEdit *edit, const std::function<QString()> &browse)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    auto *button = new QPushButton(u"..."_s, row);
    button->setObjectName(edit->objectName() + u"Sec"_s);
    // The button is only as wide as its "..." plus 24 pixels, so the stretch factor of 1 gives the
    // rest of the row to the field.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(u"..."_s) + 24);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [edit, browse] {
        const QString chosen = browse();
        if (!chosen.isEmpty())
            edit->setText(chosen);
    });
    return row;
}

// The checks run in this order, and the first one that fails shows a message and keeps the dialog
// open: host, code page, sender, the two files, the sent folder, the unread-file question, then
// the write. An empty host passes, so incomplete settings can still be saved. missingForSending
// reports them at sending time.
bool MailSettingsDialog::save()
{
    MailSettings settings;
    settings.server.host = TxtSunucu->text().trimmed();
    settings.server.port = TxtPort->value();
    settings.server.security = SmtpSecurity(CmbGuvenlik->currentData().toInt());
    settings.server.login = TxtKullanici->text().trimmed();
    // Not trimmed, matching the reader, which keeps blanks around the password.
    settings.server.password = TxtSifre->text();
    settings.senderName = TxtGonderenAdi->text().trimmed();
    settings.senderAddress = TxtGonderenAdresi->text().trimmed();
    settings.addressBook = TxtAdresDefteri->text().trimmed();
    settings.addressBookCharset = CmbAdresDefteriKodSayfasi->currentText().trimmed();
    settings.sentFolder = TxtGonderilenler->text().trimmed();
    settings.server.caFile = TxtSertifika->text().trimmed();
    settings.server.timeoutSeconds = TxtZamanAsimi->value();

    if (const QString problem = smtpHostProblem(settings.server.host); !problem.isEmpty()) {
        m_prompter.message(problem + u" !!"_s, u"hata"_s, Icon::Critical);
        return false;
    }
    if (!isKnownCharset(settings.addressBookCharset)) {
        m_prompter.message(u"Adres defterinin kod sayfası \""_s + settings.addressBookCharset +
                               u"\" tanınmıyor; örneğin windows-1254 yazın !!"_s,
                           u"hata"_s, Icon::Critical);
        return false;
    }
    if (!settings.senderAddress.isEmpty()) {
        // The sender is stored as the resolved address alone. A display name given with it fills
        // the sender name only when that field is empty.
        const auto sender = resolveRecipients(settings.senderAddress, QList<Contact>());
        if (!sender || sender->size() != 1) {
            m_prompter.message(u"Gönderen adresi geçerli bir e-posta adresi değil !!"_s, u"hata"_s,
                               Icon::Critical);
            return false;
        }
        settings.senderAddress = sender->first().address;
        if (settings.senderName.isEmpty())
            settings.senderName = sender->first().name;
    }
    // Only non-empty paths are checked. An empty address book or CA file is allowed.
    for (const auto &[path, what] : {std::pair{settings.addressBook, u"Adres defteri"_s},
                                     std::pair{settings.server.caFile, u"Sertifika"_s}}) {
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            m_prompter.message(what + u" dosyası bulunamadı: "_s + path, u"hata"_s, Icon::Critical);
            return false;
        }
    }
    if (!settings.sentFolder.isEmpty() && !QFileInfo(settings.sentFolder).isDir()) {
        m_prompter.message(u"Gönderilen maillerin klasörü bulunamadı: "_s + settings.sentFolder,
                           u"hata"_s, Icon::Critical);
        return false;
    }
    // A file written by hand that could not be read is not replaced without a word.
    if (m_unreadFile &&
        m_prompter.message(u"Mail ayarları dosyası okunamamıştı; kaydederseniz dosyadaki "
                           u"ayarların yerine bu ekrandakiler yazılır. Devam edilsin mi?"_s,
                           u"Mail Ayarları"_s, Icon::Question, Button::Yes | Button::No,
                           Button::No) != Button::Yes)
        return false;
    // A write failure is shown and the dialog stays open with the clerk's input intact.
    if (Status written = writeMailSettings(m_paths, settings); !written) {
        m_prompter.showFailure(written.failure());
        return false;
    }
    return true;
}

void MailSettingsDialog::accept()
{
    if (save())
        QDialog::accept();
}

// The dialog lives on the stack and exec() blocks until it closes. Whether it was saved is not
// returned.
void editMailSettings(const InstallPaths &paths, Prompter &prompter, QWidget *parent)
{
    MailSettingsDialog dialog(paths, prompter, parent);
    dialog.exec();
}
