#pragma once

#include "platform/SnapshotPlace.h"

#include <QTimer>

namespace quorix {

// The program's data folder from the system (on Linux
// ~/.local/share/Quorix), and a Qt timer.
class QtSnapshotPlace final : public SnapshotPlace {
public:
    QtSnapshotPlace();

    QString folder() const override;
    void startWait(int ms, std::function<void()> due) override;
    void stopWait() override;
    bool waiting() const override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};

} // namespace quorix
