#include "smtp.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void initCurl()
{
    static const bool ready = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(ready);
}

struct Transfer
{
    QFile *message = nullptr;
    bool readFailed = false;
    bool quitting = false;
    QByteArray pending; // the part of a reply line not yet ended
    QString lastReply;  // the server's last complete reply line before QUIT
};

size_t readMessage(char *buffer, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const qint64 read = transfer->message->read(buffer, qint64(size * count));
    if (read < 0) {
        transfer->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(read);
}

// Keeps the server's replies, the only part of the conversation a failure may quote; what this
// side said, the AUTH exchange among it, is not kept.
int watchConversation(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    if (type == CURLINFO_HEADER_OUT) {
        // The QUIT that ends a failed session brings a reply that is no part of the failure.
        if (QByteArray::fromRawData(data, qsizetype(size)).startsWith("QUIT"))
            transfer->quitting = true;
        return 0;
    }
    if (type != CURLINFO_HEADER_IN || transfer->quitting)
        return 0;
    transfer->pending.append(data, qsizetype(size));
    qsizetype end;
    while ((end = transfer->pending.indexOf('\n')) >= 0) {
        const QByteArray line = transfer->pending.left(end).trimmed();
        transfer->pending.remove(0, end + 1);
        if (!line.isEmpty())
            transfer->lastReply = QString::fromUtf8(line);
    }
    return 0;
}

// The reply's code when it is a refusal (4xx or 5xx), else 0.
int refusalCode(const QString &reply)
{
    bool ok = false;
    const int code = reply.left(3).toInt(&ok);
    return ok && reply.size() >= 3 && code >= 400 && code < 600 ? code : 0;
}

QString hostInUrl(const QString &host)
{
    if (host.contains(u':') && !host.startsWith(u'['))
        return u'[' + host + u']';
    return host;
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

Status sendMessageFile(const SmtpServer &server, const QString &from, const QStringList &recipients,
                       const QString &messagePath)
{
    initCurl();

    // An address goes into the SMTP commands as it stands: it must not be able to end one.
    const QStringList addresses = QStringList(recipients) << from;
    for (const QString &address : addresses) {
        if (address.isEmpty() || address.contains(u'\r') || address.contains(u'\n') ||
            address.contains(u'<') || address.contains(u'>'))
            return Failure{u"\""_s + address + u"\" geçerli bir e-posta adresi değil !!"_s, 0};
    }

    QFile message(messagePath);
    if (!message.open(QIODevice::ReadOnly)) {
        return Failure{QDir::toNativeSeparators(messagePath) + u" dosyası okunamadı: "_s +
                           message.errorString(),
                       message.exists() ? FailureCode::PathFileAccessError
                                        : FailureCode::FileNotFound};
    }

    // What the handle points to outlives it: closing the connection (QUIT) still calls back.
    Transfer transfer;
    transfer.message = &message;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *rcpt = nullptr;
    for (const QString &recipient : recipients)
        rcpt = curl_slist_append(rcpt, (u'<' + recipient + u'>').toUtf8().constData());
    const std::unique_ptr<curl_slist, ListDeleter> rcptList(rcpt);

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return Failure{u"SMTP bağlantısı hazırlanamadı"_s, CURLE_FAILED_INIT};
    CURL *handle = curl.get();

    const QString where = hostInUrl(server.host) + u':' + QString::number(server.port);
    const QByteArray url = (server.security == SmtpSecurity::Tls ? u"smtps://"_s : u"smtp://"_s)
                               .append(hostInUrl(server.host))
                               .append(u':')
                               .append(QString::number(server.port))
                               .toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    if (server.security != SmtpSecurity::Tls) {
        curl_easy_setopt(
            handle, CURLOPT_USE_SSL,
            long(server.security == SmtpSecurity::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(server.caFile);
    if (!server.caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());

    const QByteArray login = server.login.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (!server.login.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray sender = (u'<' + from + u'>').toUtf8();
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt);

    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));

    // Run on a worker thread: no signals, and every wait bounded.
    const long timeout = long(qMax(1, server.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeout);

    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L); // the debug function hears nothing without it
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchConversation);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return {};

    if (transfer.readFailed) {
        return Failure{QDir::toNativeSeparators(messagePath) + u" dosyası okunamadı: "_s +
                           message.errorString(),
                       FailureCode::PathFileAccessError};
    }

    // A refusal in the server's own words; anything else names the server that was not reached.
    if (const int code = refusalCode(transfer.lastReply))
        return Failure{transfer.lastReply, code};
    QString reason = QString::fromUtf8(errorText).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(result));
    if (result == CURLE_PEER_FAILED_VERIFICATION)
        reason = u"sunucunun sertifikası doğrulanamadı ("_s + reason + u')';
    // Not reached at all, or reached and the exchange went wrong (no STARTTLS, TLS, AUTH).
    const bool unreached = result == CURLE_COULDNT_RESOLVE_HOST ||
                           result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT;
    return Failure{(unreached ? u"SMTP sunucusuna ulaşılamadı ("_s
                              : u"SMTP sunucusuyla görüşme başarısız ("_s) +
                       where + u"): "_s + reason,
                   int(result)};
}
