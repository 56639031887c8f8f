#pragma once

#include <QString>

// The few pieces of T-SQL that SQLite cannot run. Every statement is written once, in the
// system's own text; it asks its dialect for these pieces. The SQL Server dialect returns the
// system's pieces exactly, blanks included.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The joins of the declaration list, record and export statements: from "FROM" up to and
    // including the join of the recipient's address, ending in a blank.
    virtual QString declarationJoins() const = 0;
    // A computed column under a bracketed alias: "[alias]=expression".
    virtual QString namedExpression(const QString &alias, const QString &expression) const = 0;
    // Whole days from the date in `column` to today.
    virtual QString daysUntilToday(const QString &column) const = 0;
    // The four-digit year of the date in `column`, as text.
    virtual QString yearText(const QString &column) const = 0;
    // The date in `column` as yyyymmdd text.
    virtual QString dateText(const QString &column) const = 0;
    // "SELECT TOP n columns FROM rest".
    virtual QString selectTop(int count, const QString &columns, const QString &rest) const = 0;
    // The database's own error text for a column that does not exist.
    virtual QString missingColumnMessage(const QString &column) const = 0;
    // A name column as ORDER BY takes it: names sort in the Turkish alphabet, case-insensitive.
    virtual QString nameOrder(const QString &column) const = 0;
};

class SqlServerDialect final : public SqlDialect
{
public:
    QString declarationJoins() const override;
    QString namedExpression(const QString &alias, const QString &expression) const override;
    QString daysUntilToday(const QString &column) const override;
    QString yearText(const QString &column) const override;
    QString dateText(const QString &column) const override;
    QString selectTop(int count, const QString &columns, const QString &rest) const override;
    QString missingColumnMessage(const QString &column) const override;
    QString nameOrder(const QString &column) const override;
};

class SqliteDialect final : public SqlDialect
{
public:
    QString declarationJoins() const override;
    QString namedExpression(const QString &alias, const QString &expression) const override;
    QString daysUntilToday(const QString &column) const override;
    QString yearText(const QString &column) const override;
    QString dateText(const QString &column) const override;
    QString selectTop(int count, const QString &columns, const QString &rest) const override;
    QString missingColumnMessage(const QString &column) const override;
    QString nameOrder(const QString &column) const override;
};
