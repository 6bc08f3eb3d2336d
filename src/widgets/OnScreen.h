#pragma once

class QWidget;

namespace quorix {

// Waits, for a moment at most, until a window just shown is on the screen.
// X11 maps a window, at its maximised size, only after show() returned; a
// message box shown for it before then opens at the screen's top-left
// corner instead of centred over it. Returns at once for a window that is
// on the screen already, or hidden.
void waitUntilOnScreen(QWidget *window);

} // namespace quorix
