#pragma once

#include <cstdint>

namespace quorix::layout {

// A control's left, top, width and height in twips. Frames and Text5 are
// measured in the window's client area, the other controls in their frame.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Place &, const Place &) = default;
};

// The places of every control the layout moves or reads, and the visibility
// of the three side panels. The main window keeps this in twips and shows it
// in pixels, so repeated layouts never drift by rounding.
struct WindowLayout {
    Place Frame1;
    Place Frame2;
    Place Frame3;
    Place Frame4;
    Place Frame5;
    Place Frame6;
    Place Frame7;
    Place Frame8;
    Place Text1;
    Place Text4;
    Place Text5;
    Place Label11;
    Place Label12;
    Place Combo2;
    Place Command7;
    Place Command8;

    // 16-bit flags, true -1 and false 0, as the panels' visible flags.
    std::int16_t Frame6Visible = 0;
    std::int16_t Frame7Visible = 0;
    std::int16_t Frame8Visible = 0;

    // The window as designed: every panel hidden and 135 twips high.
    static WindowLayout design();

    friend bool operator==(const WindowLayout &, const WindowLayout &) = default;
};

enum class WindowState { Normal, Minimised, Maximised };

inline constexpr int minimumOuterWidth = 8000;
inline constexpr int minimumOuterHeight = 6800;
inline constexpr int rollCallHeight = 2172;
inline constexpr int voteAndAgendaHeight = 2175;

// Lays the window out for its outer size (frame, caption and menu bar
// included) in twips. A minimised window is left as it is. A size below the
// minimum is laid out as the minimum. In the maximised state the roll call
// panel is shown below the countdown; in the normal state all panels hide.
void arrange(WindowLayout &layout, int outerWidth, int outerHeight, WindowState state);

// "点名(&C)": flips the roll call panel and places it 100 twips below the
// countdown, shown or not.
void toggleRollCall(WindowLayout &layout);

// "设定议程(&S)" and "投票(&V)": show one of the two panels that share the
// place below the roll call panel, wherever that panel stands now, shown or
// not, and hide the other.
void showAgenda(WindowLayout &layout);
void showVote(WindowLayout &layout);

} // namespace quorix::layout
