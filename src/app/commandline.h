#pragma once

#include "platform/failure.h"

#include <QCommandLineOption>
#include <QStringList>

#include <cstdio>

// The terminal commands of the program ("tovarmesk-arsiv search KIND VALUE ..."): they run on
// the configured connection without a window and print tab-separated rows.

class QCommandLineParser;

// The options of the program and of its commands that say where the install folder is and how
// long to wait for the database server.
struct InstallOptions
{
    QCommandLineOption installDir;
    QCommandLineOption demoDir;
    QCommandLineOption loginTimeout;

    InstallOptions();
    void addTo(QCommandLineParser &parser) const;
    // The seconds given, or a failure naming the option: zero would wait for ever.
    Result<int> loginTimeoutFrom(const QCommandLineParser &parser) const;
};

// Whether the program's first argument names a command rather than the windowed program.
bool isCommand(int argc, char *argv[]);
// Whether the windowed program's arguments hold a word that is no option's value: a command
// mistyped or placed after the options, which is refused rather than opening a window.
bool hasStrayWord(int argc, char *argv[]);
// Whether a command's options ask for the demo install, which may have to be built first (its
// sample PDFs need a QGuiApplication).
bool commandNeedsDemo(int argc, char *argv[]);

// Runs the command of `arguments` (the program's name first). Rows and lines go to `out`,
// failures to `err`. Returns the exit status: 0 done, 1 the database or the work failed,
// 2 the command was not understood.
int runCommand(const QStringList &arguments, std::FILE *out, std::FILE *err);
