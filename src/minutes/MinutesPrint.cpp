/*
 * Titles a printer's document and sets a page layout made from the paper size it already has.
 */
#include "minutes/MinutesPrint.h"

#include "minutes/Minutes.h"

#include <QPageLayout>
#include <QPrinter>

namespace quorix {

void setUpMinutesPrinter(QPrinter &printer)
{
    printer.setDocName(minutesTitle);
    printer.setPageLayout(minutesPageLayout(printer.pageLayout().pageSize()));
}

} // namespace quorix
