#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

QStringList availableDrives()
{
    QStringList drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (!drives.contains(root))
            drives.append(root);
    }
    drives.sort(Qt::CaseInsensitive);
    return drives;
}

QString systemDriveRoot()
{
    return QDir::toNativeSeparators(QDir::rootPath());
}

QString withoutTrailingSeparator(const QString &path)
{
    const QChar separator = QDir::separator();
    if (!path.endsWith(separator) && !path.endsWith(u'/'))
        return path;
    const QString less = path.chopped(1);
    // On POSIX the root has nothing before its separator.
    return less.isEmpty() ? path : less;
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

Status createFolder(const QString &path)
{
    // Another workstation may make the same folder at the same moment.
    if (folderExists(path) || QDir().mkdir(path) || folderExists(path))
        return {};
    const QString parent = QFileInfo(withoutTrailingSeparator(path)).path();
    return folderExists(parent) ? permissionDenied(path) : pathNotFound(path);
}
