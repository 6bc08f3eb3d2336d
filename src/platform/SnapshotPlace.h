#pragma once

#include <QString>

#include <functional>

namespace quorix {

// Crash recovery: where the program keeps its snapshot of unsaved texts, and
// the wait before it writes one.
class SnapshotPlace {
public:
    virtual ~SnapshotPlace() = default;
    // The program's own data folder; never beside the chair's files.
    virtual QString folder() const = 0;
    // Runs `due` once, `ms` from now, on the window's thread, unless stopped
    // first. A wait already running is replaced.
    virtual void startWait(int ms, std::function<void()> due) = 0;
    virtual void stopWait() = 0;
    virtual bool waiting() const = 0;
};

} // namespace quorix
