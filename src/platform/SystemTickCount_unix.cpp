/*
 * Turns the monotonic clock's seconds and nanoseconds into whole milliseconds, keeping the low 32
 * bits.
 */
#include "platform/SystemTickCount.h"

#include <ctime>

namespace quorix {

std::uint32_t SystemTickCount::tickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
}

} // namespace quorix
