#pragma once

#include "platform/failure.h"
#include "platform/resultset.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The attachment paths stored for a declaration: the non-empty slots in slot order, as stored.
QStringList storedPaths(const ResultSet &detail, qsizetype row = 0);
// The first gap in the nine attachment columns of a row (a detail's first row): a slot filled while
// an earlier one is empty, which the next store cannot fill past. What the clerk is told of it; ""
// when the filled slots run from the first on.
QString slotGapText(const ResultSet &rows, qsizetype row = 0);
// "Slot 2 boş iken slot 3 dolu: ...": the empty slots before it (slot 1 in bit 0) and the slot.
QString slotGapText(unsigned emptySlots, int filledSlot);
// The declaration date of the detail's first row; invalid when it has none, or a value that is
// not a date.
QDate declarationDate(const ResultSet &detail);

// The archive folders of a declaration date: root\yyyy\ and root\yyyy\yyyy_MM\ .
struct ArchiveFolders
{
    QString yearFolder;   // ends with a separator
    QString targetFolder; // ends with a separator
};
ArchiveFolders archiveFolders(const QString &archiveRoot, const QString &year,
                              const QString &month);
// Creates the year folder and then the month folder where they are missing.
Status createArchiveFolders(const ArchiveFolders &folders);

// True when the name could leave its folder, or names none: a separator, "." or "..", empty.
bool isUnsafeFileName(const QString &name);
