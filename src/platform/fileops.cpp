#include "fileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <QFileInfo>
#include <cstring>
#include <memory>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#include <aclapi.h>

#include <vector>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/types.h>
#endif

using namespace Qt::StringLiterals;

FileIdentity fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified(), info.birthTime()};
}

#ifdef Q_OS_WIN
std::wstring win32Path(const QString &path)
{
    QString native = path;
    if (native.startsWith(u"\\\\?\\"_s))
        return native.toStdWString();
    // "C:" is the drive's root as the settings store it, not the folder last used on drive C.
    if (native.size() == 2 && native.at(1) == u':')
        native += u'/';
    native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(native).absoluteFilePath()));
    if (native.size() == 2 && native.at(1) == u':')
        native += u'\\';
    // Folders are limited to 248 characters, as a file name must still fit after them.
    constexpr qsizetype kShortest = 248;
    if (native.size() >= kShortest) {
        if (native.startsWith(u"\\\\"_s))
            native = u"\\\\?\\UNC\\"_s + native.mid(2);
        else
            native = u"\\\\?\\"_s + native;
    }
    return native.toStdWString();
}
#endif

FileKey fileKey(const QString &path)
{
    if (path.isEmpty())
        return {};
#ifdef Q_OS_WIN
    // A folder opens only with backup semantics; no right beyond its attributes is asked for.
    const HANDLE handle =
        CreateFileW(win32Path(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!read)
        return {};
    return {info.dwVolumeSerialNumber,
            (quint64(info.nFileIndexHigh) << 32) | quint64(info.nFileIndexLow),
            quint32(info.nNumberOfLinks), true};
#else
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino), quint32(status.st_nlink), true};
#endif
}

QDateTime fileSystemNow(const QString &folder)
{
    // Hidden and short-lived: no scan list or check takes it for a document.
    QTemporaryFile probe(QDir(folder).filePath(u".tovarmesk-saat-XXXXXX.tmp"_s));
    if (!probe.open() || probe.write("0") != 1 || !probe.flush())
        return {};
    return QFileInfo(probe.fileName()).lastModified();
}

bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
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
    if (MoveFileExW(win32Path(from).c_str(), win32Path(to).c_str(), 0))
        return {};
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return fileNotFound(from);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return fileAlreadyExists(to);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return fileInUse(from);
    case ERROR_ACCESS_DENIED:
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

#ifdef Q_OS_WIN
namespace {

// The security identifier of the user this process runs as, in a buffer of its own.
std::vector<char> currentUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    const bool read = size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return read ? buffer : std::vector<char>();
}

PSID userSid(std::vector<char> &user)
{
    return reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
}

} // namespace

bool restrictToOwner(const QString &path)
{
    std::vector<char> user = currentUser();
    if (user.empty())
        return false;
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = FILE_ALL_ACCESS;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(userSid(user));
    PACL list = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &list) != ERROR_SUCCESS)
        return false;
    std::wstring native = win32Path(path);
    const DWORD set = SetNamedSecurityInfoW(
        native.data(), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
        nullptr);
    LocalFree(list);
    return set == ERROR_SUCCESS;
}

bool isOwnerOnly(const QString &path)
{
    std::vector<char> user = currentUser();
    if (user.empty())
        return false;
    std::wstring native = win32Path(path);
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // No list at all lets everyone in; each entry that allows anything must name this user.
    bool ownerOnly = list != nullptr;
    for (DWORD i = 0; ownerOnly && i < list->AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(list, i, &entry)) {
            ownerOnly = false;
            break;
        }
        const auto *header = static_cast<ACE_HEADER *>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        ownerOnly = EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), userSid(user));
    }
    LocalFree(descriptor);
    return ownerOnly;
}
#else
bool restrictToOwner(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool isOwnerOnly(const QString &path)
{
    return (QFile::permissions(path) &
            (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)) == 0;
}
#endif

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

namespace {

#ifndef Q_OS_WIN
Failure writeFailure(const QString &target, int error)
{
    return notWritten(target, QString::fromLocal8Bit(std::strerror(error)),
                      error == ENOSPC || error == EFBIG || error == EDQUOT);
}
#else
Failure writeFailure(const QString &target, int)
{
    const DWORD error = GetLastError();
    return notWritten(target, QString::number(error),
                      error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL);
}
#endif

int lastError()
{
    return errno ? errno : EIO;
}

// Whether the failure just met was a full disk (or quota).
bool lastErrorIsNoRoom()
{
#ifdef Q_OS_WIN
    const DWORD error = GetLastError();
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
#else
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG;
#endif
}

// Writes what the file holds through to the disk.
bool syncToDisk(int descriptor)
{
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
#else
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    // A file system that cannot sync (some shares) has nothing more to give.
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
#endif
}

// Writes the folder's entries through to the disk, so that a name just given survives a power
// cut. Where a folder cannot be synced the name is as safe as the file system makes it.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
#endif
}

// A hidden file beside `target`, to be given its name once written whole. Its name is short: a
// long target name must not become too long for the folder by the temporary's additions.
std::unique_ptr<QTemporaryFile> besideTarget(const QString &target)
{
    auto file = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath() +
                                                 u"/.tovarmesk-XXXXXX.tmp"_s);
    file->setAutoRemove(true);
    return file;
}

// Gives the written file its name, with the permissions a file made there would have (the
// temporary's are its owner's only) or those of the file it replaces. Without `replace`, a file
// already under the name stays and the written one goes. The hidden file goes whatever happens.
enum class Readers { AsAnyFile, OwnerOnly };

Status putInPlace(QTemporaryFile &written, const QString &target, bool replace = true,
                  [[maybe_unused]] Readers readers = Readers::AsAnyFile)
{
    QString from = written.fileName();
    if (!written.flush())
        return writeFailure(target, lastError());
    // A new file takes the place of a scan that is deleted next: its bytes are on the disk
    // before it has its name, or a power cut could leave it empty with the scan gone.
    if (!replace && !syncToDisk(written.handle()))
        return writeFailure(target, lastError());
    written.close();
    // A network share may only tell of a full disk when the file is closed.
    if (written.error() != QFileDevice::NoError)
        return notWritten(target, written.errorString(), lastErrorIsNoRoom());
#ifdef Q_OS_WIN
    // On Windows a QTemporaryFile keeps its handle until it is renamed or destroyed (close() only
    // rewinds it), and an open file cannot be moved: renaming it beside itself closes it for
    // real. It stays the written file's to remove.
    if (!written.rename(from + u".w"_s))
        return pathFileAccessError(target);
    from = written.fileName();
#endif
    if (!replace) {
        written.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (Status renamed = renameWithoutReplacing(from, target); !renamed)
            return renamed.failure().number == FailureCode::FileAlreadyExists
                       ? renamed
                       : Status(pathFileAccessError(target));
        written.setAutoRemove(false);
        syncFolder(QFileInfo(target).absolutePath());
        return {};
    }
#ifdef Q_OS_WIN
    if (!MoveFileExW(win32Path(from).c_str(), win32Path(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return pathFileAccessError(target);
#else
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing
    {
    };
    mode_t mode = 0;
    if (readers == Readers::OwnerOnly) {
        mode = 0600;
    } else if (::stat(targetName.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The process's mask, read once: reading it means setting it.
        static const mode_t mask = [] {
            const mode_t current = ::umask(0);
            ::umask(current);
            return current;
        }();
        mode = 0666 & ~mask;
    }
    if (::chmod(fromName.constData(), mode) != 0)
        return writeFailure(target, lastError());
    if (::rename(fromName.constData(), targetName.constData()) != 0)
        return writeFailure(target, lastError());
#endif
    written.setAutoRemove(false);
    return {};
}

} // namespace

Status writeFileReplacing(const QString &target, const QByteArray &bytes)
{
    const auto file = besideTarget(target);
    if (!file->open())
        return notWritten(target, file->errorString(), false);
    if (file->write(bytes) != bytes.size())
        return writeFailure(target, lastError());
    return putInPlace(*file, target);
}

Status writePrivateFileReplacing(const QString &target, const QByteArray &bytes)
{
    const auto file = besideTarget(target);
    if (!file->open())
        return notWritten(target, file->errorString(), false);
    // Private before a byte is written: on Windows the hidden file starts with its folder's
    // access list. A file system that keeps no access lists gives what it can.
    restrictToOwner(file->fileName());
    if (file->write(bytes) != bytes.size())
        return writeFailure(target, lastError());
    return putInPlace(*file, target, true, Readers::OwnerOnly);
}

namespace {

Status copyInto(const QString &source, const QString &target, bool replace)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!QFileInfo::exists(source))
            return fileNotFound(source);
        return permissionDenied(source);
    }
    // A file and itself: nothing to copy, and replacing it would give it a new identity.
    if (replace && fileKey(source).sameAs(fileKey(target)))
        return {};
    if (!replace && QFileInfo::exists(target))
        return fileAlreadyExists(target);
    const qint64 size = from.size();
    const auto file = besideTarget(target);
    if (!file->open())
        return notWritten(target, file->errorString(), false);
    qint64 total = 0;
#ifdef Q_OS_LINUX
    // The kernel copies (or shares the blocks, where the file system can) without the bytes
    // passing through here.
    const int in = from.handle();
    const int out = file->handle();
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied > 0) {
            total += copied;
            continue;
        }
        if (copied == 0)
            break;
        if (total > 0 ||
            (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
            return writeFailure(target, lastError());
        break; // not between these file systems: the bytes are copied here
    }
#endif
    if (total == 0) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 read = from.read(buffer.data(), buffer.size());
            if (read < 0)
                return pathFileAccessError(source);
            if (read == 0)
                break;
            if (file->write(buffer.constData(), read) != read)
                return writeFailure(target, lastError());
            total += read;
        }
    }
    // A source cut short while it was read is no copy of it.
    if (total != size)
        return pathFileAccessError(source);
    return putInPlace(*file, target, replace);
}

} // namespace

Status copyFileReplacing(const QString &source, const QString &target)
{
    return copyInto(source, target, true);
}

Status copyFileNew(const QString &source, const QString &target)
{
    return copyInto(source, target, false);
}
