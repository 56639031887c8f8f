#pragma once

#include <QSettings>

#include <memory>

// What a clerk's workstation remembers between runs (filters, column widths, window places, the
// last folder of the file dialog): the user's own settings, never the install folder's files.
std::unique_ptr<QSettings> userSettings();
