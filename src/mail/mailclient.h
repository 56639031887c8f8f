#pragma once

#include "common/settingsfiles.h"
#include "mail/mailmessage.h"
#include "mail/mailsettings.h"
#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// One mail being put together, as the clerk typed it: the recipient texts are resolved only
// when the mail is sent or saved.
struct MailItem
{
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QStringList attachments; // files, attached under their own names
    QString htmlBody;
};

// The mail program of a window: its address list, and mail items that it shows, sends and saves.
// Sending and saving read the mail settings afresh each time, so a change made in the settings
// dialog counts at once.
class MailClient
{
public:
    explicit MailClient(InstallPaths paths);
    virtual ~MailClient();
    MailClient(const MailClient &) = delete;
    MailClient &operator=(const MailClient &) = delete;

    const InstallPaths &paths() const { return m_paths; }

    // A new, empty item; it replaces the one made before.
    MailItem &createItem();
    // The item made last, or nullptr.
    MailItem *currentItem() const { return m_item.get(); }

    // Adds a file to the item; a path with no file behind it fails.
    Status addAttachment(MailItem &item, const QString &path) const;

    // The names of the address book's entries, in its order.
    Result<QStringList> addressListNames() const;
    // The book's entries; an address book that is not set is an empty one.
    Result<QList<Contact>> addressBook() const;

    // The message the item makes: recipients resolved (the address book is read only when a name
    // needs it), the sender from the settings, the subject on one line, dated now.
    Result<MailMessage> message(const MailItem &item) const;

    // The message of an item that may be sent: the settings complete, every recipient resolved,
    // at least one of them; what stands in the way is the failure.
    Result<MailMessage> sendable(const MailItem &item) const;
    // Sends the item through the office's SMTP server and keeps a copy where the settings say.
    // Runs without any window: it may be called off the interface thread. `copyProblem` gets
    // why the copy could not be kept, when the mail went out but its copy did not. Setting
    // `cancel` stops the exchange before the message is complete (kSendCancelled).
    Status send(const MailItem &item, QString *copyProblem = nullptr,
                const std::atomic_bool *cancel = nullptr) const;
    // Writes the item as a mail file (.eml) that any mail program opens.
    Status saveAs(const MailItem &item, const QString &path) const;
    // Shows the item for the clerk to finish, and returns at once.
    virtual Status display(const MailItem &item);

private:
    InstallPaths m_paths;
    std::unique_ptr<MailItem> m_item;
};

// The subject as one line: line breaks become blanks, so no typed text can start a header.
QString subjectLine(const QString &text);

// The refusal a recipient, subject or settings problem gets: a box titled "hata", not the
// general failure box.
inline constexpr int kMailRefusal = 0;
