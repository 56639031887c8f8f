#include "mail/addressbook.h"
#include "mail/recipients.h"
#include "watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "Name|first address|second address", one line per entry, for readable comparisons.
QStringList described(const QList<Contact> &contacts)
{
    QStringList lines;
    for (const Contact &contact : contacts)
        lines.append((QStringList{contact.name} + contact.addresses).join(u'|'));
    return lines;
}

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
    };
}

QString notAnAddress(const QString &piece)
{
    return u"\""_s + piece + u"\" geçerli bir e-posta adresi değil !!"_s;
}

QString unknownName(const QString &piece)
{
    return u"\""_s + piece + u"\" adres defterinde bulunamadı ve bir e-posta adresi değil !!"_s;
}

} // namespace

class TestAddressBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;

private slots:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("expected");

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
        QTest::newRow("4.0") << kVersion40
                             << QStringList{
                                    u"Dr. Özgür Can Şahin|ozgur@example.com|ozgur@isyeri.com.tr"_s,
                                    u"Deniz Ak|deniz@c.example.com|deniz@a.example.com|"
                                    u"deniz@b.example.com"_s,
                                };

        const QByteArray base64 = u"Çağla Işık"_s.toUtf8().toBase64();
        QTest::newRow("base64") << "BEGIN:VCARD\nVERSION:3.0\nFN;ENCODING=b:" + base64 +
                                       "\nEND:VCARD\n"
                                       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                       "FN;CHARSET=UTF-8;BASE64:\r\n  " +
                                       base64.left(8) + "\r\n  " + base64.mid(8) +
                                       "\r\n\r\nEMAIL:cagla@example.com\r\nEND:VCARD\r\n"
                                << QStringList{u"Çağla Işık"_s, u"Çağla Işık|cagla@example.com"_s};
        QTest::newRow("character set Qt does not know, read as Latin-1")
            << "BEGIN:VCARD\nVERSION:2.1\n"
               "FN;CHARSET=x-bilinmeyen;ENCODING=QUOTED-PRINTABLE:Jos=E9 =C7\n"
               "END:VCARD\n"_ba
            << QStringList{u"José Ç"_s};
        QTest::newRow("entries without a name left out")
            << "BEGIN:VCARD\nVERSION:3.0\nFN:Önce\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nFN:  \nN:;;;;\nEMAIL:adsiz@example.com\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nEMAIL:yalniz@example.com\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nN:;Sonra;;;\nEND:VCARD\n"_ba
            << QStringList{u"Önce"_s, u"Sonra"_s};
        QTest::newRow("vCard carried inside an entry")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Kaya;Işık\r\nAGENT:\r\n"
               "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Asistan\r\nEMAIL:asistan@example.com\r\n"
               "END:VCARD\r\n"
               "EMAIL:isik@example.com\r\nEND:VCARD\r\n"_ba
            << QStringList{u"Işık Kaya|isik@example.com"_s};
        QTest::newRow("empty") << QByteArray() << QStringList();
    }
    void parsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, expected);
        QCOMPARE(described(parseVCards(data)), expected);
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
        QCOMPARE(described(*contacts), described(parseVCards(kVersion40)));
        const QString link = m_directory.filePath(u"bağlantı.vcf"_s);
        QVERIFY(QFile::link(path, link));
        const Result<QList<Contact>> throughLink = readAddressBook(link);
        QVERIFY(throughLink.ok());
        QCOMPARE(described(*throughLink), described(*contacts));

        const QString emptyPath = m_directory.filePath(u"bos.vcf"_s);
        QVERIFY(QFile(emptyPath).open(QIODevice::WriteOnly));
        const Result<QList<Contact>> none = readAddressBook(emptyPath);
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
        QTest::newRow("missing") << missing << u"Adres defteri dosyası bulunamadı: "_s + missing
                                 << FailureCode::FileNotFound;
        const QString folderMissing = m_directory.filePath(u"yok/defter.vcf"_s);
        QTest::newRow("its folder missing")
            << folderMissing << u"Adres defteri dosyası bulunamadı: "_s + folderMissing
            << FailureCode::PathNotFound;
        const QString unread = u"Adres defteri dosyası okunamadı: "_s;
        const QString folder = m_directory.filePath(u"klasor.vcf"_s);
        QVERIFY(QDir().mkpath(folder));
        QTest::newRow("directory")
            << folder << unread + folder + u" (düzenli bir dosya değil: klasör)"_s
            << FailureCode::PathFileAccessError;
        const QString fifo = m_directory.filePath(u"kanal.vcf"_s);
        QVERIFY(QFile::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("FIFO") << fifo
                              << unread + fifo +
                                     u" (düzenli bir dosya değil: adlandırılmış kanal (FIFO))"_s
                              << FailureCode::PathFileAccessError;
        QTest::newRow("/dev/zero")
            << u"/dev/zero"_s << unread + u"/dev/zero (düzenli bir dosya değil: aygıt)"_s
            << FailureCode::PathFileAccessError;
        const QString zeroLink = m_directory.filePath(u"sifir.vcf"_s);
        QVERIFY(QFileInfo(zeroLink).isSymLink() || QFile::link(u"/dev/zero"_s, zeroLink));
        QTest::newRow("a link to /dev/zero")
            << zeroLink << unread + zeroLink + u" (düzenli bir dosya değil: aygıt)"_s
            << FailureCode::PathFileAccessError;
        // Sparse: nothing is written, but the size is what a wrong file would have.
        const QString huge = m_directory.filePath(u"buyuk.vcf"_s);
        QFile hugeFile(huge);
        QVERIFY(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(65 * 1024 * 1024));
        QTest::newRow("too large")
            << huge << unread + huge + u" (çok büyük: 65,0 MB; en çok 64,0 MB okunur)"_s
            << FailureCode::PathFileAccessError;
        const QString closed = m_directory.filePath(u"kapali.vcf"_s);
        QFile closedFile(closed);
        QVERIFY(closedFile.open(QIODevice::WriteOnly));
        QVERIFY(closedFile.setPermissions(QFileDevice::WriteOwner));
        if (::geteuid() != 0) // root reads it anyway
            QTest::newRow("no right to read") << closed << unread + closed + u" (erişim izni yok)"_s
                                              << FailureCode::PermissionDenied;
    }
    void fileFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, number);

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

        QTest::newRow("book name, its first address")
            << u"Ahmet Yılmaz"_s << QStringList{u"Ahmet Yılmaz|ahmet@example.com.tr"_s}
            << QString();
        QTest::newRow("bare address")
            << u"  veli@example.com "_s << QStringList{u"|veli@example.com"_s} << QString();
        QTest::newRow("name and address")
            << u"Veli Demir <veli@example.com>"_s << QStringList{u"Veli Demir|veli@example.com"_s}
            << QString();
        QTest::newRow("quoted name with escapes")
            << u"\"Veli \\\"Usta\\\" Demir\" <veli@example.com>"_s
            << QStringList{u"Veli \"Usta\" Demir|veli@example.com"_s} << QString();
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
        QTest::newRow("decomposed letters")
            << u"O\u0308ZGU\u0308R S\u0327AHI\u0307N"_s
            << QStringList{u"ÖZGÜR ŞAHİN|ozgur@example.com.tr"_s} << QString();
        QTest::newRow("first namesake with an address")
            << u"deniz ak"_s << QStringList{u"DENİZ AK|deniz@a.example.com"_s} << QString();
        QTest::newRow("unknown name") << u"Ahmet Yılmaz, Ayşe Bilinmez ; veli@example.com"_s
                                      << QStringList() << unknownName(u"Ayşe Bilinmez"_s);
        QTest::newRow("name without an address")
            << u"telefon rehberi"_s << QStringList()
            << u"\"telefon rehberi\" adres defterinde e-posta adresi olmadan kayıtlı !!"_s;
        QTest::newRow("a name with a comma, quoted as the address list writes it")
            << u"\"yılmaz, ahmet\"; veli@example.com"_s
            << QStringList{u"Yılmaz, Ahmet|yilmaz@example.com"_s, u"|veli@example.com"_s}
            << QString();
        QTest::newRow("an entry's first valid address")
            << u"Yarı Kötü"_s << QStringList{u"Yarı Kötü|iyi@x.test"_s} << QString();
        QTest::newRow("an entry with no valid address")
            << u"Kötü Kayıt"_s << QStringList()
            << u"\"Kötü Kayıt\" adres defterinde e-posta adresi olmadan kayıtlı !!"_s;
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
        };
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
            QCOMPARE(mailboxes.failure().number, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
