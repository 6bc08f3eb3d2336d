#pragma once

#include <future>

namespace quorix {

// Process-wide set-up that differs by system, done first thing at start.
// On Unix: a file-size limit (ulimit -f) must make a save fail with "File
// too large", which the program reports, instead of killing it with SIGXFSZ
// and losing the unsaved record.
void prepareProcess();

// Starts reading the system's font configuration on a thread of its own,
// before the QApplication is made: on Unix, fontconfig reads its dozens of
// configuration files and its caches on the first call, which otherwise
// comes with the window's first font, after the connection to the display.
// Reading it twice reads it once; the result says whether a configuration
// could be read (where the system has none to read, true at once).
std::shared_future<bool> startReadingFontConfiguration();

// Hands memory freed by a large piece of work that has ended (the print
// preview of a long record) back to the system. On Unix, glibc keeps freed
// blocks in its heap for the next allocation, where the program would go on
// holding what the work once needed.
void returnFreedMemory();

} // namespace quorix
