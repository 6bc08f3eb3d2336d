/*
 * Asks for print settings in a modal dialog.
 */
#include "platform/QtPrintDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace quorix {

bool QtPrintDialogs::choose(QWidget *owner, QPrinter &printer)
{
    // Accepted settings go straight into the caller's printer.
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quorix
