#pragma once

class QPrinter;

namespace quorix {

// Makes a printer ready for the minutes: their title as the document's name,
// and the PDF's margins on the printer's own paper, so that the print preview
// and the printer give the PDF's pages on A4. Apart from the PDF's code, as
// printing brings in the widgets, which the command line does without.
void setUpMinutesPrinter(QPrinter &printer);

} // namespace quorix
