/*
 * Keeps query results compactly. Cells sit in one flat vector, row after row, each a tag plus a
 * union. Text cells point by offset and size into one shared UTF-8 buffer, and other values into a
 * QVariant list. ResultSetBuilder appends cells in row order and hands the result over once,
 * value() turns a cell into a QVariant only when it is read, and rows() and append() copy or merge
 * cells, moving their offsets and indexes. cellText() formats a value for display, and
 * dateFromText() turns ISO date text into QDate or QDateTime.
 */
#include "resultset.h"

#include <QDateTime>

// Null QVariants become Null cells through the builder. The assignment then replaces the whole
// object, columns included, with the built result. The number of cells should be a whole multiple
// of the column count.
ResultSet::ResultSet(QStringList columns, const QList<QVariant> &cells)
    : m_columns(std::move(columns))
{
    ResultSetBuilder builder(m_columns);
    for (const QVariant &cell : cells)
        builder.addVariant(cell);
    *this = builder.take();
}

qsizetype ResultSet::rowCount() const
{
    // Integer division, and zero rows when there are no columns: 7 cells over 3 columns give 2
    // rows.
    return m_columns.isEmpty() ? 0 : qsizetype(m_cells.size()) / m_columns.size();
}

QVariant ResultSet::value(qsizetype row, qsizetype column) const
{
    // std::vector::at throws std::out_of_range for an index past the end.
    const Cell &cell = m_cells.at(size_t(row * m_columns.size() + column));
    switch (cell.kind) {
    case ResultSet::Kind::Null:
        return {};
    case ResultSet::Kind::Integer:
        return QVariant(qlonglong(cell.integer));
    case ResultSet::Kind::Real:
        return QVariant(cell.real);
    case ResultSet::Kind::Text:
        return QString::fromUtf8(m_text.constData() + cell.text.offset, cell.text.size);
    case ResultSet::Kind::DateText:
        // Parsed on each read; text that is not a valid date comes back as a plain string.
        return dateFromText(
            QString::fromUtf8(m_text.constData() + cell.text.offset, cell.text.size));
    case ResultSet::Kind::Variant:
        return m_variants.at(cell.variant);
    }
    return {};
}

QVariant ResultSet::value(qsizetype row, QStringView column) const
{
    const qsizetype index = columnIndex(column);
    return index < 0 ? QVariant() : value(row, index);
}

qsizetype ResultSet::columnIndex(QStringView column) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // Duplicate names resolve to the first matching column.
        if (column.compare(m_columns.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Text is copied into a new buffer of the part's own, so the part does not depend on this result;
// a row listed twice is copied twice.
ResultSet ResultSet::rows(const std::vector<qsizetype> &rows) const
{
    ResultSet part;
    part.m_columns = m_columns;
    const size_t width = size_t(m_columns.size());
    part.m_cells.reserve(rows.size() * width);
    for (const qsizetype row : rows) {
        for (size_t column = 0; column < width; ++column) {
            Cell cell = m_cells.at(size_t(row) * width + column);
            if (cell.kind == Kind::Text || cell.kind == Kind::DateText) {
                const quint32 offset = quint32(part.m_text.size());
                part.m_text.append(m_text.constData() + cell.text.offset, cell.text.size);
                cell.text.offset = offset;
            } else if (cell.kind == Kind::Variant) {
                part.m_variants.append(m_variants.at(cell.variant));
                cell.variant = part.m_variants.size() - 1;
            }
            part.m_cells.push_back(cell);
        }
    }
    return part;
}

void ResultSet::append(ResultSet &&more)
{
    // An empty result takes everything from `more`, columns included.
    if (m_cells.empty()) {
        *this = std::move(more);
        return;
    }
    // The sizes before merging become offsets for the cells of `more`: with 40 text bytes and 3
    // variants here, a text cell at offset 5 moves to 45 and variant 1 moves to 4.
    const auto textBase = quint32(m_text.size());
    const qsizetype variantBase = m_variants.size();
    m_cells.reserve(m_cells.size() + more.m_cells.size());
    for (Cell cell : more.m_cells) {
        if (cell.kind == Kind::Text || cell.kind == Kind::DateText)
            cell.text.offset += textBase;
        else if (cell.kind == Kind::Variant)
            cell.variant += variantBase;
        m_cells.push_back(cell);
    }
    m_text.append(more.m_text);
    m_variants.append(std::move(more.m_variants));
    // Leaves `more` as an empty result that can still be used.
    more = ResultSet();
}

ResultSetBuilder::ResultSetBuilder(QStringList columns)
{
    m_result.m_columns = std::move(columns);
}

void ResultSetBuilder::addNull()
{
    ResultSet::Cell cell;
    cell.kind = ResultSet::Kind::Null;
    // Zeroes the union, so a Null cell holds no leftover bytes.
    cell.integer = 0;
    m_result.m_cells.push_back(cell);
}

void ResultSetBuilder::addInteger(qint64 value)
{
    ResultSet::Cell cell;
    cell.kind = ResultSet::Kind::Integer;
    cell.integer = value;
    m_result.m_cells.push_back(cell);
}

void ResultSetBuilder::addReal(double value)
{
    ResultSet::Cell cell;
    cell.kind = ResultSet::Kind::Real;
    cell.real = value;
    m_result.m_cells.push_back(cell);
}

void ResultSetBuilder::addText(const char *utf8, qsizetype size, bool isDate)
{
    ResultSet::Cell cell;
    cell.kind = isDate ? ResultSet::Kind::DateText : ResultSet::Kind::Text;
    cell.text.offset = quint32(m_result.m_text.size());
    cell.text.size = quint32(size);
    m_result.m_text.append(utf8, size);
    m_result.m_cells.push_back(cell);
}

void ResultSetBuilder::addVariant(const QVariant &value)
{
    // A null QVariant becomes a Null cell and takes no slot in the variant list.
    if (value.isNull()) {
        addNull();
        return;
    }
    ResultSet::Cell cell;
    cell.kind = ResultSet::Kind::Variant;
    cell.variant = m_result.m_variants.size();
    m_result.m_variants.append(value);
    m_result.m_cells.push_back(cell);
}

ResultSet ResultSetBuilder::take()
{
    // Moves the result out, so take() is meant to be called once.
    return std::move(m_result);
}

QString cellText(const QVariant &value, const QLocale &locale)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    // Dates as every workstation of the office writes them, day and month in two digits.
    case QMetaType::QDateTime:
        // Shows only the date part; the time of day is left out.
        return value.toDateTime().date().toString(u"dd.MM.yyyy");
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy");
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Shortest digits that read back as the same double, never in exponent form, and without
        // group separators: 1250.5 becomes "1250,5" with the Turkish locale.
        return plain.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString().trimmed();
    }
}

namespace {

// Reads `count` digits starting at `from`. A non-digit sets *ok to false and yields 0. Nothing
// ever sets *ok back to true, so one flag collects the outcome of several calls. The caller has to
// make sure the range lies inside the text.
int digits(QStringView text, qsizetype from, qsizetype count, bool *ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit()) {
            *ok = false;
            return 0;
        }
        value = value * 10 + c.digitValue();
    }
    return value;
}

} // namespace

QVariant dateFromText(const QString &text)
{
    // At least ten characters, so positions 0 to 9 can be read.
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return text;
    bool ok = true;
    // An impossible day makes the date invalid, so "2026-02-30" stays text.
    const QDate date(digits(text, 0, 4, &ok), digits(text, 5, 2, &ok), digits(text, 8, 2, &ok));
    if (!ok || !date.isValid())
        return text;
    // Sixteen characters are needed for "HH:mm"; shorter text, or no separator at 10 or colon at
    // 13, gives only the date.
    if (text.size() < 16 || (text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':')
        return date;
    const int hour = digits(text, 11, 2, &ok);
    const int minute = digits(text, 14, 2, &ok);
    int second = 0;
    int msec = 0;
    if (text.size() >= 19 && text.at(16) == u':')
        second = digits(text, 17, 2, &ok);
    if (text.size() >= 23 && text.at(19) == u'.')
        msec = digits(text, 20, 3, &ok);
    if (!ok)
        return text;
    const QTime time(hour, minute, second, msec);
    // Exactly midnight counts as no time of day: "2026-12-05 00:00:00" gives a QDate, while
    // "2026-12-05 14:30" gives a QDateTime.
    if (time == QTime(0, 0))
        return date;
    return QDateTime(date, time);
}
