/*
 * Runs SQL for the program against one of two backends, picked from the server setting. SQLite is
 * opened through Qt's QSQLITE driver with the customs file attached as "dbo", and is queried
 * directly through its sqlite3 handle; SQL Server goes through an OdbcSession on a connection
 * string built from the chosen ODBC driver. On SQL Server a partial result may keep the link's
 * cursor open; at most one PendingRows (m_pending) owns it. Before any other statement runs,
 * settlePending reads its remaining rows into the stream's own buffer. Errors become Failure
 * values with a message and a number.
 */
#include "database.h"

#include "odbcsession.h"
#include "sqliteextensions.h"
#include "usersettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h> // before the ODBC headers, which build on its types
#endif
#include <sqlite3.h>

#include <sql.h>
#include <sqlext.h>

#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNotOpenNumber = 3704; // the number a closed connection has always reported

// A connection-string value holding ";" or beginning with "{" goes in braces, so that it stays
// one value and cannot add keys to the string. FreeTDS ends a braced value at the first "};"
// and un-doubles nothing, so such a value cannot be written at all (see odbcConnectionString);
// Microsoft's drivers read "}}" inside braces as one "}".
QString connectionValue(const QString &value, bool freeTds)
{
    // "abc" comes back as is and "a;b" becomes "{a;b}". For Microsoft's drivers "{x}y" becomes
    // "{{x}}y}"; FreeTDS only gets the braces.
    if (!value.contains(u';') && !value.startsWith(u'{'))
        return value;
    if (!freeTds)
        return u'{' + QString(value).replace(u"}"_s, u"}}"_s) + u'}';
    return u'{' + value + u'}';
}

int leadingNumber(const QString &code)
{
    // The leading, possibly negative integer: " 207 x" gives 207; a code such as "HY000" gives 0.
    static const QRegularExpression number(u"^\\s*(-?\\d+)"_s);
    const auto match = number.match(code);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

Failure failureFrom(const QSqlError &error, Backend backend)
{
    // The database's text is preferred; the driver's text is used when the database gave none.
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    // SQL Server driver text holds vendor tags and several records; serverMessage keeps the first,
    // untagged.
    const QString description = backend == Backend::SqlServer ? serverMessage(text) : text;
    int number = leadingNumber(error.nativeErrorCode());
    // Only an empty native code becomes DatabaseError; a non-numeric code keeps the 0 from
    // leadingNumber.
    if (number == 0 && error.nativeErrorCode().isEmpty())
        number = FailureCode::DatabaseError;
    // With no usable text, QSqlError::text() is the description.
    return {description.isEmpty() ? error.text() : description, number};
}

Failure notOpen()
{
    return {u"Veritabanı bağlantısı açık değil."_s, kNotOpenNumber};
}

// SQLite's own text names the URI, in English; the clerk is told what is wrong with which file.
Failure sqliteOpenFailure(int extendedNumber, const QString &path)
{
    // The primary code: the extended one differs between systems (a folder is CANTOPEN_ISDIR on
    // Windows, plain CANTOPEN elsewhere) for what the clerk sees as one failure.
    const int number = extendedNumber & 0xff;
    const QString file = QDir::toNativeSeparators(path);
    switch (number) {
    case SQLITE_NOTADB:
        return {u"Dosya bir veri tabanı değil: "_s + file, number};
    case SQLITE_CORRUPT:
        return {u"Veri tabanı dosyası bozuk: "_s + file, number};
    case SQLITE_CANTOPEN:
        // CANTOPEN on a missing path is "not found"; on an existing one it takes the general
        // message below.
        if (!QFileInfo::exists(path))
            return {u"Veri tabanı dosyası bulunamadı: "_s + file, number};
        break;
    default:
        break;
    }
    return {u"Veri tabanı dosyası açılamadı: "_s + file, number};
}

// SQLite keeps dates as text; the declared type of the result column tells which ones they are.
bool isDateDeclaration(const char *declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    // Matches by substring, case-insensitively: "datetime", "DATE" and "TIMESTAMP" all count.
    return type.contains("DATE") || type.contains("TIME");
}

sqlite3 *sqliteConnection(const QSqlDatabase &db)
{
    // QSQLITE hands its connection out as a QVariant holding a "sqlite3*"; the type name is
    // checked before the cast. No driver, or another driver, gives nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

Failure sqliteFailure(sqlite3 *connection)
{
    // The extended code, unlike sqliteOpenFailure, which keeps only its primary byte.
    return {QString::fromUtf8(sqlite3_errmsg(connection)), sqlite3_extended_errcode(connection)};
}

bool bindSqlite(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // SQLite numbers parameters from 1, hence i + 1 below.
        int done = SQLITE_OK;
        if (value.isNull()) {
            done = sqlite3_bind_null(statement, i + 1);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                // Bool goes in as 0 or 1, UInt widened to 64 bits.
                done = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                done = sqlite3_bind_double(statement, i + 1, value.toDouble());
                break;
            default: {
                const QString text = value.toString();
                // Length in bytes of the UTF-16 text; SQLITE_TRANSIENT makes SQLite copy it, since
                // `text` ends with this block.
                done = sqlite3_bind_text16(statement, i + 1, text.utf16(),
                                           int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        // The first value that cannot be bound ends the binding; the caller reads the reason from
        // the connection.
        if (done != SQLITE_OK)
            return false;
    }
    return true;
}

// The rows straight from SQLite's statement: one QVariant per cell, dates by declared type.
Result<ResultSet> querySqlite(sqlite3 *connection, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = nullptr;
    // Only the first statement in `sql` is compiled; any text after it is ignored.
    if (sqlite3_prepare16_v2(connection, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                             &statement, nullptr) != SQLITE_OK)
        return sqliteFailure(connection);
    // Finalizes the statement on every later return, failures included.
    const auto finish = qScopeGuard([statement] { sqlite3_finalize(statement); });
    if (!bindSqlite(statement, values))
        return sqliteFailure(connection);

    const int columnCount = sqlite3_column_count(statement);
    QStringList columns;
    // Worked out once per column. A computed column has no declared type, so its text is never
    // taken as a date.
    QList<bool> isDate(columnCount, false);
    for (int i = 0; i < columnCount; ++i) {
        columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
        isDate[i] = isDateDeclaration(sqlite3_column_decltype(statement, i));
    }
    ResultSetBuilder rows(std::move(columns));
    int stepped;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columnCount; ++i) {
            // The type is read per cell, since one SQLite column can hold integers in one row and
            // text in another.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                rows.addInteger(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                rows.addReal(sqlite3_column_double(statement, i));
                break;
            case SQLITE_TEXT:
                rows.addText(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                             sqlite3_column_bytes(statement, i), isDate[i]);
                break;
            case SQLITE_BLOB:
                rows.addVariant(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                               sqlite3_column_bytes(statement, i)));
                break;
            // SQLITE_NULL.
            default:
                rows.addNull();
                break;
            }
        }
    }
    // Any step result other than SQLITE_ROW ends the loop; only SQLITE_DONE counts as success, and
    // the rows read so far are dropped on error.
    if (stepped != SQLITE_DONE)
        return sqliteFailure(connection);
    return rows.take();
}

} // namespace

Backend backendFor(const QString &server)
{
    // "sqlite" in any case selects SQLite; anything else, an empty name included, means SQL
    // Server.
    return server.compare(u"SQLITE"_s, Qt::CaseInsensitive) == 0 ? Backend::Sqlite
                                                                 : Backend::SqlServer;
}

QList<InstalledOdbcDriver> installedOdbcDrivers()
{
    QList<InstalledOdbcDriver> drivers;
    SQLHENV env = SQL_NULL_HENV;
    // Without an ODBC environment the list is empty and chooseOdbcDriver falls back to a preferred
    // name.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return drivers;
    const auto freeEnv = qScopeGuard([env] { SQLFreeHandle(SQL_HANDLE_ENV, env); });
    // ODBC 3 behaviour is set before the environment is used.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR name[256];
    SQLWCHAR attributes[4096];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    // FETCH_FIRST once, then FETCH_NEXT; any non-success result, including the end of the list,
    // stops the loop.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        const SQLRETURN r = SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)),
                                        &nameLength, attributes,
                                        SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (!SQL_SUCCEEDED(r))
            break;
        static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
        InstalledOdbcDriver driver;
        driver.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name));
        // The attributes: "key=value" pairs, each ended by a NUL, the list by a second NUL.
        for (const SQLWCHAR *pair = attributes; *pair;) {
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(pair));
            if (text.startsWith(u"Driver="_s, Qt::CaseInsensitive))
                driver.file = text.mid(7);
            pair += text.size() + 1;
            // Stops at the buffer's end if the list was cut short and lacks its closing NUL.
            if (pair >= attributes + std::size(attributes))
                break;
        }
        drivers.append(driver);
    }
    return drivers;
}

OdbcDriver chooseOdbcDriver(const QList<InstalledOdbcDriver> &installed, const QString &named,
                            const QStringList &preferred)
{
    // FreeTDS when the name says so or when the installed library's file name contains "tdsodbc":
    // a driver named "TDS" registered with Driver=/usr/lib/libtdsodbc.so counts.
    const auto isFreeTds = [&](const QString &name) {
        if (name.contains(u"FreeTDS"_s, Qt::CaseInsensitive))
            return true;
        for (const InstalledOdbcDriver &driver : installed) {
            if (driver.name.compare(name, Qt::CaseInsensitive) == 0)
                return QFileInfo(driver.file).fileName().contains(u"tdsodbc"_s,
                                                                  Qt::CaseInsensitive);
        }
        return false;
    };
    const QString wanted = named.trimmed();
    // A driver named in the settings is used even when it is not installed.
    if (!wanted.isEmpty())
        return {wanted, isFreeTds(wanted)};
    // The order of `preferred` decides, not the install order, and the name is returned as
    // installed.
    for (const QString &name : preferred) {
        for (const InstalledOdbcDriver &driver : installed) {
            if (driver.name.compare(name, Qt::CaseInsensitive) == 0)
                return {driver.name, isFreeTds(driver.name)};
        }
    }
    // With none of them installed, the last preferred name is used: "SQL Server" on Windows,
    // "FreeTDS" elsewhere.
    const QString fallback = preferred.isEmpty() ? u"FreeTDS"_s : preferred.last();
    return {fallback, isFreeTds(fallback)};
}

QStringList preferredOdbcDrivers()
{
#ifdef Q_OS_WIN
    return {u"ODBC Driver 18 for SQL Server"_s, u"ODBC Driver 17 for SQL Server"_s,
            u"SQL Server"_s};
#else
    return {u"FreeTDS"_s};
#endif
}

OdbcDriver sqlServerDriver()
{
    // An empty or missing setting lets chooseOdbcDriver pick from the preferred list.
    const QString named = userSettings()->value(u"SqlServer/OdbcDriver"_s).toString();
    return chooseOdbcDriver(installedOdbcDrivers(), named, preferredOdbcDrivers());
}

Result<QString> odbcConnectionString(const ConnectionSettings &settings, const OdbcDriver &driver)
{
    for (const QString &value :
         {settings.server, settings.database, settings.login, settings.password}) {
        // Refused for every driver, since a FreeTDS braced value ends at "};".
        if (value.contains(u"};"_s))
            return Failure{u"Bağlantı ayarlarındaki bir değer \"};\" içeriyor; sürücüye "
                           u"aktarılamaz. Connectionpdf.fle dosyasını düzeltiniz."_s,
                           FailureCode::BadConnectionValue};
    }
    // SERVER takes host, host,port or host\instance as typed; no PORT key, which would override
    // it. The closing ";" keeps the NUL that Qt hands over out of the last value.
    const auto value = [&](const QString &v) { return connectionValue(v, driver.freeTds); };
    QString text = u"DRIVER={"_s + driver.name + u"};SERVER="_s + value(settings.server) +
                   u";DATABASE="_s + value(settings.database) + u";UID="_s +
                   value(settings.login) + u";PWD="_s + value(settings.password) + u';';
    // Protocol 7.4 and UTF-8 client text for FreeTDS only.
    if (driver.freeTds)
        text += u"TDS_Version=7.4;ClientCharset=UTF-8;"_s;
    return text;
}

QStringList driverRecords(const QString &driverText)
{
    static const QRegularExpression tag(u"^\\[[^\\]]*\\]"_s);
    static const QRegularExpression sqlState(u", [0-9A-Z]{5}(;|$)"_s);
    // The vendor tags that open a record: those of the first record, and the driver manager's.
    QStringList tags = {u"[unixODBC]"_s, u"[FreeTDS]"_s};
    // Collects the tags opening the first record: "[FreeTDS][SQL Server]Invalid column name 'X'."
    // adds "[SQL Server]" to the two seeded tags.
    for (qsizetype at = 0;;) {
        const auto match = tag.match(QStringView(driverText).mid(at));
        if (!match.hasMatch())
            break;
        if (!tags.contains(match.captured()))
            tags.append(match.captured());
        at += match.capturedLength();
    }

    QStringList records;
    qsizetype start = 0;
    // Each record runs up to the next space followed by a known tag; the search starts at start +
    // 1 so the record's own opening tag does not end it.
    while (start < driverText.size()) {
        qsizetype end = driverText.size();
        for (const QString &t : tags) {
            const qsizetype next = driverText.indexOf(u' ' + t, start + 1);
            if (next >= 0 && next < end)
                end = next;
        }
        QString record = driverText.mid(start, end - start);
        // Strips all leading tags, leaving "Invalid column name 'X'." in the example.
        while (true) {
            const auto prefix = tag.match(record);
            if (!prefix.hasMatch())
                break;
            record.remove(0, prefix.capturedLength());
        }
        // Later Qt versions append the record's SQL state: ", 42S22;".
        const auto state = sqlState.match(record);
        if (state.hasMatch())
            record.truncate(state.capturedStart());
        records.append(record);
        // Skips the space that separated the records.
        start = end + 1;
    }
    return records;
}

QString serverMessage(const QString &driverText)
{
    const QStringList records = driverRecords(driverText);
    // Empty text gives no records and so an empty message.
    return records.isEmpty() ? QString() : records.first();
}

// The rows of a query still arriving: those read ahead, and the failure that ended them.
struct PendingRows
{
    // Rows read in full when another statement had to take the link, handed out before any further
    // fetch.
    ResultSet readAhead;
    // Given out after the read-ahead rows, once.
    std::optional<Failure> failure;
    bool open = true; // the cursor on the link is still this query's
};

RowStream::~RowStream()
{
    // Releases the link's cursor only while this stream still holds it.
    if (m_pending->open)
        m_db.abandon(m_pending);
}

bool RowStream::atEnd() const
{
    // At its end only when closed, with no buffered rows and no failure left to report.
    return !m_pending->open && m_pending->readAhead.isEmpty() && !m_pending->failure;
}

Result<ResultSet> RowStream::next(qsizetype maxRows, int sliceMs)
{
    // Order of delivery: all buffered rows at once, then the stored failure, then an empty set
    // once closed, otherwise a fresh fetch.
    if (!m_pending->readAhead.isEmpty())
        return std::exchange(m_pending->readAhead, ResultSet());
    if (m_pending->failure)
        return *std::exchange(m_pending->failure, std::nullopt);
    if (!m_pending->open)
        return ResultSet();
    return m_db.fetchPending(m_pending, maxRows, sliceMs);
}

Database::Database(QString connectionName) : m_connectionName(std::move(connectionName)) {}

Database::~Database()
{
    // Closed first, so that a Qt connection is never removed while still open.
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

Status Database::open(const ConnectionSettings &settings, int loginTimeoutSeconds)
{
    // Reopening starts from nothing: any pending stream, ODBC session and Qt connection of this
    // name are dropped.
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    // The backend is set before anything can fail, so isOpen and dialect follow the new settings
    // even after a failed open.
    m_backend = backendFor(settings.server);

    if (m_backend == Backend::Sqlite) {
        // An empty path would become the bare URI "?mode=rw", a new file in the working folder.
        if (settings.database.isEmpty())
            return Failure{u"Veri tabanı dosyasının yolu boş."_s, FailureCode::BadConnectionValue};
        // The database path is checked before this line, because an empty one would give the bare
        // URI "?mode=rw", a new file in the working folder.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
        // The customs database is attached as "dbo", so that "dbo.DOSYALAR" resolves as on the
        // server; the main database stays in memory.
        db.setDatabaseName(u":memory:"_s);
        // URI opening lets the ATTACH below take a file: URI with its mode; the busy timeout waits
        // up to 5000 ms for a lock.
        db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open())
            return failureFrom(db.lastError(), m_backend);
        // mode=rw: a mistyped path must not quietly create an empty database.
        const QString uri =
            QUrl::fromLocalFile(settings.database).toString(QUrl::FullyEncoded) + u"?mode=rw"_s;
        // The URI is bound as a parameter rather than pasted into the SQL.
        QSqlQuery attach(db);
        if (!attach.prepare(u"ATTACH DATABASE ? AS dbo"_s)) {
            const Failure failure = failureFrom(attach.lastError(), m_backend);
            db.close();
            return failure;
        }
        attach.addBindValue(uri);
        if (!attach.exec()) {
            const Failure failure = failureFrom(attach.lastError(), m_backend);
            db.close();
            // The number from the native error code becomes a message naming the file.
            return sqliteOpenFailure(failure.number, settings.database);
        }
        // The clock's today and the Turkish collation that the SQLite dialect's pieces name.
        if (const Status added = addSqliteExtensions(sqliteConnection(db)); !added) {
            db.close();
            return added;
        }
        return {};
    }

    // The driver is chosen anew on each open, from the settings and the drivers installed now.
    const auto connectionString = odbcConnectionString(settings, sqlServerDriver());
    if (!connectionString)
        return connectionString.failure();
    auto session = OdbcSession::connect(*connectionString, loginTimeoutSeconds);
    if (!session)
        return session.failure();
    m_odbc = std::move(*session);
    return {};
}

void Database::close()
{
    // The stream keeps its shared PendingRows; marking it closed with a failure makes its holder's
    // next call report the closing rather than a silent end.
    if (m_pending) {
        m_pending->open = false;
        m_pending->failure =
            Failure{u"Veritabanı bağlantısı kapandı."_s, FailureCode::DatabaseError};
        m_pending.reset();
    }
    m_odbc.reset();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // false: look up the connection without opening it.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

bool Database::isOpen() const
{
    // On SQL Server a live session is what makes the link open.
    if (m_backend == Backend::SqlServer)
        return m_odbc != nullptr;
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

int Database::logins() const
{
    // The session counts its own logins; an open SQLite file counts as one.
    return m_odbc ? m_odbc->logins() : (isOpen() ? 1 : 0);
}

const SqlDialect &Database::dialect() const
{
    if (m_backend == Backend::Sqlite)
        return m_sqlite;
    return m_sqlServer;
}

namespace {

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.setForwardOnly(true);
    // Without values the SQL runs unprepared.
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

void Database::settlePending() const
{
    if (!m_pending)
        return;
    // m_pending is cleared before fetching, so the link is free for the caller's statement.
    const auto pending = std::exchange(m_pending, nullptr);
    pending->open = false;
    // A row limit of -1 and no deadline read every remaining row into memory, with any failure
    // stored for the stream.
    pending->readAhead.append(m_odbc->fetchMore(-1, QDeadlineTimer::Forever, &pending->failure));
}

void Database::abandon(const std::shared_ptr<PendingRows> &pending) const
{
    pending->open = false;
    // A stream that is no longer the current one has had its rows settled already; only the
    // current one closes the link's cursor.
    if (m_pending != pending)
        return;
    m_pending.reset();
    m_odbc->closeCursor();
}

Result<ResultSet> Database::fetchPending(const std::shared_ptr<PendingRows> &pending,
                                         qsizetype maxRows, int sliceMs) const
{
    // A stream replaced by another or left after close is marked ended and gets an empty set.
    if (m_pending != pending || !m_odbc) {
        pending->open = false;
        return ResultSet();
    }
    // Reads up to maxRows within sliceMs milliseconds; a failure is stored rather than returned
    // here.
    ResultSet rows = m_odbc->fetchMore(maxRows, QDeadlineTimer(sliceMs), &pending->failure);
    // When the cursor has run out the link is released and the stream closed.
    if (!m_odbc->hasOpenCursor()) {
        pending->open = false;
        m_pending.reset();
    }
    // The rows that came before a failure are given first; the failure with the next call.
    if (rows.isEmpty() && pending->failure)
        return *std::exchange(pending->failure, std::nullopt);
    return rows;
}

Result<PartialResult> Database::queryInParts(const Statement &statement, qsizetype firstRows) const
{
    // SQLite or a closed link: everything comes at once with no stream, and a closed link gives
    // the not-open failure through query.
    if (m_backend != Backend::SqlServer || !isOpen()) {
        auto rows = query(statement);
        if (!rows)
            return rows.failure();
        return PartialResult{std::move(rows).value(), nullptr};
    }
    if (m_observer)
        m_observer(statement.sql, statement.values);
    // An earlier partial result is read out first, since the new statement takes the same cursor.
    settlePending();
    auto rows = m_odbc->queryFirst(statement.sql, statement.values, firstRows);
    if (!rows)
        return rows.failure();
    PartialResult result{std::move(rows).value(), nullptr};
    // A stream is made only when rows remain after the first firstRows.
    if (m_odbc->hasOpenCursor()) {
        m_pending = std::make_shared<PendingRows>();
        result.rest.reset(new RowStream(*this, m_pending));
    }
    return result;
}

Result<ResultSet> Database::query(const QString &sql, const QVariantList &values) const
{
    // The observer sees every statement, including those refused below for a closed link.
    if (m_observer)
        m_observer(sql, values);
    if (!isOpen())
        return notOpen();
    settlePending();
    if (m_backend == Backend::SqlServer)
        return m_odbc->query(sql, values);
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The direct sqlite3 path is used when the handle is available; QSqlQuery is the fallback.
    if (sqlite3 *connection = sqliteConnection(db))
        return querySqlite(connection, sql, values);
    QSqlQuery query(db);
    if (!run(query, sql, values))
        return failureFrom(query.lastError(), m_backend);
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    ResultSetBuilder rows(std::move(columns));
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i)
            rows.addVariant(query.value(i));
    }
    // An error met while stepping through rows still fails the whole query.
    if (query.lastError().isValid())
        return failureFrom(query.lastError(), m_backend);
    return rows.take();
}

Result<qint64> Database::execute(const QString &sql, const QVariantList &values) const
{
    if (m_observer)
        m_observer(sql, values);
    if (!isOpen())
        return notOpen();
    settlePending();
    if (m_backend == Backend::SqlServer)
        return m_odbc->execute(sql, values);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!run(query, sql, values))
        return failureFrom(query.lastError(), m_backend);
    return qint64(query.numRowsAffected());
}

Status Database::executeMany(const QString &sql, const QList<QVariantList> &rows) const
{
    // The observer sees the SQL with only the first row's values, or none for an empty list.
    if (m_observer)
        m_observer(sql, rows.isEmpty() ? QVariantList() : rows.first());
    if (!isOpen())
        return notOpen();
    settlePending();
    if (m_backend == Backend::SqlServer)
        return m_odbc->executeMany(sql, rows);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // One transaction for all rows: any failing row rolls back every row before it.
    if (!db.transaction())
        return failureFrom(db.lastError(), m_backend);
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            const Failure failure = failureFrom(query.lastError(), m_backend);
            db.rollback();
            return failure;
        }
        for (const QVariantList &values : rows) {
            // Values are bound by position, in the order the row lists them.
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            if (!query.exec()) {
                const Failure failure = failureFrom(query.lastError(), m_backend);
                // The statement is reset before the rollback so that it is no longer active when
                // the transaction ends.
                query.finish();
                db.rollback();
                return failure;
            }
        }
    }
    if (!db.commit())
        return failureFrom(db.lastError(), m_backend);
    return {};
}
