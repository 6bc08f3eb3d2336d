#pragma once

#include "layout/DisplayScale.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <array>
#include <functional>

class QLabel;
class QMenu;
class QWidget;

namespace quorix {

// What a text needs at the label's font: its advance, at least that of
// `least` (so "5" takes the room of "00"), and the box height that shows
// the ink of both whole when the label centres the line up and down.
layout::TextNeed textNeed(const QFont &font, const QString &text, const QString &least = QString());

// One of the large display's texts at its font at the display's own size,
// and what it keeps room for at least ("00" for the digits).
struct ShownText {
    QFont font;
    QString text;
    QString least;
};

// layout::fullScreenPlaces for the heading, the minutes, ":" and the
// seconds, checked at the grown fonts: a font's advances and heights do not
// grow exactly with its size (the font engine rounds them to pixels, on
// Windows by more), so where a grown text would not fit its box the fonts
// are made a little smaller, the boxes staying where they are.
// The workflow's rows, the speaker's name and the caucus's time, ride
// along: a row whose text is empty is not shown.
layout::DisplayPlaces fittedFullScreenPlaces(
    QSize screen, const std::array<ShownText, 4> &shown, const std::array<ShownText, 2> &rows = {});

// The large display's rows besides the Part's four texts (the speaker's
// name, the caucus's time), their fonts at the display's own size, and the
// display's own layout of itself at its own size: its labels' places and
// the rows' fonts for what they show now, and its size.
struct DisplayRows {
    QLabel *speaker = nullptr;
    QFont speakerFont;
    QLabel *caucus = nullptr;
    QFont caucusFont;
    std::function<QSize()> layOutOwnSize;
};

// The large display's full-screen mode. A double click anywhere on it, F11
// or its right-click menu makes it fill a screen with the time; another
// double click, F11, Esc or the menu brings it back to its own size and
// place. Full screen it stays on top and takes no focus, so the chair keeps
// typing in the main window, and the program's other windows open above it.
// The mode lasts while the display does: hidden and shown again it comes
// back full screen on the same screen.
class DisplayFullScreen : public QObject {
    Q_OBJECT

public:
    // The labels are the heading, the minutes, ":" and the seconds.
    DisplayFullScreen(
        QWidget *display, QLabel *caption, QLabel *minutes, QLabel *colon, QLabel *seconds, DisplayRows rows);

    bool isFullScreen() const { return m_fullScreen; }
    // The screen it fills; none at its own size.
    QScreen *screen() const { return m_screen; }
    // The window the program's dialogs belong to now: the display while it
    // fills the screen of `otherwise` (the main window), where it stays on
    // top of every other window (on Windows too, where the system's file
    // dialogs stand above their owner only); otherwise `otherwise`, over
    // which they open.
    QWidget *dialogOwner(QWidget *otherwise) const;

    // Full screen where a double click, F11 or "全屏显示" puts it: on the
    // screen it stands on, but with more than one screen never on the main
    // window's: then on the one filled last, or on another one.
    void enter();
    void enter(QScreen *screen);
    // Back to its own size, fonts and the place it had.
    void leave();
    void toggle();

    // Minimised, it comes back on the screen without taking the keyboard.
    void restoreMinimised();
    // About to be shown by the program (以大标题显示时间, 开始): it leaves the
    // keyboard where it is, and takes it again once the chair presses on it.
    void showingWithoutKeyboard();

    // A label's text changed: the texts are laid out afresh.
    void textsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void showOwnSize();
    void finishLeaving();
    void keepOnAScreen();
    void handBackWindows();
    QScreen *homeScreen() const;
    static QScreen *screenOf(const QWidget *window);
    void settlePlace();
    void keepFullScreen();
    void takeNoKeyboard(bool none);
    void openMenu(const QPoint &globalPos);
    void screenRemoved(QScreen *screen);
    void assignScreen(QScreen *screen);
    void keepAbove(QWidget *window);
    QScreen *standsOn() const;
    QScreen *mainWindowScreen() const;
    QWidget *mainWindow() const;
    void returnKeyboard();

    bool isOurLabel(const QObject *watched) const;

    QWidget *m_display;
    // The Part's four texts, then the rows.
    QLabel *m_labels[6];
    DisplayRows m_rows;
    // The labels' places and fonts at the display's own size.
    QRect m_partGeometry[4];
    QFont m_partFont[4];
    QPoint m_partPlace;
    QSize m_partSize;
    // The window manager's frame around it at its own size.
    QMargins m_partFrame;
    QSize m_partMinimum;
    QSize m_partMaximum;

    bool m_fullScreen = false;
    bool m_swallowRelease = false;
    bool m_placePending = false;
    QPointer<QScreen> m_screen;
    // The screen filled last, where a double click goes again.
    QPointer<QScreen> m_lastFilled;
    // The screen last handed to the window; compared only, never used.
    const QScreen *m_assignedScreen = nullptr;
    QMetaObject::Connection m_screenResized;
    QMenu *m_menu = nullptr;
    // Until then a full-screen state the window system drops is asked for
    // again.
    QDeadlineTimer m_keepFullScreen;
    // Restored from minimised, it takes the keyboard again once it is back
    // on the screen.
    bool m_keyboardOnceExposed = false;
    // The screen it filled went while it was minimised: it comes back at its
    // own size when it is shown.
    bool m_ownSizePending = false;
    // Shown by the program, it takes the keyboard only after a press on it.
    bool m_keyboardOnPress = false;
};

} // namespace quorix
