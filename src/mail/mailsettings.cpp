/*
 * Reads and writes this workstation's mail settings file, a list of "key=value" lines, and judges
 * whether a host name and a set of settings are fit for sending. readMailSettings turns each line
 * that is neither blank nor a "#" comment into one field of MailSettings. It stops at the first
 * bad line and returns a failure that names the file and the line. writeMailSettings writes every
 * key back, in a fixed order and with CRLF line endings, so the reader finds each of them again.
 * The key constants below are shared by both directions. smtpHostProblem is called by the reader
 * for the host line, and missingForSending checks settings before a mail goes out.
 */
#include "mailsettings.h"

#include "mail/charsets.h"
#include "mail/recipients.h"
#include "platform/fileops.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString kHost = u"host"_s;
const QString kPort = u"port"_s;
const QString kSecurity = u"security"_s;
const QString kLogin = u"login"_s;
const QString kPassword = u"password"_s;
const QString kSenderName = u"sender_name"_s;
const QString kSenderAddress = u"sender_address"_s;
const QString kAddressBook = u"address_book"_s;
const QString kAddressBookCharset = u"address_book_charset"_s;
const QString kSentFolder = u"sent_folder"_s;
const QString kCaFile = u"ca_file"_s;
const QString kTimeout = u"timeout"_s;

// Gives the same words that readMailSettings accepts for security. StartTls, and any value that
// matches no case, falls through to the final "starttls".
QString securityText(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::Tls:
        return u"tls"_s;
    case SmtpSecurity::None:
        return u"none"_s;
    case SmtpSecurity::StartTls:
        break;
    }
    return u"starttls"_s;
}

// Numbers are 1-based, because callers pass i + 1. Every bad line carries the same TypeMismatch
// code, and no caller puts a password value into `why`.
Failure badLine(const QString &file, int number, const QString &why)
{
    return {file + u" dosyasının "_s + QString::number(number) + u". satırı okunamadı: "_s + why,
            FailureCode::TypeMismatch};
}

} // namespace

QString mailSettingsFile(const InstallPaths &paths)
{
    return QDir(paths.settingsDir()).filePath(u"mailpdf.fle"_s);
}

// A missing file or folder is not an error and yields a default MailSettings; any other read
// failure is returned as it is. When a key appears twice, the later line wins.
Result<MailSettings> readMailSettings(const InstallPaths &paths)
{
    const QString path = mailSettingsFile(paths);
    MailSettings settings;
    // A dozen short lines.
    constexpr qint64 kMaxSettingsBytes = 1024 * 1024;
    const auto bytes = readRegularFile(path, kMaxSettingsBytes, u"Mail ayarları dosyası"_s);
    if (!bytes) {
        const int number = bytes.failure().number;
        if (number == FailureCode::FileNotFound || number == FailureCode::PathNotFound)
            return settings;
        return bytes.failure();
    }

    QString text = QString::fromUtf8(*bytes);
    // Without this step, a BOM written by an editor would stick to the first key and make it an
    // unknown key.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // The password is cut from the untrimmed line, so a CR left at its end would silently become
    // part of the password.
    text.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // -1 means there is no "="; 0 means the key is empty, as in "=smtp".
        if (equals <= 0)
            return badLine(path, i + 1, u"\"anahtar=değer\" biçiminde değil"_s);
        // Keys are case-insensitive ("Host=" works the same as "host="), and values are trimmed.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // A password is taken as written: blanks around it may be part of it.
        const QString &raw = lines.at(i);
        if (key == kHost) {
            if (const QString problem = smtpHostProblem(value); !problem.isEmpty())
                return badLine(path, i + 1, problem);
            settings.server.host = value;
        } else if (key == kPort) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // 0, 65536 and "25x" all fail here, because toInt reports "25x" as not ok.
            if (!ok || port < 1 || port > 65535)
                return badLine(path, i + 1, u"port 1 ile 65535 arasında bir sayı olmalı"_s);
            settings.server.port = port;
        } else if (key == kSecurity) {
            const QString security = value.toLower();
            if (security == u"starttls"_s)
                settings.server.security = SmtpSecurity::StartTls;
            else if (security == u"tls"_s)
                settings.server.security = SmtpSecurity::Tls;
            else if (security == u"none"_s)
                settings.server.security = SmtpSecurity::None;
            else
                return badLine(path, i + 1, u"security starttls, tls ya da none olmalı"_s);
        } else if (key == kLogin) {
            settings.server.login = value;
        } else if (key == kPassword) {
            settings.server.password = raw.mid(raw.indexOf(u'=') + 1);
        } else if (key == kSenderName) {
            settings.senderName = value;
        } else if (key == kSenderAddress) {
            settings.senderAddress = value;
        } else if (key == kAddressBook) {
            settings.addressBook = value;
        } else if (key == kAddressBookCharset) {
            // An empty value is allowed and keeps the default code page. For example,
            // "address_book_charset=" as written for an empty field reads back as
            // kDefaultAddressBookCharset.
            if (!value.isEmpty() && !isKnownCharset(value))
                return badLine(path, i + 1,
                               u"address_book_charset tanınan bir karakter kümesi değil "
                               u"(örneğin windows-1254)"_s);
            if (!value.isEmpty())
                settings.addressBookCharset = value;
        } else if (key == kSentFolder) {
            settings.sentFolder = value;
        } else if (key == kCaFile) {
            settings.server.caFile = value;
        } else if (key == kTimeout) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            // This is the same range as the dialog's timeout spin box, so anything the dialog
            // saves passes this check.
            if (!ok || seconds < 1 || seconds > 600)
                return badLine(path, i + 1, u"timeout 1 ile 600 arasında saniye olmalı"_s);
            settings.server.timeoutSeconds = seconds;
        } else {
            return badLine(path, i + 1, u"bilinmeyen anahtar \""_s + key + u'"');
        }
    }
    return settings;
}

// Writes all twelve keys, empty ones included, as UTF-8 with no BOM and one CRLF after each line.
// The file is replaced as a whole through writePrivateFileReplacing.
Status writeMailSettings(const InstallPaths &paths, const MailSettings &settings)
{
    // A line break inside a value would make a line of its own when the file is read back.
    const auto one = joinedLines;
    const SmtpServer &server = settings.server;
    const QStringList lines = {
        kHost + u'=' + one(server.host),
        kPort + u'=' + QString::number(server.port),
        kSecurity + u'=' + securityText(server.security),
        kLogin + u'=' + one(server.login),
        kPassword + u'=' + one(server.password),
        kSenderName + u'=' + one(settings.senderName),
        kSenderAddress + u'=' + one(settings.senderAddress),
        kAddressBook + u'=' + one(settings.addressBook),
        kAddressBookCharset + u'=' + one(settings.addressBookCharset),
        kSentFolder + u'=' + one(settings.sentFolder),
        kCaFile + u'=' + one(server.caFile),
        kTimeout + u'=' + QString::number(server.timeoutSeconds),
    };
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";

    const QString path = mailSettingsFile(paths);
    // A write failure is passed up unchanged; otherwise the result is a default Status, meaning
    // success.
    if (Status written = writePrivateFileReplacing(path, bytes); !written)
        return written;
    return {};
}

QString smtpHostProblem(const QString &host)
{
    for (const QChar c : host) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return u"SMTP sunucusunun adında boşluk olamaz"_s;
        if (u"/?#@\\"_s.contains(c))
            return u"SMTP sunucusu yalnız sunucunun adı ya da IP adresi olmalı; adında \""_s + c +
                   u"\" olamaz"_s;
    }
    const QString portApart =
        u"SMTP sunucusu \"sunucu:port\" biçiminde yazılmaz; port ayrıca yazılır"_s;
    // [2001:db8::1] is an IPv6 address in brackets; [2001:db8::1]:587 names a port too.
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        // Accepted only when "]" is the last character, there are at least two colons and there is
        // no second "[": "[2001:db8::1]" passes. "[::1" has no "]" and falls through to the
        // bracket message.
        if (close == host.size() - 1 && host.count(u':') >= 2 && !host.mid(1).contains(u'['))
            return {};
        // "[2001:db8::1]:587" has text after the "]" that starts with a colon, so it is read as
        // "host:port".
        if (close > 0 && host.mid(close + 1).startsWith(u':'))
            return portApart;
        return u"SMTP sunucusu köşeli parantez içinde yalnız bir IPv6 adresi olabilir"_s;
    }
    if (host.contains(u'[') || host.contains(u']'))
        return u"SMTP sunucusu köşeli parantez içinde yalnız bir IPv6 adresi olabilir"_s;
    // One colon is "host:port"; an IPv6 address has several.
    if (host.count(u':') == 1)
        return portApart;
    // Names, IPv4 addresses and bare IPv6 addresses end up here, for example "mailhost" or
    // "2001:db8::1", which has three colons.
    return {};
}

// With both the host and the sender missing, the text joins them with " ve ". The sender is
// checked only once both are present.
QString missingForSending(const MailSettings &settings)
{
    QStringList missing;
    if (settings.server.host.isEmpty())
        missing.append(u"SMTP sunucusu"_s);
    if (settings.senderAddress.isEmpty())
        missing.append(u"gönderen adresi"_s);
    if (missing.isEmpty()) {
        // Written by hand, it may be no address at all; it would go to the server as it stands.
        const auto sender = resolveRecipients(settings.senderAddress, QList<Contact>());
        // The sender must resolve to exactly one entry with no display name, so a hand-written
        // "Name <a@b>" is refused. The dialog saves only the resolved address.
        if (!sender || sender->size() != 1 || !sender->first().name.isEmpty())
            return u"Mail ayarlarındaki gönderen adresi ("_s + settings.senderAddress +
                   u") geçerli bir e-posta adresi değil; \"Mail Ayarları\" ile düzeltin !!"_s;
        return {};
    }
    return u"Mail ayarlarında "_s + missing.join(u" ve "_s) +
           u" eksik; önce \"Mail Ayarları\" ile tamamlayın !!"_s;
}
