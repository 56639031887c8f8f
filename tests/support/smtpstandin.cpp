#include "smtpstandin.h"

#include "hostpath.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

QString securityName(SmtpStandIn::Security security)
{
    switch (security) {
    case SmtpStandIn::Security::StartTls:
        return u"starttls"_s;
    case SmtpStandIn::Security::Tls:
        return u"tls"_s;
    case SmtpStandIn::Security::None:
        break;
    }
    return u"none"_s;
}

// Makes a key and a self-signed certificate for localhost; what went wrong, or "".
QString selfSignedCertificate(const QString &key, const QString &certificate)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"/usr/bin/openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                   u"/CN=localhost"_s, u"-addext"_s, u"subjectAltName=DNS:localhost,IP:127.0.0.1"_s,
                   u"-keyout"_s, hostPath(key), u"-out"_s, hostPath(certificate)});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        return u"openssl could not make the test certificate: "_s + openssl.errorString() + u' ' +
               QString::fromLocal8Bit(openssl.readAll());
    }
    return {};
}

} // namespace

SmtpStandIn::SmtpStandIn() : SmtpStandIn(Options{}) {}

SmtpStandIn::SmtpStandIn(Options options) : m_options(std::move(options)) {}

SmtpStandIn::~SmtpStandIn()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

bool SmtpStandIn::start()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(u"received"_s)) {
        m_error = u"no temporary directory"_s;
        return false;
    }

    // A certificate of its own for localhost and 127.0.0.1, which the client trusts only when
    // given as its CA file.
    m_error = selfSignedCertificate(m_dir->filePath(u"key.pem"_s), caFile());
    if (!m_error.isEmpty())
        return false;

    QStringList arguments{QStringLiteral(ARSIV_TEST_SUPPORT_DIR "/smtp_standin.py"),
                          u"--store"_s,
                          hostPath(m_dir->filePath(u"received"_s)),
                          u"--security"_s,
                          securityName(m_options.security),
                          u"--cert"_s,
                          hostPath(caFile()),
                          u"--key"_s,
                          hostPath(m_dir->filePath(u"key.pem"_s))};
    if (!m_options.login.isEmpty())
        arguments << u"--login"_s << m_options.login << u"--password"_s << m_options.password;
    for (const QString &address : std::as_const(m_options.refused))
        arguments << u"--refuse"_s << address;
    if (m_options.silent)
        arguments << u"--silent"_s;
    if (!m_options.refusal.isEmpty())
        arguments << u"--refusal"_s << m_options.refusal;
    if (!m_options.holdAt.isEmpty())
        arguments << u"--hold"_s
                  << m_options.holdAt + u'=' + QString::number(m_options.holdSeconds);

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel); // tracebacks reach the log
    m_process->start(u"/usr/bin/python3"_s, arguments);
    if (!m_process->waitForStarted(5000)) {
        m_error = u"/usr/bin/python3 could not be started: "_s + m_process->errorString();
        return false;
    }
    QDeadlineTimer deadline(15000);
    while (!m_process->canReadLine()) {
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired() ||
            !m_process->waitForReadyRead(int(deadline.remainingTime()))) {
            if (m_process->canReadLine())
                break;
            const QString said = QString::fromUtf8(m_process->readAll()).trimmed();
            m_error = said.isEmpty() ? u"smtp_standin.py did not report its port"_s : said;
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    bool ok = false;
    m_port = line.toInt(&ok);
    if (!ok || m_port <= 0) {
        m_error = line; // "error: aiosmtpd is not installed ..."
        return false;
    }
    return true;
}

QString SmtpStandIn::caFile() const
{
    return m_dir ? m_dir->filePath(u"cert.pem"_s) : QString();
}

QString SmtpStandIn::strangerCaFile()
{
    if (!m_dir)
        return {};
    const QString file = m_dir->filePath(u"stranger.pem"_s);
    if (!QFile::exists(file)) {
        const QString problem = selfSignedCertificate(m_dir->filePath(u"stranger-key.pem"_s), file);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
    }
    return file;
}

bool SmtpStandIn::reachedHold()
{
    if (!m_process)
        return false;
    m_process->waitForReadyRead(0);
    while (m_process->canReadLine()) {
        if (m_process->readLine().startsWith("holding "))
            m_held = true;
    }
    return m_held;
}

int SmtpStandIn::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QList<SmtpStandIn::Received> SmtpStandIn::received() const
{
    QList<Received> messages;
    if (!m_dir)
        return messages;
    const QDir store(m_dir->filePath(u"received"_s));
    const QStringList names = store.entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(store.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        Received message;
        message.from = record.value(u"from").toString();
        const QJsonArray recipients = record.value(u"recipients").toArray();
        for (const QJsonValue &recipient : recipients)
            message.recipients.append(recipient.toString());
        message.data = QByteArray::fromBase64(record.value(u"data").toString().toLatin1());
        messages.append(message);
    }
    return messages;
}
