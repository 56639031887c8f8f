#pragma once

// Test fixture around tds_standin.py: a scripted SQL Server stand-in that speaks
// TDS 7.4 to FreeTDS's ODBC driver on 127.0.0.1.  Script the replies, start it,
// point QODBC at server(), then inspect what arrived with received().
//
// Statements are matched on the text as the server sees it: for a prepared
// statement FreeTDS has already rewritten the ? markers to @P1, @P2, ...

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

struct TdsColumn
{
    QString name;
    QString type; // SQL Server type text: int, bigint, smallint, tinyint, bit, float, real,
                  // decimal(p,s), numeric(p,s), datetime, date, nvarchar(n|max),
                  // varchar(n|max), nchar(n), char(n), varbinary(n|max)
};

struct TdsError
{
    int number = 50000;
    QString message;
    int state = 1;
    int severity = 16;
};

class TdsReply
{
public:
    // Cell values: null QVariant = NULL, QDateTime/QDate, QByteArray (binary), numbers,
    // bool, QString.  Give DECIMAL cells as text ("12.50") to keep them exact.
    static TdsReply rows(const QList<TdsColumn> &columns, const QList<QVariantList> &rows);
    static TdsReply affected(qint64 count);
    static TdsReply error(int number, const QString &message, int state = 1, int severity = 16);
    static TdsReply errors(const QList<TdsError> &errors);
    // Drops the connection instead of answering.
    static TdsReply close();
    // Drops the connection and ends the stand-in: the server is gone.
    static TdsReply closeAndExit();
    // Only the rows whose `column` holds one of the statement's bound values (compared as
    // text): one rule answers a key or a list of keys as a server would.
    TdsReply keyedBy(const QString &column) const;
    // The connection drops after the answer's first `bytes` bytes: a link lost mid-result.
    TdsReply cutAfter(int bytes) const;

    QJsonObject toJson() const { return m_json; }

private:
    QJsonObject m_json;
};

struct TdsParam
{
    QString name; // "@P1"
    QString type; // "nvarchar", "varchar", "int", "bigint", "bit", "decimal", "datetime", ...
    QString declaration; // as the client declared it: "@P1 nvarchar(4000)"
    QVariant value;      // null QVariant for NULL; decimals as QString, datetimes as QDateTime
};

struct TdsEvent
{
    QString kind; // "login", "batch", "rpc", "transaction", "unscripted", "attention", "close",
                  // "protocol_error"
    QString sql;  // statement text (for sp_execute: the text that was prepared under the handle)
    QString proc; // RPC: "sp_prepexec", "sp_executesql", "sp_execute", "sp_unprepare", ...
    QList<TdsParam> params;
    QString transaction; // "begin", "commit", "rollback"
    bool housekeeping = false;
    int connection = 0; // 1 for the first TCP connection, 2 for the next, ...
    // login
    QString host, user, password, app, server, database;
    QString message; // protocol_error
    QJsonObject raw;
};

class TdsStandIn
{
public:
    TdsStandIn();
    ~TdsStandIn();
    TdsStandIn(const TdsStandIn &) = delete;
    TdsStandIn &operator=(const TdsStandIn &) = delete;

    // Rules are tried in the order given; times = 0 means unlimited.
    void reply(const QString &sql, const TdsReply &reply, int times = 0);
    void replyMatching(const QString &regex, const TdsReply &reply, int times = 0);
    void refuseLogin(int number, const QString &message, int state = 1, int severity = 14);
    void hangAtLogin();
    void setLifetime(int seconds) { m_lifetime = seconds; }
    // A slow link: every answer waits `delayMs`, then goes at `kbitPerSecond` (0: unlimited).
    void setLink(double delayMs, double kbitPerSecond = 0)
    {
        m_delayMs = delayMs;
        m_kbitPerSecond = kbitPerSecond;
    }

    bool start();
    // Ends the stand-in: the server is gone, its port refuses connections.
    void stop();
    QString errorString() const { return m_error; }
    int port() const { return m_port; }
    QString server() const;
    // DRIVER={FreeTDS};SERVER=127.0.0.1,PORT;DATABASE=db;UID=user;PWD=...;TDS_Version=7.4;...
    QString connectionString(const QString &pwdValue = QStringLiteral("pw")) const;

    QList<TdsEvent> received(bool withHousekeeping = false) const;
    QStringList unscripted() const;
    // The requests the client waited on an answer for, pre-login and login included, the
    // drivers' own too: what a slow link charges for.
    int roundTrips() const;
    // The bytes of all answers so far; counted on a slow link only (setLink).
    qint64 bytesSent() const;

private:
    void addRule(const char *key, const QString &text, const TdsReply &reply, int times);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QJsonArray m_rules;
    QJsonObject m_login;
    QString m_error;
    int m_port = 0;
    int m_lifetime = 120;
    double m_delayMs = 0;
    double m_kbitPerSecond = 0;
};
