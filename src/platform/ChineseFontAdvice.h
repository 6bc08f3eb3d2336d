#pragma once

#include <QString>

namespace quorix {

// How a user of this system gets a font that draws Chinese, for the warning
// the program shows where none is installed: on Linux the package to
// install, on Windows the system's own Chinese fonts to add
// (ChineseFontAdvice_unix.cpp, ChineseFontAdvice_win.cpp).
struct ChineseFontAdvice {
    // In English and in ASCII alone, which every font draws.
    QString english;
    // The same in Chinese, ending where "然后重新启动 Quorix。" follows.
    QString chinese;
};

ChineseFontAdvice chineseFontAdvice();

} // namespace quorix
