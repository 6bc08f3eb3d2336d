#pragma once

namespace quorix {

// Process-wide set-up that differs by system, done first thing at start.
// On Unix: a file-size limit (ulimit -f) must make a save fail with "File
// too large", which the program reports, instead of killing it with SIGXFSZ
// and losing the unsaved record.
void prepareProcess();

} // namespace quorix
