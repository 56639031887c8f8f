/*
 * Runs SQL against a server through the ODBC driver manager and turns its rows into ResultSet
 * values. connect() makes the environment handle once, and login() makes a fresh connection handle
 * from the stored connection string; it serves both the first connection and each later one.
 * query(), execute() and queryFirst() go through onLink(), which closes any open cursor, logs in
 * again if a failure marked the link dead, runs the statement once, and passes a failure to
 * settled() so that a lost link is restored before the caller hears of it. Each statement owns its
 * handle and the values bound to it. Cells are converted by the column's SQL type, and a cursor
 * kept by queryFirst() is read further by fetchMore() until its rows run out.
 */
#include "odbcsession.h"

#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#ifdef Q_OS_WIN
#include <windows.h> // before the ODBC headers, which build on its types
#endif
#include <sql.h>
#include <sqlext.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

// wide() and fromWide() reuse QString's UTF-16 storage as SQLWCHAR without converting it, so the
// build stops wherever SQLWCHAR is not two bytes wide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

namespace {

// Points into the QString's own buffer: it is valid only while that string lives unchanged, and
// callers pass the length in UTF-16 units instead of relying on a terminating NUL.
const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

// Copies exactly `length` UTF-16 units, so any NULs or junk past them in the buffer are ignored.
QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

// One diagnostic record: `state` is the five-character SQLSTATE, and `native` is the driver's or
// server's own error number.
struct DiagRecord
{
    QString state;
    QString message;
    int native = 0;
};

// Record numbers start at 1, and the loop stops at the first call that does not succeed, which
// past the last record is SQL_NO_DATA.
QList<DiagRecord> diagRecords(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<DiagRecord> records;
    for (SQLSMALLINT i = 1;; ++i) {
        // One unit more than the SQLSTATE's five, for the NUL the driver writes after it.
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN done = SQLGetDiagRecW(type, handle, i, state, &native, text,
                                              SQLSMALLINT(std::size(text)), &length);
        if (!SQL_SUCCEEDED(done))
            break;
        // The reported length is the whole message even when it was cut to fit, so it is clamped
        // to the buffer minus its NUL: a 600-unit message read into 512 units yields 511.
        records.append({fromWide(state, SQL_SQLSTATE_SIZE),
                        fromWide(text, std::min<qsizetype>(length, std::size(text) - 1)),
                        int(native)});
    }
    return records;
}

// The states in which the connection itself is gone: the link failed or the server closed it.
bool isLinkFailure(const QString &state)
{
    // These are the standard SQLSTATEs for a communication link failure, a connection that is not
    // open, and a connection lost during a transaction.
    return state == u"08S01"_s || state == u"08003"_s || state == u"08007"_s;
}

// A long cell read in pieces of the buffer's size, each handed to `append` with its length in
// bytes. Text pieces end in a NUL of `unit` bytes, which a truncated piece leaves room for.
// False on a failure; `null` tells a NULL cell.
template <typename Append>
bool readPieces(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, char *buffer,
                qsizetype size, qsizetype unit, bool *null, Append append)
{
    *null = false;
    // Each SQLGetData call on the same column returns the next piece. SQL_SUCCESS_WITH_INFO means
    // the piece was truncated and more follows, and SQL_NO_DATA comes after the last piece.
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN done = SQLGetData(statement, column, cType, buffer, SQLLEN(size), &length);
        if (done == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(done))
            return false;
        if (length == SQL_NULL_DATA) {
            *null = true;
            return true;
        }
        // A truncated text piece carries the buffer less its NUL: with 4096 bytes and two-byte
        // units, that is 4094 bytes or 2047 characters. Binary pieces have `unit` 0 and use the
        // whole buffer.
        const qsizetype full = size - unit;
        const bool whole = done == SQL_SUCCESS;
        qsizetype bytes = full;
        // On the last piece `length` is the number of bytes still left. Where the driver gives no
        // length (SQL_NO_TOTAL), text is measured up to its NUL.
        if (whole && length >= 0)
            bytes = std::min<qsizetype>(length, full);
        else if (whole && unit == sizeof(char16_t)) // no length given: up to the NUL
            bytes = qsizetype(std::char_traits<char16_t>::length(
                        reinterpret_cast<const char16_t *>(buffer))) *
                    unit;
        // `append` runs once per piece, so a long cell arrives in several calls and is joined by
        // the caller.
        append(buffer, bytes);
        if (whole)
            return true;
    }
}

// One text cell of the current row as UTF-16, whole: a narrow read in pieces of the column's
// declared length would split a Turkish letter between two pieces.
std::optional<QVariant> wideText(SQLHSTMT statement, SQLUSMALLINT column)
{
    // Pieces are gathered as raw UTF-16 and converted once at the end.
    std::u16string text;
    // The alignment lets the byte buffer be read as char16_t, both in the NUL count in readPieces
    // and in the append below.
    alignas(char16_t) char buffer[4096];
    bool null = false;
    if (!readPieces(statement, column, SQL_C_WCHAR, buffer, sizeof(buffer), sizeof(SQLWCHAR),
                    &null, [&text](const char *piece, qsizetype bytes) {
                        text.append(reinterpret_cast<const char16_t *>(piece),
                                    size_t(bytes) / sizeof(char16_t));
                    }))
        return std::nullopt;
    // A NULL cell becomes a null QVariant that still has the QString type, so callers see a typed
    // NULL rather than an invalid value.
    if (null)
        return QVariant(QMetaType::fromType<QString>());
    return QString::fromStdU16String(text);
}

// Reads a binary cell in 8 KiB pieces, joined into one QByteArray. A NULL cell gives a null
// QVariant of the QByteArray type.
std::optional<QVariant> binaryValue(SQLHSTMT statement, SQLUSMALLINT column)
{
    QByteArray bytes;
    char buffer[8192];
    bool null = false;
    // A unit of 0 because binary data carries no terminating NUL, so each truncated piece fills
    // the whole buffer.
    if (!readPieces(statement, column, SQL_C_BINARY, buffer, sizeof(buffer), 0, &null,
                    [&bytes](const char *piece, qsizetype size) { bytes.append(piece, size); }))
        return std::nullopt;
    if (null)
        return QVariant(QMetaType::fromType<QByteArray>());
    return bytes;
}

// Reads a fixed-size value into *value. Three outcomes are possible: nullopt on a failure, a null
// QVariant of `type` for a NULL cell, and an invalid QVariant meaning that *value now holds the
// cell.
template <typename T>
std::optional<QVariant> fixedValue(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType,
                                   QMetaType type, T *value)
{
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, cType, value, sizeof(T), &length)))
        return std::nullopt;
    if (length == SQL_NULL_DATA)
        return QVariant(type);
    return QVariant();
}

// One cell as Qt's own ODBC driver gives it: whole numbers as int (qlonglong for BIGINT),
// decimals and floats as double, dates as QDate and QDateTime, text as QString.
std::optional<QVariant> cellValue(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT sqlType,
                                  bool isUnsigned)
{
    // All whole-number types are read into one 64-bit buffer and narrowed afterwards, so one read
    // serves every width.
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER: {
        SQLBIGINT value = 0;
        const QMetaType type = isUnsigned ? QMetaType::fromType<uint>() : QMetaType::fromType<int>();
        auto null = fixedValue(statement, column, SQL_C_SBIGINT, type, &value);
        // The pattern used in every case below: nullopt passes the failure up, a valid QVariant is
        // the typed NULL, and otherwise the buffer holds the value.
        if (!null || null->isValid())
            return null;
        return isUnsigned ? QVariant(uint(value)) : QVariant(int(value));
    }
    case SQL_BIGINT: {
        SQLBIGINT value = 0;
        auto null =
            fixedValue(statement, column, SQL_C_SBIGINT, QMetaType::fromType<qlonglong>(), &value);
        if (!null || null->isValid())
            return null;
        return QVariant(qlonglong(value));
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double value = 0;
        auto null = fixedValue(statement, column, SQL_C_DOUBLE, QMetaType::fromType<double>(), &value);
        if (!null || null->isValid())
            return null;
        return QVariant(value);
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        // Read as the server's digits, then as a double, exactly as text would convert.
        const auto text = wideText(statement, column);
        if (!text)
            return std::nullopt;
        if (text->isNull())
            return QVariant(QMetaType::fromType<double>());
        return QVariant(text->toString().toDouble());
    }
    case SQL_TYPE_DATE: {
        SQL_DATE_STRUCT value{};
        auto null = fixedValue(statement, column, SQL_C_TYPE_DATE, QMetaType::fromType<QDate>(),
                               &value);
        if (!null || null->isValid())
            return null;
        return QVariant(QDate(value.year, value.month, value.day));
    }
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT value{};
        auto null = fixedValue(statement, column, SQL_C_TYPE_TIMESTAMP,
                               QMetaType::fromType<QDateTime>(), &value);
        if (!null || null->isValid())
            return null;
        // The timestamp's fraction is in nanoseconds, and dividing by 1,000,000 gives
        // milliseconds: 123456789 becomes 123 ms. Any finer part is dropped.
        return QVariant(QDateTime(QDate(value.year, value.month, value.day),
                                  QTime(value.hour, value.minute, value.second,
                                        int(value.fraction / 1000000))));
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return binaryValue(statement, column);
    default:
        // Any type not listed above, character types among them, is read as UTF-16 text.
        return wideText(statement, column);
    }
}

// A value bound to a parameter marker, kept alive until the statement has run. Bound as Qt's
// ODBC driver binds them over FreeTDS, so that the server receives the same types: text as
// VARCHAR in UTF-8, converted by the driver to the server's code page.
struct BoundValue
{
    // The driver keeps pointers to `data` and `indicator` until the statement runs, so a
    // BoundValue must neither move nor change between binding and execution.
    QByteArray data;
    SQLLEN indicator = 0;
};

// `indicator` is SQL_NULL_DATA for a null value. Otherwise it stays 0 for fixed-size types, or
// becomes the byte length for text and binary.
SQLRETURN bindValue(SQLHSTMT statement, SQLUSMALLINT position, const QVariant &value,
                    BoundValue &bound)
{
    const bool null = value.isNull();
    bound.indicator = null ? SQL_NULL_DATA : 0;
    // Copies the number's bytes into `data`. For a value that is not null, the indicator pointer
    // passed is null, which ODBC takes for a fixed-size value that is present.
    const auto fixed = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, auto number) {
        bound.data = QByteArray(reinterpret_cast<const char *>(&number), sizeof(number));
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, cType, sqlType, size, 0,
                                bound.data.data(), 0, null ? &bound.indicator : nullptr);
    };
    switch (value.typeId()) {
    case QMetaType::Int:
        return fixed(SQL_C_SLONG, SQL_INTEGER, 0, SQLINTEGER(value.toInt()));
    case QMetaType::UInt:
        // An unsigned int goes as NUMERIC with 15 digits, because its largest value (4294967295)
        // is beyond what INTEGER can hold.
        return fixed(SQL_C_ULONG, SQL_NUMERIC, 15, SQLUINTEGER(value.toUInt()));
    case QMetaType::LongLong:
        return fixed(SQL_C_SBIGINT, SQL_BIGINT, 0, SQLBIGINT(value.toLongLong()));
    case QMetaType::ULongLong:
        return fixed(SQL_C_UBIGINT, SQL_BIGINT, 0, SQLUBIGINT(value.toULongLong()));
    case QMetaType::Double:
        return fixed(SQL_C_DOUBLE, SQL_DOUBLE, 0, value.toDouble());
    case QMetaType::Bool:
        return fixed(SQL_C_BIT, SQL_BIT, 0, SQLCHAR(value.toBool() ? 1 : 0));
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return fixed(SQL_C_DATE, SQL_DATE, 0,
                     SQL_DATE_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()),
                                     SQLUSMALLINT(date.day())});
    }
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        const QDate date = at.date();
        const QTime time = at.time();
        // Milliseconds become the structure's nanoseconds: 250 ms is stored as 250000000.
        SQL_TIMESTAMP_STRUCT stamp{SQLSMALLINT(date.year()),  SQLUSMALLINT(date.month()),
                                   SQLUSMALLINT(date.day()),  SQLUSMALLINT(time.hour()),
                                   SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second()),
                                   SQLUINTEGER(time.msec()) * 1000000};
        bound.data = QByteArray(reinterpret_cast<const char *>(&stamp), sizeof(stamp));
        // Column size 23 with 3 decimal digits describes "yyyy-mm-dd hh:mm:ss.fff", so precision
        // to the millisecond reaches the server.
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_TIMESTAMP,
                                SQL_TIMESTAMP, 23, 3, bound.data.data(), 0,
                                null ? &bound.indicator : nullptr);
    }
    case QMetaType::QByteArray:
        bound.data = value.toByteArray();
        if (!null)
            bound.indicator = bound.data.size();
        // The SQL type follows the byte count: up to 8000 bytes are sent as BINARY, anything
        // longer as LONGVARBINARY.
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_BINARY,
                                bound.data.size() > 8000 ? SQL_LONGVARBINARY : SQL_BINARY,
                                SQLULEN(bound.data.size()), 0, bound.data.data(),
                                bound.data.size(), &bound.indicator);
    default: {
        // The limit counts UTF-8 bytes, not characters: 200 Turkish letters of two bytes each make
        // 400 bytes, which are bound as LONGVARCHAR.
        bound.data = value.toString().toUtf8();
        if (!null)
            bound.indicator = bound.data.size();
        const qsizetype size = bound.data.size();
        return SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR,
                                size > 254 ? SQL_LONGVARCHAR : SQL_VARCHAR, SQLULEN(size), 0,
                                bound.data.data(), size, &bound.indicator);
    }
    }
}

} // namespace

// A statement handle of the connection, freed on every way out.
class OdbcSession::Statement
{
public:
    // When allocation fails the handle stays SQL_NULL_HSTMT, and OdbcSession::run() reports that
    // as failure 3704 before anything is bound.
    explicit Statement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_handle)))
            m_handle = SQL_NULL_HSTMT;
    }
    ~Statement()
    {
        if (m_handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return m_handle; }
    // Binds each value to its parameter marker, counted from 1. It stops at the first one the
    // driver refuses and returns false, leaving the details in the statement's diagnostic records.
    bool bind(const QVariantList &values)
    {
        // The vector is sized once, before any binding, so it never grows afterwards and every
        // address passed to the driver stays valid.
        m_bound.assign(size_t(values.size()), {});
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!SQL_SUCCEEDED(bindValue(m_handle, SQLUSMALLINT(i + 1), values.at(i),
                                         m_bound[size_t(i)])))
                return false;
        }
        return true;
    }
    // Runs the text at once; the values bound travel with it in the same request.
    SQLRETURN run(const QString &sql)
    {
        // The length is given in UTF-16 units, so the text needs no terminating NUL.
        return SQLExecDirectW(m_handle, const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size()));
    }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    std::vector<BoundValue> m_bound;
};

// The connection is freed before the environment it was allocated from.
OdbcSession::~OdbcSession()
{
    disconnect();
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// The cursor's statement handle is freed before the connection it belongs to. The method can be
// called again safely, since each handle is checked and cleared.
void OdbcSession::disconnect()
{
    m_cursor.reset();
    if (m_connected)
        SQLDisconnect(m_dbc);
    m_connected = false;
    if (m_dbc)
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
}

// The connection string and timeout are kept, so that login() can connect again after the link is
// lost.
Result<std::unique_ptr<OdbcSession>> OdbcSession::connect(const QString &connectionString,
                                                          int loginTimeoutSeconds)
{
    std::unique_ptr<OdbcSession> session(new OdbcSession);
    session->m_connectionString = connectionString;
    session->m_loginTimeoutSeconds = loginTimeoutSeconds;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &session->m_env)))
        return Failure{u"ODBC sürücü yöneticisi kullanılamıyor."_s, FailureCode::DatabaseError};
    // The ODBC 3 version is set on the environment before any connection handle is allocated from
    // it.
    SQLSetEnvAttr(session->m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);
    if (Status in = session->login(); !in)
        return in.failure();
    return session;
}

// Any earlier connection is dropped first, so each call starts from a new connection handle.
Status OdbcSession::login()
{
    disconnect();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        m_dbc = nullptr;
        return Failure{u"ODBC sürücü yöneticisi kullanılamıyor."_s, FailureCode::DatabaseError};
    }
    SQLSetConnectAttrW(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(m_loginTimeoutSeconds)), 0);
    // The driver is told the text's length: no terminating NUL reaches the last value.
    const SQLRETURN done = SQLDriverConnectW(
        m_dbc, nullptr, const_cast<SQLWCHAR *>(wide(m_connectionString)),
        SQLSMALLINT(m_connectionString.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(done)) {
        // A refused or failed login says why in a later record ("Login failed for user 'sa'.",
        // "Adaptive Server is unavailable..."); show them all, one per line.
        const QList<DiagRecord> records = diagRecords(SQL_HANDLE_DBC, m_dbc);
        QStringList texts;
        int number = 0;
        // Repeated messages are shown once each, and the failure's number is the first nonzero
        // native number among the records.
        for (const DiagRecord &record : records) {
            const QString text = serverMessage(record.message);
            if (!texts.contains(text))
                texts.append(text);
            if (number == 0)
                number = record.native;
        }
        if (texts.isEmpty())
            return Failure{u"Veritabanına bağlanılamadı."_s, FailureCode::DatabaseError};
        // The number falls back to 3146 when no record carried one of its own.
        return Failure{texts.join(u"\r\n"_s), number == 0 ? FailureCode::DatabaseError : number};
    }
    m_connected = true;
    m_linkAlive = true;
    // m_logins grows by one on each successful login, the first connection and every later one
    // alike.
    ++m_logins;
    return {};
}

// Does nothing while the link is believed alive. After a lost link it logs in again; if that
// fails, the login's own reason is kept under a fixed first line, with number 3709.
Status OdbcSession::restoreLink()
{
    if (m_linkAlive)
        return {};
    if (Status in = login(); !in)
        return Failure{u"Sunucu ile bağlantı koptu ve yeniden kurulamadı; sunucuya "
                       u"ulaşılamıyor.\r\n"_s +
                           in.failure().description,
                       FailureCode::ServerUnreachable};
    return {};
}

// Besides building the failure, this marks the link dead when any record's state is one of the
// link-failure states, or when the driver says the connection is dead.
Failure OdbcSession::statementFailure(void *statement)
{
    const QList<DiagRecord> records = diagRecords(SQL_HANDLE_STMT, statement);
    for (const DiagRecord &record : records) {
        if (isLinkFailure(record.state))
            m_linkAlive = false;
    }
    // The first failure on a dropped link may say only what the driver met ("Unexpected EOF
    // from the server"); the driver knows the connection is dead.
    SQLUINTEGER dead = SQL_CD_FALSE;
    // The driver is asked only when no record has already shown the link lost.
    if (m_linkAlive &&
        SQL_SUCCEEDED(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
        dead == SQL_CD_TRUE)
        m_linkAlive = false;
    // The first record is the server's own: a later one is the driver's summary ("Statement(s)
    // could not be prepared.", 8180, after the real error 207).
    if (records.isEmpty())
        return {u"Veritabanı işlemi başarısız oldu."_s, FailureCode::DatabaseError};
    return {serverMessage(records.first().message), records.first().native};
}

// With the link alive, the failure is returned unchanged. With the link dead, a new login is
// tried: if it succeeds the statement's failure is still returned, and if it fails the
// server-unreachable failure takes its place.
Failure OdbcSession::settled(const Failure &failure)
{
    // A lost link is logged in again at once, so that the clerk's next action finds the
    // connection ready; a server that is gone is told in this same failure.
    if (Status back = restoreLink(); !back)
        return back.failure();
    return failure;
}

// `noData` must point somewhere. SQL_NO_DATA, an update or delete that touched no row, counts as
// success.
Status OdbcSession::run(Statement &statement, const QString &sql, const QVariantList &values,
                        bool *noData)
{
    if (statement.handle() == SQL_NULL_HSTMT)
        return Failure{u"Veritabanı bağlantısı açık değil."_s, 3704};
    if (!statement.bind(values))
        return statementFailure(statement.handle());
    const SQLRETURN ran = statement.run(sql);
    // An update or delete that touched no row.
    *noData = ran == SQL_NO_DATA;
    if (!SQL_SUCCEEDED(ran) && !*noData)
        return statementFailure(statement.handle());
    return {};
}

// The order is fixed: close the cursor, restore the link, run once, then settle. A statement that
// fails on a lost link is not run again; its failure is returned after the re-login, and the
// caller's next call uses the new connection.
template <typename T> Result<T> OdbcSession::onLink(const std::function<Result<T>()> &once)
{
    // A cursor left open is not read further: its statement's rows are not wanted.
    closeCursor();
    if (Status link = restoreLink(); !link)
        return link.failure();
    Result<T> done = once();
    if (!done)
        return settled(done.failure());
    return done;
}

Result<ResultSet> OdbcSession::query(const QString &sql, const QVariantList &values)
{
    return onLink<ResultSet>([&] { return queryOnce(sql, values); });
}

Result<qint64> OdbcSession::execute(const QString &sql, const QVariantList &values)
{
    return onLink<qint64>([&] { return executeOnce(sql, values); });
}

// A query's statement handle with its columns described, while its rows are read.
struct OdbcSession::Cursor
{
    // The statement is allocated from the connection handle in place when the cursor is made.
    explicit Cursor(SQLHDBC dbc) : statement(dbc) {}
    Statement statement;
    QStringList columns;
    std::vector<SQLSMALLINT> types;
    std::vector<bool> unsignedColumn;
};

// Runs the statement and describes its columns: name, SQL type and signedness. A statement that
// returns no rows gets a cursor with no columns.
Result<std::unique_ptr<OdbcSession::Cursor>> OdbcSession::openCursor(const QString &sql,
                                                                     const QVariantList &values)
{
    auto cursor = std::make_unique<Cursor>(m_dbc);
    SQLHSTMT handle = cursor->statement.handle();
    bool noData = false;
    if (Status ran = run(cursor->statement, sql, values, &noData); !ran)
        return ran.failure();

    SQLSMALLINT columnCount = 0;
    SQLNumResultCols(handle, &columnCount);
    // A negative count from the driver is treated as zero columns.
    cursor->types.resize(size_t(std::max<SQLSMALLINT>(columnCount, 0)));
    cursor->unsignedColumn.resize(cursor->types.size());
    for (SQLUSMALLINT i = 1; i <= columnCount; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(handle, i, name, SQLSMALLINT(std::size(name)),
                                           &nameLength, &type, &size, &digits, &nullable)))
            return statementFailure(handle);
        cursor->columns.append(
            fromWide(name, std::min<qsizetype>(nameLength, std::size(name) - 1)));
        cursor->types[i - 1] = type;
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttributeW(handle, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        // A BIT column is never treated as unsigned, so it always reads as int even when the
        // driver reports it as unsigned.
        cursor->unsignedColumn[i - 1] = isUnsigned == SQL_TRUE && type != SQL_BIT;
    }
    return cursor;
}

// Gives true when every row has been read, false when `maxRows` or the deadline stopped it first,
// and a failure otherwise. A maxRows of -1 means no limit.
Result<bool> OdbcSession::readRows(Cursor &cursor, ResultSetBuilder &rows, qsizetype maxRows,
                                   const QDeadlineTimer &until)
{
    SQLHSTMT handle = cursor.statement.handle();
    const auto columnCount = SQLUSMALLINT(cursor.types.size());
    if (columnCount == 0)
        return true;
    QVariantList row;
    row.reserve(columnCount);
    for (qsizetype read = 0; maxRows < 0 || read < maxRows; ++read) {
        // Rows that have arrived are taken; once the time is up, none is waited for.
        if (read > 0 && until.hasExpired())
            return false;
        const SQLRETURN fetched = SQLFetch(handle);
        if (fetched == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(fetched))
            return statementFailure(handle);
        // A row is added whole: a link lost within it leaves the rows before it usable.
        row.clear();
        for (SQLUSMALLINT i = 1; i <= columnCount; ++i) {
            const auto value = cellValue(handle, i, cursor.types[i - 1],
                                         cursor.unsignedColumn[i - 1]);
            if (!value)
                return statementFailure(handle);
            row.append(*value);
        }
        // Cells reach the builder only after the whole row has been read, so a failure never
        // leaves part of a row in it.
        for (const QVariant &value : std::as_const(row))
            rows.addVariant(value);
    }
    // Reaching maxRows gives false even if no rows are left: with exactly 100 rows and a maxRows
    // of 100, the next fetchMore() meets SQL_NO_DATA and returns an empty set.
    return false;
}

// Reads every row. The cursor is local, so its statement is freed when this returns.
Result<ResultSet> OdbcSession::queryOnce(const QString &sql, const QVariantList &values)
{
    auto cursor = openCursor(sql, values);
    if (!cursor)
        return cursor.failure();
    ResultSetBuilder rows((*cursor)->columns);
    if (const auto read = readRows(**cursor, rows, -1, QDeadlineTimer::Forever); !read)
        return read.failure();
    return rows.take();
}

// Reads up to `firstRows` rows. When more remain, the cursor is kept in m_cursor for fetchMore();
// any cursor still open from before was already closed by onLink().
Result<ResultSet> OdbcSession::queryFirst(const QString &sql, const QVariantList &values,
                                          qsizetype firstRows)
{
    return onLink<ResultSet>([&]() -> Result<ResultSet> {
        auto cursor = openCursor(sql, values);
        if (!cursor)
            return cursor.failure();
        ResultSetBuilder rows((*cursor)->columns);
        const auto atEnd = readRows(**cursor, rows, firstRows, QDeadlineTimer::Forever);
        if (!atEnd)
            return atEnd.failure();
        if (!*atEnd)
            m_cursor = std::move(*cursor);
        return rows.take();
    });
}

// With no cursor it returns an empty set. *failure is written only when a read fails, and the rows
// read before the failure are still returned.
ResultSet OdbcSession::fetchMore(qsizetype maxRows, QDeadlineTimer until,
                                std::optional<Failure> *failure)
{
    if (!m_cursor)
        return ResultSet();
    ResultSetBuilder rows(m_cursor->columns);
    const auto atEnd = readRows(*m_cursor, rows, maxRows, until);
    if (!atEnd || *atEnd)
        m_cursor.reset(); // freed before a lost link is logged in again
    if (!atEnd)
        *failure = settled(atEnd.failure());
    return rows.take();
}

// Any running fetch is cancelled and the cursor is closed. A failure here is examined only so that
// a lost link gets marked dead.
void OdbcSession::closeCursor()
{
    if (!m_cursor)
        return;
    SQLHSTMT handle = m_cursor->statement.handle();
    if (!SQL_SUCCEEDED(SQLCancel(handle)) || !SQL_SUCCEEDED(SQLFreeStmt(handle, SQL_CLOSE)))
        statementFailure(handle); // a link lost meanwhile is logged in again by the next statement
    m_cursor.reset();
}

// An update or delete that matched no row gives 0 without asking the driver for a row count.
Result<qint64> OdbcSession::executeOnce(const QString &sql, const QVariantList &values)
{
    Statement statement(m_dbc);
    bool noData = false;
    if (Status ran = run(statement, sql, values, &noData); !ran)
        return ran.failure();
    if (noData)
        return qint64(0);
    SQLLEN affected = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(statement.handle(), &affected)))
        return statementFailure(statement.handle());
    return qint64(affected);
}

// Runs the same statement once for each row of values, all in one transaction. It does not go
// through onLink(), so it closes the cursor and restores the link itself.
Status OdbcSession::executeMany(const QString &sql, const QList<QVariantList> &rows)
{
    closeCursor();
    if (Status link = restoreLink(); !link)
        return link;
    const auto autocommit = [this](SQLULEN on) {
        return SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0);
    };
    const auto connectionFailure = [this] {
        const QList<DiagRecord> records = diagRecords(SQL_HANDLE_DBC, m_dbc);
        if (records.isEmpty())
            return Failure{u"Veritabanı işlemi başarısız oldu."_s, FailureCode::DatabaseError};
        return Failure{serverMessage(records.first().message), records.first().native};
    };
    if (!SQL_SUCCEEDED(autocommit(SQL_AUTOCOMMIT_OFF)))
        return connectionFailure();
    Status outcome;
    for (const QVariantList &values : rows) {
        if (const auto done = executeOnce(sql, values); !done) {
            // The first failing row rolls back every row before it, and the remaining rows are not
            // run.
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
            outcome = done.failure();
            break;
        }
    }
    if (outcome && !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
        outcome = connectionFailure();
    // Autocommit is turned back on whether the transaction was committed or rolled back, so later
    // statements commit one by one again.
    autocommit(SQL_AUTOCOMMIT_ON);
    if (!outcome)
        return settled(outcome.failure());
    return {};
}
