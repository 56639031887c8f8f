#pragma once

#include "failure.h"
#include "resultset.h"
#include "sqldialect.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// The four connection values, exactly as stored in the connection settings file.
struct ConnectionSettings
{
    QString server;
    QString database;
    QString login;
    QString password;
};

// A statement text with "?" where each value stands, and the values to bind, in order.
struct Statement
{
    QString sql;
    QVariantList values;
};

enum class Backend
{
    SqlServer,
    Sqlite
};

// The server value "SQLITE" (any case) names the embedded backend; the database value is then the
// path of a SQLite file.
Backend backendFor(const QString &server);

// An ODBC driver for SQL Server, by the name it is installed under.
struct OdbcDriver
{
    QString name;
    bool freeTds = false; // FreeTDS takes its protocol version and character set as keywords
};

// The ODBC drivers the driver manager knows: name and library file, as it lists them.
struct InstalledOdbcDriver
{
    QString name;
    QString file;
};
QList<InstalledOdbcDriver> installedOdbcDrivers();

// The driver to connect with: the one the user's setting "SqlServer/OdbcDriver" names; else the
// first of `preferred` that is installed; else the last of `preferred`. A driver is FreeTDS by its
// name or by its library's.
OdbcDriver chooseOdbcDriver(const QList<InstalledOdbcDriver> &installed, const QString &named,
                            const QStringList &preferred);
// This system's preference: Microsoft's drivers 18 and 17, else the "SQL Server" driver every
// Windows has; FreeTDS elsewhere.
QStringList preferredOdbcDrivers();
// The choice for this workstation, from its installed drivers and its setting.
OdbcDriver sqlServerDriver();

// DSN-less connection string for an ODBC driver for SQL Server. A value holding "};" cannot be
// passed to a driver intact and is refused.
Result<QString> odbcConnectionString(const ConnectionSettings &settings,
                                     const OdbcDriver &driver = {QStringLiteral("FreeTDS"), true});

// The diagnostic records inside a driver's error text, each without its bracketed prefixes
// ("[FreeTDS][SQL Server]"), in order.
QStringList driverRecords(const QString &driverText);
// The server's own message: the first record.
QString serverMessage(const QString &driverText);

class OdbcSession;
class Database;
struct PendingRows;

// The later rows of a query read in parts (Database::queryInParts), handed out as they arrive.
// Dropping the stream before its end cancels the rows not yet read.
class RowStream
{
public:
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    // True once every row has been handed out, or the failure that ended the rows.
    bool atEnd() const;
    // The next rows: those already read (while another statement needed the link) first, else
    // at most `maxRows` from the link, no more than have arrived within `slice`. A failure of the
    // link ends the stream; it is given once.
    Result<ResultSet> next(qsizetype maxRows, int sliceMs);

private:
    friend class Database;
    RowStream(const Database &db, std::shared_ptr<PendingRows> pending)
        : m_db(db), m_pending(std::move(pending))
    {
    }
    const Database &m_db;
    std::shared_ptr<PendingRows> m_pending;
};

// A query's first rows, and the stream of the others when there are more.
struct PartialResult
{
    ResultSet rows;
    std::unique_ptr<RowStream> rest; // null when `rows` is the whole result
};

// The one connection of the run. Statements are the system's texts with "?" where a value
// stands; the values are bound, never spliced into the text.
class Database
{
public:
    explicit Database(QString connectionName = QStringLiteral("Cnn1"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Status open(const ConnectionSettings &settings, int loginTimeoutSeconds);
    void close();
    bool isOpen() const;
    // How many times the connection has logged in: a link that drops during a statement is
    // logged in again at once (the statement's failure says when the server cannot be reached).
    int logins() const;

    Backend backend() const { return m_backend; }
    const SqlDialect &dialect() const;

    Result<ResultSet> query(const QString &sql, const QVariantList &values = {}) const;
    Result<ResultSet> query(const Statement &statement) const
    {
        return query(statement.sql, statement.values);
    }
    // A long result over a slow link: its first `firstRows` rows as soon as they arrive, the
    // others through the stream. Until the stream has all its rows, a statement run meanwhile
    // first reads them (the link carries one result at a time) and the stream hands them out
    // later. SQLite: the whole result at once.
    Result<PartialResult> queryInParts(const Statement &statement, qsizetype firstRows) const;
    // Runs a statement that returns no rows; gives the number of rows it affected.
    Result<qint64> execute(const QString &sql, const QVariantList &values = {}) const;
    Result<qint64> execute(const Statement &statement) const
    {
        return execute(statement.sql, statement.values);
    }

    // Runs one statement once per row of values, prepared once, inside one transaction.
    Status executeMany(const QString &sql, const QList<QVariantList> &rows) const;

    // Told of every statement before it runs (a trace for diagnosis and tests).
    using Observer = std::function<void(const QString &sql, const QVariantList &values)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    friend class RowStream;
    // Reads the rows of an open stream to their end, for the stream to hand out later, so that
    // another statement can have the link.
    void settlePending() const;
    // The stream is dropped before its end: its rows are cancelled.
    void abandon(const std::shared_ptr<PendingRows> &pending) const;
    Result<ResultSet> fetchPending(const std::shared_ptr<PendingRows> &pending, qsizetype maxRows,
                                   int sliceMs) const;

    QString m_connectionName;
    // The query whose rows are still arriving, if any.
    mutable std::shared_ptr<PendingRows> m_pending;
    // SQL Server: the ODBC connection, driven directly so that each statement is one request.
    std::unique_ptr<OdbcSession> m_odbc;
    Backend m_backend = Backend::SqlServer;
    SqlServerDialect m_sqlServer;
    SqliteDialect m_sqlite;
    Observer m_observer;
};
