#include "smtp.h"

#include "platform/regularfile.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The same refusals as Windows sockets number them.
constexpr long kWinsockTimedOut = 10060;
constexpr long kWinsockConnectionRefused = 10061;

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
    qint64 unread = 0; // of the message
    const std::atomic_bool *cancel = nullptr;
    bool readFailed = false;
    bool cancelled = false; // ended here at the clerk's word
    bool uploaded = false;  // the message went up whole: the server may keep it from now on
    bool accepted = false;  // and the server said so
    bool heard = false;     // the server said anything at all
    bool quitting = false;
    QByteArray pending;     // the part of a reply line not yet ended
    QStringList replyLines; // the lines of the reply being read
    QString lastReply;      // the server's last complete reply before QUIT, its lines joined
};

bool stopWanted(Transfer &transfer)
{
    if (transfer.uploaded || !transfer.cancel || !transfer.cancel->load())
        return false;
    transfer.cancelled = true;
    return true;
}

size_t readMessage(char *buffer, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    if (stopWanted(*transfer))
        return CURL_READFUNC_ABORT;
    const qint64 read = transfer->message->read(buffer, qint64(size * count));
    if (read < 0) {
        transfer->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    // With the size known, libcurl asks no more once it has every byte.
    transfer->unread -= read;
    if (read == 0 || transfer->unread <= 0)
        transfer->uploaded = true;
    return size_t(read);
}

// Called while connecting, waiting and sending alike, at least once a second.
int watchProgress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return stopWanted(*static_cast<Transfer *>(userData)) ? 1 : 0;
}

// The reply's code when it is one (three digits), else 0.
int replyCode(const QString &reply)
{
    bool ok = false;
    const int code = reply.left(3).toInt(&ok);
    return ok && reply.size() >= 3 ? code : 0;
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
    transfer->heard = true;
    transfer->pending.append(data, qsizetype(size));
    qsizetype end;
    while ((end = transfer->pending.indexOf('\n')) >= 0) {
        QByteArray line = transfer->pending.left(end);
        transfer->pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        transfer->replyLines.append(QString::fromUtf8(line));
        // "250-" goes on, "250 " or a bare "250" ends the reply.
        if (line.size() > 3 && line.at(3) == '-')
            continue;
        transfer->lastReply = transfer->replyLines.join(u'\n');
        transfer->replyLines.clear();
        const int code = replyCode(transfer->lastReply);
        if (transfer->uploaded && code >= 200 && code < 300)
            transfer->accepted = true;
    }
    return 0;
}

// The reply's code when it is a refusal (4xx or 5xx), else 0.
int refusalCode(const QString &reply)
{
    const int code = replyCode(reply);
    return code >= 400 && code < 600 ? code : 0;
}

QString hostInUrl(const QString &host)
{
    if (host.contains(u':') && !host.startsWith(u'['))
        return u'[' + host + u']';
    return host;
}

Failure cancelled()
{
    return {u"Mail gönderilmedi: gönderim iptal edildi."_s, kSendCancelled};
}

// What is known of a failed exchange that brought no refusal.
struct Outcome
{
    CURLcode result = CURLE_OK;
    QString where; // host:port
    long timeoutSeconds = 0;
    QString caFile;
    QString detail;    // libcurl's own words, in English
    QString lastReply; // the server's last reply, when it said anything
    bool connected = false;
    long systemError = 0;      // errno of a failed connection
    long certificateCheck = 0; // X509_V_ERR_* of the certificate check
};

// The certificate check's findings as OpenSSL numbers them (X509_V_ERR_*).
namespace Certificate {
constexpr long kUnknownIssuer[] = {2, 18, 19, 20, 21};
constexpr long kNotYetValid = 9;
constexpr long kExpired = 10;
constexpr long kRevoked = 23;
constexpr long kNameMismatch = 62;
} // namespace Certificate

// Schannel gives no verification code, only the chain's trust error in its text.
long schannelCheck(const QString &detail)
{
    if (detail.contains(u"CERT_TRUST_IS_UNTRUSTED_ROOT"_s) ||
        detail.contains(u"CERT_TRUST_IS_PARTIAL_CHAIN"_s) ||
        detail.contains(u"SEC_E_UNTRUSTED_ROOT"_s))
        return Certificate::kUnknownIssuer[0];
    if (detail.contains(u"CERT_TRUST_IS_NOT_TIME_VALID"_s) ||
        detail.contains(u"SEC_E_CERT_EXPIRED"_s))
        return Certificate::kExpired;
    if (detail.contains(u"CERT_TRUST_IS_REVOKED"_s))
        return Certificate::kRevoked;
    if (detail.contains(u"SEC_E_WRONG_PRINCIPAL"_s) ||
        detail.contains(u"match connection hostname"_s))
        return Certificate::kNameMismatch;
    return 0;
}

QString certificateProblem(const Outcome &outcome)
{
    const long check =
        outcome.certificateCheck != 0 ? outcome.certificateCheck : schannelCheck(outcome.detail);
    if (std::find(std::begin(Certificate::kUnknownIssuer), std::end(Certificate::kUnknownIssuer),
                  check) != std::end(Certificate::kUnknownIssuer)) {
        return outcome.caFile.isEmpty()
                   ? u"sertifikası sistemin tanıdığı bir sertifika otoritesince imzalanmamış"_s
                   : u"sertifikası ayarlardaki sertifika otoritesince ("_s +
                         QDir::toNativeSeparators(outcome.caFile) + u") imzalanmamış"_s;
    }
    if (check == Certificate::kExpired)
        return u"sertifikasının süresi dolmuş"_s;
    if (check == Certificate::kNotYetValid)
        return u"sertifikası henüz geçerli değil; bilgisayarın saatini de denetleyin"_s;
    if (check == Certificate::kRevoked)
        return u"sertifikası iptal edilmiş"_s;
    if (check == Certificate::kNameMismatch || outcome.detail.contains(u"host name"_s))
        return u"sertifikası bu sunucunun adına verilmemiş"_s;
    return u"sertifikası doğrulanamadı ("_s + shownServerText(outcome.detail) + u')';
}

QString failureText(const Outcome &outcome)
{
    const QString &where = outcome.where;
    const QString seconds = QString::number(outcome.timeoutSeconds);
    const QString unreached = u"SMTP sunucusuna ulaşılamadı ("_s + where + u"): "_s;
    switch (outcome.result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return unreached + u"sunucunun adı bulunamadı"_s;
    case CURLE_COULDNT_CONNECT:
        switch (outcome.systemError) {
        case ECONNREFUSED:
        case kWinsockConnectionRefused:
            return unreached + u"bağlantı reddedildi; bu portta dinleyen bir sunucu yok"_s;
        case ETIMEDOUT:
        case kWinsockTimedOut:
            return unreached + seconds + u" saniye içinde bağlantı kurulamadı"_s;
        default:
            return unreached + u"bağlantı kurulamadı"_s;
        }
    case CURLE_OPERATION_TIMEDOUT:
        // Connected and then kept waiting is a server that does not answer, not one not reached.
        if (outcome.connected)
            return u"SMTP sunucusu ("_s + where + u") "_s + seconds +
                   u" saniye içinde yanıt vermedi"_s;
        return unreached + seconds + u" saniye içinde bağlantı kurulamadı"_s;
    case CURLE_PEER_FAILED_VERIFICATION:
        return u"SMTP sunucusuna güvenilmiyor ("_s + where + u"): "_s + certificateProblem(outcome);
    case CURLE_SSL_CACERT_BADFILE:
        return u"Sertifika otoritesi dosyası okunamadı: "_s +
               QDir::toNativeSeparators(outcome.caFile) + u" (PEM biçiminde bir sertifika değil)"_s;
    case CURLE_SSL_CONNECT_ERROR:
        return u"SMTP sunucusuyla TLS bağlantısı kurulamadı ("_s + where +
               u"); güvenlik ayarı ve port sunucununkilerle aynı mı?"_s;
    case CURLE_USE_SSL_FAILED:
        return u"SMTP sunucusu ("_s + where + u") STARTTLS sunmuyor; mail şifresiz gönderilmedi"_s;
    case CURLE_LOGIN_DENIED:
        return u"SMTP sunucusu ("_s + where + u") kullanıcı adını ve şifreyi kabul etmedi"_s;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return u"SMTP sunucusu ("_s + where + u") bağlantıyı kesti"_s;
    case CURLE_WEIRD_SERVER_REPLY:
        return u"SMTP sunucusunun ("_s + where + u") yanıtı anlaşılamadı: "_s +
               shownServerText(outcome.lastReply.isEmpty() ? outcome.detail : outcome.lastReply);
    default:
        return u"SMTP sunucusuyla görüşme başarısız ("_s + where + u"): "_s +
               shownServerText(outcome.detail);
    }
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
                       const QString &messagePath, const std::atomic_bool *cancel)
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
    transfer.unread = message.size();
    transfer.cancel = cancel;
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
    if (!server.caFile.isEmpty()) {
        // The TLS library would open a FIFO put there and wait on it for ever.
        constexpr qint64 kMaxCaBytes = 4 * 1024 * 1024;
        if (const auto ca =
                readRegularFile(server.caFile, kMaxCaBytes, u"Sertifika otoritesi dosyası"_s);
            !ca)
            return ca.failure();
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    }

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
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L); // the debug function hears nothing without it
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchConversation);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    if (stopWanted(transfer))
        return cancelled();
    const CURLcode result = curl_easy_perform(handle);
    // Accepted is sent, whatever came after (a broken QUIT, the clerk's late word).
    if (result == CURLE_OK || transfer.accepted)
        return {};

    if (transfer.readFailed) {
        return Failure{QDir::toNativeSeparators(messagePath) + u" dosyası okunamadı: "_s +
                           message.errorString(),
                       FailureCode::PathFileAccessError};
    }
    if (transfer.cancelled)
        return cancelled();

    // A refusal in the server's own words.
    if (const int code = refusalCode(transfer.lastReply))
        return Failure{shownServerText(transfer.lastReply), code};
    // The whole message went up and no answer came: the server may have kept it and be sending
    // it. Said as such, so that the clerk looks before sending it a second time.
    if (transfer.uploaded)
        return Failure{u"Mail sunucuya ("_s + where +
                           u") tamamen iletildi, ama sunucu aldığını bildirmedi; mail gitmiş "
                           u"olabilir. Tekrar göndermeden önce alıcıya ulaşıp ulaşmadığını "
                           u"kontrol ediniz !!"_s,
                       int(result)};

    Outcome outcome;
    outcome.result = result;
    outcome.where = where;
    outcome.timeoutSeconds = timeout;
    outcome.caFile = server.caFile;
    outcome.detail = QString::fromUtf8(errorText).trimmed();
    if (outcome.detail.isEmpty())
        outcome.detail = QString::fromUtf8(curl_easy_strerror(result));
    outcome.lastReply = transfer.lastReply;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    outcome.connected = connectTime > 0 || transfer.heard;
    curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &outcome.systemError);
    curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &outcome.certificateCheck);
    return Failure{failureText(outcome), int(result)};
}

QString shownServerText(const QString &text)
{
    constexpr qsizetype kMaxShown = 300;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        QString piece;
        // Lines of a reply are joined by line feeds here; anything else below a blank, DEL and
        // the C1 controls could move the cursor or recolour a terminal, so they are spelled out,
        // as are the marks that turn text around or break it in a box.
        if (c == u'\t' || c == u'\n')
            piece = QChar(c);
        else if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            piece = u"\\x"_s + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        else if (c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
                 (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f)
            piece = u"\\u"_s + QString::number(c, 16).toUpper().rightJustified(4, u'0');
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size())
            piece = text.mid(i++, 2);
        else
            piece = QChar(c);
        if (shown.size() + piece.size() > kMaxShown) {
            shown += u'…';
            break;
        }
        shown += piece;
    }
    return shown;
}
