#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringList>

#include <atomic>

enum class SmtpSecurity
{
    StartTls, // plain connection turned to TLS before anything is said; refused if the server
              // cannot
    Tls,      // TLS from the first byte (port 465)
    None      // no encryption: only for a server on the office's own network
};

struct SmtpServer
{
    QString host;
    int port = 587;
    SmtpSecurity security = SmtpSecurity::StartTls;
    QString login; // empty: no AUTH
    QString password;
    QString caFile; // empty: the system's certificate authorities
    int timeoutSeconds = 30;
};

// The failure number of a send the clerk stopped before the message was complete: nothing was
// sent. It is never shown as a failure.
inline constexpr int kSendCancelled = -1;

// Sends the message file as it is, the envelope from `from` to every one of `recipients`. The
// server's certificate is always verified. Nothing is sent unless every recipient is accepted.
// A refusal is a failure whose text is the server's own reply ("550 5.1.1 <x@y>: Recipient
// address rejected") and whose number is the reply's code. Any other failure says in Turkish
// what went wrong with which server: not reached, no answer within the timeout, a certificate
// not trusted, the conversation broken off.
// Setting `cancel` (from another thread) ends the exchange within about a second, while
// connecting, waiting for a reply or uploading, and the failure is kSendCancelled. Once the
// message has gone up whole the server may already keep it: from then on the send runs to the
// server's answer.
Status sendMessageFile(const SmtpServer &server, const QString &from, const QStringList &recipients,
                       const QString &messagePath, const std::atomic_bool *cancel = nullptr);

// What a server said, fit to be shown: control characters made visible ("\x1B"), cut to
// about 300 characters with "…". Lines of a reply stay lines.
QString shownServerText(const QString &text);
