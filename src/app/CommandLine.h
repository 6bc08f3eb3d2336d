#pragma once

#include <QString>
#include <QStringList>

namespace quorix {

// Whether the program was started with arguments of its own (anything
// besides the toolkit's, such as -platform), so that it works on the command
// line instead of opening its window. Started without any, or with one file
// name and nothing else (a record opened from the desktop or dropped on the
// program), it opens the window.
bool wantsCommandLine(int argc, char **argv);

// The record file the window opens with: the one argument, when the
// program's arguments (QCoreApplication::arguments(), the program first, the
// toolkit's own taken out) are one file name and nothing else; empty
// otherwise.
QString recordFileToOpen(const QStringList &arguments);

// The command line: --help, --version and --export-pdf RECORD.txt OUT.pdf.
// It makes its own application object and opens no window. Returns the exit
// status: 0 done, 2 wrong arguments, 3 the record cannot be read, 4 the PDF
// cannot be written.
int runCommandLine(int &argc, char **argv);

} // namespace quorix
