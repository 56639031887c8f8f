#pragma once

#include "platform/failure.h"

#include <QDateTime>
#include <QString>

#ifdef Q_OS_WIN
#include <string>
// A path as Windows' own file functions take it: absolute, with "\\", a drive alone ("C:") as its
// root, and past their 260 characters in the "\\?\" form they need for a long path (an archive
// deep in a share). Qt's own file classes do this themselves.
std::wstring win32Path(const QString &path);
#endif

// What tells one file under a path from another put there later under the same name: a PDF
// removed and a new scan archived in its place have the same path, but not the same size, times.
struct FileIdentity
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QDateTime born; // invalid where the file system keeps no birth time

    bool operator==(const FileIdentity &other) const = default;
};
FileIdentity fileIdentity(const QString &path);

// What the file system knows a file or folder by, whichever path leads to it: its device and
// inode, on Windows its volume's serial number and its file index. Links are followed. Invalid
// for a path that leads nowhere.
struct FileKey
{
    quint64 device = 0;
    quint64 index = 0;
    quint32 links = 0; // the names the file has (hard links); 0 when not told
    bool valid = false;

    bool sameAs(const FileKey &other) const
    {
        return valid && other.valid && device == other.device && index == other.index;
    }
};
FileKey fileKey(const QString &path);

// The time by the clock of the file system that holds `folder` (a share's server may run ahead
// of or behind this workstation): the time a file made there now is given. Invalid where no file
// can be made there.
QDateTime fileSystemNow(const QString &folder);

// True for a regular file reached without a link in its own name: no folder, device or pipe,
// and no symbolic link (a Windows shortcut neither).
bool isPlainFile(const QString &path);

// Gives `from` the name `to` in one step, never replacing a file already called `to`: of two
// workstations renaming the same file, exactly one succeeds. Fails with 53 when `from` is gone,
// 58 when `to` exists, 70 or 75 when the file system refuses (a share that allows no rename).
Status renameWithoutReplacing(const QString &from, const QString &to);

// Lets the file's owner alone read and write it: mode 0600, on Windows an access list of its own,
// not inherited, granting this user alone (a file in the program's folder under Program Files is
// otherwise readable by every user of the workstation). False when the file system refuses.
bool restrictToOwner(const QString &path);
// True when nobody but the file's owner (this user) may read or write it.
bool isOwnerOnly(const QString &path);

// True when both files can be read and hold the same bytes.
bool sameContents(const QString &first, const QString &second);

// Writes `target` whole or not at all: the bytes go to a hidden file beside it, which then takes
// the name, replacing a file of that name. An interrupted or failed write (a full disk) leaves
// the target as it was and no hidden file behind. Fails with 53 when `source` is gone.
Status copyFileReplacing(const QString &source, const QString &target);
// The same for a name that must be new: a file already called `target`, or one that takes the
// name meanwhile, is never replaced (58). A source that cannot be read is named (53, 70, 75); a
// full disk says so (61).
Status copyFileNew(const QString &source, const QString &target);
Status writeFileReplacing(const QString &target, const QByteArray &bytes);
// The same for a file that holds a secret: its owner's alone (restrictToOwner) from its first
// byte on, whatever the file it replaces allowed.
Status writePrivateFileReplacing(const QString &target, const QByteArray &bytes);
