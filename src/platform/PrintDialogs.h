#pragma once

class QPrinter;
class QWidget;

namespace quorix {

// The system's print dialog: the operator chooses the printer, the pages
// and the copies on `printer`. False when the operator cancels.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual bool choose(QWidget *owner, QPrinter &printer) = 0;
};

} // namespace quorix
