#include "addressbook.h"

#include "mail/charsets.h"
#include "platform/regularfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One content line of a vCard, "group.NAME;PARAM=value;BARE:value", the group dropped, names
// and parameter names in capitals. Bare parameters of version 2.1 are filed under the
// parameter they stand for: "QUOTED-PRINTABLE" as ENCODING, "PREF" or "INTERNET" as TYPE.
struct Property
{
    QByteArray name;
    QList<std::pair<QByteArray, QByteArray>> parameters;
    QByteArray value;

    QList<QByteArray> parameter(const QByteArray &key) const
    {
        QList<QByteArray> values;
        for (const auto &[k, v] : parameters) {
            if (k == key)
                values.append(v);
        }
        return values;
    }
};

bool isEncodingName(const QByteArray &upper)
{
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "7BIT" ||
           upper == "8BIT";
}

QByteArray unquoted(QByteArray text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// Where the value of a content line starts: after the first colon that is not inside a quoted
// parameter value; -1 for a line without one.
qsizetype valueSeparator(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

std::optional<Property> parseProperty(const QByteArray &line)
{
    const qsizetype colon = valueSeparator(line);
    if (colon < 0)
        return std::nullopt;

    // The part before the colon, cut at the semicolons outside quotes.
    QList<QByteArray> head;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            head.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    head.append(current);

    Property property;
    QByteArray name = head.takeFirst().trimmed().toUpper();
    const qsizetype dot = name.lastIndexOf('.');
    property.name = dot >= 0 ? name.mid(dot + 1) : name;
    for (const QByteArray &parameter : std::as_const(head)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0) {
            const QByteArray bare = parameter.trimmed().toUpper();
            if (bare.isEmpty())
                continue;
            property.parameters.append({isEncodingName(bare) ? "ENCODING"_ba : "TYPE"_ba, bare});
            continue;
        }
        const QByteArray key = parameter.left(equals).trimmed().toUpper();
        const QByteArray value = unquoted(parameter.mid(equals + 1));
        if (key == "TYPE") {
            // TYPE=INTERNET,PREF and TYPE="work,pref" name several types at once.
            for (const QByteArray &type : value.split(','))
                property.parameters.append({key, unquoted(type).toUpper()});
        } else {
            property.parameters.append({key, value});
        }
    }
    property.value = line.mid(colon + 1);
    return property;
}

bool isQuotedPrintable(const Property &property)
{
    for (const QByteArray &encoding : property.parameter("ENCODING")) {
        if (encoding.toUpper() == "QUOTED-PRINTABLE")
            return true;
    }
    return false;
}

bool isBase64(const Property &property)
{
    for (const QByteArray &encoding : property.parameter("ENCODING")) {
        const QByteArray upper = encoding.toUpper();
        if (upper == "BASE64" || upper == "B")
            return true;
    }
    return false;
}

// Whether a line ends in a quoted-printable soft line break, an "=" that carries the value on
// to the next line.
bool endsInSoftBreak(const QByteArray &line)
{
    if (!line.endsWith('='))
        return false;
    const qsizetype colon = valueSeparator(line);
    if (colon < 0 || colon == line.size() - 1)
        return false;
    const std::optional<Property> property = parseProperty(line);
    return property && isQuotedPrintable(*property);
}

QList<QByteArray> physicalLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            lines.append(data.mid(start, i - start));
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < data.size())
        lines.append(data.mid(start));
    return lines;
}

// The content lines of the file: folded lines joined again, and quoted-printable values that
// run on over soft line breaks made whole.
QList<QByteArray> contentLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    bool softBreak = false;
    for (const QByteArray &line : physicalLines(data)) {
        if (softBreak)
            lines.last().append(line);
        else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last().append(line.mid(1));
        else
            lines.append(line);
        softBreak = endsInSoftBreak(lines.last());
        if (softBreak)
            lines.last().chop(1);
    }
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray fromQuotedPrintable(const QByteArray &encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '=' && i + 2 < encoded.size() && hexDigit(encoded[i + 1]) >= 0 &&
            hexDigit(encoded[i + 2]) >= 0) {
            decoded.append(char(hexDigit(encoded[i + 1]) * 16 + hexDigit(encoded[i + 2])));
            i += 2;
        } else {
            decoded.append(encoded[i]);
        }
    }
    return decoded;
}

// How the file's text is to be read: a file in UTF-16 (or 32) was made Unicode whole, so its
// plain values are UTF-8 whatever they say; in an 8-bit file a value that names no character set
// and is not valid UTF-8 is in the code page the office's mail program wrote.
struct Reading
{
    bool unicodeFile = false;
    QByteArray fallbackCharset;
};

// Control characters are no part of a name or an address: a code page's byte that stands for
// one (ICU reads Windows-1254's unused 0x81 as U+0081) is as unreadable as one it leaves out.
// Tabs and line breaks, which a quoted-printable value may carry, stay.
QString readable(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7f && u < 0xa0))
            c = QChar(0xfffd);
    }
    return text;
}

// The value as text, transfer encoding undone and read in the character set it names, else as
// UTF-8 when it is valid UTF-8, else in the fallback code page; Latin-1 when it names a set
// unknown here. Escapes are left in place.
QString rawText(const Property &property, const Reading &reading)
{
    QByteArray bytes = property.value;
    const bool transferEncoded = isQuotedPrintable(property) || isBase64(property);
    if (isQuotedPrintable(property))
        bytes = fromQuotedPrintable(bytes);
    else if (isBase64(property))
        bytes = QByteArray::fromBase64(bytes);

    const QList<QByteArray> charsets = property.parameter("CHARSET");
    if (charsets.isEmpty() || (reading.unicodeFile && !transferEncoded)) {
        if (std::optional<QString> text = validUtf8(bytes))
            return readable(*text);
        if (auto decoded = decodeCharset(bytes, reading.fallbackCharset))
            return readable(decoded->text);
        return readable(QString::fromUtf8(bytes));
    }
    if (auto decoded = decodeCharset(bytes, charsets.first()))
        return readable(decoded->text);
    return readable(QString::fromLatin1(bytes));
}

// Undoes the backslash escapes of a text value: "\\", "\,", "\;" and "\n" (or "\N") for a line
// break. A backslash before anything else stays as it is.
QString unescaped(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\' || next == u',' || next == u';' || next == u':') {
                plain.append(next);
                ++i;
                continue;
            }
            if (next == u'n' || next == u'N') {
                plain.append(u'\n');
                ++i;
                continue;
            }
        }
        plain.append(c);
    }
    return plain;
}

// The components of a structured value, cut at the semicolons that are not escaped.
QStringList components(const QString &text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u';') {
            parts.append(unescaped(QStringView(text).mid(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescaped(QStringView(text).mid(start)));
    return parts;
}

// N is "Family;Given;Middle;Prefix;Suffix"; people read it "Prefix Given Middle Family Suffix".
QString nameInReadingOrder(const QString &structured)
{
    QStringList parts = components(structured);
    while (parts.size() < 5)
        parts.append(QString());
    const QStringList ordered{parts[3], parts[1], parts[2], parts[0], parts[4]};
    return ordered.join(u' ').simplified();
}

// How strongly an address is preferred, lower first: PREF=1 in 4.0, TYPE=PREF or a bare PREF
// before it; an address that says nothing comes last.
int preference(const Property &property)
{
    constexpr int unmarked = std::numeric_limits<int>::max();
    int rank = unmarked;
    for (const QByteArray &type : property.parameter("TYPE")) {
        if (type == "PREF")
            rank = std::min(rank, 1);
    }
    for (const QByteArray &pref : property.parameter("PREF")) {
        bool ok = false;
        const int value = pref.trimmed().toInt(&ok);
        rank = std::min(rank, ok && value > 0 ? value : 1);
    }
    return rank;
}

// Bytes that stand for no character keep their U+FFFD, which no address may hold.
QString address(const Property &property, const Reading &reading)
{
    QString text = unescaped(rawText(property, reading)).trimmed();
    if (text.startsWith(u"mailto:"_s, Qt::CaseInsensitive))
        text = text.mid(7).trimmed();
    return text;
}

bool isKeyword(const QByteArray &value, const QByteArray &keyword)
{
    return value.trimmed().toUpper() == keyword;
}

// Collects one entry between BEGIN:VCARD and END:VCARD.
class EntryReader
{
public:
    explicit EntryReader(const Reading &reading) : m_reading(reading) {}

    void read(const Property &property)
    {
        if (property.name == "FN") {
            if (m_formattedName.isEmpty())
                m_formattedName = unescaped(rawText(property, m_reading)).trimmed();
        } else if (property.name == "N") {
            if (m_structuredName.isEmpty())
                m_structuredName = nameInReadingOrder(rawText(property, m_reading));
        } else if (property.name == "EMAIL") {
            const QString text = address(property, m_reading);
            if (!text.isEmpty())
                m_addresses.append({text, preference(property)});
        }
    }

    // The entry, under its name or, without one, its preferred address; an entry with neither
    // is nobody to write to.
    std::optional<Contact> contact() const
    {
        Contact contact;
        qsizetype preferred = -1;
        for (qsizetype i = 0; i < m_addresses.size(); ++i) {
            if (preferred < 0 || m_addresses[i].second < m_addresses[preferred].second)
                preferred = i;
        }
        if (preferred >= 0)
            contact.addresses.append(m_addresses[preferred].first);
        for (qsizetype i = 0; i < m_addresses.size(); ++i) {
            if (i != preferred)
                contact.addresses.append(m_addresses[i].first);
        }
        contact.name = m_formattedName.isEmpty() ? m_structuredName : m_formattedName;
        if (contact.name.isEmpty() && !contact.addresses.isEmpty())
            contact.name = contact.addresses.first();
        if (contact.name.isEmpty())
            return std::nullopt;
        return contact;
    }

private:
    const Reading &m_reading;
    QString m_formattedName;
    QString m_structuredName;
    QList<std::pair<QString, int>> m_addresses;
};

} // namespace

QList<Contact> parseVCards(const QByteArray &data, const QByteArray &fallbackCharset)
{
    Reading reading;
    reading.fallbackCharset = fallbackCharset;
    QByteArray text = data;
    // A byte order mark, or the "B" of BEGIN in two or four bytes, says what the whole file is
    // in: UTF-16 and 32 are made UTF-8 first. A UTF-8 file keeps its bytes, which are judged
    // value by value.
    if (const std::optional<QStringConverter::Encoding> encoding =
            QStringConverter::encodingForData(data, u'B')) {
        if (*encoding == QStringConverter::Utf8) {
            text.remove(0, 3);
        } else {
            QStringDecoder decoder(*encoding);
            text = QString(decoder.decode(data)).toUtf8();
            reading.unicodeFile = true;
        }
    }

    QList<Contact> contacts;
    std::optional<EntryReader> entry;
    int nested = 0; // vCards inside an entry, as version 2.1's AGENT carries them
    for (const QByteArray &line : contentLines(text)) {
        const std::optional<Property> property = parseProperty(line);
        if (!property)
            continue;
        if (property->name == "BEGIN" && isKeyword(property->value, "VCARD")) {
            if (entry)
                ++nested;
            else
                entry.emplace(reading);
        } else if (property->name == "END" && isKeyword(property->value, "VCARD")) {
            if (nested > 0) {
                --nested;
            } else if (entry) {
                if (std::optional<Contact> contact = entry->contact())
                    contacts.append(std::move(*contact));
                entry.reset();
            }
        } else if (entry && nested == 0) {
            entry->read(*property);
        }
    }
    return contacts;
}

Result<QList<Contact>> readAddressBook(const QString &path, const QByteArray &fallbackCharset)
{
    // Phones export photos into the cards: a large book is a few megabytes, never this.
    constexpr qint64 kMaxBookBytes = 64 * 1024 * 1024;
    const auto data = readRegularFile(path, kMaxBookBytes, u"Adres defteri dosyası"_s);
    if (!data)
        return data.failure();
    return parseVCards(*data, fallbackCharset);
}
