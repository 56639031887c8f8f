#include "tdsstandin.h"
#include <QHostAddress>
#include <QTcpSocket>

#include "hostpath.h"
#include "standinstop.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace {

// Invalid and null values become JSON null. Date-times become the millisecond text that paramValue
// parses back, and byte arrays become hex (bytes 0x01 0xFF give "01ff"). Anything else goes
// through QJsonValue::fromVariant.
QJsonValue cellToJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return QJsonValue::fromVariant(value);
    }
}

// The reverse of cellToJson, chosen by the parameter's type text. A type not listed here keeps its
// JSON value as a variant.
QVariant paramValue(const QString &type, const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (type == u"int" || type == u"smallint" || type == u"tinyint")
        return value.toInt();
    if (type == u"bigint")
        return value.toInteger();
    if (type == u"bit")
        return value.toBool();
    if (type == u"float" || type == u"real")
        return value.toDouble();
    // A datetime2 value with six fractional digits is cut to 23 characters, the length of
    // "yyyy-MM-dd HH:mm:ss.zzz", so only three fractional digits remain.
    if (type == u"datetime" || type == u"smalldatetime" || type == u"datetime2") {
        // the stand-in writes "yyyy-MM-dd HH:mm:ss.zzz" (smalldatetime without .zzz)
        // datetime2 comes with microseconds: keep the milliseconds
        const QString text = value.toString().left(23);
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // A smalldatetime value has no fraction, so the millisecond format fails and the second
        // format without .zzz is tried.
        return dt.isValid() ? dt
                            : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (type == u"date")
        return QDate::fromString(value.toString(), Qt::ISODate);
    if (type == u"varbinary" || type == u"binary" || type == u"image")
        return QByteArray::fromHex(value.toString().toLatin1());
    // Decimal, numeric and money values arrive as JSON strings, so they stay QString and keep
    // their exact digits.
    return value.toVariant(); // text types, decimal/numeric/money as exact text
}

} // namespace

// Column names and types, and the rows of converted cells, are both nested under the reply's
// "rows" key.
TdsReply TdsReply::rows(const QList<TdsColumn> &columns, const QList<QVariantList> &rows)
{
    QJsonArray cols;
    for (const TdsColumn &c : columns)
        cols.append(
            QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.type}});
    QJsonArray data;
    for (const QVariantList &row : rows) {
        QJsonArray cells;
        for (const QVariant &v : row)
            cells.append(cellToJson(v));
        data.append(cells);
    }
    TdsReply r;
    r.m_json.insert(QStringLiteral("rows"),
                    QJsonObject{{QStringLiteral("columns"), cols}, {QStringLiteral("rows"), data}});
    return r;
}

TdsReply TdsReply::affected(qint64 count)
{
    TdsReply r;
    r.m_json.insert(QStringLiteral("affected"), count);
    return r;
}

TdsReply TdsReply::error(int number, const QString &message, int state, int severity)
{
    return errors({{number, message, state, severity}});
}

TdsReply TdsReply::errors(const QList<TdsError> &errors)
{
    QJsonArray list;
    for (const TdsError &e : errors)
        list.append(QJsonObject{{QStringLiteral("number"), e.number},
                                {QStringLiteral("state"), e.state},
                                {QStringLiteral("class"), e.severity},
                                {QStringLiteral("message"), e.message}});
    TdsReply r;
    r.m_json.insert(QStringLiteral("error"), list);
    return r;
}

TdsReply TdsReply::close()
{
    TdsReply r;
    r.m_json.insert(QStringLiteral("close"), true);
    return r;
}

// Works on a copy, so the same base reply can be reused and the decorations can be chained, for
// example rows(...).keyedBy("ID").cutAfter(100).
TdsReply TdsReply::keyedBy(const QString &column) const
{
    TdsReply r = *this;
    r.m_json.insert(QStringLiteral("keyed_by"), column);
    return r;
}

TdsReply TdsReply::closeAndExit()
{
    TdsReply r = close();
    r.m_json.insert(QStringLiteral("exit"), true);
    return r;
}

TdsReply TdsReply::cutAfter(int bytes) const
{
    TdsReply r = *this;
    r.m_json.insert(QStringLiteral("cut_after_bytes"), bytes);
    return r;
}

TdsStandIn::TdsStandIn() = default;

// stopStandIn returns at once when there is no process or it has already ended, so the destructor
// does nothing more after an explicit stop.
void TdsStandIn::stop()
{
    stopStandIn(m_process.get(), m_dir.filePath(QStringLiteral("stop")), m_port);
}

TdsStandIn::~TdsStandIn()
{
    stop();
}

void TdsStandIn::addRule(const char *key, const QString &text, const TdsReply &reply, int times)
{
    QJsonObject rule{{QString::fromLatin1(key), text}, {QStringLiteral("reply"), reply.toJson()}};
    // A times value of 0 or less writes no "times" key, which the header defines as unlimited.
    if (times > 0)
        rule.insert(QStringLiteral("times"), times);
    // Rules are appended, so they are tried in the order the test added them.
    m_rules.append(rule);
}

void TdsStandIn::reply(const QString &sql, const TdsReply &reply, int times)
{
    addRule("sql", sql, reply, times);
}

void TdsStandIn::replyMatching(const QString &regex, const TdsReply &reply, int times)
{
    addRule("regex", regex, reply, times);
}

// Replaces the whole login object, so refuseLogin and hangAtLogin override each other and the last
// call wins.
void TdsStandIn::refuseLogin(int number, const QString &message, int state, int severity)
{
    m_login =
        QJsonObject{{QStringLiteral("refuse"), QJsonObject{{QStringLiteral("number"), number},
                                                           {QStringLiteral("state"), state},
                                                           {QStringLiteral("class"), severity},
                                                           {QStringLiteral("message"), message}}}};
}

void TdsStandIn::hangAtLogin()
{
    m_login = QJsonObject{{QStringLiteral("hang"), true}};
}

bool TdsStandIn::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    const QString scriptPath = m_dir.filePath(QStringLiteral("script.json"));
    const QString portPath = m_dir.filePath(QStringLiteral("port"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly)) {
        m_error = script.errorString();
        return false;
    }
    script.write(QJsonDocument(QJsonObject{{QStringLiteral("login"), m_login},
                                           {QStringLiteral("rules"), m_rules}})
                     .toJson());
    script.close();

    // A stop file left from an earlier run would end the new server as soon as it checks for it.
    QFile::remove(m_dir.filePath(QStringLiteral("stop")));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels); // tracebacks reach the test log
    m_process->start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ARSIV_TEST_SUPPORT_DIR "/tds_standin.py"),
                      QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"),
                      hostPath(portPath), QStringLiteral("--log"),
                      hostPath(m_dir.filePath(QStringLiteral("log.jsonl"))),
                      QStringLiteral("--script"), hostPath(scriptPath),
                      QStringLiteral("--lifetime"), QString::number(m_lifetime),
                      QStringLiteral("--delay-ms"), QString::number(m_delayMs),
                      QStringLiteral("--bandwidth-kbit"), QString::number(m_kbitPerSecond),
                      QStringLiteral("--stop-file"),
                      hostPath(m_dir.filePath(QStringLiteral("stop")))});
    if (!m_process->waitForStarted(5000)) {
        m_error = m_process->errorString();
        return false;
    }
    // The loop polls every 20 ms for up to 10 s. A port file that is empty or only partly written
    // gives toInt() == 0, so polling goes on. A process that has already exited ends the wait with
    // its exit code.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(portPath);
        if (file.open(QIODevice::ReadOnly)) {
            m_port = file.readAll().trimmed().toInt();
            if (m_port > 0)
                return true;
        }
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("stand-in exited with code %1").arg(m_process->exitCode());
            return false;
        }
        QThread::msleep(20);
    }
    m_error = QStringLiteral("stand-in did not report its port within 10 s");
    return false;
}

QString TdsStandIn::server() const
{
    return QStringLiteral("127.0.0.1,%1").arg(m_port);
}

QString TdsStandIn::connectionString(const QString &pwdValue) const
{
    return QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=db;UID=user;PWD=%2;"
                          "TDS_Version=7.4;ClientCharset=UTF-8;")
        .arg(server(), pwdValue);
}

// Rereads the whole log on each call. Blank lines, such as the one after the final newline, parse
// to an empty object and are skipped. Lifecycle kinds are always dropped, and housekeeping events
// are dropped unless asked for.
QList<TdsEvent> TdsStandIn::received(bool withHousekeeping) const
{
    static const QStringList lifecycle{QStringLiteral("listening"), QStringLiteral("connect"),
                                       QStringLiteral("disconnect"), QStringLiteral("hang"),
                                       QStringLiteral("exit")};
    QList<TdsEvent> events;
    QFile log(m_dir.filePath(QStringLiteral("log.jsonl")));
    if (!log.open(QIODevice::ReadOnly))
        return events;
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue;
        TdsEvent e;
        e.raw = o;
        e.kind = o.value(u"kind").toString();
        e.housekeeping = o.value(u"housekeeping").toBool();
        if (lifecycle.contains(e.kind) || (e.housekeeping && !withHousekeeping))
            continue;
        e.sql = o.value(u"sql").toString();
        e.proc = o.value(u"proc").toString();
        e.connection = o.value(u"connection").toInt();
        e.host = o.value(u"host").toString();
        e.user = o.value(u"user").toString();
        e.password = o.value(u"password").toString();
        e.app = o.value(u"app").toString();
        e.server = o.value(u"server").toString();
        e.database = o.value(u"database").toString();
        e.message = o.value(u"message").toString();
        e.transaction = o.value(u"transaction").toString();
        const QJsonArray params = o.value(u"params").toArray();
        for (const QJsonValue &pv : params) {
            const QJsonObject p = pv.toObject();
            const QString type = p.value(u"type").toString();
            e.params.append({p.value(u"name").toString(), type, p.value(u"declaration").toString(),
                             paramValue(type, p.value(u"value"))});
        }
        events.append(e);
    }
    return events;
}

// Housekeeping events are included here. An unscripted RPC that carries no SQL text is reported by
// its procedure name.
QStringList TdsStandIn::unscripted() const
{
    QStringList texts;
    const QList<TdsEvent> events = received(true);
    for (const TdsEvent &e : events) {
        if (e.kind == u"unscripted")
            texts.append(e.sql.isEmpty() ? e.proc : e.sql);
    }
    return texts;
}

int TdsStandIn::roundTrips() const
{
    static const QStringList answered{QStringLiteral("prelogin"),    QStringLiteral("login"),
                                      QStringLiteral("batch"),       QStringLiteral("rpc"),
                                      QStringLiteral("transaction"), QStringLiteral("unscripted"),
                                      QStringLiteral("attention")};
    int count = 0;
    // Housekeeping events are counted too, so the driver's own requests add to the total.
    for (const TdsEvent &e : received(true)) {
        if (answered.contains(e.kind))
            ++count;
    }
    return count;
}

qint64 TdsStandIn::bytesSent() const
{
    qint64 bytes = 0;
    for (const TdsEvent &e : received(true)) {
        // Each "sent" event carries the byte count of one answer, and they are summed; the kind is
        // not in the lifecycle list, so received keeps these events.
        if (e.kind == u"sent")
            bytes += e.raw.value(u"bytes").toInteger();
    }
    return bytes;
}
