#include "forms/MinutesProgressDialog.h"

#include <QProgressDialog>

namespace quorix {

MinutesProgressDialog::MinutesProgressDialog(QWidget *owner, const QString &label, ProgressWatch *watch)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, steps, owner))
    , m_watch(watch)
{
    m_dialog->setObjectName(QStringLiteral("minutesProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Quorix"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

MinutesProgressDialog::~MinutesProgressDialog() = default;

MinutesProgress MinutesProgressDialog::progress()
{
    return [this](qint64 done, qint64 total) {
        if (m_watch)
            m_watch->step(*m_dialog, done, total);
        // Moving the bar runs the event loop, which would take longer than
        // the minutes themselves if done at every step.
        if (total > 0 && (done == total || !m_shown.isValid() || m_shown.hasExpired(40))) {
            m_dialog->setValue(int(done * steps / total));
            m_shown.start();
        }
        return !m_dialog->wasCanceled();
    };
}

} // namespace quorix
