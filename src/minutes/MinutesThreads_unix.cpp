#include "minutes/MinutesThreads.h"

#include <QThread>

#include <algorithm>

namespace quorix {

// FreeType through fontconfig: each thread's fonts are its own.
int minutesThreads(int most)
{
    return std::clamp(QThread::idealThreadCount(), 1, most);
}

} // namespace quorix
