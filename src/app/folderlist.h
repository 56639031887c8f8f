#pragma once

#include <QTreeView>

class QFileSystemModel;

// A folder list: the folders of one drive as a tree; its current folder is the one last opened
// in it, shown selected and unfolded.
class FolderList : public QTreeView
{
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Opens `path` (native separators) and shows its drive; a path that is no folder is refused.
    bool setPath(const QString &path);

signals:
    void pathChanged(const QString &path);

private:
    void showOpenFolder();

    QFileSystemModel *m_model = nullptr;
    QString m_path;
    bool m_following = false; // keeps the open folder in view while the folders are read
};
