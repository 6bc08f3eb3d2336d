#pragma once

#include "minutes/Minutes.h"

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
    MinutesProgressDialog(QWidget *owner, const QString &label);
    ~MinutesProgressDialog();

    MinutesProgress progress();

private:
    static constexpr int steps = 1000;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_shown;
};

} // namespace quorix
