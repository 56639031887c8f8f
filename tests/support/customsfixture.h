#pragma once

#include "platform/database.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A SQLite customs database in a temporary folder, open on its own connection, with helpers to
// put chosen rows into it and read them back.
class CustomsFixture
{
public:
    explicit CustomsFixture(int attachmentColumns = 9);

    bool ok() const { return m_ok; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    Database &db() { return *m_db; }
    ConnectionSettings settings() const { return {QStringLiteral("SQLITE"), m_path, {}, {}}; }

    void insert(const QString &table, const QVariantMap &row);
    // One declaration with `items` item lines; `extra` sets or overrides any DOSYALAR column.
    void addDeclaration(int id, int year, int number, const QVariant &date, int items = 1,
                        const QVariantMap &extra = {});
    void addItem(int declarationId, int itemNo, const QString &gtip, const QString &description);
    // A few parties, banks, countries, regimes and customs offices.
    void addLookups();

    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QVariant slot(int declarationId, int slot);
    // The nine attachment columns of a declaration, in slot order.
    QVariantList slotValues(int declarationId);
    // Its stored paths: the slots that are neither NULL nor empty.
    QStringList recordedPaths(int declarationId);

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
    bool m_ok = false;
};

// A date as the customs database stores it.
QVariant sqlDate(const QDate &date);
