#include "platform/ProcessSetup.h"

#include <fontconfig/fontconfig.h>

#include <malloc.h>

#include <csignal>
#include <thread>

namespace quorix {

void prepareProcess()
{
    // Ignored, a write beyond the file-size limit fails with EFBIG, and the
    // save reports it like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::shared_future<bool> startReadingFontConfiguration()
{
    // A thread of its own that nothing waits for: the program's font calls
    // take the configuration up when it is there, and read it themselves
    // (fontconfig is safe for threads) when it is not yet.
    static const std::shared_future<bool> read = [] {
        std::promise<bool> done;
        std::shared_future<bool> result = done.get_future().share();
        std::thread([done = std::move(done)]() mutable { done.set_value(FcInit() == FcTrue); }).detach();
        return result;
    }();
    return read;
}

void returnFreedMemory()
{
    malloc_trim(0);
}

} // namespace quorix
