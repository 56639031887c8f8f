#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The code page of a Turkish office's Windows programs.
inline constexpr char kDefaultAddressBookCharset[] = "windows-1254";

// One entry of the office's address book: the name shown for it and its mail addresses, the
// preferred one first.
struct Contact
{
    QString name;
    QStringList addresses;
};

// The entries of a vCard file (.vcf) as mail programs and phones export it, versions 2.1, 3.0
// and 4.0 alike, in the file's order, in UTF-8 (with or without a byte order mark) or UTF-16
// or 32 (with one). An entry's name is its FN, or, without one, its N put in reading order, or,
// without either, its preferred address; an entry with neither name nor address is left out.
// Folded lines, escaped characters, grouped properties ("item1.EMAIL") and quoted-printable or
// base64 values in any character set the entry names are read. A value that names none is
// UTF-8 when it is valid UTF-8, else in `fallbackCharset`, the code page of the office's mail
// program (Outlook writes its exports in it). Bytes that stand for no character read as U+FFFD.
QList<Contact> parseVCards(const QByteArray &data,
                           const QByteArray &fallbackCharset = kDefaultAddressBookCharset);

// Reads the address book file. A missing or unreadable file, or one that is not a regular file,
// is a failure whose text names the file and says why.
Result<QList<Contact>>
readAddressBook(const QString &path,
                const QByteArray &fallbackCharset = kDefaultAddressBookCharset);
