#pragma once

// A received message taken apart with GMime, as a mail program would read it.

#include <QByteArray>
#include <QList>
#include <QString>

struct ParsedMail
{
    struct Attachment
    {
        QString fileName; // decoded
        QString contentType;
        QByteArray bytes; // decoded
    };
    QString from;    // the From header, decoded
    QString to;      // decoded
    QString cc;      // decoded
    QString subject; // decoded
    QString date;    // as written
    QString messageId;
    bool hasBcc = false; // any Bcc header at all
    QString html;        // the HTML part, decoded to text
    QList<Attachment> attachments;
    bool valid = false;
};

ParsedMail parseMail(const QByteArray &mime);
