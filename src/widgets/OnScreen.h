#pragma once

class QObject;
class QScreen;
class QSize;
class QWidget;

namespace quorix {

// Waits, for a moment at most, until a window just shown is on the screen.
// X11 maps a window, at its maximised size, only after show() returned; a
// message box shown for it before then opens at the screen's top-left
// corner instead of centred over it. Returns at once for a window that is
// on the screen already, or hidden.
void waitUntilOnScreen(QWidget *window);

// Opens `window` centred over `over` and wholly on the screen `over` stands
// on, each time it is shown while `over` is on the screen (neither hidden
// nor minimised); otherwise it opens where Qt puts it. For the windows that
// belong to the chair's main window but are shown by, or owned by, a
// window elsewhere (the large display on a projector): a dialog owned by a
// window opens centred over that one by itself.
void openOver(QWidget *window, QWidget *over);

// Moves a window now as openOver places it; over the middle of the main
// screen while `over` is not on the screen.
void placeOver(QWidget *window, QWidget *over);

// When a screen goes, every open dialog of the program, and every window
// given to openOver, that no longer stands wholly on a screen moves centred
// over `main`, as it would open now. Windows the window system moves off a
// screen that went are left hanging at the edge of the ones left, with
// their buttons out of reach.
void keepDialogsOnScreens(QWidget *main);

// While it lives, a dialog that opens for no window (a message box while
// the main window is minimised or in the tray) opens in the middle of the
// screen the main window stood on, not on the screen of the pointer, which
// may be the projector's.
class DialogsOnScreenOf {
public:
    explicit DialogsOnScreenOf(QWidget *main);
    ~DialogsOnScreenOf();
    DialogsOnScreenOf(const DialogsOnScreenOf &) = delete;
    DialogsOnScreenOf &operator=(const DialogsOnScreenOf &) = delete;

private:
    QObject *m_watch;
};

// Sizes and places a window of the program's own (the roster, the
// statistics) near the top left of `screen`'s room for windows, over the
// main window's record, leaving its right-hand column (the countdown, the
// side panels, the clock) in sight: at most `most` large, and never smaller
// than the window can be.
void placeOverRecord(QWidget *window, const QScreen &screen, QSize most);

// Shows a window of the program's own again, out of the taskbar if it was
// minimised, above the others, with the keyboard.
void bringBack(QWidget *window);

// Where a window stands, or stood last while hidden or minimised.
QScreen *screenOfWindow(const QWidget *window);

} // namespace quorix
