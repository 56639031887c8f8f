#pragma once

#include "common/settingsfiles.h"

#include <QTemporaryDir>

// A temporary install folder of the customs product, with its settings folder and an archive
// root, ready for chosen settings files.
class TestInstall
{
public:
    // `withInstallFolder` false leaves the product "not installed".
    explicit TestInstall(bool withInstallFolder = true);

    InstallPaths paths() const { return InstallPaths(m_installDir); }
    QString installDir() const { return m_installDir; }
    QString archiveRoot() const { return m_archiveRoot; }
    QString root() const { return m_dir.path(); }

    void writeConnection(const QStringList &lines);
    void writeConnection(const ConnectionSettings &settings);
    void writeArchiveLocation(const QString &location);
    QByteArray bytes(const QString &path) const;

private:
    QTemporaryDir m_dir;
    QString m_installDir;
    QString m_archiveRoot;
};
