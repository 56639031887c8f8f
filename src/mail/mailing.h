#pragma once

#include "common/declarationbody.h"
#include "mail/mailclient.h"

#include <QString>
#include <QStringList>

class ResultSet;

// A declaration's PDFs to be mailed: what the record page's mail area, or the mail command,
// asks for.
struct MailRequest
{
    QStringList storedPaths;    // the stored paths as listed, one per line, as stored
    DeclarationSummary summary; // the body's values and lists
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    bool show = true;
    bool send = false;
};

// The first refusal of the request, in the clerk's words, or "" when it may go on: no stored
// path, a stored path with no file, neither showing nor sending asked for, sending without a
// recipient or a subject. Every stored path is checked before anything is built.
QString mailRefusal(const MailRequest &request);

// A new item of the client with the request's recipients and subject, every stored file and the
// declaration's body. A stored path with blanks around it attaches the file the check found.
Result<MailItem *> composeMail(MailClient &client, const MailRequest &request);

// The body of a declaration's mail.
QString mailBody(const DeclarationSummary &summary);

// The declaration as its record page shows it, read from the detail statement's rows.
DeclarationSummary pageSummary(const ResultSet &detail);

// "Mail atma işlemi tamamlandı !!!", with a line about the copy that could not be kept.
QString mailSentMessage(const QString &copyProblem);
