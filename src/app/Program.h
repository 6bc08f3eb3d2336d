#pragma once

#include <QString>

#include <functional>

namespace quorix {

class Form1;

// What the program starts before it makes its QApplication, to run beside
// the connection to the display: main() calls it first, and so does
// anything that starts the program as main() does.
void startBeforeApplication();

// Everything the program does once its QApplication exists: Chinese texts,
// the check for the code page converters, the main window and the event
// loop. `started` sees the main window just after it is shown; the
// start-up benchmark watches its first paint from there. A `recordFile`
// named on the command line is loaded once the window is on the screen, as
// 加载记录 loads the file chosen in its dialog.
int runProgram(const std::function<void(Form1 &)> &started = {}, const QString &recordFile = QString());

} // namespace quorix
