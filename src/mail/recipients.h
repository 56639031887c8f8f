#pragma once

#include "mail/addressbook.h"
#include "platform/failure.h"

#include <QList>
#include <QString>

// One recipient or sender: an address and the name shown beside it, which may be empty.
struct Mailbox
{
    QString name;
    QString address;

    // "Name <address>", or the address alone when there is no name.
    QString text() const;
    bool operator==(const Mailbox &other) const = default;
};

// The recipients of a typed text. The text is cut at ";" and ","; blank pieces are skipped. A
// piece holding "@" is an address, bare or as "Name <address>"; any other piece is an address
// book name (compared without regard to case, in Turkish) and becomes that entry's name and its
// first address. A piece that is neither, an address that is not one, and a text holding a line
// break are failures whose text names the piece.
Result<QList<Mailbox>> resolveRecipients(const QString &text, const QList<Contact> &book);
