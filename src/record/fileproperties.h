#pragma once

#include "platform/failure.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// Attribute bits as the properties window shows them.
namespace FileAttribute {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Archive = 32;
} // namespace FileAttribute

struct FileProperties
{
    QString name;
    QString shortName; // the 8.3 name on Windows; elsewhere, where there is none, the name itself
    QString type;      // the type's description, e.g. "PDF document"
    qint64 size = 0;
    QDateTime created;
    QDateTime modified;
    QDateTime accessed;
    int attributes = 0;
};

Result<FileProperties> readFileProperties(const QString &path);

class Prompter;
// The box for a PDF that is not where its path says.
void showFileNotFound(Prompter &prompter);

// "#,###,###,##0" + " bytes": digits grouped by the locale's thousands separator.
QString formatFileSize(qint64 size, const QLocale &locale = QLocale());
// The locale's general date and time form.
QString formatFileTime(const QDateTime &time, const QLocale &locale = QLocale());
