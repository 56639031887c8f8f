/*
 * Decides whether paths reach one file or folder by comparing file-system identities from fileKey
 * instead of spellings, and spells paths the way one folder walk did. SpelledAsWalked keeps
 * references to the walk's folder list, file list and key set, so those must outlive it. It builds
 * its identity-to-spelling tables only on first use: the folder table for the first folder lookup,
 * and the file table only when a file with more than one link is met.
 */
#include "pathidentity.h"

#include "platform/fileops.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool isSameFile(const QString &first, const QString &second)
{
    const FileKey key = fileKey(first);
    // The first path must be an existing regular file with a valid key, so a folder or a missing
    // path never matches.
    if (!key.valid || !QFileInfo(first).isFile())
        return false;
    if (key.sameAs(fileKey(second)))
        return true;
    // When device and index differ, as with two mounts of one share, equal identities of an
    // existing first file still count as one file.
    const FileIdentity identity = fileIdentity(first);
    return identity.exists && identity == fileIdentity(second);
}

bool isSameFolder(const QString &first, const QString &second)
{
    // Only the first path is checked to be a folder; the second needs only a matching key.
    return QFileInfo(first).isDir() && fileKey(first).sameAs(fileKey(second));
}

namespace {

// Whether a folder on the way up from `start` is the one `key` names.
bool anyParentIs(QString start, const FileKey &key)
{
    for (;;) {
        if (fileKey(start).sameAs(key))
            return true;
        const QString parent = QFileInfo(start).path();
        // The climb ends at a root, whose parent is itself, or at the "." or empty parent of a
        // relative path.
        if (parent == start || parent.isEmpty() || parent == u'.')
            return false;
        start = parent;
    }
}

} // namespace

bool isWithinFolder(const QString &path, const QString &folder)
{
    const FileKey key = fileKey(folder);
    // A missing folder or an empty path is never within.
    if (!key.valid || !QFileInfo(folder).isDir() || path.isEmpty())
        return false;
    // The path need not exist: absoluteFilePath and cleanPath work on the spelling, so a file not
    // yet created under the folder still matches through its parent.
    const QFileInfo info(path);
    // The path as spelled (a link among its folders leads into the folder) and as resolved (a
    // link at its end does).
    if (anyParentIs(QDir::cleanPath(info.absoluteFilePath()), key))
        return true;
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so only existing paths get the
    // resolved check.
    return !canonical.isEmpty() && anyParentIs(canonical, key);
}

QString pathCaseKey(const QString &path)
{
#ifdef Q_OS_WIN
    // On Windows "C:/Arsiv" and "c:/ARSIV" give one key.
    return path.toCaseFolded();
#else
    return path;
#endif
}

SpelledAsWalked::SpelledAsWalked(const QStringList &folders, const QStringList &files,
                                 const QSet<QString> &walked)
    : m_folders(folders), m_files(files), m_walked(walked)
{
}

SpelledAsWalked::~SpelledAsWalked() = default;

QString SpelledAsWalked::keyOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return pathCaseKey(path);
    QString folder = folderOf(path.left(slash));
    if (folder.endsWith(u'/'))
        folder.chop(1); // a drive's root, "C:/"
    const QString key = pathCaseKey(folder + path.mid(slash));
    const QFileInfo info(path);
    // A key the walk met, or a path that is not an existing file, returns its folder-respelled key
    // without further lookups.
    if (m_walked.contains(key) || !info.isFile())
        return key;
    // The file itself may be a link to one the walk met: its target is spelled over again.
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        const qsizetype cut = target.lastIndexOf(u'/');
        if (cut >= 0) {
            QString targetFolder = folderOf(target.left(cut));
            if (targetFolder.endsWith(u'/'))
                targetFolder.chop(1);
            const QString targetKey = pathCaseKey(targetFolder + target.mid(cut));
            if (m_walked.contains(targetKey))
                return targetKey;
        }
        return key;
    }
    // Or a second name (a hard link) of one: only then is every file of the walk looked at.
    const FileKey file = fileKey(path);
    // A file with one link cannot be a second name of a walked file, so the file table is built
    // only for files with more links.
    if (!file.valid || file.links <= 1)
        return key;
    const auto met = walkedFiles().constFind({file.device, file.index});
    return met != walkedFiles().constEnd() ? pathCaseKey(*met) : key;
}

QString SpelledAsWalked::folderOf(const QString &folder)
{
    const auto known = m_folderSpelling.constFind(folder);
    if (known != m_folderSpelling.constEnd())
        return *known;
    QString spelling = folder;
    // An empty folder part comes from a path like "/x", whose folder is the root "/".
    if (const FileKey key = fileKey(folder.isEmpty() ? u"/"_s : folder); key.valid) {
        const Identity identity{key.device, key.index};
        const auto walked = walkedFolders().constFind(identity);
        if (walked != walkedFolders().constEnd())
            spelling = *walked;
        else
            spelling = *m_outside.insert(identity, m_outside.value(identity, folder));
    }
    // A folder with no valid key keeps its given spelling, which is also cached.
    m_folderSpelling.insert(folder, spelling);
    return spelling;
}

const QHash<SpelledAsWalked::Identity, QString> &SpelledAsWalked::walkedFolders()
{
    if (!m_walkedFolders) {
        m_walkedFolders.emplace();
        // Folders without a valid key are left out; where two share an identity, the later one's
        // spelling replaces the earlier.
        for (const QString &folder : m_folders) {
            if (const FileKey key = fileKey(folder); key.valid)
                m_walkedFolders->insert({key.device, key.index}, folder);
        }
    }
    return *m_walkedFolders;
}

const QHash<SpelledAsWalked::Identity, QString> &SpelledAsWalked::walkedFiles()
{
    if (!m_walkedFiles) {
        m_walkedFiles.emplace();
        for (const QString &file : m_files) {
            if (const FileKey key = fileKey(file); key.valid)
                m_walkedFiles->insert({key.device, key.index}, file);
        }
    }
    return *m_walkedFiles;
}
