#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringList>

// What a drive list offers: the drive roots on Windows ("C:\"), the mounted volumes elsewhere
// ("/", "/home", "/media/usb"...), ready ones only, in a stable order. The system drive's root is
// always among them.
QStringList availableDrives();

// The folder a folder list falls back to: the system drive's root.
QString systemDriveRoot();

// The root of the volume `path` lies on (native separators): its mount point, or the file
// system's root (on Windows the path's drive root) when the mount table names none for it, as in
// a container or a chroot whose own root the table does not describe.
QString volumeOf(const QString &path);

// A folder path less its trailing separator; a bare root keeps it where dropping it would change
// the folder ("/" stays "/", while "C:\" becomes "C:").
QString withoutTrailingSeparator(const QString &path);

// True for an existing folder; an empty path is none.
bool folderExists(const QString &path);

// Creates one folder; a folder already there is fine. The failure tells a missing parent (76)
// from a refusal (70).
Status createFolder(const QString &path);
