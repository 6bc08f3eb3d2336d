/*
 * Reads the process's soft file-size limit, in bytes.
 */
#include "storage/FileRoom.h"

#include <sys/resource.h>

namespace quorix {

std::optional<qint64> fileSizeLimit()
{
    rlimit limit{};
    // A failed query counts as no limit.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return qint64(limit.rlim_cur);
}

} // namespace quorix
