#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text in a character set as vCards and the mail settings name it ("windows-1254",
// "ISO-8859-9", "UTF-8"). `valid` is false when some bytes stand for no character in it; each
// such byte reads as U+FFFD, so that nothing made of them passes for text.
struct DecodedText
{
    QString text;
    bool valid = true;
};

// Qt's own converters first (ICU, where the build has it); the Turkish code pages from this
// program's own table otherwise, so that a build without ICU still reads a Turkish Outlook's
// export. Nothing for a name neither knows.
std::optional<DecodedText> decodeCharset(const QByteArray &bytes, const QByteArray &charset);
bool isKnownCharset(const QString &charset);

// The table alone: Windows-1254 and ISO-8859-9 under their usual names.
std::optional<DecodedText> decodeByOwnTable(const QByteArray &bytes, const QByteArray &charset);

// Bytes as UTF-8 when they are valid UTF-8; nothing otherwise.
std::optional<QString> validUtf8(const QByteArray &bytes);
