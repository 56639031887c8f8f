/*
 * Parses a raw MIME message with GMime into a ParsedMail. parseMail builds a GMime message from
 * the bytes and reads the address, subject, date and id headers through small helpers. It then
 * walks the message's parts with collectPart, which appends each attachment and keeps the HTML
 * body. The text helper trims and turns a null pointer into an empty string, so an absent header
 * gives an empty field rather than a failure. GMime is initialised once, on the first call, and a
 * message it cannot build leaves valid false.
 */
#include "mailparse.h"

#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QRegularExpression>

namespace {

QString text(const char *value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QString addresses(InternetAddressList *list)
{
    if (!list)
        return {};
    // FALSE asks for the list written for display rather than encoded, so names come back
    // readable; the returned string belongs to the caller, hence the g_free.
    char *value = internet_address_list_to_string(list, nullptr, FALSE);
    const QString result = text(value);
    g_free(value);
    return result;
}

// Header text as mail programs read it: each RFC 2047 encoded word decoded on its own, the space
// between two encoded words dropped. GMime 3.2.13's own decoder runs adjacent base64 words
// together and loses the text after a padded one ("=?UTF-8?B?SGVsbG8=?= =?UTF-8?B?IHdvcmxk?="
// reads "Hello"), which would hide what the message really says.
QString decodedText(GMimeObject *object, const char *name)
{
    GMimeHeader *header =
        g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    if (!header)
        return {};
    // Folded headers carry CR LF before their continuation whitespace; removing only those bytes
    // keeps the whitespace, so the pieces split as on one line.
    QByteArray raw = g_mime_header_get_raw_value(header);
    raw.replace("\r", "").replace("\n", "");
    static const QRegularExpression encodedWord(
        QStringLiteral("^=\\?[^?\\s]+\\?[bBqQ]\\?[^?\\s]*\\?=$"));
    static const QRegularExpression pieces(QStringLiteral("\\s+|\\S+"));
    QString result;
    QString space;
    bool afterEncoded = false;
    // The pieces alternate between runs of whitespace and runs of anything else; each run of
    // whitespace is held back until the next word decides whether it is kept. Two encoded words
    // separated by spaces are joined with nothing between them, while a plain word before or after
    // an encoded one keeps its space.
    for (const QRegularExpressionMatch &piece : pieces.globalMatch(QString::fromLatin1(raw))) {
        const QString token = piece.captured();
        // Whitespace ahead of the first word is added too, then removed by the final trim.
        if (token.front().isSpace()) {
            space = token;
            continue;
        }
        const bool encoded = encodedWord.match(token).hasMatch();
        if (!(encoded && afterEncoded))
            result += space;
        space.clear();
        if (encoded) {
            char *decoded = g_mime_utils_header_decode_text(nullptr, token.toLatin1().constData());
            result += QString::fromUtf8(decoded);
            g_free(decoded);
        } else {
            result += token;
        }
        afterEncoded = encoded;
    }
    return result.trimmed();
}

QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GMimeStream *memory = g_mime_stream_mem_new();
    // Writing through the data wrapper undoes the part's transfer encoding, so the bytes are the
    // attachment's own rather than its base64 or quoted-printable form.
    g_mime_data_wrapper_write_to_stream(content, memory);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
    // Copied out before the stream is released, since the byte array belongs to the stream.
    const QByteArray result(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    g_object_unref(memory);
    return result;
}

void collectPart(GMimeObject *, GMimeObject *object, gpointer data)
{
    auto *mail = static_cast<ParsedMail *>(data);
    // The walk visits container parts as well; only leaf parts carry content.
    if (!GMIME_IS_PART(object))
        return;
    GMimePart *part = GMIME_PART(object);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (g_mime_part_is_attachment(part)) {
        char *mimeType = g_mime_content_type_get_mime_type(type);
        mail->attachments.append(
            {text(g_mime_part_get_filename(part)), text(mimeType), decodedContent(part)});
        g_free(mimeType);
    } else if (GMIME_IS_TEXT_PART(object) && g_mime_content_type_is_type(type, "text", "html")) {
        char *html = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
        mail->html = QString::fromUtf8(html);
        g_free(html);
    }
}

} // namespace

ParsedMail parseMail(const QByteArray &mime)
{
    // A function-local static runs g_mime_init exactly once, on the first parse.
    static const bool ready = [] {
        g_mime_init();
        return true;
    }();
    Q_UNUSED(ready);

    ParsedMail mail;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(mime.constData(), size_t(mime.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    // A message GMime cannot build returns with valid false and every field empty.
    if (!message)
        return mail;

    GMimeObject *object = GMIME_OBJECT(message);
    mail.from = addresses(g_mime_message_get_from(message));
    mail.to = addresses(g_mime_message_get_to(message));
    mail.cc = addresses(g_mime_message_get_cc(message));
    mail.subject = decodedText(object, "Subject");
    mail.date = text(g_mime_object_get_header(object, "Date"));
    mail.messageId = text(g_mime_message_get_message_id(message));
    // Only the header's presence is checked, so a Bcc header with no addresses still counts.
    mail.hasBcc = g_mime_header_list_contains(g_mime_object_get_header_list(object), "Bcc");
    g_mime_message_foreach(message, collectPart, &mail);
    mail.valid = true;
    g_object_unref(message);
    return mail;
}
