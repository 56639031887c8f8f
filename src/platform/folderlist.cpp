#include "folderlist.h"

#include "platform/drives.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;

FolderList::FolderList(QWidget *parent) : QTreeView(parent)
{
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    // A folder removed behind the clerk's back (by another workstation) moves the list's current
    // row to a neighbour; that is not the clerk's choice, and the open folder stays as it was,
    // so that whoever uses it finds it gone rather than another one in its place. Connected
    // before the view sees the model, so that the flag is up before the view moves its row.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_removing = true; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_removing = false; });
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Folders are read and sorted in the background; as they arrive the open folder moves, so
    // it is brought into view again, until the clerk scrolls the list.
    const auto follow = [this] {
        // Asked again when the turn comes: the clerk may have taken the list meanwhile.
        if (m_following)
            QTimer::singleShot(0, this, [this] {
                if (m_following)
                    showOpenFolder();
            });
    };
    connect(m_model, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_model, &QFileSystemModel::layoutChanged, this, follow);
    connect(m_model, &QFileSystemModel::rowsInserted, this, follow);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_following = false; });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid() || m_removing)
                    return;
                const QString chosen = QDir::toNativeSeparators(m_model->filePath(current));
                if (chosen != m_path) {
                    m_path = chosen;
                    emit pathChanged(m_path);
                }
            });
}

void FolderList::mousePressEvent(QMouseEvent *event)
{
    m_following = false;
    QTreeView::mousePressEvent(event);
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    m_following = false;
    QTreeView::keyPressEvent(event);
}

void FolderList::wheelEvent(QWheelEvent *event)
{
    m_following = false;
    QTreeView::wheelEvent(event);
}

void FolderList::showOpenFolder()
{
    const QModelIndex index = m_model->index(QDir::fromNativeSeparators(m_path));
    if (index.isValid())
        scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool FolderList::setPath(const QString &given)
{
    QString path = given;
#ifdef Q_OS_WIN
    // "C:" is the drive's root as the settings store it, not the folder last used on drive C.
    if (path.size() == 2 && path.at(1) == u':')
        path += u'\\';
#endif
    if (!folderExists(path))
        return false;
    m_path = QDir::toNativeSeparators(path);
    setRootIndex(m_model->setRootPath(QDir::fromNativeSeparators(volumeOf(path))));
    const QModelIndex index = m_model->index(QDir::fromNativeSeparators(path));
    if (index.isValid()) {
        QSignalBlocker quiet(selectionModel());
        setCurrentIndex(index);
        expand(index);
    }
    m_following = true;
    showOpenFolder();
    emit pathChanged(m_path);
    return true;
}

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    addItems(availableDrives());
}

void DriveList::showDriveOf(const QString &path)
{
    const QString volume = volumeOf(path);
    QSignalBlocker quiet(this);
    int index = findText(volume);
    if (index < 0) {
        // Mounted since the list was filled, or missing from the mount table: shown all the same,
        // in its place among the others.
        index = 0;
        while (index < count() && itemText(index).compare(volume, Qt::CaseInsensitive) < 0)
            ++index;
        insertItem(index, volume);
    }
    setCurrentIndex(index);
}

void linkDriveList(DriveList *drives, FolderList *folders)
{
    QObject::connect(drives, &QComboBox::activated, folders,
                     [drives, folders] { folders->setPath(drives->currentText()); });
    QObject::connect(folders, &FolderList::pathChanged, drives, &DriveList::showDriveOf);
}
