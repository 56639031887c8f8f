#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringList>

// What a drive list offers: the drive roots on Windows ("C:\"), the mounted volumes elsewhere
// ("/", "/home", "/media/usb"...), ready ones only, in a stable order.
QStringList availableDrives();

// The folder a folder list falls back to: the system drive's root.
QString systemDriveRoot();

// A folder path less its trailing separator; a bare root keeps it where dropping it would change
// the folder ("/" stays "/", while "C:\" becomes "C:").
QString withoutTrailingSeparator(const QString &path);

// True for an existing folder; an empty path is none.
bool folderExists(const QString &path);

// Creates one folder; a folder already there is fine. The failure tells a missing parent (76)
// from a refusal (70).
Status createFolder(const QString &path);
