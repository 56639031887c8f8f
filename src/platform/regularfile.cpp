/*
 * Reads the whole of a regular file into memory under a byte limit, or returns a Failure whose
 * Turkish message and code say why not. On Windows the file is checked with QFileInfo and read
 * with QFile. Elsewhere it is checked with stat(), opened without blocking, checked again with
 * fstat() on the open descriptor, and read in a growing buffer. The helpers above the readers
 * build the failure texts and codes and sort POSIX errors into them.
 */
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <cstring>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

Failure notFound(const QString &path, const QString &what)
{
    // The code tells apart a missing file in an existing folder (FileNotFound) from a path whose
    // folder is missing too (PathNotFound); "a/b/c.txt" with no "a/b" folder gives PathNotFound.
    const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
    return {what + u" bulunamadı: "_s + QDir::toNativeSeparators(path),
            folderThere ? FailureCode::FileNotFound : FailureCode::PathNotFound};
}

// Callers pass PermissionDenied when access was refused; every other read failure keeps the
// general access code.
Failure unreadable(const QString &path, const QString &what, const QString &why,
                   int number = FailureCode::PathFileAccessError)
{
    return {what + u" okunamadı: "_s + QDir::toNativeSeparators(path) + u" ("_s + why + u')',
            number};
}

QString notRegular(const QString &kind)
{
    return u"düzenli bir dosya değil: "_s + kind;
}

QString tooLarge(qint64 size, qint64 maxBytes)
{
    // A fixed Turkish locale, so sizes read the same on any machine; the traditional format counts
    // in units of 1024, with one decimal shown.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const auto shown = [&turkish](qint64 bytes) {
        return turkish.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    };
    return u"çok büyük: "_s + shown(size) + u"; en çok "_s + shown(maxBytes) + u" okunur"_s;
}

#ifndef Q_OS_WIN
// Why a file of this mode is not read; empty for a regular file.
QString kindProblem(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return notRegular(u"klasör"_s);
    if (S_ISFIFO(mode))
        return notRegular(u"adlandırılmış kanal (FIFO)"_s);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return notRegular(u"aygıt"_s);
    if (S_ISSOCK(mode))
        return notRegular(u"soket"_s);
    return u"düzenli bir dosya değil"_s;
}

Failure openFailure(int error, const QString &path, const QString &what)
{
    // ENOTDIR means a part of the path is a file rather than a folder, so it is reported like a
    // missing file.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return notFound(path, what);
    case EACCES:
    case EPERM:
        return unreadable(path, what, u"erişim izni yok"_s, FailureCode::PermissionDenied);
    default:
        return unreadable(path, what, QString::fromLocal8Bit(std::strerror(error)));
    }
}
#endif

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, const QString &what)
{
    if (path.isEmpty())
        return notFound(path, what);
#ifdef Q_OS_WIN
    // No FIFOs here; devices and folders are not files to QFileInfo.
    const QFileInfo info(path);
    if (!info.exists())
        return notFound(path, what);
    if (info.isDir())
        return unreadable(path, what, notRegular(u"klasör"_s));
    if (!info.isFile())
        return unreadable(path, what, u"düzenli bir dosya değil"_s);
    // The size is checked before the file is opened, so an oversized file is refused without
    // reading any of it.
    if (info.size() > maxBytes)
        return unreadable(path, what, tooLarge(info.size(), maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return unreadable(path, what, file.errorString(),
                          file.error() == QFileDevice::PermissionsError
                              ? FailureCode::PermissionDenied
                              : FailureCode::PathFileAccessError);
    }
    // One byte more than the limit is asked for, so a file that grew after the size check shows up
    // as too large.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, what, file.errorString());
    if (bytes.size() > maxBytes)
        return unreadable(path, what, tooLarge(bytes.size(), maxBytes));
    return bytes;
#else
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may itself do something (rewind a tape).
    struct stat info
    {
    };
    // stat() follows links, so a link to a regular file passes and a link to a folder is refused.
    if (::stat(native.constData(), &info) != 0)
        return openFailure(errno, path, what);
    if (const QString problem = kindProblem(info.st_mode); !problem.isEmpty())
        return unreadable(path, what, problem);

    // Non-blocking, so that a FIFO put there meanwhile does not wait for a writer.
    int fd;
    do {
        // O_NOCTTY stops a terminal from becoming the controlling terminal and O_CLOEXEC keeps the
        // descriptor out of child processes; the open is retried when a signal interrupts it.
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openFailure(errno, path, what);
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // The path may now name another file than the one stat() saw, so the opened file itself is
    // checked again.
    if (::fstat(fd, &info) != 0)
        return openFailure(errno, path, what);
    if (const QString problem = kindProblem(info.st_mode); !problem.isEmpty())
        return unreadable(path, what, problem);
    if (info.st_size > maxBytes)
        return unreadable(path, what, tooLarge(info.st_size, maxBytes));

    // Up to one byte past the limit: a file that grew meanwhile is refused, not cut.
    QByteArray bytes;
    // The spare byte lets a file of exactly st_size bytes end on a zero-length read without any
    // resize: size 100 gives a 101-byte buffer, 100 bytes read, then end of file.
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return unreadable(path, what, tooLarge(filled, maxBytes));
            // Growth doubles and adds 4096 but never passes maxBytes + 1: with st_size 0 and
            // maxBytes 10000 the buffer goes 1, 4098, then 10001, and a full buffer of 10001 is
            // refused at the top of the loop.
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 4096));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return unreadable(path, what, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return unreadable(path, what, tooLarge(filled, maxBytes));
    // Drops the unused tail of the buffer, including the spare byte.
    bytes.truncate(filled);
    return bytes;
#endif
}

// Names the file with the generic word "Dosya" in failure texts.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    return readRegularFile(path, maxBytes, u"Dosya"_s);
}
