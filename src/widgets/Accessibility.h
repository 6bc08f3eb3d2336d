#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quorix {

// A label that shows a value (the clock, a result, the large display's
// digits) is announced by what it shows: its accessible name is left to the
// label's own text, which Qt reads afresh at every request and announces
// when it changes, and what the label is for becomes its description.
void announceShownValue(QLabel *label, const QString &role);

// The large display is announced as a window (a frame to AT-SPI) under
// `name`, not as a filler, while its title on screen stays as it is.
void exposeAsWindow(QWidget *window, const QString &name);

} // namespace quorix
