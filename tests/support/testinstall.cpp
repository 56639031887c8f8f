/*
 * Builds a temporary tree with an install folder and an archive root whose name has a space and a
 * non-ASCII letter. It writes settings through the shared settings-file functions, and any write
 * failure stops the test program with qFatal.
 */
#include "testinstall.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

TestInstall::TestInstall(bool withInstallFolder)
{
    m_installDir = m_dir.filePath(u"Tovarmesk"_s);
    m_archiveRoot = m_dir.filePath(u"Arsiv Kökü"_s);
    QDir().mkpath(m_archiveRoot);
    if (withInstallFolder)
        QDir().mkpath(m_installDir + u"/Arsiv"_s);
}

void TestInstall::writeConnection(const QStringList &lines)
{
    if (!writeSettingsLines(paths().connectionFile(), lines, true))
        qFatal("cannot write the connection settings");
}

void TestInstall::writeConnection(const ConnectionSettings &settings)
{
    writeConnection(connectionSettingsLines(settings));
}

void TestInstall::writeArchiveLocation(const QString &location)
{
    if (!ArsivYeri_yaz(paths(), location))
        qFatal("cannot write the archive location");
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray TestInstall::bytes(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
