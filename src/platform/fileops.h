#pragma once

#include "platform/failure.h"

#include <QDateTime>
#include <QString>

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

// True when both paths name one existing file: the same file once links are resolved, or, where
// two spellings of one share cannot be resolved to one another (a link on another workstation, a
// mapped drive and its UNC path), a file of the same size and times.
bool isSameFile(const QString &first, const QString &second);

// Gives `from` the name `to` in one step, never replacing a file already called `to`: of two
// workstations renaming the same file, exactly one succeeds. Fails with 53 when `from` is gone,
// 58 when `to` exists, 70 or 75 when the file system refuses (a share that allows no rename).
Status renameWithoutReplacing(const QString &from, const QString &to);

// True when both files can be read and hold the same bytes.
bool sameContents(const QString &first, const QString &second);

// Writes `target` whole or not at all: the bytes go to a hidden file beside it, which then takes
// the name, replacing a file of that name. An interrupted or failed write (a full disk) leaves
// the target as it was and no hidden file behind. Fails with 53 when `source` is gone.
Status copyFileReplacing(const QString &source, const QString &target);
Status writeFileReplacing(const QString &target, const QByteArray &bytes);
