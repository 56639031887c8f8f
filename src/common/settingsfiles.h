#pragma once

#include "platform/database.h"
#include "platform/failure.h"

#include <QString>
#include <QStringList>

// Where the customs product is installed and where this system keeps its settings files.
class InstallPaths
{
public:
    explicit InstallPaths(QString installDir = defaultInstallDir());

    // "C:\Program Files\Tovarmesk" on Windows; elsewhere /opt/Tovarmesk.
    static QString defaultInstallDir();
    // --install-dir wins over TOVARMESK_HOME, which wins over the default.
    static InstallPaths fromCommandLine(const QString &installDirOption);

    const QString &installDir() const { return m_installDir; }
    QString settingsDir() const;
    QString connectionFile() const;      // Connectionpdf.fle
    QString archiveLocationFile() const; // ayarlarpdf.fle
    QString placeholderFile() const;     // onemsiz
    QString inboxLocationFile() const;   // gelenpdf.fle

private:
    QString m_installDir;
};

// Settings files are in the workstation's code page with CR LF line ends; each is opened, read or
// written whole, and closed in one step.
Result<QStringList> readSettingsLines(const QString &path);
// Replaces the file with the given lines, each followed by CR LF. A file holding a password is
// readable and writable by its owner only.
Status writeSettingsLines(const QString &path, const QStringList &lines, bool ownerOnly = false);

// The four connection values from the lines of the connection settings file: the first four
// lines, taken whole; missing lines leave their values empty.
ConnectionSettings connectionSettingsFrom(const QStringList &lines);
QStringList connectionSettingsLines(const ConnectionSettings &settings);

// year + "/" + number left-padded with "0" to six characters; an empty year is the current one.
QString DosyaNo_bicimle(const QString &year, const QString &number);

// The archive root folder: the lines of ayarlarpdf.fle joined without separator. A file that is
// missing or cannot be read counts as empty.
QString ArsivYeri_oku(const InstallPaths &paths);
Status ArsivYeri_yaz(const InstallPaths &paths, const QString &location);
// The folder the office scans into, the scan inbox: the first line of gelenpdf.fle; "" when
// unset.
QString inboxFolder(const InstallPaths &paths);
Status writeInboxFolder(const InstallPaths &paths, const QString &folder);
// How many seconds a scan must lie unchanged before the inbox takes it for finished: the second
// line of gelenpdf.fle, 0 to 3600; `fallback` when there is none or it is no such number.
int inboxSettleSeconds(const InstallPaths &paths, int fallback);
Status writeInboxSettleSeconds(const InstallPaths &paths, int seconds);
// Why an archive location cannot take PDFs. It must name an existing folder by an absolute path
// (a relative one would depend on where the program was started, and be recorded so); the file
// system's root "/" is never one. A Windows drive root ("C:", "C:\") is.
enum class ArchiveLocationProblem
{
    None,
    Empty,
    Relative,
    FileSystemRoot,
    Missing,
};
ArchiveLocationProblem archiveLocationProblem(const QString &location);
inline bool isUsableArchiveLocation(const QString &location)
{
    return archiveLocationProblem(location) == ArchiveLocationProblem::None;
}

// Creates the folder; a failure (already there, parent missing, no right) is ignored.
void arsiv_klasor_olustur(const QString &klasorismi);
