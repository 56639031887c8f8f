#pragma once

#include "platform/failure.h"
#include "platform/resultset.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The attachment paths stored for a declaration: the non-empty slots in slot order, as stored.
QStringList storedPaths(const ResultSet &detail);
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
