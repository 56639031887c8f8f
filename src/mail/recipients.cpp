#include "recipients.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// A name as the office compares it: composed the same way and without regard to case, in
// Turkish, where "I" is the capital of "ı" and "İ" that of "i".
QString comparable(const QString &name)
{
    QString text = name.trimmed().normalized(QString::NormalizationForm_C);
    for (QChar &c : text) {
        if (c == u'I')
            c = u'\u0131';
        else if (c == u'\u0130')
            c = u'i';
    }
    return text.toCaseFolded();
}

// What an address book entry's address holds where its bytes stood for no character.
constexpr char16_t kUnreadable = 0xfffd;

bool isAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.indexOf(u'@', at + 1) >= 0)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == kUnreadable ||
            u"<>\"(),;"_s.contains(c))
            return false;
    }
    const QStringList labels = address.mid(at + 1).split(u'.');
    return std::none_of(labels.begin(), labels.end(),
                        [](const QString &label) { return label.isEmpty(); });
}

// The name before "<address>", its double quotes and the escapes inside them taken off.
QString displayName(QString name)
{
    name = name.trimmed();
    if (name.size() < 2 || !name.startsWith(u'"') || !name.endsWith(u'"'))
        return name;
    QString plain;
    for (qsizetype i = 1; i < name.size() - 1; ++i) {
        if (name[i] == u'\\' && i + 1 < name.size() - 1)
            ++i;
        plain.append(name[i]);
    }
    return plain.trimmed();
}

Failure notAnAddress(const QString &piece)
{
    return {u"\""_s + piece + u"\" geçerli bir e-posta adresi değil !!"_s, 0};
}

// A piece holding "@": "Name <address>" or the address alone.
Result<Mailbox> typedMailbox(const QString &piece)
{
    Mailbox mailbox;
    const qsizetype open = piece.lastIndexOf(u'<');
    if (open >= 0) {
        if (!piece.endsWith(u'>'))
            return notAnAddress(piece);
        mailbox.name = displayName(piece.left(open));
        mailbox.address = piece.mid(open + 1, piece.size() - open - 2).trimmed();
    } else {
        mailbox.address = piece;
    }
    if (!isAddress(mailbox.address))
        return notAnAddress(piece);
    return mailbox;
}

Result<Mailbox> bookMailbox(const QString &piece, const QList<Contact> &book)
{
    const QString wanted = comparable(displayName(piece));
    bool known = false;
    QString unreadable;
    for (const Contact &contact : book) {
        if (comparable(contact.name) != wanted)
            continue;
        // An entry kept only for its telephone does not hide a namesake that has an address; an
        // address that is none (a line break, "x at y") never reaches the mail or the server.
        for (const QString &address : contact.addresses) {
            if (isAddress(address))
                return Mailbox{contact.name, address};
            if (unreadable.isEmpty() && address.contains(QChar(kUnreadable)))
                unreadable = address;
        }
        known = true;
    }
    // Written in a code page the book did not name: sent as it reads, it would go to nobody.
    if (!unreadable.isEmpty())
        return Failure{u"\""_s + piece +
                           u"\" için adres defterindeki e-posta adresi okunamıyor, geçersiz "
                           u"karakterler var: "_s +
                           unreadable + u" !!"_s,
                       0};
    if (known)
        return Failure{u"\""_s + piece + u"\" adres defterinde e-posta adresi olmadan kayıtlı !!"_s,
                       0};
    return Failure{
        u"\""_s + piece + u"\" adres defterinde bulunamadı ve bir e-posta adresi değil !!"_s, 0};
}

} // namespace

Result<QList<Mailbox>> resolveRecipients(const QString &text,
                                         const std::function<Result<QList<Contact>>()> &book)
{
    if (hasLineBreak(text))
        return Failure{u"Alıcı alanında satır sonu olamaz !!"_s, 0};

    // The pieces, cut at separators outside double quotes.
    QStringList pieces;
    QString piece;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && (i == 0 || text.at(i - 1) != u'\\'))
            quoted = !quoted;
        if (!quoted && (c == u';' || c == u',')) {
            pieces.append(piece.trimmed());
            piece.clear();
            continue;
        }
        piece.append(c);
    }
    pieces.append(piece.trimmed());

    QList<Mailbox> mailboxes;
    std::optional<QList<Contact>> entries;
    for (const QString &each : std::as_const(pieces)) {
        if (each.isEmpty())
            continue;
        if (!each.contains(u'@') && !entries) {
            auto read = book();
            if (!read)
                return read.failure();
            entries = std::move(*read);
        }
        Result<Mailbox> mailbox =
            each.contains(u'@') ? typedMailbox(each) : bookMailbox(each, *entries);
        if (!mailbox)
            return mailbox.failure();
        mailboxes.append(std::move(mailbox).value());
    }
    return mailboxes;
}

Result<QList<Mailbox>> resolveRecipients(const QString &text, const QList<Contact> &book)
{
    return resolveRecipients(text, [&book]() -> Result<QList<Contact>> { return book; });
}

QString recipientName(const QString &name)
{
    if (!name.contains(u',') && !name.contains(u';'))
        return name;
    QString quoted = name;
    quoted.replace(u'\\', u"\\\\"_s);
    quoted.replace(u'"', u"\\\""_s);
    return u'"' + quoted + u'"';
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

QString joinedLines(const QString &text)
{
    QString line = text;
    line.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : line) {
        if (isLineBreak(c))
            c = u' ';
    }
    return line;
}
