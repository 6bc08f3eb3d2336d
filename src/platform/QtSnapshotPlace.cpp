#include "platform/QtSnapshotPlace.h"

#include <QStandardPaths>

namespace quorix {

QtSnapshotPlace::QtSnapshotPlace()
{
    m_timer.setSingleShot(true);
    // The wait is the longest a change may stay unwritten; a coarse timer
    // may fire some hundred milliseconds late.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_due)
            m_due();
    });
}

QString QtSnapshotPlace::folder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void QtSnapshotPlace::startWait(int ms, std::function<void()> due)
{
    m_due = std::move(due);
    m_timer.start(ms);
}

void QtSnapshotPlace::stopWait()
{
    m_timer.stop();
}

bool QtSnapshotPlace::waiting() const
{
    return m_timer.isActive();
}

} // namespace quorix
