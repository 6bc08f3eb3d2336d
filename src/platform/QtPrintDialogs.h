#pragma once

#include "platform/PrintDialogs.h"

namespace quorix {

// Qt's print dialog.
class QtPrintDialogs final : public PrintDialogs {
public:
    bool choose(QWidget *owner, QPrinter &printer) override;
};

} // namespace quorix
