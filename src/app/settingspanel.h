#pragma once

#include "common/settingsfiles.h"

#include <QFrame>

class DriveList;
class FolderList;
class Prompter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// Where archived PDFs go: shows the stored archive location, lets the clerk pick a folder or
// create a new one, and stores the choice.
class SettingsPanel : public QFrame
{
    Q_OBJECT

public:
    SettingsPanel(const InstallPaths &paths, Prompter &prompter, QWidget *parent = nullptr);

    // Called each time the panel is shown: the location read again, the folder list opened on it.
    void showLocation();
    void CmdArsivPathOlustur_Click();
    // Chooses the scan inbox folder and keeps it.
    void CmdGelenKlasorSec_Click();

private:
    // Shows and stores a location already found usable.
    void storeLocation(const QString &location);

    InstallPaths m_paths;
    Prompter &m_prompter;

    DriveList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QLineEdit *txtArsivPathIsmi = nullptr;
    QPushButton *CmdArsivPathOlustur = nullptr;
    QPushButton *CmdMailAyarlari = nullptr;
    QLineEdit *TxtGelenKlasor = nullptr;
    QSpinBox *TxtGelenBekleme = nullptr; // seconds a scan lies unchanged before it is filed
    QPlainTextEdit *txtDokumanYer = nullptr;
};
