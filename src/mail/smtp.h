#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringList>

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

// Sends the message file as it is, the envelope from `from` to every one of `recipients`. The
// server's certificate is always verified. Nothing is sent unless every recipient is accepted.
// A refusal is a failure whose text is the server's own reply ("550 5.1.1 <x@y>: Recipient
// address rejected") and whose number is the reply's code; a server that cannot be reached or
// does not answer within the timeout is a failure naming host and port.
Status sendMessageFile(const SmtpServer &server, const QString &from, const QStringList &recipients,
                       const QString &messagePath);
