// Writing a mail and handing it to a real SMTP server (aiosmtpd), then reading what arrived as a
// mail program would.

#include "fifo.h"
#include "mail/mailmessage.h"
#include "mail/smtp.h"
#include "mailparse.h"
#include "smtpstandin.h"
#include "watchdog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <memory>

#include <curl/curl.h>
// After curl.h: it wants winsock2.h before windows.h.
#include "hostpath.h"
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one fixed Turkish-language message with a binary and a PDF attachment, writes it to a
// file with writeMessage, and hands that file to sendMessageFile aimed at an SmtpStandIn. On
// request, SmtpStandIn records what arrives, refuses addresses, stalls at a named stage or stays
// silent. Each test starts its own SmtpStandIn and then derives the client's SmtpServer from it
// through serverFor, so login, security and timeout must be set after that call. Results are read
// back three ways: as raw bytes, through parseMail as a mail program would, or as the description
// and number of a failed Status. Fixture owns a temporary folder that holds the attachment files
// and the written message for as long as the fixture lives.
const QString kLogin = u"beyanname"_s;
const QString kPassword = u"Gizli-Şifre-42"_s;

// Every byte value once, then sequences that would end the DATA phase or be misread at a line
// start if sent raw; the whole is then doubled so each appears twice. The decoded attachment is
// compared with a fresh call to this function, so a change here moves both sides.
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

// A minimal PDF whose bytes, the high ones on its second line included, must come back unchanged
// from the parsed attachment.
QByteArray pdfContent()
{
    return QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj<</Type/Catalog>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
}

// Repeats the phrase until the text reaches at least 1200 characters, longer than one 999-byte
// mail line, so the writer has to wrap or encode it; the last pass can overshoot 1200 by up to one
// phrase.
QString longLine()
{
    QString line;
    while (line.size() < 1200)
        line += u"Gümrük beyannamesi İşlem ÇĞÜ ışık öğün; "_s;
    return line;
}

// The folder and every path handed out by put or messagePath last only as long as the fixture,
// since QTemporaryDir removes the folder on destruction.
struct Fixture
{
    QTemporaryDir dir;
    MailMessage message;

    Fixture()
    {
        message.from = {u"Gümrük Müşavirliği İşlem"_s, u"islem@tovarmesk.com.tr"_s};
        // The second To entry has an empty display name; arrivesAsWritten expects it to come out
        // as the bare address.
        message.to = {{u"Ayşe Öztürk"_s, u"ayse@example.com"_s}, {{}, u"depo@example.com"_s}};
        message.cc = {{u"Çağrı Işık"_s, u"cagri@example.org"_s}};
        // The BCC recipient must reach the envelope but never the headers, and the tests check
        // both sides.
        message.bcc = {{u"Gizli Şahıs"_s, u"gizli@example.net"_s}};
        message.subject = u"Beyanname Ğ ü ş İ ı ç ö: 2024/0815 numaralı işlemin belgeleri ve "
                          u"gümrük müşavirliğinin açıklamaları ektedir"_s;
        message.htmlBody = u"<html><body><p>Sayın İlgili,</p>\n<p>"_s + longLine() +
                           u"</p>\n<p>Saygılarımızla</p></body></html>\n"_s;
        // A fixed date with a +03:00 offset makes the Date header predictable: arrivesAsWritten
        // expects Fri, 15 Mar 2024 14:30:05 +0300.
        message.date = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5), QTimeZone(3 * 3600));
        // "№" lies outside the Turkish code page: the file is opened by its UTF-16 name.
        message.attachments = {put(u"veri.bin"_s, binaryContent()),
                               put(u"Beyanname_İşlem_ÇĞÜ_№.pdf"_s, pdfContent())};
    }

    // Writes the bytes under that name in the fixture's folder and returns the path. A failed open
    // or a short write ends the whole run with qFatal, so no test continues with a broken
    // attachment.
    QString put(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture file");
        return path;
    }

    QString messagePath() const { return dir.filePath(u"ileti.eml"_s); }

    // The message is written first and only the written file is sent, so a write failure is
    // returned before any connection is made. The envelope sender is the From address, and the
    // recipients come from envelopeRecipients.
    Status send(const SmtpServer &server) const
    {
        const Status written = writeMessage(message, messagePath());
        if (!written)
            return written;
        return sendMessageFile(server, message.from.address, message.envelopeRecipients(),
                               messagePath());
    }
};

// STARTTLS and AUTH with the test's login.
SmtpStandIn::Options withLogin()
{
    SmtpStandIn::Options options;
    options.login = kLogin;
    options.password = kPassword;
    return options;
}

// Copies the host, port and CA file from the running SmtpStandIn. Login and password are left for
// the caller, and tests that time failures override the 10-second timeout.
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

// A missing or unreadable file yields an empty array, and the comparisons that use it then fail
// instead of throwing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are listed too, so a leftover temporary or partial file cannot go unseen.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Each slot with a _data sibling runs once per row that sibling adds; the others run once.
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
    void serverTextIsShownVisibly();
    void failuresSayWhatFailed_data();
    void failuresSayWhatFailed();
    void cancelEndsTheExchangeBeforeTheMessageIsWhole_data();
    void cancelEndsTheExchangeBeforeTheMessageIsWhole();
    void unreadableAttachmentLeavesNoFile_data();
    void unreadableAttachmentLeavesNoFile();
    void messageFileIsItsOwnersOnlyOnLinux();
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
    // Maps the client's security mode onto SmtpStandIn's own enum so both ends use the same TLS
    // arrangement. The plain row leaves login and password empty on both sides.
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
    // Copying from options means the plain row sends no credentials at all.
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
    // The comparison is against the very file Fixture::send wrote, so anything the writer
    // generates is identical on both sides.
    QCOMPARE(received.first().data, fileBytes(fixture.messagePath()));
}

void TestMailTransport::arrivesAsWritten()
{
    SmtpStandIn standIn(withLogin());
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
        // Each piece still holds its CR, so a limit of 999 allows 998 characters plus CR, the mail
        // line limit without the LF.
        QVERIFY2(lines.at(i).size() <= 999, lines.at(i).left(80).constData());
        for (const char c : lines.at(i))
            QVERIFY2(uchar(c) < 0x80, lines.at(i).constData());
    }
    // The BCC address may appear neither in a header nor in the body; it travels only in the
    // envelope.
    QVERIFY(!data.contains("gizli@example.net"));
    // The file name as RFC 2231 has it, not as an encoded word inside quotes.
    QVERIFY(data.contains("filename*="));

    const ParsedMail mail = parseMail(data);
    QVERIFY(mail.valid);
    QVERIFY(!mail.hasBcc);
    // Display names come back decoded and joined with their addresses, as a mail program shows
    // them.
    QCOMPARE(mail.from, u"Gümrük Müşavirliği İşlem <islem@tovarmesk.com.tr>"_s);
    QCOMPARE(mail.to, u"Ayşe Öztürk <ayse@example.com>, depo@example.com"_s);
    QCOMPARE(mail.cc, u"Çağrı Işık <cagri@example.org>"_s);
    QCOMPARE(mail.subject, fixture.message.subject);
    QCOMPARE(mail.date, u"Fri, 15 Mar 2024 14:30:05 +0300"_s);
    // Only the ending is checked: the Message-ID must carry the sender's domain, and its left part
    // may be anything.
    QVERIFY2(mail.messageId.endsWith(u"@tovarmesk.com.tr"_s), qPrintable(mail.messageId));
    QCOMPARE(mail.html, fixture.message.htmlBody);

    QCOMPARE(mail.attachments.size(), 2);
    QCOMPARE(mail.attachments.at(0).fileName, u"veri.bin"_s);
    QCOMPARE(mail.attachments.at(0).contentType, u"application/octet-stream"_s);
    // The decoded bytes must equal the source exactly, so the CR, LF and dot sequences of
    // binaryContent survive encoding.
    QCOMPARE(mail.attachments.at(0).bytes, binaryContent());
    QCOMPARE(mail.attachments.at(1).fileName, u"Beyanname_İşlem_ÇĞÜ_№.pdf"_s);
    QCOMPARE(mail.attachments.at(1).contentType, u"application/pdf"_s);
    QCOMPARE(mail.attachments.at(1).bytes, pdfContent());
}

void TestMailTransport::withoutAttachmentsTheBodyIsTheMessage()
{
    Fixture fixture;
    fixture.message.attachments.clear();
    // Only writeMessage runs here, with no server, because only the structure of the file is
    // checked.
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
    // The wrong-password row leaves refused empty, so SmtpStandIn accepts every address and only
    // AUTH can fail.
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
    SmtpStandIn::Options options = withLogin();
    if (!refused.isEmpty())
        options.refused = {refused};
    SmtpStandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, SmtpSecurity::StartTls);
    server.login = kLogin;
    server.password = password;

    const Status sent = Fixture().send(server);
    QVERIFY(!sent.ok());
    // The description is the server's reply line as sent, with its code and enhanced status, and
    // number is its three-digit code.
    QCOMPARE(sent.failure().description, text);
    QCOMPARE(sent.failure().number, number);
    // Even when only the last recipient, the BCC one, is refused, no data reaches SmtpStandIn, so
    // every RCPT reply is known before DATA starts.
    QVERIFY(standIn.received().isEmpty());
}

// A reply is the server's own, but what could move a terminal's cursor or recolour it is spelled
// out, and a reply of pages is cut.
void TestMailTransport::serverTextIsShownVisibly()
{
    SmtpStandIn::Options options = withLogin();
    options.refused = {u"depo@example.com"_s};
    // The refusal carries a CR, an escape sequence, a C1 control, a right-to-left override and a
    // tab, followed by 400 x. SmtpStandIn puts the refused address in place of {address}.
    options.refusal =
        u"550 5.1.1 <{address}>\r kapalı\u001b[2J\u0085\u202e\t"_s + QString(400, u'x');
    SmtpStandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, SmtpSecurity::StartTls);
    server.login = kLogin;
    server.password = kPassword;

    const Status sent = Fixture().send(server);
    QVERIFY(!sent.ok());
    const QString shown = u"550 5.1.1 <depo@example.com>\\x0D kapalı\\x1B[2J\\x85\\u202E\t"_s;
    // The escaped prefix is padded with x to exactly 300 characters and one ellipsis follows, 301
    // in all. The cut is therefore counted on the escaped text, not on the 400-odd characters the
    // server sent.
    QCOMPARE(sent.failure().description, shown + QString(300 - shown.size(), u'x') + u'…');
    QCOMPARE(sent.failure().number, 550);
    QVERIFY(standIn.received().isEmpty());
}

void TestMailTransport::failuresSayWhatFailed_data()
{
    // "closed", "silent", "hold", "kept", "stranger", "system", "fifo"
    QTest::addColumn<QString>("kind");
    // The stage at which SmtpStandIn stops answering; empty means it never holds.
    QTest::addColumn<QString>("holdAt");
    QTest::addColumn<QString>("text"); // %1: the port, %2: the CA file given
    QTest::addColumn<int>("number");
    // No SmtpStandIn is started for this row, and the client dials closedPort, where nothing
    // listens.
    QTest::newRow("nothing listens")
        << u"closed"_s << QString()
        << u"SMTP sunucusuna ulaşılamadı (localhost:%1): bağlantı reddedildi; bu portta dinleyen "
           u"bir sunucu yok"_s
        << int(CURLE_COULDNT_CONNECT);
    // SmtpStandIn accepts the connection but never sends its greeting.
    QTest::newRow("connects and never answers")
        << u"silent"_s << QString()
        << u"SMTP sunucusu (localhost:%1) 2 saniye içinde yanıt vermedi"_s
        << int(CURLE_OPERATION_TIMEDOUT);
    QTest::newRow("greets, then no answer to a recipient")
        << u"hold"_s << u"RCPT"_s << u"SMTP sunucusu (localhost:%1) 2 saniye içinde yanıt vermedi"_s
        << int(CURLE_OPERATION_TIMEDOUT);
    // The server has the message whole and does not say so in time: it may send it, and the
    // clerk is told so rather than that it failed, which would invite a second send.
    QTest::newRow("the message is up, no answer")
        << u"kept"_s << u"end"_s
        << u"Mail sunucuya (localhost:%1) tamamen iletildi, ama sunucu aldığını bildirmedi; mail "
           u"gitmiş olabilir. Tekrar göndermeden önce alıcıya ulaşıp ulaşmadığını kontrol ediniz "
           u"!!"_s
        << int(CURLE_OPERATION_TIMEDOUT);
    // The CA file given did not sign SmtpStandIn's certificate, so verification must fail and name
    // that file.
    QTest::newRow("certificate not signed by the CA given")
        << u"stranger"_s << QString()
        << u"SMTP sunucusuna güvenilmiyor (localhost:%1): sertifikası ayarlardaki sertifika "
           u"otoritesince (%2) imzalanmamış"_s
        << int(CURLE_PEER_FAILED_VERIFICATION);
    // With the CA file cleared, the certificate is judged against the system's store, which does
    // not hold SmtpStandIn's authority.
    QTest::newRow("certificate no authority of the system signed")
        << u"system"_s << QString()
        << u"SMTP sunucusuna güvenilmiyor (localhost:%1): sertifikası sistemin tanıdığı bir "
           u"sertifika otoritesince imzalanmamış"_s
        << int(CURLE_PEER_FAILED_VERIFICATION);
    // The expected text reports the FIFO as not a regular file, with the path in place of %2;
    // opening a FIFO for reading would otherwise block until a writer appears.
    QTest::newRow("CA file a FIFO")
        << u"fifo"_s << QString()
        << u"Sertifika otoritesi dosyası okunamadı: %2 (düzenli bir dosya değil: adlandırılmış "
           u"kanal (FIFO))"_s
        << FailureCode::PathFileAccessError;
}

// Failures where the server said no word of refusal say what went wrong with which server, and
// none waits past the timeout.
void TestMailTransport::failuresSayWhatFailed()
{
    QFETCH(QString, kind);
    QFETCH(QString, holdAt);
    QFETCH(QString, text);
    QFETCH(int, number);
    if (!kSpecialFiles && kind == u"fifo"_s)
        QSKIP("a FIFO in a folder is a Linux facility");
    // Without a CA file Schannel checks the certificate itself, against Windows' store; Wine's
    // Schannel does not.
    if (underWine() && kind == u"system"_s)
        QSKIP("Wine's Schannel does not check a certificate against the system's store");
    // A 30-second hold lies far past the client's 2-second timeout, so the client, not
    // SmtpStandIn, must end every held exchange.
    SmtpStandIn::Options options;
    options.silent = kind == u"silent"_s;
    options.holdAt = holdAt;
    options.holdSeconds = 30;
    SmtpStandIn standIn(options);
    SmtpServer server;
    server.host = u"localhost"_s;
    server.port = SmtpStandIn::closedPort();
    if (kind != u"closed"_s) {
        QVERIFY2(standIn.start(), qPrintable(standIn.error()));
        // serverFor replaces the whole value, so the closed-port settings above survive only in
        // the closed row.
        server = serverFor(standIn, SmtpSecurity::StartTls);
        if (kind == u"stranger"_s)
            server.caFile = standIn.strangerCaFile();
        else if (kind == u"system"_s)
            server.caFile.clear();
    }
    const Fixture fixture;
    if (kind == u"fifo"_s) {
        // The FIFO is made inside the fixture's folder so it is removed along with that folder.
        server.caFile = fixture.dir.filePath(u"ca.pem"_s);
        QVERIFY(makeFifo(server.caFile));
    }
    // Set after serverFor, which sets 10 seconds, so every row times out at 2 seconds.
    server.timeoutSeconds = 2;

    QElapsedTimer clock;
    clock.start();
    // The lambda scopes the Watchdog to the send call alone.
    const Status sent = [&] {
        const Watchdog watchdog("sendMessageFile", 30);
        return fixture.send(server);
    }();
    // 8000 ms leaves room for connecting and TLS on top of the 2-second timeout; a client that
    // waited out the 30-second hold would fail this check.
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!sent.ok());
    text.replace(u"%1"_s, QString::number(server.port));
    // The CA path is compared in native separators, so on Windows the forward slashes from
    // filePath appear as backslashes.
    text.replace(u"%2"_s, QDir::toNativeSeparators(server.caFile));
    QCOMPARE(sent.failure().description, text);
    QCOMPARE(sent.failure().number, number);
    // For held rows, reachedHold shows the timeout came at the named stage and not earlier.
    if (!holdAt.isEmpty())
        QVERIFY(standIn.reachedHold());
    // Only the kept row leaves a message with SmtpStandIn, because the data was complete before
    // the reply was withheld.
    QCOMPARE(standIn.received().size(), kind == u"kept"_s ? 1 : 0);
}

void TestMailTransport::cancelEndsTheExchangeBeforeTheMessageIsWhole_data()
{
    QTest::addColumn<QString>("holdAt");
    QTest::addColumn<bool>("sent");
    QTest::newRow("waiting for the greeting") << u"greeting"_s << false;
    QTest::newRow("waiting for a recipient's reply") << u"RCPT"_s << false;
    QTest::newRow("waiting for the go-ahead of DATA") << u"DATA"_s << false;
    QTest::newRow("uploading") << u"body"_s << false;
    // The server may keep a message it has whole: the send waits for its answer and counts.
    QTest::newRow("the message is up, its 250 awaited") << u"end"_s << true;
}

void TestMailTransport::cancelEndsTheExchangeBeforeTheMessageIsWhole()
{
    QFETCH(QString, holdAt);
    QFETCH(bool, sent);
    // SmtpStandIn stalls for 5 seconds. A cancelled send must return within 4 of them, and the
    // final wait runs past the 5 so that a late read would be recorded.
    constexpr int kHold = 5;
    SmtpStandIn::Options options;
    options.holdAt = holdAt;
    options.holdSeconds = kHold;
    SmtpStandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.error()));
    SmtpServer server = serverFor(standIn, SmtpSecurity::StartTls);
    // 30 seconds keeps the client's own timeout out of play, so only cancel can end a held
    // exchange early.
    server.timeoutSeconds = 30;
    Fixture fixture;
    // More than the sockets between the two hold: the upload is still going when it stalls.
    if (holdAt == u"body"_s) {
        QByteArray big(48 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 7919) >> 3);
        fixture.message.attachments.append(fixture.put(u"büyük.bin"_s, big));
    }
    // The message is written before the thread starts, so the clock measures only the SMTP
    // exchange.
    QVERIFY(writeMessage(fixture.message, fixture.messagePath()).ok());

    // The worker reads cancel through the pointer while this thread sets it, hence the atomic.
    // outcome is written by the worker and read here only after wait returns.
    std::atomic_bool cancel = false;
    Status outcome;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        outcome =
            sendMessageFile(server, fixture.message.from.address,
                            fixture.message.envelopeRecipients(), fixture.messagePath(), &cancel);
    }));
    QElapsedTimer clock;
    clock.start();
    worker->start();
    // If the worker finished before any hold, the next check fails, because a cancel after
    // completion would test nothing.
    QTRY_VERIFY_WITH_TIMEOUT(standIn.reachedHold() || worker->isFinished(), 20000);
    QVERIFY(!worker->isFinished());
    cancel = true;
    // Bounds how long a cancel may take to be noticed and acted on.
    QVERIFY(worker->wait(20000));

    if (sent) {
        QVERIFY2(outcome.ok(),
                 qPrintable(outcome.ok() ? QString() : outcome.failure().description));
        QCOMPARE(standIn.received().size(), 1);
        return;
    }
    // Under 4000 ms from the thread's start, so the client ended while SmtpStandIn was still
    // holding, not because the hold ran out.
    QVERIFY2(clock.elapsed() < (kHold - 1) * 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.failure().number, kSendCancelled);
    QCOMPARE(outcome.failure().description, u"Mail gönderilmedi: gönderim iptal edildi."_s);
    // Not even once the server goes on reading what was sent.
    QTest::qWait((kHold + 1) * 1000 - int(clock.elapsed()));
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
#ifdef Q_OS_WIN
    if (attachment.startsWith(u"/proc/"_s))
        QSKIP("a file that fails while read is Linux's /proc");
#endif
    Fixture fixture;
    QVERIFY(QDir(fixture.dir.path()).mkdir(u"klasör"_s));
    // absoluteFilePath leaves an absolute row such as /proc/self/mem unchanged and joins relative
    // rows to the fixture folder.
    const QString path = QDir(fixture.dir.path()).absoluteFilePath(attachment);
    fixture.message.attachments.append(path);
    // Writing into a separate empty folder lets the last check catch any leftover, partial or
    // temporary files included.
    QTemporaryDir out;
    const QString target = out.filePath(u"ileti.eml"_s);

    const Status written = writeMessage(fixture.message, target);
    QVERIFY(!written.ok());
    // Only the prefix is compared, since the rest is the system's reason; %1 becomes the
    // attachment path in native separators.
    QVERIFY2(written.failure().description.startsWith(QString(text).replace(u"%1"_s, QDir::toNativeSeparators(path))),
             qPrintable(written.failure().description));
    QCOMPARE(written.failure().number, number);
    // An empty folder shows that a failed write removes whatever it started, even when the failure
    // comes half way through.
    QCOMPARE(entries(out.path()), QStringList());
}

// Whatever the process's mask, and over an older file that anyone could read. On Windows the file
// takes the access list of its folder (the user's own), as every file the user makes does.
void TestMailTransport::messageFileIsItsOwnersOnlyOnLinux()
{
#ifdef Q_OS_WIN
    QSKIP("file modes and the process's mask are Linux's");
#else
    const Fixture fixture;
    QFile older(fixture.messagePath());
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.close();
    // An existing world-readable file: the writer must not keep its mode when it writes over it.
    QVERIFY(::chmod(QFile::encodeName(older.fileName()).constData(), 0666) == 0);

    // With the mask at 0, a created file gets exactly the mode it asks for, so 0600 must come from
    // the writer itself; the old mask is restored straight after.
    const mode_t mask = ::umask(0);
    const Status written = writeMessage(fixture.message, fixture.messagePath());
    ::umask(mask);
    QVERIFY(written.ok());
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(fixture.messagePath()).constData(), &info), 0);
    // Masking with 07777 drops the file-type bits of st_mode, leaving only the permission bits to
    // compare.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    // A non-empty file shows the message was actually written, not merely that the mode changed.
    QVERIFY(!fileBytes(fixture.messagePath()).isEmpty());
#endif
}

// Runs the tests under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestMailTransport)
#include "tst_mailtransport.moc"
