#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <vector>

// All rows of one query, read at once: column names in result order and every value (SQL NULL
// distinguishable). Values are kept compactly, text as UTF-8 in one block, and become QVariants
// only when read, so a result of 50,000 rows costs little more than the query itself. Dates
// arrive as QDate (no time of day) or QDateTime from either backend.
class ResultSet
{
public:
    ResultSet() = default;
    ResultSet(QStringList columns, const QList<QVariant> &cells);

    const QStringList &columns() const { return m_columns; }
    qsizetype columnCount() const { return m_columns.size(); }
    qsizetype rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }

    QVariant value(qsizetype row, qsizetype column) const;
    // By column name, without regard to case; an invalid QVariant when there is no such column.
    QVariant value(qsizetype row, QStringView column) const;
    qsizetype columnIndex(QStringView column) const;

    // These rows of this result, in the order given, as a result of their own: the values are
    // copied as they are kept, never through QVariant.
    ResultSet rows(const std::vector<qsizetype> &rows) const;

    // Adds the rows of `more`, a later part of the same statement's rows (same columns); a result
    // without rows takes `more` as it is.
    void append(ResultSet &&more);

private:
    friend class ResultSetBuilder;
    enum class Kind : quint8
    {
        Null,
        Integer,
        Real,
        Text,
        DateText,
        Variant
    };
    struct Cell
    {
        Kind kind;
        union {
            qint64 integer;
            double real;
            struct
            {
                quint32 offset;
                quint32 size;
            } text;
            qsizetype variant;
        };
    };

    QStringList m_columns;
    std::vector<Cell> m_cells; // row after row
    QByteArray m_text;
    QList<QVariant> m_variants;
};

// Fills a result value by value, row after row, for a database backend.
class ResultSetBuilder
{
public:
    explicit ResultSetBuilder(QStringList columns);
    void addNull();
    void addInteger(qint64 value);
    void addReal(double value);
    // UTF-8 text; `isDate` marks text that holds a date as "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]".
    void addText(const char *utf8, qsizetype size, bool isDate);
    void addVariant(const QVariant &value);
    ResultSet take();

private:
    ResultSet m_result;
};

// A value as the windows show it: NULL as "", dates as day.month.year (05.12.2026), numbers in
// plain decimal form with the locale's decimal separator, text with surrounding blanks removed.
QString cellText(const QVariant &value, const QLocale &locale = QLocale());

// "yyyy-MM-dd", optionally followed by " HH:mm", ":ss" and ".zzz" (or "T" for the blank), as a
// QDate when there is no time of day and a QDateTime otherwise; other text stays text.
QVariant dateFromText(const QString &text);
