/*
 * Asks the system anew on each call, so a date and a time taken by separate calls can straddle
 * midnight.
 */
#include "common/Clock.h"

namespace quorix {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace quorix
