/*
 * Decodes bytes by character-set name. Qt's QStringDecoder is tried first, and a built-in table
 * for Windows-1254 and ISO-8859-9 is used only when Qt has no converter for the name. Both paths
 * fill a DecodedText whose valid flag drops as soon as a U+FFFD appears. isKnownCharset runs the
 * same chain on no bytes, while validUtf8 is a separate strict UTF-8 check that ignores any name.
 */
#include "charsets.h"

#include <QStringDecoder>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Fills the table slots that have no character; decodeByOwnTable and decodeCharset both treat its
// appearance as invalid text.
constexpr char16_t kUndefined = 0xfffd;

// 0x80-0x9F of Windows-1254; the rest is ISO-8859-9.
constexpr std::array<char16_t, 32> kWindows1254High = {
    0x20ac,     kUndefined, 0x201a, 0x0192, 0x201e, 0x2026,     0x2020,     0x2021,
    0x02c6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, kUndefined, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201c, 0x201d, 0x2022,     0x2013,     0x2014,
    0x02dc,     0x2122,     0x0161, 0x203a, 0x0153, kUndefined, kUndefined, 0x0178,
};

// ISO-8859-9 is Latin-1 with six letters changed for Turkish.
char16_t iso88599(uchar byte)
{
    // A byte not listed keeps its own value as its code point, so 0x41 reads as 'A' and 0xE9 as
    // U+00E9.
    switch (byte) {
    case 0xd0:
        return 0x011e; // Ğ
    case 0xdd:
        return 0x0130; // İ
    case 0xde:
        return 0x015e; // Ş
    case 0xf0:
        return 0x011f; // ğ
    case 0xfd:
        return 0x0131; // ı
    case 0xfe:
        return 0x015f; // ş
    default:
        return byte;
    }
}

// The name without case, blanks, "-" or "_": "Windows-1254", "CP1254" and "windows_1254" alike.
QByteArray plainName(const QByteArray &charset)
{
    QByteArray plain;
    for (const char c : charset) {
        if (c != '-' && c != '_' && c != ' ')
            plain.append(char(QChar::toLower(uchar(c))));
    }
    return plain;
}

enum class Table
{
    Windows1254,
    Iso88599
};

std::optional<Table> tableFor(const QByteArray &charset)
{
    // Trimmed and then stripped, so " ISO_8859-9 " becomes "iso88599" and matches the second
    // group.
    const QByteArray plain = plainName(charset.trimmed());
    if (plain == "windows1254" || plain == "cp1254" || plain == "xcp1254")
        return Table::Windows1254;
    if (plain == "iso88599" || plain == "latin5" || plain == "l5" || plain == "isoir148")
        return Table::Iso88599;
    return std::nullopt;
}

} // namespace

std::optional<DecodedText> decodeByOwnTable(const QByteArray &bytes, const QByteArray &charset)
{
    const std::optional<Table> table = tableFor(charset);
    if (!table)
        return std::nullopt;
    DecodedText decoded;
    decoded.text.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        // Only 0x80-0x9F differs between the two tables: under Windows1254, byte 0x85 takes index
        // 5 of the high table, while under Iso88599 it falls through to iso88599 and reads as
        // U+0085.
        const char16_t unicode = *table == Table::Windows1254 && byte >= 0x80 && byte < 0xa0
                                     ? kWindows1254High[byte - 0x80]
                                     : iso88599(byte);
        if (unicode == kUndefined)
            decoded.valid = false;
        decoded.text.append(QChar(unicode));
    }
    return decoded;
}

std::optional<DecodedText> decodeCharset(const QByteArray &bytes, const QByteArray &charset)
{
    // ICU would take an empty name for the system's own code page.
    if (charset.trimmed().isEmpty())
        return std::nullopt;
    // Being stateless, each call decodes the bytes as a whole, with nothing carried over to a
    // later call.
    QStringDecoder decoder(charset.trimmed().constData(), QStringConverter::Flag::Stateless);
    // The own table is tried only when Qt knows no converter for the name, so a name that both
    // know is always decoded by Qt.
    if (!decoder.isValid())
        return decodeByOwnTable(bytes, charset);
    DecodedText decoded;
    decoded.text = decoder.decode(bytes);
    // Text is also checked for U+FFFD because a replaced byte may not set hasError. A U+FFFD that
    // was genuinely encoded in the input marks the text invalid too.
    decoded.valid = !decoder.hasError() && !decoded.text.contains(QChar(kUndefined));
    return decoded;
}

bool isKnownCharset(const QString &charset)
{
    // Decoding zero bytes tests only the name. Both paths return an empty result for a known name,
    // so nullopt comes only from a blank name or one unknown to Qt and the table alike.
    return decodeCharset(QByteArray(), charset.toLatin1()).has_value();
}

std::optional<QString> validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Any malformed or truncated sequence sets the error, and then the text is dropped whole.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
