#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorix::layout {

// What one of the large display's texts needs, in pixels, at the display's
// own sizes (42 pt for the heading and ":", 72 pt for the digits): its
// advance width, and the least box height that shows all its ink when the
// text is centred up and down in the box, as the display's labels draw it;
// and where, in that box, the ink begins and ends from its top.
struct TextNeed {
    double width = 0;
    double height = 0;
    double inkTop = 0;
    double inkBottom = 0;
};

// The four texts as they stand, and the digits' size in pixels at 72 pt.
struct DisplayTexts {
    TextNeed caption;
    TextNeed minutes;
    TextNeed colon;
    TextNeed seconds;
    double digitPixels = 96;
};

enum class DisplayArrangement {
    // "时间", the minutes, ":" and the seconds side by side, as at its own size.
    Row,
    // "时间" above the minutes, then the minutes, ":" and the seconds.
    CaptionAbove,
};

// Where the texts stand on a full screen, in pixels from the screen's
// top-left corner, and by how much every font grows from its own size. The
// boxes of the heading and the digits below it may overlap where their ink
// does not.
struct DisplayPlaces {
    double scale = 1;
    DisplayArrangement arrangement = DisplayArrangement::Row;
    QRect caption;
    QRect minutes;
    QRect colon;
    QRect seconds;
};

// The least room kept free at each edge of the screen, as a share of its
// width and of its height.
inline constexpr double fullScreenMargin = 0.01;

// Lays the four texts out on a screen of the given size: in their order,
// every font grown by one factor (so their proportions stay), as large as
// fits within the margins, in whichever arrangement lets the digits grow
// most, and the whole centred on the screen.
DisplayPlaces fullScreenPlaces(QSize screen, const DisplayTexts &texts);

// Where the display's top left goes so that its frame, the window manager's
// border and title bar included, stands in the centre of the screen.
QPoint centredFramePlace(QSize client, QMargins frame, QRect screen);

// Where a window's frame of the given size goes to stand centred over the
// frame `over`, moved as little as needed to lie wholly within `area` (a
// screen's room for windows); one larger than the area keeps to its top
// left.
QPoint framePlaceOver(QSize frame, QRect over, QRect area);

} // namespace quorix::layout
