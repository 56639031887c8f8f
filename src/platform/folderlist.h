#pragma once

#include <QComboBox>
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

protected:
    // The clerk's own click, key or wheel ends the following: a row that moved under the
    // pointer while the folders were read must not take the click meant for another.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showOpenFolder();

    QFileSystemModel *m_model = nullptr;
    QString m_path;
    bool m_following = false; // keeps the open folder in view while the folders are read
    bool m_removing = false;  // the model is taking rows away
};

// A drive list: the workstation's ready drives, as availableDrives() gives them.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    // Shows the drive that holds `path`, without announcing a choice.
    void showDriveOf(const QString &path);
};

// The drive list beside a folder list: choosing a drive opens it in the folder list, and
// opening a folder shows its drive. A drive that is not ready leaves the folder list where it was.
void linkDriveList(DriveList *drives, FolderList *folders);
