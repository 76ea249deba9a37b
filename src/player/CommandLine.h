#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the player is started with: at most one media file, as a path or a file:// URI
// (what launchers pass). --help and --version print their text and end the program; Qt's
// own options are taken out by the application object before this reads, except when
// the program only answers --help or --version (see asksForText).
struct CommandLine {
    QString file;                 // absolute path of the file to open; empty for none
    std::optional<int> exitCode;  // set: end the program with it, showing no window
};

// Whether the arguments ask for --help or --version. Those are answered without a display,
// so before the window's application object, which needs one, is made.
bool asksForText(int argc, char** argv);

// Reads the application's arguments. An unknown option prints the usage on standard error
// (exit code 2); files after the first are named on standard error as ignored.
CommandLine readCommandLine(const QStringList& arguments);
