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

// The four texts as they stand, and the digits' size in pixels at 72 pt;
// and the rows the speakers' workflow adds, each at its own size at the
// display's own size: the speaker's name above the time and the caucus's
// time below it. A row whose width is 0 is not shown.
struct DisplayTexts {
    TextNeed caption;
    TextNeed minutes;
    TextNeed colon;
    TextNeed seconds;
    double digitPixels = 96;
    TextNeed speaker;
    TextNeed caucus;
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
    // The rows, empty where there are none, and by how much each row's font
    // grows: as much as the others' unless that would make it wider than the
    // screen (a long name is made smaller, never cut).
    QRect speaker;
    QRect caucus;
    double speakerScale = 1;
    double caucusScale = 1;
};

// The least room kept free at each edge of the screen, as a share of its
// width and of its height.
inline constexpr double fullScreenMargin = 0.01;

// Lays the four texts out on a screen of the given size: in their order,
// every font grown by one factor (so their proportions stay), as large as
// fits within the margins, in whichever arrangement lets the digits grow
// most, and the whole centred on the screen.
DisplayPlaces fullScreenPlaces(QSize screen, const DisplayTexts &texts);

// The room kept between the rows and the time, as a share of the digits'
// size.
inline constexpr double workflowRowGap = 0.08;

// The display at its own size with the workflow's rows, in pixels: the
// window as tall as the time plus each row shown, the name's row above the
// time, the caucus's below it, each text centred across and up and down in
// its row, and made smaller where it would be wider than the window leaves
// it (`margin` kept free at either side).
struct OwnSizePlaces {
    QSize client;
    // How far the time's texts move down from their places: the name's row.
    int timeTop = 0;
    QRect speaker;
    QRect caucus;
    double speakerScale = 1;
    double caucusScale = 1;
};

// `speakerRow` and `caucusRow` are the rows' heights, the same whatever the
// texts, so that the window does not change its size while they change; a
// need whose width is 0 has no row.
OwnSizePlaces ownSizePlaces(
    QSize partClient, int margin, const TextNeed &speaker, int speakerRow, const TextNeed &caucus, int caucusRow);

// Where the display's top left goes so that its frame, the window manager's
// border and title bar included, stands in the centre of the screen.
QPoint centredFramePlace(QSize client, QMargins frame, QRect screen);

// Where a window's frame of the given size goes to stand centred over the
// frame `over`, moved as little as needed to lie wholly within `area` (a
// screen's room for windows); one larger than the area keeps to its top
// left.
QPoint framePlaceOver(QSize frame, QRect over, QRect area);

} // namespace quorix::layout
