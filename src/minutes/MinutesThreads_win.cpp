#include "minutes/MinutesThreads.h"

namespace quorix {

// One thread: the minutes must be right before they are quick.
int minutesThreads(int)
{
    return 1;
}

} // namespace quorix
