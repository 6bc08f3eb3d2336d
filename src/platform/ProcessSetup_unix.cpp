#include "platform/ProcessSetup.h"

#include <csignal>

namespace quorix {

void prepareProcess()
{
    // Ignored, a write beyond the file-size limit fails with EFBIG, and the
    // save reports it like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace quorix
