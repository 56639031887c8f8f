/*
 * Tests the address-book side of mailing. It covers parsing vCard bytes of versions 2.1, 3.0 and
 * 4.0 into contacts, decoding their text under named character sets, whole-file Unicode encodings
 * and a fallback code page, reading a book file from disk with its refusals, and resolving what a
 * clerk types into recipients. Each data function lists rows, and its slot passes them to
 * parseVCards, decodeByOwnTable, readAddressBook or resolveRecipients. Results are compared
 * through described(), which turns contacts or mailboxes into "name|address" strings so that a
 * mismatch prints readably. book() is a fixed in-memory book for the resolving rows, and every
 * file row shares the one temporary directory held by the test object.
 */
#include "fifo.h"
#include "mail/addressbook.h"
#include "mail/charsets.h"
#include "mail/recipients.h"
#include "watchdog.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// "Name|first address|second address", one line per entry, for readable comparisons.
QStringList described(const QList<Contact> &contacts)
{
    // The name comes first, then the addresses in the order the parser left them, so a reordering
    // by preference shows in the string. An entry without addresses gives the bare name, as in the
    // "Önce" row.
    QStringList lines;
    for (const Contact &contact : contacts)
        lines.append((QStringList{contact.name} + contact.addresses).join(u'|'));
    return lines;
}

// A mailbox always gives two fields. A bare address with no display name therefore reads
// "|address", which the resolving rows expect.
QStringList described(const QList<Mailbox> &mailboxes)
{
    QStringList lines;
    for (const Mailbox &mailbox : mailboxes)
        lines.append(mailbox.name + u'|' + mailbox.address);
    return lines;
}

// A phone's export in version 2.1: quoted-printable names in UTF-8 and in the Turkish Windows
// code page, run on over soft line breaks, bare parameters, the preferred address second.
const QByteArray kVersion21 =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=87elik;Ay=C5=9Fe\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ay=C5=9Fe =C3=87elik =\r\n"
    "Da=C4=9Fdelen\r\n"
    "EMAIL;INTERNET:ayse@example.com\r\n"
    "EMAIL;INTERNET;PREF:ayse.celik@example.com.tr\r\n"
    "TEL;WORK;VOICE:+90 212 555 00 00\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=windows-1254:=D6zg=FCr =DE=\r\n"
    "ahin\r\n"
    "EMAIL;PREF;INTERNET:ozgur@example.com\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "FN;CHARSET=ISO-8859-9:I\xFE\xFDl \xDD\xE7\xF6z\r\n"
    "EMAIL:isil@example.com\r\n"
    "EMAIL;HOME:isil.icoz@example.com\r\n"
    "END:VCARD\r\n";

// A mail program's export in version 3.0 with a byte order mark and bare line feeds: a name
// folded in the middle of a letter, escaped commas, grouped addresses, the preferred one last.
const QByteArray kVersion30 = "\xEF\xBB\xBF"
                              "begin:vcard\n"
                              "version:3.0\n"
                              "N:Yılmaz;Ahmet;;;\n"
                              "FN:Yılmaz\\, Ahmet \\\\ G\xC3\n"
                              " \xBCmrük Müşavirliği\\;\n"
                              "\t Merkez\n"
                              "item1.EMAIL;type=INTERNET:ahmet@example.com\n"
                              "item1.X-ABLabel:iş\n"
                              "EMAIL;TYPE=INTERNET,HOME:ahmet.yilmaz@example.org\n"
                              "item2.EMAIL;TYPE=INTERNET;TYPE=pref: mailto:ahmet@example.com.tr \n"
                              "end:vcard\n";

// Version 4.0: a name given only as N, preference by number.
const QByteArray kVersion40 = "BEGIN:VCARD\r\n"
                              "VERSION:4.0\r\n"
                              "N:Şahin;Özgür;Can;Dr.;\r\n"
                              "EMAIL;TYPE=work:ozgur@isyeri.com.tr\r\n"
                              "EMAIL;PREF=1:ozgur@example.com\r\n"
                              "END:VCARD\r\n"
                              "BEGIN:VCARD\r\n"
                              "VERSION:4.0\r\n"
                              "FN:Deniz Ak\r\n"
                              "EMAIL;PREF=2:deniz@a.example.com\r\n"
                              "EMAIL:deniz@b.example.com\r\n"
                              "EMAIL;TYPE=home;PREF=1:deniz@c.example.com\r\n"
                              "END:VCARD\r\n";

// Order matters here, because resolving takes the first entry whose folded name matches and that
// has a usable address. The first namesake pair has no address, so the "first namesake with an
// address" row must skip it and land on the capitalised one. The last two entries give the same
// pair again with an unreadable address first, which the "a namesake's readable address" row
// passes over.
QList<Contact> book()
{
    return {
        {u"Ahmet Yılmaz"_s, {u"ahmet@example.com.tr"_s, u"a.yilmaz@example.com"_s}},
        {u"ÖZGÜR ŞAHİN"_s, {u"ozgur@example.com.tr"_s}},
        {u"Işık Kaya"_s, {u"isik@example.com"_s}},
        {u"İSTANBUL GÜMRÜK"_s, {u"ist@gumruk.gov.tr"_s}},
        {u"Telefon Rehberi"_s, {}},
        {u"Deniz Ak"_s, {}},
        {u"DENİZ AK"_s, {u"deniz@a.example.com"_s}},
        {u"Deniz Ak"_s, {u"deniz@b.example.com"_s}},
        {u"Yılmaz, Ahmet"_s, {u"yilmaz@example.com"_s}},
        // Addresses a vCard can carry that must reach neither the mail nor the server.
        {u"Kötü Kayıt"_s, {u"a@x.test>\nRCPT TO:<evil@y.test"_s, u"ahmet at x.test"_s}},
        {u"Yarı Kötü"_s, {u"a@x.test>"_s, u"iyi@x.test"_s}},
        // Bytes of a code page the book did not name; a namesake's good address still counts.
        {u"Okunmaz Adres"_s, {u"ay\uFFFDe@x.test"_s, u"ayse at x.test"_s}},
        {u"Çifte Kayıt"_s, {u"\uFFFD@x.test"_s}},
        {u"çifte kayıt"_s, {u"cifte@x.test"_s}},
    };
}

// The exact refusal for a piece that looks like an address but fails the check, quoted as typed.
// The invalid rows build their expected failure with it.
QString notAnAddress(const QString &piece)
{
    return u"\""_s + piece + u"\" geçerli bir e-posta adresi değil !!"_s;
}

// The refusal for a piece that is neither a book name nor an address. It quotes the piece with its
// own spelling, not the book's.
QString unknownName(const QString &piece)
{
    return u"\""_s + piece + u"\" adres defterinde bulunamadı ve bir e-posta adresi değil !!"_s;
}

} // namespace

// The temporary directory lives as long as the test object, so the file rows made in
// fileFailures_data are still there when fileFailures reads them.
class TestAddressBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;

private slots:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");

        // The PREF address moves to the front of the first entry. The full name is rejoined across
        // the quoted-printable soft line break before decoding, and TEL lines add nothing. The
        // third card is read in the CHARSET it names, with no encoding parameter.
        QTest::newRow("2.1") << kVersion21
                             << QStringList{
                                    u"Ayşe Çelik Dağdelen|ayse.celik@example.com.tr|"
                                    u"ayse@example.com"_s,
                                    u"Özgür Şahin|ozgur@example.com"_s,
                                    u"Işıl İçöz|isil@example.com|isil.icoz@example.com"_s,
                                };
        QTest::newRow("3.0") << kVersion30
                             << QStringList{
                                    u"Yılmaz, Ahmet \\ Gümrük Müşavirliği; Merkez|"
                                    u"ahmet@example.com.tr|ahmet@example.com|"
                                    u"ahmet.yilmaz@example.org"_s,
                                };
        // With no FN, the name is built from N as prefix, given, middle, family. PREF=1 sorts
        // before PREF=2, and unranked addresses follow in file order. So the second card gives c,
        // then a, then b.
        QTest::newRow("4.0") << kVersion40
                             << QStringList{
                                    u"Dr. Özgür Can Şahin|ozgur@example.com|ozgur@isyeri.com.tr"_s,
                                    u"Deniz Ak|deniz@c.example.com|deniz@a.example.com|"
                                    u"deniz@b.example.com"_s,
                                };

        // The same name is encoded twice. The first card uses 3.0 ENCODING=b on one line. The
        // second uses the 2.1 BASE64 parameter with the value starting on the next line, split at
        // 8 characters across two indented lines and ended by an empty line. The first card has no
        // EMAIL, so it lists as a bare name.
        const QByteArray base64 = u"Çağla Işık"_s.toUtf8().toBase64();
        QTest::newRow("base64") << "BEGIN:VCARD\nVERSION:3.0\nFN;ENCODING=b:" + base64 +
                                       "\nEND:VCARD\n"
                                       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                       "FN;CHARSET=UTF-8;BASE64:\r\n  " +
                                       base64.left(8) + "\r\n  " + base64.mid(8) +
                                       "\r\n\r\nEMAIL:cagla@example.com\r\nEND:VCARD\r\n"
                                << QStringList{u"Çağla Işık"_s, u"Çağla Işık|cagla@example.com"_s};
        // A CHARSET the build cannot decode does not drop the value: the quoted-printable bytes
        // are read as Latin-1, as the row's name says.
        QTest::newRow("character set Qt does not know, read as Latin-1")
            << "BEGIN:VCARD\nVERSION:2.1\n"
               "FN;CHARSET=x-bilinmeyen;ENCODING=QUOTED-PRINTABLE:Jos=E9 =C7\n"
               "END:VCARD\n"_ba
            << QStringList{u"José Ç"_s};
        // Five cards give four entries. A name without addresses is kept. A blank FN with an empty
        // N, or no name at all, makes the preferred address the name as well as the first address.
        // A card with an empty FN and only a phone number has neither name nor address and is left
        // out. A given name alone in N is enough for a name.
        QTest::newRow("an entry without a name listed under its preferred address")
            << "BEGIN:VCARD\nVERSION:3.0\nFN:Önce\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nFN:  \nN:;;;;\nEMAIL:adsiz@example.com\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nEMAIL:ikinci@example.com\n"
               "EMAIL;TYPE=PREF:yalniz@example.com\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nFN:\nTEL:+90 212 555 00 00\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nN:;Sonra;;;\nEND:VCARD\n"_ba
            << QStringList{u"Önce"_s, u"adsiz@example.com|adsiz@example.com"_s,
                           u"yalniz@example.com|yalniz@example.com|ikinci@example.com"_s,
                           u"Sonra"_s};
        // The AGENT card nested inside an entry yields no entry of its own and lends none of its
        // lines to the outer card. The outer EMAIL after the inner END is still counted.
        QTest::newRow("vCard carried inside an entry")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Kaya;Işık\r\nAGENT:\r\n"
               "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Asistan\r\nEMAIL:asistan@example.com\r\n"
               "END:VCARD\r\n"
               "EMAIL:isik@example.com\r\nEND:VCARD\r\n"_ba
            << QStringList{u"Işık Kaya|isik@example.com"_s};
        // Empty input is no failure: it gives an empty list.
        QTest::newRow("empty") << QByteArray() << QStringList();
    }
    void parsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QCOMPARE(described(parseVCards(data)), expected);
    }

    // Files as other programs write them: the whole file in UTF-16 or 32, or 8-bit values that
    // name no character set, judged one by one.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("fallback"); // empty: the default
        QTest::addColumn<QStringList>("expected");

        // Plain values are Unicode in a UTF-16 file whatever CHARSET says; an encoded value is
        // in the set it names.
        const QString card = u"BEGIN:VCARD\r\nVERSION:2.1\r\nN:Öztürk;Çiğdem\r\n"
                             u"FN;CHARSET=windows-1254:Çiğdem Öztürk\r\n"
                             u"EMAIL;PREF;INTERNET:cigdem@firma.com.tr\r\nEND:VCARD\r\n"
                             u"BEGIN:VCARD\r\nVERSION:2.1\r\n"
                             u"FN;CHARSET=windows-1254;ENCODING=QUOTED-PRINTABLE:=DE=FCkr=FC\r\n"
                             u"EMAIL:sukru@firma.com.tr\r\nEND:VCARD\r\n"_s;
        // Every Unicode encoding of the card text must give these two entries, whatever the byte
        // order or width.
        const QStringList cardEntries{u"Çiğdem Öztürk|cigdem@firma.com.tr"_s,
                                      u"Şükrü|sukru@firma.com.tr"_s};
        QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        // Without a byte order mark the reader has only the pattern of the leading "BEGIN" to tell
        // UTF-16 from 8-bit text, which is what the row after next tests.
        QStringEncoder bare(QStringEncoder::Utf16LE);
        QStringEncoder utf32(QStringEncoder::Utf32BE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 LE with BOM") << QByteArray(le(card)) << QByteArray() << cardEntries;
        QTest::newRow("UTF-16 BE with BOM") << QByteArray(be(card)) << QByteArray() << cardEntries;
        QTest::newRow("UTF-16 without BOM, from its BEGIN")
            << QByteArray(bare(card)) << QByteArray() << cardEntries;
        QTest::newRow("UTF-32 BE with BOM")
            << QByteArray(utf32(card)) << QByteArray() << cardEntries;

        // Outlook in a Turkish Windows: 8-bit names and addresses, no CHARSET anywhere.
        const QByteArray outlook = "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                   "N:\xD6zt\xFCrk;\xC7i\xF0"
                                   "dem\r\n"
                                   "FN:\xC7i\xF0"
                                   "dem \xD6zt\xFCrk\r\n"
                                   "EMAIL;PREF;INTERNET:cigdem.ozturk@firma.com.tr\r\n"
                                   "END:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                   "FN;ENCODING=QUOTED-PRINTABLE:=DE=FCkr=FC I=FE=FDk\r\n"
                                   "EMAIL;INTERNET:\xFE\xFCkr\xFC@firma.com.tr\r\n"
                                   "END:VCARD\r\n";
        // With no fallback given, the default reading must turn unlabelled 8-bit bytes into the
        // letters shown. This holds for plain values, for a quoted-printable value with no
        // CHARSET, and for the address itself.
        QTest::newRow("Outlook, Windows-1254 without CHARSET")
            << outlook << QByteArray()
            << QStringList{u"Çiğdem Öztürk|cigdem.ozturk@firma.com.tr"_s,
                           u"Şükrü Işık|şükrü@firma.com.tr"_s};
        // Only the value that is not valid UTF-8 is read in the code page. The rest of the card,
        // after the BOM, stays UTF-8.
        QTest::newRow("UTF-8 with BOM, one value of a card in the code page")
            << "\xEF\xBB\xBF"
               "BEGIN:VCARD\nVERSION:3.0\nFN:Gül Ağaç\nEMAIL:g\xFCl@firma.com.tr\nEND:VCARD\n"_ba
            << QByteArray() << QStringList{u"Gül Ağaç|gül@firma.com.tr"_s};
        // The fallback column overrides the default code page for values that name no character
        // set.
        QTest::newRow("another code page named in the settings")
            << "BEGIN:VCARD\nVERSION:2.1\nFN:\xDE\xF3r Gu\xF0mundsson\nEND:VCARD\n"_ba
            << "windows-1252"_ba << QStringList{u"Þór Guðmundsson"_s};
        // Where Windows-1254 has "€", ISO-8859-9 has a control character, which is no text.
        QTest::newRow("ISO-8859-9 as the code page")
            << "BEGIN:VCARD\nVERSION:2.1\nFN:\xDEule \x80\nEND:VCARD\n"_ba
            << "ISO-8859-9"_ba << QStringList{u"Şule \uFFFD"_s};
        // Bytes that are text in no reading keep a mark that no address may hold.
        QTest::newRow("bytes the code page leaves undefined")
            << "BEGIN:VCARD\nVERSION:2.1\nFN:Kay\x81t\nEMAIL:a\x81"
               "b@firma.com.tr\nEND:VCARD\n"_ba
            << QByteArray() << QStringList{u"Kay\uFFFDt|a\uFFFDb@firma.com.tr"_s};
        // A value that names UTF-8 but is not valid UTF-8 keeps a replacement mark rather than
        // falling back. The unlabelled FN of the same card is still read in the code page.
        QTest::newRow("a CHARSET=UTF-8 value that is not UTF-8")
            << "BEGIN:VCARD\nVERSION:2.1\nFN:Ay\xFE"
               "e\n"
               "EMAIL;CHARSET=UTF-8:ay\xFE"
               "e@firma.com.tr\nEND:VCARD\n"_ba
            << QByteArray() << QStringList{u"Ayşe|ay\uFFFDe@firma.com.tr"_s};
    }
    void encodings()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, fallback);
        QFETCH(QStringList, expected);
        // A row whose named fallback this build's isKnownCharset rejects is skipped rather than
        // failed, because the expectation depends on that code page.
        if (!fallback.isEmpty() && !isKnownCharset(QString::fromLatin1(fallback)))
            QSKIP("this build of Qt reads no such code page");
        // An empty fallback calls the one-argument overload, so the default path is exercised and
        // not an explicit empty name.
        const QList<Contact> contacts =
            fallback.isEmpty() ? parseVCards(data) : parseVCards(data, fallback);
        QCOMPARE(described(contacts), expected);
    }

    // The program's own table is what a build without ICU reads Turkish code pages with.
    void ownTableReadsTheTurkishCodePages_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Four spellings are used across the rows: a lower-case "windows-" name, an upper-case
        // "CP" name, an underscore ISO name and a "latin" alias. The own table must accept each of
        // them, and isKnownCharset must then report it as known.
        QTest::newRow("windows-1254") << "windows-1254"_ba
                                      << "\xC7i\xF0"
                                         "dem \xD6zt\xFCrk \xDD\xFD\xDE\xFE\xD0 \x80\x9F"_ba
                                      << u"Çiğdem Öztürk İıŞşĞ €Ÿ"_s;
        QTest::newRow("cp1254, other spelling") << "CP1254"_ba
                                                << "\x93\xDE"
                                                   "en\x94"_ba
                                                << u"“Şen”"_s;
        QTest::newRow("iso-8859-9") << "ISO_8859-9"_ba
                                    << "\xDD\xFD\xF0 \x80\xA4"_ba << u"İığ \u0080¤"_s;
        QTest::newRow("latin5") << "latin5"_ba
                                << "\xFE"_ba << u"ş"_s;
    }
    void ownTableReadsTheTurkishCodePages()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // An empty optional means the table does not cover that name. valid says whether every
        // byte had a character.
        const std::optional<DecodedText> own = decodeByOwnTable(bytes, name);
        QVERIFY(own);
        QCOMPARE(own->text, text);
        QVERIFY(own->valid);
        QVERIFY(isKnownCharset(QString::fromLatin1(name)));

        // Byte for byte as ICU reads it, where this build has ICU.
        QStringDecoder icu(name.constData());
        if (!icu.isValid())
            return;
        // Each of the 256 bytes is decoded alone on both sides, so a difference names the exact
        // byte.
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray one(1, char(byte));
            const std::optional<DecodedText> mine = decodeByOwnTable(one, name);
            // A fresh decoder for each byte keeps no state from the previous byte.
            const QString theirs = QStringDecoder(name.constData()).decode(one);
            if (!mine->valid)
                continue; // undefined here; ICU may make up a control character
            QVERIFY2(mine->text == theirs,
                     qPrintable(u"byte %1: %2, ICU %3"_s.arg(byte).arg(mine->text, theirs)));
        }
        // For the windows-1254 names these three bytes are undefined, so valid must be false. The
        // ISO-8859-9 names give every byte a character, so valid stays true there.
        const std::optional<DecodedText> undefined = decodeByOwnTable("\x81\x8D\x9E", name);
        QCOMPARE(undefined->valid, name.toLower().contains("1254") ? false : true);
        // A name outside the own table gives no result at all, even one Qt itself can read.
        QVERIFY(!decodeByOwnTable("x", "windows-1252"));
    }

    void readsFile()
    {
        QVERIFY(m_directory.isValid());
        const QString path = m_directory.filePath(u"defter.vcf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kVersion40);
        file.close();
        const Result<QList<Contact>> contacts = readAddressBook(path);
        QVERIFY(contacts.ok());
        // Reading from disk must add nothing: the result equals parsing the same bytes in memory.
        QCOMPARE(described(*contacts), described(parseVCards(kVersion40)));
#ifndef Q_OS_WIN // Windows' symbolic links cannot be made here (Wine); a shortcut is a file
        const QString link = m_directory.filePath(u"bağlantı.vcf"_s);
        // A link to a regular file is followed and read. The fileFailures rows later refuse a link
        // to a device, so what is judged is the target, not the link.
        QVERIFY(QFile::link(path, link));
        const Result<QList<Contact>> throughLink = readAddressBook(link);
        QVERIFY(throughLink.ok());
        QCOMPARE(described(*throughLink), described(*contacts));
#endif

        const QString emptyPath = m_directory.filePath(u"bos.vcf"_s);
        // Opening for writing and closing at once leaves a zero-byte file.
        QVERIFY(QFile(emptyPath).open(QIODevice::WriteOnly));
        const Result<QList<Contact>> none = readAddressBook(emptyPath);
        // A zero-byte book is a successful read with no contacts, not a failure.
        QVERIFY(none.ok());
        QVERIFY(none->isEmpty());
    }

    // Only a regular file is read, and never waited on: a FIFO would wait for a writer,
    // /dev/zero never ends.
    void fileFailures_data()
    {
        QVERIFY(m_directory.isValid());
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");

        const QString missing = m_directory.filePath(u"yok.vcf"_s);
        // A missing file and a missing folder give the same text but different failure numbers.
        // Paths in messages use native separators.
        QTest::newRow("missing") << missing << u"Adres defteri dosyası bulunamadı: "_s + QDir::toNativeSeparators(missing)
                                 << FailureCode::FileNotFound;
        const QString folderMissing = m_directory.filePath(u"yok/defter.vcf"_s);
        QTest::newRow("its folder missing")
            << folderMissing << u"Adres defteri dosyası bulunamadı: "_s + QDir::toNativeSeparators(folderMissing)
            << FailureCode::PathNotFound;
        const QString unread = u"Adres defteri dosyası okunamadı: "_s;
        // A directory named like a book is refused by its type, with "klasör" in the reason.
        const QString folder = m_directory.filePath(u"klasor.vcf"_s);
        QVERIFY(QDir().mkpath(folder));
        QTest::newRow("directory")
            << folder << unread + QDir::toNativeSeparators(folder) + u" (düzenli bir dosya değil: klasör)"_s
            << FailureCode::PathFileAccessError;
        // These rows exist only where FIFOs and /dev/zero do. Their paths go into the text without
        // native separators because on such systems the separators are the same.
        if (kSpecialFiles) {
            const QString fifo = m_directory.filePath(u"kanal.vcf"_s);
            // An existing FIFO at the path is kept rather than made again.
            QVERIFY(QFile::exists(fifo) || makeFifo(fifo));
            QTest::newRow("FIFO") << fifo
                                  << unread + fifo +
                                         u" (düzenli bir dosya değil: adlandırılmış kanal (FIFO))"_s
                                  << FailureCode::PathFileAccessError;
            QTest::newRow("/dev/zero")
                << u"/dev/zero"_s << unread + u"/dev/zero (düzenli bir dosya değil: aygıt)"_s
                << FailureCode::PathFileAccessError;
            const QString zeroLink = m_directory.filePath(u"sifir.vcf"_s);
            // The link to /dev/zero is refused as a device, which shows the type check follows
            // links.
            QVERIFY(QFileInfo(zeroLink).isSymLink() || QFile::link(u"/dev/zero"_s, zeroLink));
            QTest::newRow("a link to /dev/zero")
                << zeroLink << unread + zeroLink + u" (düzenli bir dosya değil: aygıt)"_s
                << FailureCode::PathFileAccessError;
        }
        // Sparse: nothing is written, but the size is what a wrong file would have.
        const QString huge = m_directory.filePath(u"buyuk.vcf"_s);
        QFile hugeFile(huge);
        // A size of 65 * 1024 * 1024 = 68157440 bytes prints as "65,0 MB" against "en çok 64,0
        // MB". So the limit is 64 MiB, and sizes show one decimal with a comma.
        QVERIFY(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(65 * 1024 * 1024));
        QTest::newRow("too large")
            << huge << unread + QDir::toNativeSeparators(huge) + u" (çok büyük: 65,0 MB; en çok 64,0 MB okunur)"_s
            << FailureCode::PathFileAccessError;
        const QString closed = m_directory.filePath(u"kapali.vcf"_s);
        QFile closedFile(closed);
        QVERIFY(closedFile.open(QIODevice::WriteOnly));
        // Leaving only the owner's write bit makes a read fail, except for root, which the guard
        // below leaves out.
        QVERIFY(closedFile.setPermissions(QFileDevice::WriteOwner));
#ifndef Q_OS_WIN // Windows has no read permission bit to take away
        if (::geteuid() != 0) // root reads it anyway
            QTest::newRow("no right to read") << closed << unread + closed + u" (erişim izni yok)"_s
                                              << FailureCode::PermissionDenied;
#endif
    }
    void fileFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, number);

        // The call runs in a scope holding a Watchdog labelled with its name and 30, so the
        // watchdog's lifetime covers only the read.
        const Result<QList<Contact>> contacts = [&path] {
            const Watchdog watchdog("readAddressBook", 30);
            return readAddressBook(path);
        }();
        QVERIFY(!contacts.ok());
        QCOMPARE(contacts.failure().description, text);
        QCOMPARE(contacts.failure().number, number);
    }

    void resolving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("failure");

        // A book name resolves to its entry's first address, and the mailbox takes the book's
        // spelling of the name.
        QTest::newRow("book name, its first address")
            << u"Ahmet Yılmaz"_s << QStringList{u"Ahmet Yılmaz|ahmet@example.com.tr"_s}
            << QString();
        // Blanks around a piece are trimmed, and a bare address has an empty name.
        QTest::newRow("bare address")
            << u"  veli@example.com "_s << QStringList{u"|veli@example.com"_s} << QString();
        QTest::newRow("name and address")
            << u"Veli Demir <veli@example.com>"_s << QStringList{u"Veli Demir|veli@example.com"_s}
            << QString();
        QTest::newRow("quoted name with escapes")
            << u"\"Veli \\\"Usta\\\" Demir\" <veli@example.com>"_s
            << QStringList{u"Veli \"Usta\" Demir|veli@example.com"_s} << QString();
        // Both ";" and "," separate pieces, and empty pieces are skipped. A repeated recipient is
        // kept twice, and a name in other case still matches the book.
        QTest::newRow("several pieces, blanks and repeats kept")
            << u" Ahmet Yılmaz; veli@example.com ,, ;Işık Kaya <isik@başka.com.tr>,ahmet yılmaz;"_s
            << QStringList{u"Ahmet Yılmaz|ahmet@example.com.tr"_s, u"|veli@example.com"_s,
                           u"Işık Kaya|isik@başka.com.tr"_s, u"Ahmet Yılmaz|ahmet@example.com.tr"_s}
            << QString();
        QTest::newRow("only separators") << u" ; , "_s << QStringList() << QString();
        QTest::newRow("Turkish case")
            << u"özgür şahin"_s << QStringList{u"ÖZGÜR ŞAHİN|ozgur@example.com.tr"_s} << QString();
        QTest::newRow("dotted i") << u"istanbul gümrük"_s
                                  << QStringList{u"İSTANBUL GÜMRÜK|ist@gumruk.gov.tr"_s}
                                  << QString();
        QTest::newRow("dotless i")
            << u"IŞIK KAYA"_s << QStringList{u"Işık Kaya|isik@example.com"_s} << QString();
        QTest::newRow("I is not the capital of i")
            << u"ISTANBUL GÜMRÜK"_s << QStringList() << unknownName(u"ISTANBUL GÜMRÜK"_s);
        // Letters given as a base plus a combining mark match the precomposed letters in the book.
        QTest::newRow("decomposed letters")
            << u"O\u0308ZGU\u0308R S\u0327AHI\u0307N"_s
            << QStringList{u"ÖZGÜR ŞAHİN|ozgur@example.com.tr"_s} << QString();
        QTest::newRow("first namesake with an address")
            << u"deniz ak"_s << QStringList{u"DENİZ AK|deniz@a.example.com"_s} << QString();
        // One unresolved piece fails the whole field. No mailboxes come back even though the
        // others resolved, and the message names only that piece.
        QTest::newRow("unknown name") << u"Ahmet Yılmaz, Ayşe Bilinmez ; veli@example.com"_s
                                      << QStringList() << unknownName(u"Ayşe Bilinmez"_s);
        QTest::newRow("name without an address")
            << u"telefon rehberi"_s << QStringList()
            << u"\"telefon rehberi\" adres defterinde e-posta adresi olmadan kayıtlı !!"_s;
        // A quoted name is not split at the comma inside it, so it matches the book entry whose
        // name holds a comma.
        QTest::newRow("a name with a comma, quoted as the address list writes it")
            << u"\"yılmaz, ahmet\"; veli@example.com"_s
            << QStringList{u"Yılmaz, Ahmet|yilmaz@example.com"_s, u"|veli@example.com"_s}
            << QString();
        // Invalid addresses of an entry are skipped, and the first valid one is used.
        QTest::newRow("an entry's first valid address")
            << u"Yarı Kötü"_s << QStringList{u"Yarı Kötü|iyi@x.test"_s} << QString();
        QTest::newRow("an entry with no valid address")
            << u"Kötü Kayıt"_s << QStringList()
            << u"\"Kötü Kayıt\" adres defterinde e-posta adresi olmadan kayıtlı !!"_s;
        // An address with a replacement mark is reported with the address itself. It is distinct
        // from the plain invalid address of the same entry, which is only skipped.
        QTest::newRow("an entry whose address has bytes that are not text")
            << u"okunmaz adres"_s << QStringList()
            << u"\"okunmaz adres\" için adres defterindeki e-posta adresi okunamıyor, geçersiz "
               u"karakterler var: ay\uFFFDe@x.test !!"_s;
        QTest::newRow("a namesake's readable address")
            << u"Çifte Kayıt"_s << QStringList{u"çifte kayıt|cifte@x.test"_s} << QString();
        // A line break anywhere refuses the field before any lookup. That is why "bilinmeyen\r"
        // gives this text and not the unknown-name message, and U+2028 counts as a line break too.
        QTest::newRow("line feed") << u"Ahmet Yılmaz\nveli@example.com"_s << QStringList()
                                   << u"Alıcı alanında satır sonu olamaz !!"_s;
        QTest::newRow("carriage return before anything else")
            << u"bilinmeyen\r"_s << QStringList() << u"Alıcı alanında satır sonu olamaz !!"_s;
        QTest::newRow("line separator") << u"veli@example.com\u2028"_s << QStringList()
                                        << u"Alıcı alanında satır sonu olamaz !!"_s;

        const QStringList invalid{
            u"ali@@example.com"_s,
            u"ali@veli@example.com"_s,
            u"@example.com"_s,
            u"ali@"_s,
            u"ali veli@example.com"_s,
            u"ali\t@example.com"_s,
            u"ali\u0001@example.com"_s,
            u"ali(x)@example.com"_s,
            u"\"ali\"@example.com"_s,
            u"ali@example..com"_s,
            u"ali@.example.com"_s,
            u"ali@example.com."_s,
            u"Ali <ali@example.com"_s,
            u"Ali <ali@example.com> Bey"_s,
            u"Ali <ali@exa mple.com>"_s,
            u"Ali <>@example.com"_s,
            u"Ali <veli <ali@example.com>>"_s,
            u"ay\uFFFDe@example.com"_s,
        };
        // Each bad piece follows a good address, so the failure must come from the piece itself,
        // quoted exactly as typed.
        for (const QString &piece : invalid)
            QTest::addRow("invalid: %s", qPrintable(piece))
                << u"veli@example.com; "_s + piece << QStringList() << notAnAddress(piece);
    }
    void resolving()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, failure);

        const Result<QList<Mailbox>> mailboxes = resolveRecipients(text, book());
        if (failure.isEmpty()) {
            if (!mailboxes.ok())
                QFAIL(qPrintable(mailboxes.failure().description));
            QCOMPARE(described(*mailboxes), expected);
        } else {
            QVERIFY(!mailboxes.ok());
            QCOMPARE(mailboxes.failure().description, failure);
            // Failures in resolving carry the number 0, unlike the file failures, which carry a
            // FailureCode.
            QCOMPARE(mailboxes.failure().number, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
