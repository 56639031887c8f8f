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
    // A chroot's or container's mount table may not describe its root, which volumeOf() then
    // falls back to.
    if (!drives.contains(systemDriveRoot()))
        drives.append(systemDriveRoot());
    drives.sort(Qt::CaseInsensitive);
    return drives;
}

QString systemDriveRoot()
{
    return QDir::toNativeSeparators(QDir::rootPath());
}

QString volumeOf(const QString &path)
{
    const QString root = QStorageInfo(path).rootPath();
    if (!root.isEmpty())
        return QDir::toNativeSeparators(root);
#ifdef Q_OS_WIN
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute.size() >= 2 && absolute.at(0).isLetter() && absolute.at(1) == u':')
        return QDir::toNativeSeparators(absolute.left(2) + u'/');
#endif
    return systemDriveRoot();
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
