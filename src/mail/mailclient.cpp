#include "mailclient.h"

#include "platform/clock.h"
#include "platform/fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QString subjectLine(const QString &text)
{
    QString line = text;
    line.replace(u"\r\n"_s, u" "_s);
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    line.replace(QChar(0x2028), u' ');
    line.replace(QChar(0x2029), u' ');
    return line;
}

namespace {

bool needsAddressBook(const QString &recipients)
{
    static const QRegularExpression pieces(u"[;,]"_s);
    for (const QString &piece : recipients.split(pieces)) {
        if (!piece.trimmed().isEmpty() && !piece.contains(u'@'))
            return true;
    }
    return false;
}

Result<QList<Mailbox>> resolved(const QString &text, const QList<Contact> &book)
{
    return resolveRecipients(text, book);
}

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
    return readAddressBook(settings->addressBook);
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

Result<MailMessage> MailClient::message(const MailItem &item) const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();

    QList<Contact> book;
    if (needsAddressBook(item.to) || needsAddressBook(item.cc) || needsAddressBook(item.bcc)) {
        if (settings->addressBook.isEmpty())
            return Failure{u"Alıcılar arasında ad var, ama mail ayarlarında adres defteri "
                           u"seçilmemiş; adres yazın ya da adres defterini seçin !!"_s,
                           kMailRefusal};
        auto read = readAddressBook(settings->addressBook);
        if (!read)
            return read.failure();
        book = std::move(*read);
    }

    MailMessage message;
    message.from = {settings->senderName, settings->senderAddress};
    const auto to = resolved(item.to, book);
    if (!to)
        return to.failure();
    const auto cc = resolved(item.cc, book);
    if (!cc)
        return cc.failure();
    const auto bcc = resolved(item.bcc, book);
    if (!bcc)
        return bcc.failure();
    message.to = *to;
    message.cc = *cc;
    message.bcc = *bcc;
    message.subject = subjectLine(item.subject);
    message.htmlBody = item.htmlBody;
    message.attachments = item.attachments;
    message.date = Clock::now();
    return message;
}

Status MailClient::send(const MailItem &item, QString *copyProblem) const
{
    const auto settings = readMailSettings(m_paths);
    if (!settings)
        return settings.failure();
    if (const QString missing = missingForSending(*settings); !missing.isEmpty())
        return Failure{missing, kMailRefusal};
    const auto built = message(item);
    if (!built)
        return built.failure();
    if (built->envelopeRecipients().isEmpty())
        return Failure{u"Mailin hiç alıcısı yok; \"Kime\" alanını doldurun !!"_s, kMailRefusal};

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
                                      built->envelopeRecipients(), file);
        !sent)
        return sent;

    if (!settings->sentFolder.isEmpty()) {
        const QString kept = QDir(settings->sentFolder).filePath(copyName(*built));
        QString target = kept;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = kept.chopped(4) + u" ("_s + QString::number(n) + u").eml"_s;
        if (Status copied = copyFileReplacing(file, target); !copied && copyProblem)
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
