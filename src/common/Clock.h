#pragma once

#include <QDateTime>

namespace quorix {

// Where the program reads the current local date and time. The real program
// reads the system clock; tests hand in a clock they set themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

} // namespace quorix
