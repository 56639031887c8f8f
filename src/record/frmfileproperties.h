#pragma once

#include <QDialog>
#include <QList>

class Prompter;
class QCheckBox;
class QLabel;
struct FileProperties;

// A file's name, type, location, size, times and attributes, in a small modal window.
class frmFileProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileProperties(QWidget *parent = nullptr);

    // Fills a fresh window for the file and shows it modally; returns once it is closed. A file
    // that is missing or cannot be read is reported instead, and no window is shown.
    static void GetFileProperties(const QString &path, Prompter &prompter,
                                  QWidget *parent = nullptr);

    void fill(const QString &path, const FileProperties &properties);
    void ShowFileAttributes(int attributes);

private:
    QLabel *lblName = nullptr;
    QLabel *lblType = nullptr;
    QLabel *lblLocation = nullptr;
    QLabel *lblSize = nullptr;
    QLabel *lblShortName = nullptr;
    QLabel *lblCreated = nullptr;
    QLabel *lblModified = nullptr;
    QLabel *lblAccessed = nullptr;
    QList<QCheckBox *> chkAttr;
};
