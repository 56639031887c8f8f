#include "mailclient.h"

#include "platform/clock.h"
#include "platform/fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

QString subjectLine(const QString &text)
{
    return joinedLines(text);
}

namespace {

// The name a kept copy gets: the moment of sending and the subject, with what a file name
// cannot hold left out.
QString copyName(const MailMessage &message)
{
    QString subject = message.subject;
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|\\x00-\\x1f]"_s);
    subject.replace(unsafe, u"_"_s);
    subject = subject.simplified().left(80);
    while (subject.endsWith(u'.'))
        subject.chop(1);
    return message.date.toString(u"yyyyMMdd-HHmmss"_s) +
           (subject.isEmpty() ? QString() : u' ' + subject) + u".eml"_s;
}

} // namespace

MailClient::MailClient(InstallPaths paths) : m_paths(std::move(paths)) {}

MailClient::~MailClient() = default;

MailItem &MailClient::createItem()
{
    m_item = std::make_unique<MailItem>();
    return *m_item;
}

Status MailClient::addAttachment(MailItem &item, const QString &path) const
{
    if (!QFileInfo(path).isFile())
        return fileNotFound(path);
    item.attachments.append(path);
    return {};
}

Result<QList<Contact>> MailClient::addressBook() const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();
    if (settings->addressBook.isEmpty())
        return QList<Contact>();
    return readAddressBook(settings->addressBook, settings->addressBookCharset.toLatin1());
}

Result<QStringList> MailClient::addressListNames() const
{
    const auto book = addressBook();
    if (!book)
        return book.failure();
    QStringList names;
    for (const Contact &contact : *book)
        names.append(contact.name);
    return names;
}

namespace {

// The item's message under these settings: recipients resolved (the address book is read once,
// and only when a recipient names an entry), the sender, the subject on one line, dated now.
Result<MailMessage> messageFor(const MailSettings &settings, const MailItem &item)
{
    std::optional<Result<QList<Contact>>> book;
    const auto entries = [&]() -> Result<QList<Contact>> {
        if (!book) {
            if (settings.addressBook.isEmpty())
                book = Failure{u"Alıcılar arasında ad var, ama mail ayarlarında adres defteri "
                               u"seçilmemiş; adres yazın ya da adres defterini seçin !!"_s,
                               kMailRefusal};
            else
                book =
                    readAddressBook(settings.addressBook, settings.addressBookCharset.toLatin1());
        }
        return *book;
    };

    MailMessage message;
    message.from = {settings.senderName, settings.senderAddress};
    for (const auto &[text, list] :
         {std::pair{&item.to, &message.to}, std::pair{&item.cc, &message.cc},
          std::pair{&item.bcc, &message.bcc}}) {
        auto resolved = resolveRecipients(*text, entries);
        if (!resolved)
            return resolved.failure();
        *list = std::move(*resolved);
    }
    message.subject = subjectLine(item.subject);
    message.htmlBody = item.htmlBody;
    message.attachments = item.attachments;
    message.date = Clock::now();
    return message;
}

// The same, for a mail that is to go out: the settings complete and at least one recipient.
Result<MailMessage> sendableFor(const MailSettings &settings, const MailItem &item)
{
    if (const QString missing = missingForSending(settings); !missing.isEmpty())
        return Failure{missing, kMailRefusal};
    auto built = messageFor(settings, item);
    if (!built)
        return built.failure();
    if (built->envelopeRecipients().isEmpty())
        return Failure{u"Mailin hiç alıcısı yok; \"Kime\" alanını doldurun !!"_s, kMailRefusal};
    return built;
}

} // namespace

Result<MailMessage> MailClient::message(const MailItem &item) const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();
    return messageFor(*settings, item);
}

Result<MailMessage> MailClient::sendable(const MailItem &item) const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();
    return sendableFor(*settings, item);
}

Status MailClient::send(const MailItem &item, QString *copyProblem,
                        const std::atomic_bool *cancel) const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();
    const auto built = sendableFor(*settings, item);
    if (!built)
        return built.failure();

    // The message is written whole before the server is called: a file that cannot be read
    // stops the mail before anything is sent.
    QTemporaryDir work;
    if (!work.isValid())
        return Failure{u"Mail için geçici klasör açılamadı: "_s + work.errorString(),
                       FailureCode::PathFileAccessError};
    const QString file = work.filePath(u"mail.eml"_s);
    if (Status written = writeMessage(*built, file); !written)
        return written;
    if (Status sent = sendMessageFile(settings->server, built->from.address,
                                      built->envelopeRecipients(), file, cancel);
        !sent)
        return sent;

    if (!settings->sentFolder.isEmpty()) {
        // A shared folder: another workstation may keep a copy of the same name at the same
        // second, and neither replaces the other's.
        const QString kept = QDir(settings->sentFolder).filePath(copyName(*built));
        QString target = kept;
        Status copied = copyFileNew(file, target);
        for (int n = 2;
             !copied && copied.failure().number == FailureCode::FileAlreadyExists && n < 1000;
             ++n) {
            target = kept.chopped(4) + u" ("_s + QString::number(n) + u").eml"_s;
            copied = copyFileNew(file, target);
        }
        if (!copied && copyProblem)
            *copyProblem = copied.failure().description;
    }
    return {};
}

Status MailClient::saveAs(const MailItem &item, const QString &path) const
{
    const auto built = message(item);
    if (!built)
        return built.failure();
    return writeMessage(*built, path);
}

Status MailClient::display(const MailItem &)
{
    return Failure{u"Bu ortamda mail ekranı açılamaz."_s, FailureCode::PathFileAccessError};
}
