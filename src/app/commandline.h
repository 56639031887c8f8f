#pragma once

#include <QStringList>

#include <cstdio>

// The terminal commands of the program ("tovarmesk-arsiv search KIND VALUE ..."): they run on
// the configured connection without a window and print tab-separated rows.

// Whether the program's first argument names a command rather than the windowed program.
bool isCommand(int argc, char *argv[]);
// Whether a command's options ask for the demo install, which may have to be built first (its
// sample PDFs need a QGuiApplication).
bool commandNeedsDemo(int argc, char *argv[]);

// Runs the command of `arguments` (the program's name first). Rows and lines go to `out`,
// failures to `err`. Returns the exit status: 0 done, 1 the database or the work failed,
// 2 the command was not understood.
int runCommand(const QStringList &arguments, std::FILE *out, std::FILE *err);
