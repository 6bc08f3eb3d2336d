#pragma once

#include <QtGlobal>

#include <optional>

namespace quorix {

// The largest file this process may write, where the system sets a limit
// (RLIMIT_FSIZE on Unix); none on Windows. One file per system:
// FileRoom_unix.cpp, FileRoom_win.cpp.
std::optional<qint64> fileSizeLimit();

} // namespace quorix
