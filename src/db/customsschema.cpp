/*
 * Creates the customs tables in an embedded SQLite database and names the attachment columns.
 * createCustomsDatabaseFile first makes sure the path is new by creating an empty file, then opens
 * it as a database and passes it to createCustomsSchema. createCustomsSchema builds the DOSYALAR
 * definition with the requested number of attachment columns, then runs it with the index and
 * lookup-table statements in one transaction. attachmentColumn is the single source of the column
 * names that the schema, the probes and the queries all use.
 */
#include "customsschema.h"

#include "platform/database.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString attachmentColumn(int slot)
{
    // Slot 1 has no suffix; others append the slot number, e.g. slot 3 gives "Pdfpath3". Any slot
    // of 1 or less also gives "Pdfpath".
    return slot <= 1 ? u"Pdfpath"_s : u"Pdfpath"_s + QString::number(slot);
}

Status createCustomsSchema(const Database &db, int attachmentColumns)
{
    QString files = u"CREATE TABLE dbo.DOSYALAR ("
                    u"DOSYAID INTEGER PRIMARY KEY, "
                    u"DOSYAYIL INTEGER NOT NULL, "
                    u"DOSYANO INTEGER NOT NULL, "
                    u"REFERANSNUMARASI NVARCHAR(30), "
                    u"BEYANTURU NVARCHAR(10), "
                    u"EVRAKTARIHI DATETIME, "
                    u"TESCILTARIHI DATETIME, "
                    u"TESCILNO NVARCHAR(30), "
                    u"TESCILALABILIR BIT, "
                    u"GONDERICIADRESID INTEGER, "
                    u"ALICIADRESID INTEGER, "
                    u"BANKAKODU NVARCHAR(10), "
                    u"CIKISULKEKODU NVARCHAR(3), "
                    u"REJIMKODU NVARCHAR(4), "
                    u"GONDERILENGUMRUKKODU NVARCHAR(8), "
                    u"KAPADEDI INTEGER, "
                    u"BRUTAGIRLIK DECIMAL(18,2), "
                    u"NETAGIRLIK DECIMAL(18,2), "
                    u"FATURATUTARI DECIMAL(18,2), "
                    u"FATURADK NVARCHAR(3)"_s;
    // With attachmentColumns 4 the table ends with Pdfpath, Pdfpath2, Pdfpath3 and Pdfpath4; with
    // 0 it has no attachment column at all, which lets the start-up check be exercised.
    for (int slot = 1; slot <= attachmentColumns; ++slot)
        files += u", "_s + attachmentColumn(slot) + u" NVARCHAR(255)"_s;
    files += u')';

    // The tables come before the indexes that name them, and DOSYALAR before KALEMLER, whose
    // DOSYAID refers to it, so the statements must stay in this order.
    const QStringList statements = {
        files,
        u"CREATE UNIQUE INDEX dbo.IX_DOSYALAR_YIL_NO ON DOSYALAR (DOSYAYIL, DOSYANO)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_EVRAKTARIHI ON DOSYALAR (EVRAKTARIHI)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_TESCILTARIHI ON DOSYALAR (TESCILTARIHI)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_REFERANSNUMARASI ON DOSYALAR (REFERANSNUMARASI)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_TESCILNO ON DOSYALAR (TESCILNO)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_GONDERICI ON DOSYALAR (GONDERICIADRESID)"_s,
        u"CREATE INDEX dbo.IX_DOSYALAR_ALICI ON DOSYALAR (ALICIADRESID)"_s,
        u"CREATE TABLE dbo.KALEMLER ("
        u"KALEMID INTEGER PRIMARY KEY, "
        u"DOSYAID INTEGER NOT NULL REFERENCES DOSYALAR (DOSYAID), "
        u"KALEMNO INTEGER NOT NULL, "
        u"GTIP NVARCHAR(12), "
        u"KAPESYATANIMI NVARCHAR(250))"_s,
        u"CREATE UNIQUE INDEX dbo.IX_KALEMLER_DOSYA ON KALEMLER (DOSYAID, KALEMNO)"_s,
        u"CREATE INDEX dbo.IX_KALEMLER_GTIP ON KALEMLER (GTIP)"_s,
        u"CREATE TABLE dbo.ADRES (ADRESID INTEGER PRIMARY KEY, ADI NVARCHAR(150), "
        u"ADRES NVARCHAR(250), SEHIR NVARCHAR(50), ULKEKODU NVARCHAR(3), VERGINO NVARCHAR(20))"_s,
        u"CREATE TABLE dbo.BANKALAR (KODU NVARCHAR(10) PRIMARY KEY, ADI NVARCHAR(100))"_s,
        u"CREATE TABLE dbo.ULKELER (KODU NVARCHAR(3) PRIMARY KEY, ADI NVARCHAR(100))"_s,
        u"CREATE TABLE dbo.REJIMKODLARI (KODU NVARCHAR(4) PRIMARY KEY, ADI NVARCHAR(150))"_s,
        u"CREATE TABLE dbo.GUMRUKLER (KODU NVARCHAR(8) PRIMARY KEY, ADI NVARCHAR(100))"_s,
    };
    // One transaction: one sync to disk instead of one per table and index.
    if (const auto begun = db.execute(u"BEGIN"_s); !begun)
        return begun.failure();
    for (const QString &statement : statements) {
        const auto done = db.execute(statement);
        if (!done) {
            // The ROLLBACK result is ignored: the failure reported to the caller is the
            // statement's own, and nothing of the partial schema is kept.
            db.execute(u"ROLLBACK"_s);
            return done.failure();
        }
    }
    if (const auto committed = db.execute(u"COMMIT"_s); !committed)
        return committed.failure();
    return {};
}

Status createCustomsDatabaseFile(const QString &path, int attachmentColumns)
{
    {
        // The QFile is scoped so the empty file is closed again before the database opens the same
        // path.
        QFile file(path);
        // An existing path is refused so that a database already in use is never given a second
        // schema.
        if (file.exists())
            return fileAlreadyExists(path);
        // Opening for writing creates the empty file; failing here means the folder cannot be
        // written to.
        if (!file.open(QIODevice::WriteOnly))
            return permissionDenied(path);
    }
    // The connection name includes the path so that opening two files at once does not reuse one
    // named connection.
    Database db(u"customs-schema-"_s + path);
    const Status opened = db.open({u"SQLITE"_s, path, {}, {}}, 0);
    if (!opened)
        return opened;
    return createCustomsSchema(db, attachmentColumns);
}
