// Writing a mail and handing it to a real SMTP server (aiosmtpd), then reading what arrived as a
// mail program would.

#include "mail/mailmessage.h"
#include "mail/smtp.h"
#include "mailparse.h"
#include "smtpstandin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <curl/curl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = u"beyanname"_s;
const QString kPassword = u"Gizli-Şifre-42"_s;

QByteArray binaryContent()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // What would end or bend an SMTP conversation if it went out unencoded.
    bytes.append("\r\n.\r\n.line\r\nFrom here\n.\n\r\n\r\n.");
    bytes.append(bytes);
    return bytes;
}

QByteArray pdfContent()
{
    return QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj<</Type/Catalog>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
}

QString longLine()
{
    QString line;
    while (line.size() < 1200)
        line += u"Gümrük beyannamesi İşlem ÇĞÜ ışık öğün; "_s;
    return line;
}

struct Fixture
{
    QTemporaryDir dir;
    MailMessage message;

    Fixture()
    {
        message.from = {u"Gümrük Müşavirliği İşlem"_s, u"islem@tovarmesk.com.tr"_s};
        message.to = {{u"Ayşe Öztürk"_s, u"ayse@example.com"_s}, {{}, u"depo@example.com"_s}};
        message.cc = {{u"Çağrı Işık"_s, u"cagri@example.org"_s}};
        message.bcc = {{u"Gizli Şahıs"_s, u"gizli@example.net"_s}};
        message.subject = u"Beyanname Ğ ü ş İ ı ç ö: 2024/0815 numaralı işlemin belgeleri ve "
                          u"gümrük müşavirliğinin açıklamaları ektedir"_s;
        message.htmlBody = u"<html><body><p>Sayın İlgili,</p>\n<p>"_s + longLine() +
                           u"</p>\n<p>Saygılarımızla</p></body></html>\n"_s;
        message.date = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5), QTimeZone(3 * 3600));
        message.attachments = {put(u"veri.bin"_s, binaryContent()),
                               put(u"Beyanname_İşlem_ÇĞÜ.pdf"_s, pdfContent())};
    }

    QString put(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture file");
        return path;
    }

    QString messagePath() const { return dir.filePath(u"ileti.eml"_s); }

    Status send(const SmtpServer &server) const
    {
        const Status written = writeMessage(message, messagePath());
        if (!written)
            return written;
        return sendMessageFile(server, message.from.address, message.envelopeRecipients(),
                               messagePath());
    }
};

SmtpServer serverFor(const SmtpStandIn &standIn, SmtpSecurity security)
{
    SmtpServer server;
    server.host = standIn.host();
    server.port = standIn.port();
    server.security = security;
    server.caFile = standIn.caFile();
    server.timeoutSeconds = 10;
    return server;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestMailTransport : public QObject
{
    Q_OBJECT

private slots:
    void deliversOverEachSecurity_data();
    void deliversOverEachSecurity();
    void arrivesAsWritten();
    void withoutAttachmentsTheBodyIsTheMessage();
    void refusalQuotesTheServer_data();
    void refusalQuotesTheServer();
    void unreachableServerNamesHostAndPort_data();
    void unreachableServerNamesHostAndPort();
    void unreadableAttachmentLeavesNoFile_data();
    void unreadableAttachmentLeavesNoFile();
    void messageFileIsItsOwnersOnly();
};

void TestMailTransport::deliversOverEachSecurity_data()
{
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("withLogin");
    QTest::newRow("STARTTLS, AUTH") << int(SmtpSecurity::StartTls) << true;
    QTest::newRow("TLS from the start, AUTH") << int(SmtpSecurity::Tls) << true;
    QTest::newRow("plain, no AUTH") << int(SmtpSecurity::None) << false;
}

// The envelope carries every recipient, To, then CC, then BCC, and the message goes through
// byte for byte: line ends, dot-stuffing and line lengths survive the conversation.
void TestMailTransport::deliversOverEachSecurity()
{
    QFETCH(int, security);
    QFETCH(bool, withLogin);
    const auto mode = SmtpSecurity(security);
    SmtpStandIn::Options options;
    options.security = mode == SmtpSecurity::StartTls ? SmtpStandIn::Security::StartTls
                       : mode == SmtpSecurity::Tls    ? SmtpStandIn::Security::Tls
                                                      : SmtpStandIn::Security::None;
    if (withLogin) {
        options.login = kLogin;
        options.password = kPassword;
    }
    SmtpStandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, mode);
    server.login = options.login;
    server.password = options.password;

    const Fixture fixture;
    const Status sent = fixture.send(server);
    QVERIFY2(sent.ok(), qPrintable(sent.ok() ? QString() : sent.failure().description));

    const QList<SmtpStandIn::Received> received = standIn.received();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().from, u"islem@tovarmesk.com.tr"_s);
    QCOMPARE(received.first().recipients,
             QStringList({u"ayse@example.com"_s, u"depo@example.com"_s, u"cagri@example.org"_s,
                          u"gizli@example.net"_s}));
    QCOMPARE(received.first().data, fileBytes(fixture.messagePath()));
}

void TestMailTransport::arrivesAsWritten()
{
    SmtpStandIn standIn({SmtpStandIn::Security::StartTls, kLogin, kPassword, {}, false});
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, SmtpSecurity::StartTls);
    server.login = kLogin;
    server.password = kPassword;
    const Fixture fixture;
    const Status sent = fixture.send(server);
    QVERIFY2(sent.ok(), qPrintable(sent.ok() ? QString() : sent.failure().description));
    QCOMPARE(standIn.received().size(), 1);
    const QByteArray data = standIn.received().first().data;

    // Seven-bit lines ended by CRLF, none longer than a mail line may be.
    const QList<QByteArray> lines = data.split('\n');
    QVERIFY(data.endsWith("\r\n"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
        QVERIFY2(lines.at(i).size() <= 999, lines.at(i).left(80).constData());
        for (const char c : lines.at(i))
            QVERIFY2(uchar(c) < 0x80, lines.at(i).constData());
    }
    QVERIFY(!data.contains("gizli@example.net"));
    // The file name as RFC 2231 has it, not as an encoded word inside quotes.
    QVERIFY(data.contains("filename*="));

    const ParsedMail mail = parseMail(data);
    QVERIFY(mail.valid);
    QVERIFY(!mail.hasBcc);
    QCOMPARE(mail.from, u"Gümrük Müşavirliği İşlem <islem@tovarmesk.com.tr>"_s);
    QCOMPARE(mail.to, u"Ayşe Öztürk <ayse@example.com>, depo@example.com"_s);
    QCOMPARE(mail.cc, u"Çağrı Işık <cagri@example.org>"_s);
    QCOMPARE(mail.subject, fixture.message.subject);
    QCOMPARE(mail.date, u"Fri, 15 Mar 2024 14:30:05 +0300"_s);
    QVERIFY2(mail.messageId.endsWith(u"@tovarmesk.com.tr"_s), qPrintable(mail.messageId));
    QCOMPARE(mail.html, fixture.message.htmlBody);

    QCOMPARE(mail.attachments.size(), 2);
    QCOMPARE(mail.attachments.at(0).fileName, u"veri.bin"_s);
    QCOMPARE(mail.attachments.at(0).contentType, u"application/octet-stream"_s);
    QCOMPARE(mail.attachments.at(0).bytes, binaryContent());
    QCOMPARE(mail.attachments.at(1).fileName, u"Beyanname_İşlem_ÇĞÜ.pdf"_s);
    QCOMPARE(mail.attachments.at(1).contentType, u"application/pdf"_s);
    QCOMPARE(mail.attachments.at(1).bytes, pdfContent());
}

void TestMailTransport::withoutAttachmentsTheBodyIsTheMessage()
{
    Fixture fixture;
    fixture.message.attachments.clear();
    QVERIFY(writeMessage(fixture.message, fixture.messagePath()).ok());
    const QByteArray data = fileBytes(fixture.messagePath());
    QVERIFY(!data.contains("multipart"));
    const ParsedMail mail = parseMail(data);
    QVERIFY(mail.valid);
    QCOMPARE(mail.html, fixture.message.htmlBody);
    QVERIFY(mail.attachments.isEmpty());
}

void TestMailTransport::refusalQuotesTheServer_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("first recipient")
        << u"ayse@example.com"_s << kPassword
        << u"550 5.1.1 <ayse@example.com>: Recipient address rejected"_s << 550;
    QTest::newRow("blind copy, the last recipient")
        << u"gizli@example.net"_s << kPassword
        << u"550 5.1.1 <gizli@example.net>: Recipient address rejected"_s << 550;
    QTest::newRow("wrong password") << QString() << u"Yanlış-Şifre"_s
                                    << u"535 5.7.8 Authentication credentials invalid"_s << 535;
}

// Nothing is sent unless the server accepts the sender and every recipient.
void TestMailTransport::refusalQuotesTheServer()
{
    QFETCH(QString, refused);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(int, number);
    SmtpStandIn::Options options{SmtpStandIn::Security::StartTls, kLogin, kPassword, {}, false};
    if (!refused.isEmpty())
        options.refused = {refused};
    SmtpStandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, SmtpSecurity::StartTls);
    server.login = kLogin;
    server.password = password;

    const Status sent = Fixture().send(server);
    QVERIFY(!sent.ok());
    QCOMPARE(sent.failure().description, text);
    QCOMPARE(sent.failure().number, number);
    QVERIFY(standIn.received().isEmpty());
}

void TestMailTransport::unreachableServerNamesHostAndPort_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("says");
    QTest::newRow("nothing listens")
        << false << false << true << int(CURLE_COULDNT_CONNECT) << QString();
    QTest::newRow("never answers")
        << true << true << true << int(CURLE_OPERATION_TIMEDOUT) << QString();
    QTest::newRow("certificate not trusted")
        << true << false << false << int(CURLE_PEER_FAILED_VERIFICATION)
        << u"sunucunun sertifikası doğrulanamadı"_s;
}

// Failures where the server said no word of refusal name the server instead, and none waits
// past the timeout.
void TestMailTransport::unreachableServerNamesHostAndPort()
{
    QFETCH(bool, listening);
    QFETCH(bool, silent);
    QFETCH(bool, trusted);
    QFETCH(int, number);
    QFETCH(QString, says);
    SmtpStandIn::Options options;
    options.silent = silent;
    SmtpStandIn standIn(options);
    SmtpServer server;
    server.host = u"localhost"_s;
    server.port = SmtpStandIn::closedPort();
    if (listening) {
        QVERIFY2(standIn.start(), qPrintable(standIn.error()));
        server = serverFor(standIn, SmtpSecurity::StartTls);
        if (!trusted)
            server.caFile.clear(); // the system's authorities know nothing of it
    }
    server.timeoutSeconds = 2;

    QElapsedTimer clock;
    clock.start();
    const Status sent = Fixture().send(server);
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!sent.ok());
    // Not reached at all, or reached and the exchange went wrong.
    const QString prefix = (trusted ? u"SMTP sunucusuna ulaşılamadı (localhost:%1): "_s
                                    : u"SMTP sunucusuyla görüşme başarısız (localhost:%1): "_s)
                               .arg(server.port);
    QVERIFY2(sent.failure().description.startsWith(prefix), qPrintable(sent.failure().description));
    QVERIFY2(sent.failure().description.contains(says), qPrintable(sent.failure().description));
    QCOMPARE(sent.failure().number, number);
    QVERIFY(standIn.received().isEmpty());
}

void TestMailTransport::unreadableAttachmentLeavesNoFile_data()
{
    QTest::addColumn<QString>("attachment"); // relative to the fixture's folder, or absolute
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << u"yok.pdf"_s << u"%1 dosyası okunamadı: "_s
                             << FailureCode::FileNotFound;
    QTest::newRow("a folder") << u"klasör"_s << u"%1 dosyası okunamadı: "_s
                              << FailureCode::PathFileAccessError;
    // Opens as a file, then fails with EIO on the first read, half way through the message.
    QTest::newRow("fails while read")
        << u"/proc/self/mem"_s << u"Dosya yazılamadı ("_s << FailureCode::PathFileAccessError;
}

void TestMailTransport::unreadableAttachmentLeavesNoFile()
{
    QFETCH(QString, attachment);
    QFETCH(QString, text);
    QFETCH(int, number);
    Fixture fixture;
    QVERIFY(QDir(fixture.dir.path()).mkdir(u"klasör"_s));
    const QString path = QDir(fixture.dir.path()).absoluteFilePath(attachment);
    fixture.message.attachments.append(path);
    QTemporaryDir out;
    const QString target = out.filePath(u"ileti.eml"_s);

    const Status written = writeMessage(fixture.message, target);
    QVERIFY(!written.ok());
    QVERIFY2(written.failure().description.startsWith(QString(text).replace(u"%1"_s, path)),
             qPrintable(written.failure().description));
    QCOMPARE(written.failure().number, number);
    QCOMPARE(entries(out.path()), QStringList());
}

// Whatever the process's mask, and over an older file that anyone could read.
void TestMailTransport::messageFileIsItsOwnersOnly()
{
    const Fixture fixture;
    QFile older(fixture.messagePath());
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.close();
    QVERIFY(::chmod(QFile::encodeName(older.fileName()).constData(), 0666) == 0);

    const mode_t mask = ::umask(0);
    const Status written = writeMessage(fixture.message, fixture.messagePath());
    ::umask(mask);
    QVERIFY(written.ok());
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(fixture.messagePath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QVERIFY(!fileBytes(fixture.messagePath()).isEmpty());
}

QTEST_GUILESS_MAIN(TestMailTransport)
#include "tst_mailtransport.moc"
