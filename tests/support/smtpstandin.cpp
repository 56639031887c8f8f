#include "smtpstandin.h"

#include "hostpath.h"
#include "standinstop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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

} // namespace

SmtpStandIn::SmtpStandIn() : SmtpStandIn(Options{}) {}

SmtpStandIn::SmtpStandIn(Options options) : m_options(std::move(options)) {}

SmtpStandIn::~SmtpStandIn()
{
    if (m_dir)
        stopStandIn(m_process.get(), m_dir->filePath(u"stop"_s), m_port);
}

bool SmtpStandIn::start()
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(u"received"_s)) {
        m_error = u"no temporary directory"_s;
        return false;
    }

    QStringList arguments{QStringLiteral(ARSIV_TEST_SUPPORT_DIR "/smtp_standin.py"),
                          u"--store"_s,
                          hostPath(m_dir->filePath(u"received"_s)),
                          u"--security"_s,
                          securityName(m_options.security),
                          u"--port-file"_s,
                          hostPath(m_dir->filePath(u"port"_s)),
                          u"--events-file"_s,
                          hostPath(m_dir->filePath(u"events"_s)),
                          u"--stop-file"_s,
                          hostPath(m_dir->filePath(u"stop"_s)),
                          // Its own certificate for localhost and 127.0.0.1, which the client
                          // trusts only when given as its CA file, and a stranger's.
                          u"--make-certs"_s,
                          hostPath(m_dir->path())};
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
    m_process->setProcessChannelMode(QProcess::ForwardedChannels); // tracebacks reach the log
    m_process->start(u"/usr/bin/python3"_s, arguments);
    if (!m_process->waitForStarted(5000)) {
        m_error = u"/usr/bin/python3 could not be started: "_s + m_process->errorString();
        return false;
    }
    // The script writes the port file once it listens; it is polled every 20 ms for up to 20
    // seconds, giving up early when the process has already exited.
    QDeadlineTimer deadline(20000);
    QFile portFile(m_dir->filePath(u"port"_s));
    while (!portFile.open(QIODevice::ReadOnly)) {
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_error = u"smtp_standin.py did not report its port"_s;
            return false;
        }
        QThread::msleep(20);
    }
    // The file holds either the port or an error line from the script; anything not a positive
    // integer is kept as the error text.
    const QString line = QString::fromUtf8(portFile.readAll()).trimmed();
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
    return m_dir ? m_dir->filePath(u"stranger.pem"_s) : QString();
}

bool SmtpStandIn::reachedHold()
{
    if (!m_held) {
        QFile events(m_dir ? m_dir->filePath(u"events"_s) : QString());
        // Once seen, the hold is remembered and the events file is not read again.
        m_held = events.open(QIODevice::ReadOnly) && events.readAll().contains("holding ");
    }
    return m_held;
}

int SmtpStandIn::closedPort()
{
    // Binds a free local port and releases it at once, giving a port with no listener right after.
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
    // Sorted by file name, so the messages come in the order of the script's file names.
    const QStringList names = store.entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(store.filePath(name));
        // An unreadable file is skipped; malformed JSON gives an empty object and so a message
        // with empty fields.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        Received message;
        message.from = record.value(u"from").toString();
        const QJsonArray recipients = record.value(u"recipients").toArray();
        for (const QJsonValue &recipient : recipients)
            message.recipients.append(recipient.toString());
        // The raw message is stored as base64 in the JSON and decoded back to the exact bytes the
        // server received.
        message.data = QByteArray::fromBase64(record.value(u"data").toString().toLatin1());
        messages.append(message);
    }
    return messages;
}
