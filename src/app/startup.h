#pragma once

#include "common/settingsfiles.h"

class Prompter;

struct StartupSettings
{
    bool endProgram = false; // the customs product is not installed; the user has been told
    ConnectionSettings connection;
};

// Install-folder check, settings folder, first-run dialogue when there are no connection
// settings yet, and the four connection values read back from their file. An empty server or
// database value is a failure that names the file and the line.
Result<StartupSettings> Baslangic_ayarlari(const InstallPaths &paths, Prompter &prompter);

// The four connection values of an installed workstation, read from their file, without any
// dialogue: a missing file, or an empty server or database line, is a failure.
Result<ConnectionSettings> storedConnectionSettings(const InstallPaths &paths);
