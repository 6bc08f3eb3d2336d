#pragma once

#include <functional>

namespace quorix {

class Form1;

// Everything the program does once its QApplication exists: Chinese texts,
// the check for the code page converters, the main window and the event
// loop. `started` sees the main window just after it is shown; the
// start-up benchmark watches its first paint from there.
int runProgram(const std::function<void(Form1 &)> &started = {});

} // namespace quorix
