#pragma once

#include <QString>

// The one notion of "the same file" that the store, the removal, the inbox, the export and the
// check share: files are compared, not spellings. A link, another mount of the same folder,
// \\server\share beside its mapped drive, another letter case on Windows: all lead to one file.

// True when both paths lead to one existing file: the same file as the file system knows it
// (device and inode, volume and file index). Where two spellings of one share cannot be told so
// (two mounts of a network share, each with its own device number), a file of the same size and
// times counts as the same.
bool isSameFile(const QString &first, const QString &second);

// True when both paths lead to one existing folder.
bool isSameFolder(const QString &first, const QString &second);

// True when `path` (a file or folder, existing or not) is `folder` itself or lies below it,
// by whatever spelling either is reached.
bool isWithinFolder(const QString &path, const QString &folder);
