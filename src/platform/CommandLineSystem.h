#pragma once

#include <QString>

namespace quorix {

// What the command line needs of the system it runs on.

// The window system the command line asks Qt for when the user chose none:
// one that opens no window and draws the PDF with the fonts the window
// uses. On Unix the offscreen platform; on Windows the system's own (the
// only one the package carries), which shows nothing unless asked to.
const char *commandLinePlatform();

// A Windows program built for the desktop starts without a console, so
// --help, --version and the command line's messages would go nowhere:
// joins the console it was started from, if any. Nothing to do on Unix.
void joinStartingConsole();

enum class CommandLineMessage {
    Output, // what was asked for (--help, --version): standard output
    Error, // why the command line failed: standard error
    Notice, // worth knowing although all was done: standard error, but no error
};

// Tells the user a message of the command line, or, on Windows when the
// program has nowhere to write it (started by a double click, not from a
// console), shows it in a message box.
void tellCommandLineUser(const QString &text, CommandLineMessage kind);

} // namespace quorix
