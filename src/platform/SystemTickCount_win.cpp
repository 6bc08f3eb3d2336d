#include "platform/SystemTickCount.h"

#include <windows.h>

namespace quorix {

std::uint32_t SystemTickCount::tickCount()
{
    // Steps of the system timer (about 16 ms), as the file dialogs' timing
    // rule has always been measured on Windows.
    return GetTickCount();
}

} // namespace quorix
