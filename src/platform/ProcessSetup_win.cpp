#include "platform/ProcessSetup.h"

#include <windows.h>

namespace quorix {

void returnFreedMemory()
{
    // The Windows heap gives back what it can as blocks are freed.
}

void prepareProcess()
{
    // Opening or saving a record on a drive with no medium in it (a card
    // reader, an ejected stick) fails with an error the program reports,
    // instead of a system box asking for a disk while the session waits.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::shared_future<bool> startReadingFontConfiguration()
{
    // Windows keeps its fonts' list in the system: nothing to read first.
    std::promise<bool> none;
    none.set_value(true);
    return none.get_future().share();
}

} // namespace quorix
