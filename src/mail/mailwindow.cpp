/*
 * Shows one mail for sending in the FrmMailGonder window: editable recipients and subject, the
 * list of attachments and the HTML body. The window can send the mail or save it as an .eml file
 * through its MailClient. whileSending runs the send on a worker thread while a window-modal note
 * with a cancel button runs a local event loop. Both share an atomic flag that the note sets and
 * the work reads. Recipient fields complete names from the address book through
 * RecipientCompleter. WindowMailClient::display opens one such window over its own window for each
 * item.
 */
#include "mailwindow.h"

#include "mail/mailing.h"
#include "platform/busycursor.h"
#include "platform/ownedwindow.h"
#include "platform/prompter.h"
#include "platform/screenfit.h"
#include "platform/twips.h"
#include "platform/usersettings.h"
#include "record/frmmenuguncelleme.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds the folder of the last .eml saved, kept apart from other folders the program remembers.
const QString kSaveFolderKey = u"FrmMailGonder/saveFolder"_s;

// Completes the piece being typed after the last ";" or ",", keeping the pieces before it.
class RecipientCompleter : public QCompleter
{
public:
    // The name model is parented to `parent`, the line edit, so it is freed along with the edit.
    RecipientCompleter(const QStringList &names, QObject *parent)
        : QCompleter(new QStringListModel(names, parent), parent)
    {
        setCaseSensitivity(Qt::CaseInsensitive);
        setFilterMode(Qt::MatchContains);
        setCompletionMode(QCompleter::PopupCompletion);
    }

    // Only the piece being typed is matched. For "Muhasebe; sat", the completer matches "sat"
    // against the names.
    QStringList splitPath(const QString &path) const override
    {
        return {path.mid(lastSeparator(path) + 1).trimmed()};
    }

    // Keeps what comes before the last separator and appends the chosen name and "; ". So
    // "Muhasebe; sat" becomes "Muhasebe; " + recipientName(choice) + "; ", ready for the next
    // recipient.
    QString pathFromIndex(const QModelIndex &index) const override
    {
        const auto *edit = qobject_cast<QLineEdit *>(widget());
        const QString typed = edit ? edit->text() : QString();
        const qsizetype cut = lastSeparator(typed);
        const QString before = cut < 0 ? QString() : typed.left(cut + 1) + u' ';
        return before + recipientName(index.data(Qt::DisplayRole).toString()) + u"; "_s;
    }

private:
    // Returns -1 when there is neither ";" nor ",". Callers then treat the whole text as the piece
    // being typed.
    static qsizetype lastSeparator(const QString &text)
    {
        return std::max(text.lastIndexOf(u';'), text.lastIndexOf(u','));
    }
};

} // namespace

Status whileSending(QWidget *over,
                    const std::function<Status(const std::atomic_bool &cancel)> &work)
{
    // On the heap and watched: should its window go meanwhile, the note goes with it once.
    const QPointer<QProgressDialog> note =
        new QProgressDialog(u"Mail gönderiliyor, lütfen bekleyin..."_s, u"İptal"_s, 0, 0, over);
    // The range 0–0 makes the note a busy indicator, and minimum duration 0 shows it at once. With
    // autoClose and autoReset off, it stays until this function deletes it.
    note->setObjectName(u"MailGonderiliyor"_s);
    note->setWindowTitle(u"Mail Atma"_s);
    note->setWindowModality(Qt::WindowModal);
    note->setMinimumDuration(0);
    note->setAutoClose(false);
    note->setAutoReset(false);

    std::atomic_bool cancel = false;
    // "İptal", Esc and the close button alike. The exchange ends within a second or so; till
    // then the note stays and says so.
    const auto stop = [&cancel, note] {
        // exchange runs the body only the first time, although both signals may fire. The note may
        // already be gone along with `over`.
        if (cancel.exchange(true) || !note)
            return;
        note->setLabelText(u"Gönderim durduruluyor, lütfen bekleyin..."_s);
        if (auto *button = note->findChild<QPushButton *>())
            button->setEnabled(false);
        // Cancelling or rejecting hides the dialog. This queued show runs after that and brings
        // the note back until the worker ends.
        QMetaObject::invokeMethod(note.data(), &QWidget::show, Qt::QueuedConnection);
    };
    QObject::connect(note, &QProgressDialog::canceled, note, stop);
    QObject::connect(note, &QDialog::rejected, note, stop);

    Status outcome;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(
        QThread::create([&outcome, &work, &cancel] { outcome = work(cancel); }));
    // finished comes from the worker's thread, so quit reaches this loop as a queued call.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    {
        const BusyCursor busy;
        worker->start();
        note->show();
        loop.exec();
        // The program is ending (every event loop was told to): the exchange ends as at "İptal"
        // rather than holding the ending window until the server's timeout.
        if (!worker->isFinished())
            cancel = true;
        // The wait happens inside the BusyCursor scope, so the cursor stays busy until the worker
        // has truly stopped.
        worker->wait();
    }
    // Deleting through a null QPointer does nothing, which covers a note already deleted along
    // with `over`.
    delete note.data();
    return outcome;
}

// A cancelled send is reported as information and a server refusal as a plain error with its own
// text. Every other failure gets the Prompter's general failure display.
void showMailFailure(Prompter &prompter, const Failure &failure)
{
    if (failure.number == kSendCancelled)
        prompter.message(failure.description, u"Mail Atma"_s, Icon::Information);
    else if (failure.number == kMailRefusal)
        prompter.message(failure.description, u"hata"_s, Icon::Critical);
    else
        prompter.showFailure(failure);
}

FrmMailGonder::FrmMailGonder(MailClient &client, const MailItem &item, Prompter &prompter,
                             QWidget *parent)
    : QWidget(parent, kOwnedWindowFlags), m_client(client), m_prompter(prompter), m_item(item)
{
    setObjectName(u"FrmMailGonder"_s);
    // The window frees itself when closed. closeEvent refuses to close while m_sending, because
    // whileSending still uses `this`.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(item.subject.trimmed().isEmpty() ? u"Mail"_s : subjectLine(item.subject));

    // The address book's names, offered as the recipients are typed; without a book, none.
    const auto read = client.addressListNames();
    // A failure here is not shown. The recipient fields simply get no completer.
    const QStringList names = read ? *read : QStringList();

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    TxtKime = recipientField(u"TxtKime"_s, names);
    TxtKime->setText(item.to);
    TxtBilgi = recipientField(u"TxtBilgi"_s, names);
    TxtBilgi->setText(item.cc);
    TxtGizli = recipientField(u"TxtGizli"_s, names);
    TxtGizli->setText(item.bcc);
    TxtKonu = new QLineEdit(this);
    TxtKonu->setObjectName(u"TxtKonu"_s);
    TxtKonu->setText(subjectLine(item.subject));
    form->addRow(u"Kime:"_s, TxtKime);
    form->addRow(u"Bilgi (CC):"_s, TxtBilgi);
    form->addRow(u"Gizli (BCC):"_s, TxtGizli);
    form->addRow(u"Konu:"_s, TxtKonu);

    LstEkler = new QListWidget(this);
    LstEkler->setObjectName(u"LstEkler"_s);
    const QLocale locale;
    for (const QString &path : item.attachments) {
        const QFileInfo file(path);
        auto *entry = new QListWidgetItem(
            file.fileName() + u"  ("_s + locale.formattedDataSize(file.size()) + u')', LstEkler);
        entry->setToolTip(QDir::toNativeSeparators(path));
    }
    // The list shows between one and four rows: seven attachments show four rows and scroll.
    LstEkler->setMaximumHeight(LstEkler->sizeHintForRow(0) * std::clamp(LstEkler->count(), 1, 4) +
                               2 * LstEkler->frameWidth() + 4);
    form->addRow(u"Ekler:"_s, LstEkler);
    layout->addLayout(form);

    TxtIcerik = new QTextBrowser(this);
    TxtIcerik->setObjectName(u"TxtIcerik"_s);
    // Clicking a link in the mail body does not replace the body with the linked page.
    TxtIcerik->setOpenLinks(false);
    TxtIcerik->setHtml(item.htmlBody);
    layout->addWidget(TxtIcerik, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &name, const QString &caption) {
        auto *push = new QPushButton(caption, this);
        push->setObjectName(name);
        buttons->addWidget(push);
        return push;
    };
    QPushButton *send = button(u"CmdGonder"_s, u"Gönder"_s);
    QPushButton *save = button(u"CmdFarkliKaydet"_s, u"Farklı Kaydet (.eml)"_s);
    // The stretch pushes Kapat to the right, away from the two action buttons.
    buttons->addStretch(1);
    QPushButton *close = button(u"CmdKapat"_s, u"Kapat"_s);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, &FrmMailGonder::CmdGonder_Click);
    connect(save, &QPushButton::clicked, this, &FrmMailGonder::CmdFarkliKaydet_Click);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The body gives up height where the screen has less room (1366×768 under a task bar).
    resize(fittedSize(this, QSize(twips(9600), twips(8400))));
}

QLineEdit *FrmMailGonder::recipientField(const QString &name, const QStringList &names)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (!names.isEmpty())
        edit->setCompleter(new RecipientCompleter(names, edit));
    return edit;
}

// Body and attachments come unchanged from the item shown. Only the four editable fields are taken
// from the window.
MailItem FrmMailGonder::item() const
{
    MailItem item = m_item;
    item.to = TxtKime->text();
    item.cc = TxtBilgi->text();
    item.bcc = TxtGizli->text();
    item.subject = TxtKonu->text();
    return item;
}

void FrmMailGonder::showFailure(const Failure &failure)
{
    showMailFailure(m_prompter, failure);
}

void FrmMailGonder::CmdGonder_Click()
{
    // whileSending runs an event loop, so a second click could arrive mid-send; this flag ignores
    // it.
    if (m_sending)
        return;
    const MailItem mail = item();
    if (mail.to.trimmed().isEmpty() || mail.subject.trimmed().isEmpty()) {
        m_prompter.message(
            u"Otomatik Mail Atmak için (Kime & Başlık & Attachement ) Dolu olması lazım !!"_s,
            u"hata"_s, Icon::Critical);
        return;
    }
    QString copyProblem;
    // The record page owns the mail client: it stays while the mail goes.
    auto *page = qobject_cast<FrmMenuGuncelleme *>(parentWidget());
    // The flag is set before the send so that closeEvent and keyPressEvent refuse to close. The
    // page is held open for as long as its client is in use.
    m_sending = true;
    if (page)
        page->holdOpen(true);
    const Status outcome =
        whileSending(this, [this, &mail, &copyProblem](const std::atomic_bool &cancel) {
            return m_client.send(mail, &copyProblem, &cancel);
        });
    if (page)
        page->holdOpen(false);
    m_sending = false;
    if (!outcome) {
        showFailure(outcome.failure());
        return;
    }
    // copyProblem is filled by send when the sent copy could not be kept. The mail has still gone,
    // so it is reported inside the success message.
    m_prompter.message(mailSentMessage(copyProblem), u"Mail Atma"_s, Icon::Information);
    emit sent();
    // Closing the window deletes it, because WA_DeleteOnClose is set.
    close();
}

void FrmMailGonder::CmdFarkliKaydet_Click()
{
    const MailItem mail = item();
    QString name = mail.subject.simplified();
    // These are the characters Windows forbids in file names. For example, "Teklif A/B: son"
    // becomes "Teklif A_B_ son".
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|]"_s);
    name.replace(unsafe, u"_"_s);
    // Mail files go where the last one went, not where scans are chosen from.
    QString folder = userSettings()->value(kSaveFolderKey).toString();
    // If no folder was remembered, or the remembered folder has since gone, the user's Documents
    // folder is used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString start = QDir(folder).filePath((name.isEmpty() ? u"mail"_s : name) + u".eml"_s);
    QString path = m_prompter.saveFile(u"Farklı Kaydet"_s, u"E-posta (*.eml)"_s, start);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a path is chosen, even if the save is then abandoned or
    // fails.
    userSettings()->setValue(kSaveFolderKey,
                             QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    if (!path.endsWith(u".eml"_s, Qt::CaseInsensitive)) {
        // The dialog asked about the name as typed, not about this one.
        path += u".eml"_s;
        if (QFileInfo::exists(path) &&
            m_prompter.message(path + u" zaten var; yerine yazılsın mı?"_s, u"Farklı Kaydet"_s,
                               Icon::Question, Button::Yes | Button::No, Button::No) != Button::Yes)
            return;
    }
    // The busy cursor lasts only while the file is written. It is gone before any failure message
    // appears.
    const Status saved = [&] {
        const BusyCursor busy;
        return m_client.saveAs(mail, path);
    }();
    if (!saved)
        showFailure(saved.failure());
}

void FrmMailGonder::closeEvent(QCloseEvent *event)
{
    if (m_sending)
        event->ignore();
    else
        event->accept();
}

void FrmMailGonder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // close() goes through closeEvent, so Esc does nothing while a mail is being sent.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

WindowMailClient::WindowMailClient(InstallPaths paths, Prompter &prompter, QWidget *window)
    : MailClient(std::move(paths)), m_prompter(prompter), m_window(window)
{
}

Status WindowMailClient::display(const MailItem &item)
{
    // Each call opens a new window parented to m_window. The window frees itself on close, and
    // m_shown records only the latest one. Success is returned as soon as the window is shown, not
    // when the mail is sent.
    auto *shown = new FrmMailGonder(*this, item, m_prompter, m_window);
    m_shown = shown;
    placeOver(shown, m_window);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return {};
}
