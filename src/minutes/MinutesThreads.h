#pragma once

namespace quorix {

// How many threads the minutes may lay out and paint text on at once: the
// machine's threads (at most `most`) where Qt's fonts answer the same on
// every thread, and one (the caller's) where they were seen not to. Under
// Wine, text laid out on six threads at once came back with a glyph of
// another character or ended the program, about once in ten runs; the
// Windows build therefore lays out and paints its minutes on one thread.
int minutesThreads(int most);

} // namespace quorix
