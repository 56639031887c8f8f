/*
 * Connects the mail buttons of a record page to three handlers: one fills the page's recipient
 * boxes from the address book, one builds, shows or sends a mail, and one opens the mail settings.
 * The handlers share one WindowMailClient, made on first use and kept for the page's life. Mailing
 * runs in a fixed order: refuse bad input, compose, check that the mail can go, show it, send it
 * off the interface thread, then report.
 */
#include "pagemail.h"

#include "mail/mailing.h"
#include "mail/mailsettingsdialog.h"
#include "platform/busycursor.h"
#include "platform/prompter.h"
#include "record/frmmenuguncelleme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The page is the QObject parent, so this object goes when the page does.
PageMail::PageMail(FrmMenuGuncelleme &page, Prompter &prompter, const InstallPaths &paths)
    : QObject(&page), m_page(page), m_prompter(prompter), m_paths(paths)
{
    const FrmMenuGuncelleme::MailArea &area = page.mailArea();
    connect(area.fillAddresses, &QPushButton::clicked, this, &PageMail::CmdMailAdresDoldur_Click);
    connect(area.mail, &QPushButton::clicked, this, &PageMail::CmdMailAt_Click);
    connect(area.settings, &QPushButton::clicked, this, &PageMail::CmdMailAyarlari_Click);
}

PageMail::~PageMail() = default;

WindowMailClient &PageMail::client()
{
    // Later calls reuse this client, so shownWindow() still finds the window that an earlier
    // display opened.
    if (!m_client)
        m_client = std::make_unique<WindowMailClient>(m_paths, m_prompter, &m_page);
    return *m_client;
}

void PageMail::CmdMailAdresDoldur_Click()
{
    // Stops only when the settings were read and name no book; unreadable settings fall through,
    // and the client's own failure is shown below.
    if (const auto settings = readMailSettings(m_paths);
        settings && settings->addressBook.isEmpty()) {
        m_prompter.message(u"Mail ayarlarında adres defteri seçilmemiş; \"Mail Ayarları\" ile "
                           u"adres defteri dosyasını (.vcf) seçiniz !!"_s,
                           u"hata"_s, Icon::Critical);
        return;
    }
    const auto names = [this] {
        // The busy cursor lasts only while the names are read, and is gone before any message box.
        const BusyCursor busy;
        return client().addressListNames();
    }();
    if (!names) {
        m_prompter.showFailure(names.failure());
        return;
    }
    if (names->isEmpty()) {
        m_prompter.message(u"Adres Listeniniz (Outlook Contact List) Boş !!!"_s, u"hata"_s,
                           Icon::Critical);
        return;
    }
    const FrmMenuGuncelleme::MailArea &area = m_page.mailArea();
    for (const QString &name : *names) {
        for (QComboBox *list : {area.to, area.cc, area.bcc}) {
            // Adding to the list must not change what is typed in the box.
            const QString typed = list->currentText();
            // Names holding "," or ";" are quoted here, so that resolving the recipient text later
            // finds them whole.
            list->addItem(recipientName(name));
            list->setEditText(typed);
        }
    }
}

void PageMail::CmdMailAt_Click()
{
    const FrmMenuGuncelleme::MailArea &area = m_page.mailArea();
    MailRequest request;
    request.storedPaths = m_page.storedPathLines();
    request.summary = m_page.summary();
    request.to = area.to->currentText();
    request.cc = area.cc->currentText();
    request.bcc = area.bcc->currentText();
    request.subject = area.subject->toPlainText();
    request.show = area.show->isChecked();
    request.send = area.send->isChecked();

    if (const QString refusal = mailRefusal(request); !refusal.isEmpty()) {
        m_prompter.message(refusal, u"hata"_s, Icon::Critical);
        return;
    }
    WindowMailClient &mailer = client();
    const auto item = composeMail(mailer, request);
    if (!item) {
        showMailFailure(m_prompter, item.failure());
        return;
    }
    // What would stop the sending is told before the mail is shown, so no window is left
    // open for a mail that could never go.
    if (request.send) {
        if (const auto ready = mailer.sendable(**item); !ready) {
            showMailFailure(m_prompter, ready.failure());
            return;
        }
    }
    if (request.show) {
        if (Status shown = mailer.display(**item); !shown) {
            m_prompter.showFailure(shown.failure());
            return;
        }
    }
    if (!request.send)
        return;

    // The lambda holds these by reference; whileSending returns only after the work ends, so they
    // outlive it.
    const MailItem mail = **item;
    QString copyProblem;
    m_page.holdOpen(true);
    const Status sent =
        whileSending(&m_page, [&mailer, &mail, &copyProblem](const std::atomic_bool &cancel) {
            return mailer.send(mail, &copyProblem, &cancel);
        });
    // Released on every outcome, because the failure return comes after this line.
    m_page.holdOpen(false);
    if (!sent) {
        showMailFailure(m_prompter, sent.failure());
        return;
    }
    // The mail is gone: its window has nothing left to send.
    if (request.show && mailer.shownWindow())
        mailer.shownWindow()->close();
    // copyProblem is whatever send() reported beyond the mail itself; mailSentMessage adds it to
    // the success note.
    m_prompter.message(mailSentMessage(copyProblem), u"Mail Atma"_s, Icon::Information);
}

void PageMail::CmdMailAyarlari_Click()
{
    editMailSettings(m_paths, m_prompter, &m_page);
}
