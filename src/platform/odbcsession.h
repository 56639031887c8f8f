#pragma once

#include "failure.h"
#include "resultset.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

// One ODBC connection to SQL Server, driven through the ODBC API itself. Each statement is one
// request and one answer: a statement without values goes as a batch, one with values as a
// single parameterised request (sp_executesql), with no handle to prepare and unprepare. Nothing
// is sent at connect beyond the login: the ODBC drivers log in with QUOTED_IDENTIFIER and the
// other ANSI settings on.
class OdbcSession
{
public:
    ~OdbcSession();
    OdbcSession(const OdbcSession &) = delete;
    OdbcSession &operator=(const OdbcSession &) = delete;

    // Connects with a DSN-less connection string. A refused login says every diagnostic record
    // the driver gave, one per line.
    static Result<std::unique_ptr<OdbcSession>> connect(const QString &connectionString,
                                                        int loginTimeoutSeconds);

    Result<ResultSet> query(const QString &sql, const QVariantList &values);
    Result<qint64> execute(const QString &sql, const QVariantList &values);
    // One statement once per row of values, inside one transaction.
    Status executeMany(const QString &sql, const QList<QVariantList> &rows);

    // A query whose rows are read a part at a time: its first `firstRows` rows now, the rest by
    // fetchMore() while its cursor stays open. The link carries one result at a time: until the
    // cursor is read to its end or closed, no other statement may run.
    Result<ResultSet> queryFirst(const QString &sql, const QVariantList &values,
                                 qsizetype firstRows);
    bool hasOpenCursor() const { return m_cursor != nullptr; }
    // The open cursor's next rows: at most `maxRows` (all when negative), and no more than have
    // arrived by `until`, at least one. The cursor closes at its end and on a failure, which is
    // told in `failure`: the rows read before it are still given.
    ResultSet fetchMore(qsizetype maxRows, QDeadlineTimer until, std::optional<Failure> *failure);
    // Stops the open cursor's rows: the server is told to cancel, and what is still under way is
    // discarded.
    void closeCursor();

    // False once the link to the server has failed: the connection is of no further use, and the
    // next statement logs in again first.
    bool linkAlive() const { return m_linkAlive; }
    // Logs in again when the link has failed; a server that cannot be reached is told as such.
    Status restoreLink();
    // Logins so far: the first, and one for each link restored.
    int logins() const { return m_logins; }

private:
    OdbcSession() = default;
    class Statement;
    struct Cursor;

    Status login();
    // Each statement on its own handle, freed before a lost link is logged in again.
    Result<ResultSet> queryOnce(const QString &sql, const QVariantList &values);
    // Runs a query and describes its columns; no row read yet.
    Result<std::unique_ptr<Cursor>> openCursor(const QString &sql, const QVariantList &values);
    // Reads rows into `rows` as fetchMore() does, whole rows only; true at the cursor's end.
    Result<bool> readRows(Cursor &cursor, ResultSetBuilder &rows, qsizetype maxRows,
                          const QDeadlineTimer &until);
    Result<qint64> executeOnce(const QString &sql, const QVariantList &values);
    Status run(Statement &statement, const QString &sql, const QVariantList &values,
               bool *noData);
    // The failure as the clerk is told it: after a lost link, logged in again at once.
    Failure settled(const Failure &failure);
    // One statement on a link restored first where it was lost.
    template <typename T> Result<T> onLink(const std::function<Result<T>()> &once);
    void disconnect();
    Failure statementFailure(void *statement);

    QString m_connectionString;
    int m_loginTimeoutSeconds = 0;
    void *m_env = nullptr;
    void *m_dbc = nullptr;
    bool m_connected = false;
    std::unique_ptr<Cursor> m_cursor; // a query whose later rows are still on the link
    bool m_linkAlive = true;
    int m_logins = 0;
};
