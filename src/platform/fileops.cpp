#include "fileops.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

FileIdentity fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified(), info.birthTime()};
}

bool isSameFile(const QString &first, const QString &second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    if (!a.isEmpty() && a == QFileInfo(second).canonicalFilePath())
        return true;
    const FileIdentity identity = fileIdentity(first);
    return identity.exists && identity == fileIdentity(second);
}

namespace {

#ifndef Q_OS_WIN
Failure renameFailure(int error, const QString &from, const QString &to)
{
    switch (error) {
    case ENOENT:
        return fileNotFound(from);
    case EEXIST:
        return fileAlreadyExists(to);
    case EACCES:
    case EPERM:
    case EROFS:
        return permissionDenied(from);
    default:
        return pathFileAccessError(from);
    }
}

// Where the file system knows no rename that refuses to replace, a hard link does the same: it
// fails on an existing name, and the old name goes only once the new one stands.
Status linkThenUnlink(const QByteArray &from, const QByteArray &to, const QString &fromName,
                      const QString &toName)
{
    if (::link(from.constData(), to.constData()) != 0)
        return renameFailure(errno, fromName, toName);
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return renameFailure(error, fromName, toName);
    }
    return {};
}
#endif

} // namespace

Status renameWithoutReplacing(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                    reinterpret_cast<const wchar_t *>(to.utf16()), 0))
        return {};
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return fileNotFound(from);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return fileAlreadyExists(to);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return permissionDenied(from);
    default:
        return pathFileAccessError(from);
    }
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return renameFailure(errno, from, to);
#endif
    return linkThenUnlink(source, target, from, to);
#endif
}

bool sameContents(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray left = a.read(kChunk);
        const QByteArray right = b.read(kChunk);
        if (left.isEmpty() || left != right)
            return false;
    }
    return b.atEnd() && a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
}
