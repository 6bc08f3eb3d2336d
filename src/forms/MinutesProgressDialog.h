#pragma once

#include "minutes/Minutes.h"
#include "platform/Services.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace quorix {

// How far the minutes are, over the window that asked for them: a long
// record takes seconds, and the operator may stop it (取消). A short one is
// done before the dialog would show.
class MinutesProgressDialog {
public:
    // `watch`, when given, is told of every step.
    MinutesProgressDialog(QWidget *owner, const QString &label, ProgressWatch *watch = nullptr);
    ~MinutesProgressDialog();

    MinutesProgress progress();

private:
    static constexpr int steps = 1000;
    std::unique_ptr<QProgressDialog> m_dialog;
    ProgressWatch *m_watch;
    QElapsedTimer m_shown;
};

} // namespace quorix
