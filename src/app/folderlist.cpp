/*
 * Shows a tree of one drive's folders, using a read-only file-system model limited to folders and
 * drives, with only the name column. A folder the user selects becomes the path, in native
 * separators. setPath checks the folder exists, roots the tree at its drive, and selects and
 * unfolds it.
 */
#include "folderlist.h"

#include "platform/drives.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>

FolderList::FolderList(QWidget *parent) : QTreeView(parent)
{
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                const QString chosen = QDir::toNativeSeparators(m_model->filePath(current));
                // Reselecting the folder already held emits nothing.
                if (chosen != m_path) {
                    m_path = chosen;
                    emit pathChanged(m_path);
                }
            });
}

bool FolderList::setPath(const QString &path)
{
    if (!folderExists(path))
        return false;
    m_path = QDir::toNativeSeparators(path);
    const QString drive = QStorageInfo(path).rootPath();
    // A path whose drive root comes back empty falls back to the file-system root.
    setRootIndex(m_model->setRootPath(drive.isEmpty() ? QDir::rootPath() : drive));
    const QModelIndex index = m_model->index(QDir::fromNativeSeparators(path));
    if (index.isValid()) {
        // Keeps currentChanged from emitting here, so that pathChanged is emitted once, below.
        QSignalBlocker quiet(selectionModel());
        setCurrentIndex(index);
        expand(index);
        scrollTo(index);
    }
    emit pathChanged(m_path);
    return true;
}
