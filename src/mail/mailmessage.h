#pragma once

#include "mail/recipients.h"
#include "platform/failure.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a mail says, with its recipients resolved.
struct MailMessage
{
    Mailbox from;
    QList<Mailbox> to;
    QList<Mailbox> cc;
    QList<Mailbox> bcc; // in the envelope only, never in the headers
    QString subject;    // one line
    QString htmlBody;
    QStringList attachments; // paths of files attached under their own names, in this order
    QDateTime date;

    // Every recipient's address, To then CC then BCC: the envelope's recipients.
    QStringList envelopeRecipients() const;
};

// Writes the message to `path` in MIME form: From, To, Cc, Subject (RFC 2047), Date, Message-ID
// and MIME-Version headers, a UTF-8 HTML part, then each attachment in base64 under its file name
// (RFC 2231), read from its file as the message is written. The file is readable by its owner
// only. A file that cannot be read, or a message that cannot be written, is a failure and
// leaves no file at `path`.
Status writeMessage(const MailMessage &message, const QString &path);
