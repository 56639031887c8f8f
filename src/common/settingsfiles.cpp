/*
 * Locates the settings files in the settings folder under the install directory and reads and
 * writes them as lines in the system encoding, each written line ending in CR LF. InstallPaths
 * chooses the install directory from the command-line option, then an environment variable, then
 * its default. Higher-level helpers read and write the archive location, the connection settings
 * and the inbox file, whose first line is the folder and whose second is the settle seconds.
 * archiveLocationProblem classifies a location before it is used as the archive root; fileFailure
 * turns QFile errors into Failure values.
 */
#include "settingsfiles.h"

#include "platform/clock.h"
#include "platform/fileops.h"
#include "platform/regularfile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

InstallPaths::InstallPaths(QString installDir) : m_installDir(std::move(installDir)) {}

QString InstallPaths::defaultInstallDir()
{
#ifdef Q_OS_WIN
    return u"C:\\Program Files\\Tovarmesk"_s;
#else
    return u"/opt/Tovarmesk"_s;
#endif
}

InstallPaths InstallPaths::fromCommandLine(const QString &installDirOption)
{
    // An empty option or an empty environment variable counts as unset.
    if (!installDirOption.isEmpty())
        return InstallPaths(installDirOption);
    const QString fromEnvironment = qEnvironmentVariable("TOVARMESK_HOME");
    if (!fromEnvironment.isEmpty())
        return InstallPaths(fromEnvironment);
    return InstallPaths();
}

QString InstallPaths::settingsDir() const
{
    return QDir(m_installDir).filePath(u"Arsiv"_s);
}

QString InstallPaths::connectionFile() const
{
    return QDir(settingsDir()).filePath(u"Connectionpdf.fle"_s);
}

QString InstallPaths::archiveLocationFile() const
{
    return QDir(settingsDir()).filePath(u"ayarlarpdf.fle"_s);
}

QString InstallPaths::inboxLocationFile() const
{
    return QDir(settingsDir()).filePath(u"gelenpdf.fle"_s);
}

QString InstallPaths::placeholderFile() const
{
    return QDir(settingsDir()).filePath(u"onemsiz"_s);
}

namespace {

Failure fileFailure(const QFile &file)
{
    // For an open error the file's absence is checked first: missing file in an existing folder,
    // missing folder, or else permission denied.
    switch (file.error()) {
    case QFileDevice::OpenError:
        if (!QFileInfo::exists(file.fileName()))
            return QFileInfo(file.fileName()).dir().exists() ? fileNotFound(file.fileName())
                                                             : pathNotFound(file.fileName());
        return permissionDenied(file.fileName());
    case QFileDevice::PermissionsError:
        return permissionDenied(file.fileName());
    default:
        return pathFileAccessError(file.fileName());
    }
}

} // namespace

Result<QStringList> readSettingsLines(const QString &path)
{
    // A few lines; the limit only keeps a wrong file (a device, a disk image) from being read.
    constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;
    const auto bytes = readRegularFile(path, kMaxSettingsBytes);
    if (!bytes)
        return bytes.failure();

    QStringDecoder decode(QStringConverter::System);
    QString text = decode(*bytes);
    // Line by line to the end, as a line reader does: CR LF, LF or CR ends a line, and a final
    // line end adds no empty line.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Status writeSettingsLines(const QString &path, const QStringList &lines, bool ownerOnly)
{
    // Every line, the last included, ends in CR LF; readSettingsLines drops the empty piece after
    // the final end, so writing then reading keeps the line count.
    QStringEncoder encode(QStringConverter::System);
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    QFile file(path);
    if (ownerOnly) {
        // Created private from the start, so the password is never readable by others.
        const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, privateMode))
            return fileFailure(file);
        restrictToOwner(path); // on Windows the file starts with its folder's access list
    } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return fileFailure(file);
    }
    // A short write counts as a failure, as an error does.
    if (file.write(bytes) != bytes.size())
        return fileFailure(file);
    file.close();
    // Closing flushes buffered bytes, so a write error can show only after close and is checked
    // here.
    if (file.error() != QFileDevice::NoError)
        return fileFailure(file);
    return {};
}

ConnectionSettings connectionSettingsFrom(const QStringList &lines)
{
    // Missing lines give empty fields, so a short or empty file still yields settings.
    const auto line = [&lines](int index) {
        return index < lines.size() ? lines.at(index) : QString();
    };
    return {line(0), line(1), line(2), line(3)};
}

QStringList connectionSettingsLines(const ConnectionSettings &settings)
{
    return {settings.server, settings.database, settings.login, settings.password};
}

QString DosyaNo_bicimle(const QString &year, const QString &number)
{
    // An empty year takes today's year, padded to four digits; the number is padded to six with
    // zeros, so "45" becomes "000045", and longer numbers are not cut.
    const QString yearPart =
        year.isEmpty() ? QString::number(Clock::today().year()).rightJustified(4, u'0') : year;
    return yearPart + u'/' + number.rightJustified(6, u'0');
}

QString ArsivYeri_oku(const InstallPaths &paths)
{
    const auto lines = readSettingsLines(paths.archiveLocationFile());
    // The lines are joined with no separator; an unreadable file gives "", which
    // archiveLocationProblem reports as Empty.
    return lines ? lines->join(QString()) : QString();
}

Status ArsivYeri_yaz(const InstallPaths &paths, const QString &location)
{
    return writeSettingsLines(paths.archiveLocationFile(), {location});
}

QString inboxFolder(const InstallPaths &paths)
{
    const auto lines = readSettingsLines(paths.inboxLocationFile());
    // A missing or empty file gives "".
    return lines && !lines->isEmpty() ? lines->first().trimmed() : QString();
}

namespace {

// The lines of gelenpdf.fle with one of them replaced, the others kept.
Status writeInboxLine(const InstallPaths &paths, qsizetype index, const QString &value)
{
    const auto read = readSettingsLines(paths.inboxLocationFile());
    // An unreadable file starts an empty list, so writing one line still succeeds.
    QStringList lines = read ? *read : QStringList();
    // Pads with empty lines until index exists, keeping the others; writing the seconds into a
    // file with only the folder line appends line two.
    while (lines.size() <= index)
        lines.append(QString());
    lines[index] = value;
    return writeSettingsLines(paths.inboxLocationFile(), lines);
}

} // namespace

Status writeInboxFolder(const InstallPaths &paths, const QString &folder)
{
    return writeInboxLine(paths, 0, folder);
}

int inboxSettleSeconds(const InstallPaths &paths, int fallback)
{
    const auto lines = readSettingsLines(paths.inboxLocationFile());
    if (!lines || lines->size() < 2)
        return fallback;
    bool ok = false;
    const int seconds = lines->at(1).trimmed().toInt(&ok);
    // Only 0 to 3600 is taken: "90" gives 90, while "-5", "4000" or "abc" give the fallback.
    return ok && seconds >= 0 && seconds <= 3600 ? seconds : fallback;
}

Status writeInboxSettleSeconds(const InstallPaths &paths, int seconds)
{
    return writeInboxLine(paths, 1, QString::number(seconds));
}

ArchiveLocationProblem archiveLocationProblem(const QString &location)
{
    if (location.isEmpty())
        return ArchiveLocationProblem::Empty;
#ifdef Q_OS_WIN
    // "C:" names the root of drive C: as the settings panel stores it.
    const bool driveRoot = location.size() == 2 && location.at(1) == u':';
    // "\Arsiv" has no drive: it is on whichever drive is current, which changes.
    const QString native = QDir::toNativeSeparators(location);
    const bool withoutDrive = native.startsWith(u'\\') && !native.startsWith(u"\\\\"_s);
#else
    const bool driveRoot = false;
    const bool withoutDrive = false;
#endif
    // Checked in order: empty, relative, not a folder, then the file-system root. On Windows "C:"
    // passes as a drive root and a UNC path starting with two backslashes is absolute.
    if (withoutDrive || (!driveRoot && !QDir::isAbsolutePath(location)))
        return ArchiveLocationProblem::Relative;
    if (!QFileInfo(location).isDir())
        return ArchiveLocationProblem::Missing;
#ifndef Q_OS_WIN
    // canonicalFilePath resolves links, so a link pointing at "/" is caught as the root too.
    if (QFileInfo(location).canonicalFilePath() == u"/"_s)
        return ArchiveLocationProblem::FileSystemRoot;
#endif
    return ArchiveLocationProblem::None;
}

void arsiv_klasor_olustur(const QString &klasorismi)
{
    // QDir::mkdir makes only the last level, so the parent folder must already exist.
    QDir().mkdir(klasorismi);
}
