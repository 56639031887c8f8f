#pragma once

#include "mail/addressbook.h"
#include "platform/failure.h"

#include <QList>
#include <QString>

#include <functional>

// One recipient or sender: an address and the name shown beside it, which may be empty.
struct Mailbox
{
    QString name;
    QString address;

    bool operator==(const Mailbox &other) const = default;
};

// The recipients of a typed text. The text is cut at ";" and "," outside double quotes; blank
// pieces are skipped. A piece holding "@" is an address, bare or as "Name <address>"; any other
// piece is an address book name, in double quotes when it holds a separator (compared without
// regard to case, in Turkish), and becomes that entry's name and its first valid address. A piece
// that is neither, an address that is not one, and a text holding a line break are failures whose
// text names the piece. The book is read only when a piece names an entry.
Result<QList<Mailbox>> resolveRecipients(const QString &text,
                                         const std::function<Result<QList<Contact>>()> &book);
Result<QList<Mailbox>> resolveRecipients(const QString &text, const QList<Contact> &book);

// An address book name as it is put into a recipient text: in double quotes when it holds a
// separator, so that it comes back whole.
QString recipientName(const QString &name);

// Whether the text holds a line break of any kind (CR, LF, NEL, line or paragraph separator).
bool hasLineBreak(const QString &text);
// The text on one line: every line break a blank.
QString joinedLines(const QString &text);
