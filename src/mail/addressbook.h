#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of the office's address book: the name shown for it and its mail addresses, the
// preferred one first.
struct Contact
{
    QString name;
    QStringList addresses;
};

// The entries of a vCard file (.vcf) as mail programs and phones export it, versions 2.1, 3.0
// and 4.0 alike, in the file's order. An entry's name is its FN, or, without one, its N put in
// reading order. Folded lines, escaped characters, grouped properties ("item1.EMAIL") and
// quoted-printable or base64 values in any character set the entry names are read; an entry
// without a name is left out.
QList<Contact> parseVCards(const QByteArray &data);

// Reads the address book file. A missing or unreadable file, or one that is not a regular file,
// is a failure whose text names the file and says why.
Result<QList<Contact>> readAddressBook(const QString &path);
