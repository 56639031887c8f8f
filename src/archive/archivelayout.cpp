/*
 * Reads a declaration's nine attachment slots from a result set, tells the clerk about the first
 * gap in them, reads the declaration date, and forms and creates the year and month archive
 * folders under a root. Both slot readers walk slots 1 to 9 in order, and the gap text takes its
 * empty slots as a mask with slot 1 in bit 0.
 */
#include "archivelayout.h"

#include "db/customsschema.h"
#include "platform/drives.h"

#include <QDir>

using namespace Qt::StringLiterals;

QStringList storedPaths(const ResultSet &detail, qsizetype row)
{
    QStringList paths;
    // A row past the end gives an empty list rather than a failure.
    if (row >= detail.rowCount())
        return paths;
    for (int slot = 1; slot <= 9; ++slot) {
        const QVariant value = detail.value(row, attachmentColumn(slot));
        // Null and empty slots are skipped, but a slot of blanks is kept untrimmed, as stored.
        if (!value.isNull() && !value.toString().isEmpty())
            paths.append(value.toString());
    }
    return paths;
}

QString slotGapText(unsigned emptySlots, int filledSlot)
{
    QStringList empty;
    for (int slot = 1; slot <= 9; ++slot) {
        // Example: emptySlots 0b110 with filledSlot 4 lists "2, 3" and names slot 4.
        if (emptySlots & (1u << (slot - 1)))
            empty.append(QString::number(slot));
    }
    return u"Slot "_s + empty.join(u", "_s) + u" boş iken slot "_s + QString::number(filledSlot) +
           u" dolu: bu boşluk yeni PDF kaydını engelleyebilir."_s;
}

QString slotGapText(const ResultSet &rows, qsizetype row)
{
    unsigned empty = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        // Empty as stores count slots: one of blanks counts as filled.
        if (rows.value(row, attachmentColumn(slot)).toString().isEmpty())
            empty |= 1u << (slot - 1);
        else if (empty != 0)
            return slotGapText(empty, slot);
    }
    return {};
}

QDate declarationDate(const ResultSet &detail)
{
    const QVariant date = detail.value(0, u"BEYANNAMETARIHI");
    // A value that converts to a valid date-time but is held as text or a number is still rejected
    // by the type check.
    if (date.isNull() || !date.toDateTime().isValid() ||
        (date.typeId() != QMetaType::QDateTime && date.typeId() != QMetaType::QDate))
        return {};
    return date.toDate();
}

ArchiveFolders archiveFolders(const QString &archiveRoot, const QString &year, const QString &month)
{
    const QChar separator = QDir::separator();
    // A root given with its separator ("/", "D:\ARSIV\") gets no second one; one written with
    // "/" on Windows is spelled with "\" like the parts added to it, so the recorded paths are
    // the ones Windows itself would show.
    QString root = QDir::toNativeSeparators(archiveRoot);
    // Every trailing separator goes, so a root of "/" becomes "" and the year folder starts with
    // the separator itself.
    while (root.endsWith(separator) || root.endsWith(u'/'))
        root.chop(1);
    const QString yearFolder = root + separator + year + separator;
    return {yearFolder, yearFolder + year + u'_' + month + separator};
}

Status createArchiveFolders(const ArchiveFolders &folders)
{
    // The year folder comes first because the month folder lies inside it; the loop stops at the
    // first failure and leaves a year folder it already made.
    for (const QString &folder : {folders.yearFolder, folders.targetFolder}) {
        if (Status created = createFolder(folder); !created)
            return created;
    }
    return {};
}

bool isUnsafeFileName(const QString &name)
{
    // Both "/" and "\" are refused on every platform, so a name cannot step out of its folder on
    // either system.
    return name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') ||
           name.contains(u'\\') || name.contains(QDir::separator());
}
