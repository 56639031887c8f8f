#pragma once

#include "common/settingsfiles.h"

#include <QDialog>

class Prompter;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The mail settings of this workstation, edited and written back to their file. The password is
// shown masked and is never part of a message.
class MailSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    MailSettingsDialog(const InstallPaths &paths, Prompter &prompter, QWidget *parent = nullptr);

    // Writes the fields to the settings file; true when written. A sender address that is not
    // one, or a file that cannot be written, is told and keeps the dialog open.
    bool save();

    void accept() override;

private:
    QLineEdit *field(const QString &name);
    QWidget *withBrowse(QLineEdit *edit, const std::function<QString()> &browse);

    InstallPaths m_paths;
    Prompter &m_prompter;
    bool m_unreadFile = false; // the settings file was there but could not be read

    QLineEdit *TxtSunucu = nullptr;
    QSpinBox *TxtPort = nullptr;
    QComboBox *CmbGuvenlik = nullptr;
    QLineEdit *TxtKullanici = nullptr;
    QLineEdit *TxtSifre = nullptr;
    QLineEdit *TxtGonderenAdi = nullptr;
    QLineEdit *TxtGonderenAdresi = nullptr;
    QLineEdit *TxtAdresDefteri = nullptr;
    QComboBox *CmbAdresDefteriKodSayfasi = nullptr;
    QLineEdit *TxtGonderilenler = nullptr;
    QLineEdit *TxtSertifika = nullptr;
    QSpinBox *TxtZamanAsimi = nullptr;
};

// Opens the dialog over `parent` and waits for it.
void editMailSettings(const InstallPaths &paths, Prompter &prompter, QWidget *parent);
