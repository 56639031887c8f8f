#pragma once

#include "common/settingsfiles.h"
#include "mail/addressbook.h"
#include "mail/smtp.h"
#include "platform/failure.h"

#include <QString>

// How this workstation sends mail: the office's SMTP server, who the mail is from, where the
// address book is, and where a copy of every sent mail is kept.
struct MailSettings
{
    SmtpServer server;
    QString senderName;
    QString senderAddress;
    QString addressBook; // a vCard file; empty: names cannot be looked up
    // The code page of values in the address book that name none and are not UTF-8.
    QString addressBookCharset = QString::fromLatin1(kDefaultAddressBookCharset);
    QString sentFolder; // empty: no copy is kept
};

// mailpdf.fle in the settings folder: one "key=value" line each, UTF-8, readable by its owner only.
QString mailSettingsFile(const InstallPaths &paths);

// The settings as the file holds them. A missing file gives the defaults (nothing to send with);
// a line that is not "key=value" of a known key, or a value out of range, is a failure naming
// the line. The password is never part of any failure's text.
Result<MailSettings> readMailSettings(const InstallPaths &paths);
Status writeMailSettings(const InstallPaths &paths, const MailSettings &settings);

// Why a text is no SMTP server name for the settings, in the clerk's words; empty when it is one:
// a name or an address, IPv6 ones bare or in brackets, never a URL or "host:port".
QString smtpHostProblem(const QString &host);

// What the settings lack for sending, in the clerk's words; empty when they are complete.
QString missingForSending(const MailSettings &settings);
