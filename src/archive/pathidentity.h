#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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

// A path as paths are compared: case-insensitive where the file system is.
QString pathCaseKey(const QString &path);

// Paths as one walk of a folder tree spells them. A share reached under another name (a link,
// another mount, \\server\share beside a mapped drive, another letter case on Windows) leads to
// the same folders and files: a path is spelled over again through what the file system knows
// its folder, or else its file, by. Only paths the walk did not meet as spelled need this, and
// each folder is looked at once.
class SpelledAsWalked
{
public:
    // The folders (the root among them) and files one walk met, and the keys of its files.
    SpelledAsWalked(const QStringList &folders, const QStringList &files,
                    const QSet<QString> &walked);
    ~SpelledAsWalked();

    // The key of `path` (cleaned, with "/") as the walk would spell it; a path outside the walk
    // as the first spelling seen of its folder, so that two spellings of one folder meet.
    QString keyOf(const QString &path);

private:
    using Identity = std::pair<quint64, quint64>;
    QString folderOf(const QString &folder);
    const QHash<Identity, QString> &walkedFolders();
    const QHash<Identity, QString> &walkedFiles();

    const QStringList &m_folders;
    const QStringList &m_files;
    const QSet<QString> &m_walked;
    QHash<QString, QString> m_folderSpelling; // a folder as given → as the walk spells it
    QHash<Identity, QString> m_outside;       // folders outside the walk: first spelling
    std::optional<QHash<Identity, QString>> m_walkedFolders;
    std::optional<QHash<Identity, QString>> m_walkedFiles;
};
