#pragma once

// Ends a stand-in server (a Python program of the tests) started by a test.

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QThread>

// The server ends when its stop file appears: under Wine, where the test cannot kill a Linux
// process, that is the only way. It is gone when its port refuses connections.
inline void stopStandIn(QProcess *process, const QString &stopFile, int port)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    QFile(stopFile).open(QIODevice::WriteOnly);
    if (port > 0) {
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (!probe.waitForConnected(200))
                break;
            probe.abort();
            QThread::msleep(20);
        }
    }
    process->kill();
    process->waitForFinished(100);
}
