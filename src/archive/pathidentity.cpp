#include "pathidentity.h"

#include "platform/fileops.h"

#include <QDir>
#include <QFileInfo>

bool isSameFile(const QString &first, const QString &second)
{
    const FileKey key = fileKey(first);
    if (!key.valid || !QFileInfo(first).isFile())
        return false;
    if (key.sameAs(fileKey(second)))
        return true;
    const FileIdentity identity = fileIdentity(first);
    return identity.exists && identity == fileIdentity(second);
}

bool isSameFolder(const QString &first, const QString &second)
{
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
        if (parent == start || parent.isEmpty() || parent == u'.')
            return false;
        start = parent;
    }
}

} // namespace

bool isWithinFolder(const QString &path, const QString &folder)
{
    const FileKey key = fileKey(folder);
    if (!key.valid || !QFileInfo(folder).isDir() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The path as spelled (a link among its folders leads into the folder) and as resolved (a
    // link at its end does).
    if (anyParentIs(QDir::cleanPath(info.absoluteFilePath()), key))
        return true;
    const QString canonical = info.canonicalFilePath();
    return !canonical.isEmpty() && anyParentIs(canonical, key);
}
