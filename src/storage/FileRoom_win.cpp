#include "storage/FileRoom.h"

namespace quorix {

// Windows sets no file-size limit on a process.
std::optional<qint64> fileSizeLimit()
{
    return std::nullopt;
}

} // namespace quorix
