#pragma once

// Test fixture around smtp_standin.py: a real SMTP server (aiosmtpd, run with the system's
// Python) on 127.0.0.1, with a certificate made for the test. Start it, point the mail settings
// at host(), port() and caFile(), send, then read what it received.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SmtpStandIn
{
public:
    enum class Security
    {
        StartTls,
        Tls,
        None
    };
    struct Options
    {
        Security security = Security::StartTls;
        QString login; // with a login, AUTH is required
        QString password;
        QStringList
            refused; // recipient addresses answered "550 5.1.1 <x@y>: Recipient address rejected"
        bool silent = false; // accepts connections and never answers
        // The refusal's text, "{address}" standing for the address; empty: the usual one.
        QString refusal;
        // Where the server waits holdSeconds before going on: "greeting", "RCPT", "DATA" (the
        // 354), "body" (reading the message) or "end" (the 250 of a message already kept).
        QString holdAt;
        int holdSeconds = 0;
    };
    struct Received
    {
        QString from;
        QStringList recipients; // the envelope's, in order
        QByteArray data;        // the message as the server received it
    };

    SmtpStandIn();
    explicit SmtpStandIn(Options options);
    ~SmtpStandIn();

    // Starts the server and waits until it listens; false with error() when it cannot.
    bool start();
    QString error() const { return m_error; }

    QString host() const { return QStringLiteral("localhost"); }
    int port() const { return m_port; }
    // The certificate the server presents (for "localhost" and 127.0.0.1), as a CA file.
    QString caFile() const;
    // A certificate authority's file that did not sign the server's certificate.
    QString strangerCaFile();
    // A port on which nothing listens.
    static int closedPort();

    // Whether the server has reached its hold: it waits there now, or waited there.
    bool reachedHold();

    // Every message accepted so far, in order.
    QList<Received> received() const;

private:
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    bool m_held = false;
    QString m_error;
};
