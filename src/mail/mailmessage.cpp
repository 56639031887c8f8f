#include "mailmessage.h"

// GLib names a structure member "signals", which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/clock.h"
#include "platform/fileops.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

QStringList MailMessage::envelopeRecipients() const
{
    QStringList addresses;
    for (const QList<Mailbox> *list : {&to, &cc, &bcc}) {
        for (const Mailbox &mailbox : *list)
            addresses.append(mailbox.address);
    }
    return addresses;
}

namespace {

void initGMime()
{
    static const bool ready = [] {
        g_mime_init();
        return true;
    }();
    Q_UNUSED(ready);
}

// Drops a GObject reference when it goes out of scope.
template <typename T> class Ref
{
public:
    explicit Ref(T *object = nullptr) : m_object(object) {}
    ~Ref()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    Ref(Ref &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref &operator=(Ref &&) = delete;
    T *get() const { return m_object; }

private:
    T *m_object;
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isOutOfSpace(int error)
{
#ifdef EDQUOT // no quotas in the C library of Windows
    if (error == EDQUOT)
        return true;
#endif
    return error == ENOSPC || error == EFBIG;
}

Failure writeFailure(const QString &path, int error)
{
    return notWritten(path, systemReason(error), isOutOfSpace(error));
}

void addMailboxes(InternetAddressList *list, const QList<Mailbox> &mailboxes)
{
    for (const Mailbox &mailbox : mailboxes) {
        const QByteArray name = mailbox.name.trimmed().toUtf8();
        const QByteArray address = mailbox.address.trimmed().toUtf8();
        InternetAddress *entry = internet_address_mailbox_new(
            name.isEmpty() ? nullptr : name.constData(), address.constData());
        internet_address_set_charset(entry, "utf-8");
        internet_address_list_add(list, entry);
        g_object_unref(entry);
    }
}

// The sender's domain names the Message-ID, in its ASCII form.
QByteArray messageIdDomain(const QString &from)
{
    const qsizetype at = from.lastIndexOf(u'@');
    const QString domain = at < 0 ? QString() : from.mid(at + 1).trimmed();
    const QByteArray ace = QUrl::toAce(domain);
    return ace.isEmpty() ? QByteArrayLiteral("localhost") : ace;
}

GDateTime *gDateTime(const QDateTime &moment)
{
    GTimeZone *zone = g_time_zone_new_offset(moment.offsetFromUtc());
    GDateTime *utc = g_date_time_new_from_unix_utc(moment.toSecsSinceEpoch());
    GDateTime *local = g_date_time_to_timezone(utc, zone);
    g_date_time_unref(utc);
    g_time_zone_unref(zone);
    return local;
}

// Parameter values that are not plain ASCII go out as RFC 2231 has it (filename*=UTF-8''...), in
// UTF-8 whatever narrower character set would hold them. GMime encodes a header as soon as it
// changes, so this is said on each parameter rather than only to the writer.
void rfc2231Utf8(GMimeParamList *list)
{
    const int count = g_mime_param_list_length(list);
    for (int i = 0; i < count; ++i) {
        GMimeParam *param = g_mime_param_list_get_parameter_at(list, i);
        g_mime_param_set_encoding_method(param, GMIME_PARAM_ENCODING_METHOD_RFC2231);
        g_mime_param_set_charset(param, "utf-8");
    }
}

GMimeObject *htmlPart(const QString &html)
{
    const QByteArray bytes = html.toUtf8();
    GMimeTextPart *part = g_mime_text_part_new_with_subtype("html");
    g_mime_text_part_set_charset(part, "utf-8");
    Ref<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    Ref<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(part), content.get());
    // Base64 keeps the text exactly as written, line ends included, and every line short.
    g_mime_part_set_content_encoding(GMIME_PART(part), GMIME_CONTENT_ENCODING_BASE64);
    return GMIME_OBJECT(part);
}

// An attachment whose content is the open file itself, read only when the message is written.
GMimeObject *attachmentPart(const QString &path, GMimeStream *file)
{
    const bool pdf = QFileInfo(path).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0;
    GMimePart *part = pdf ? g_mime_part_new_with_type("application", "pdf")
                          : g_mime_part_new_with_type("application", "octet-stream");
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    // A control character in a file's name would end the header it is written into.
    QString name = QFileInfo(path).fileName();
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = u'_';
    }
    g_mime_part_set_filename(part, name.toUtf8().constData());
    rfc2231Utf8(g_mime_content_disposition_get_parameters(
        g_mime_object_get_content_disposition(GMIME_OBJECT(part))));
    rfc2231Utf8(
        g_mime_content_type_get_parameters(g_mime_object_get_content_type(GMIME_OBJECT(part))));
    Ref<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(file, GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return GMIME_OBJECT(part);
}

// Opens an attachment for reading, or says why it cannot be read.
Result<Ref<GMimeStream>> openAttachment(const QString &path)
{
    const auto unreadable = [&path](int error) {
        return Failure{
            QDir::toNativeSeparators(path) + u" dosyası okunamadı: "_s + systemReason(error),
            error == ENOENT ? FailureCode::FileNotFound : FailureCode::PathFileAccessError};
    };
    int flags = O_RDONLY;
#ifdef O_BINARY
    flags |= O_BINARY;
#endif
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
#ifdef Q_OS_WIN
    // By its UTF-16 name: the code page's bytes would lose any letter outside it.
    const int fd = ::_wopen(win32Path(path).c_str(), flags);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
#endif
    if (fd < 0)
        return unreadable(errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return unreadable(error);
    }
    return Ref<GMimeStream>(g_mime_stream_fs_new(fd)); // the stream closes the file
}


} // namespace

Status writeMessage(const MailMessage &message, const QString &path)
{
    initGMime();

    // Every attachment is opened before anything is written: one that cannot be read stops the
    // message whole.
    std::vector<Ref<GMimeStream>> files;
    files.reserve(size_t(message.attachments.size()));
    for (const QString &attachment : message.attachments) {
        Result<Ref<GMimeStream>> file = openAttachment(attachment);
        if (!file)
            return file.failure();
        files.push_back(std::move(file).value());
    }

    Ref<GMimeMessage> mail(g_mime_message_new(TRUE));
    addMailboxes(g_mime_message_get_from(mail.get()), {message.from});
    addMailboxes(g_mime_message_get_to(mail.get()), message.to);
    addMailboxes(g_mime_message_get_cc(mail.get()), message.cc);
    // The blind copies' addresses are the envelope's business only.
    g_mime_message_set_subject(mail.get(), joinedLines(message.subject).toUtf8().constData(),
                               "utf-8");
    GDateTime *date = gDateTime(message.date.isValid() ? message.date : Clock::now());
    g_mime_message_set_date(mail.get(), date);
    g_date_time_unref(date);
    char *messageId =
        g_mime_utils_generate_message_id(messageIdDomain(message.from.address).constData());
    g_mime_message_set_message_id(mail.get(), messageId);
    g_free(messageId);

    Ref<GMimeObject> html(htmlPart(message.htmlBody));
    if (files.empty()) {
        g_mime_message_set_mime_part(mail.get(), html.get());
    } else {
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), html.get());
        for (qsizetype i = 0; i < message.attachments.size(); ++i) {
            Ref<GMimeObject> part(
                attachmentPart(message.attachments.at(i), files.at(size_t(i)).get()));
            g_mime_multipart_add(mixed.get(), part.get());
        }
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(mixed.get()));
    }

    // Made in memory, then written beside its place under a hidden name and given the name once
    // whole. (On Windows the C descriptor a Qt file gives for GMime's file stream is not the
    // file's own handle, and writes through it failed.)
    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    const gint64 made = g_mime_object_write_to_stream(GMIME_OBJECT(mail.get()), options, out.get());
    g_mime_format_options_free(options);
    if (made < 0)
        return writeFailure(path, EIO);
    const GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    const QByteArray written =
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
#ifdef Q_OS_WIN
    // The file takes the access list of its folder, as every file the clerk saves there does.
    return writeFileReplacing(path, written);
#else
    // Its owner's alone, whatever the process's mask or the file it replaces allowed.
    return writePrivateFileReplacing(path, written);
#endif
}
