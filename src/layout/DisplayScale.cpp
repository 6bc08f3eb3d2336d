#include "layout/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace quorix::layout {

namespace {

// Room between the texts, as shares of the digits' size: the heading stands
// clear of the minutes, ":" close to the digits on both sides, so that the
// digits can take the width a screen has.
constexpr double captionGap = 0.25;
constexpr double colonGap = 0.04;
constexpr double lineGap = 0.02;
// Pixels around each box for rounding: the label sets the line on whole
// pixels.
constexpr int roundingSlack = 1;

struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Outward to whole pixels, so no text loses a column of its ink.
QRect pixels(const Box &box, double scale, double left, double top)
{
    const double x = left + box.left * scale;
    const double y = top + box.top * scale;
    const int x0 = int(std::floor(x)) - roundingSlack;
    const int y0 = int(std::floor(y)) - roundingSlack;
    const int x1 = int(std::ceil(x + box.width * scale)) + roundingSlack;
    const int y1 = int(std::ceil(y + box.height * scale)) + roundingSlack;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The four boxes at the display's own size, from the composition's top-left.
struct Composition {
    Box caption, minutes, colon, seconds;
    double width = 0;
    double height = 0;
};

Box centredAt(const TextNeed &need, double left, double middle)
{
    return {left, middle - need.height / 2, need.width, need.height};
}

Composition row(const DisplayTexts &t)
{
    const double em = t.digitPixels;
    const double height = std::max({t.caption.height, t.minutes.height, t.colon.height, t.seconds.height});
    const double middle = height / 2;
    Composition c;
    double x = 0;
    c.caption = centredAt(t.caption, x, middle);
    x += t.caption.width + captionGap * em;
    c.minutes = centredAt(t.minutes, x, middle);
    x += t.minutes.width + colonGap * em;
    c.colon = centredAt(t.colon, x, middle);
    x += t.colon.width + colonGap * em;
    c.seconds = centredAt(t.seconds, x, middle);
    c.width = x + t.seconds.width;
    c.height = height;
    return c;
}

Composition captionAbove(const DisplayTexts &t)
{
    const double em = t.digitPixels;
    const double digitsWidth = t.minutes.width + colonGap * em + t.colon.width + colonGap * em + t.seconds.width;
    const double digitsHeight = std::max({t.minutes.height, t.colon.height, t.seconds.height});
    Composition c;
    c.width = std::max(t.caption.width, digitsWidth);
    const double left = (c.width - digitsWidth) / 2;
    c.caption = {left, 0, t.caption.width, t.caption.height};
    // The digits' ink begins just below the heading's: the boxes hold empty
    // room above and below the ink that would otherwise cost the digits
    // height.
    const auto inkTopInRow = [digitsHeight](
                                 const TextNeed &need) { return (digitsHeight - need.height) / 2 + need.inkTop; };
    const double digitsInkTop = std::min({inkTopInRow(t.minutes), inkTopInRow(t.colon), inkTopInRow(t.seconds)});
    const double rowTop = std::max(t.caption.inkBottom + lineGap * em - digitsInkTop, 0.0);
    const double middle = rowTop + digitsHeight / 2;
    double x = left;
    c.minutes = centredAt(t.minutes, x, middle);
    x += t.minutes.width + colonGap * em;
    c.colon = centredAt(t.colon, x, middle);
    x += t.colon.width + colonGap * em;
    c.seconds = centredAt(t.seconds, x, middle);
    c.height = std::max(t.caption.height, rowTop + digitsHeight);
    return c;
}

double fittingScale(const Composition &c, QSize screen)
{
    // Each box grows by its rounding on both sides.
    const double slack = 2 * (roundingSlack + 1);
    const double width = screen.width() * (1 - 2 * fullScreenMargin) - slack;
    const double height = screen.height() * (1 - 2 * fullScreenMargin) - slack;
    if (c.width <= 0 || c.height <= 0)
        return 1;
    return std::min(width / c.width, height / c.height);
}

} // namespace

DisplayPlaces fullScreenPlaces(QSize screen, const DisplayTexts &texts)
{
    const Composition side = row(texts);
    const Composition above = captionAbove(texts);
    const double sideScale = fittingScale(side, screen);
    const double aboveScale = fittingScale(above, screen);
    // The display's own arrangement wins a tie.
    const bool useAbove = aboveScale > sideScale;
    const Composition &c = useAbove ? above : side;

    DisplayPlaces places;
    places.scale = useAbove ? aboveScale : sideScale;
    places.arrangement = useAbove ? DisplayArrangement::CaptionAbove : DisplayArrangement::Row;
    const double left = (screen.width() - c.width * places.scale) / 2;
    const double top = (screen.height() - c.height * places.scale) / 2;
    places.caption = pixels(c.caption, places.scale, left, top);
    places.minutes = pixels(c.minutes, places.scale, left, top);
    places.colon = pixels(c.colon, places.scale, left, top);
    places.seconds = pixels(c.seconds, places.scale, left, top);
    return places;
}

QPoint centredFramePlace(QSize client, QMargins frame, QRect screen)
{
    QRect place(QPoint(), client.grownBy(frame));
    place.moveCenter(screen.center());
    return place.topLeft();
}

QPoint framePlaceOver(QSize frame, QRect over, QRect area)
{
    QRect place(QPoint(), frame);
    place.moveCenter(over.center());
    if (place.right() > area.right())
        place.moveRight(area.right());
    if (place.bottom() > area.bottom())
        place.moveBottom(area.bottom());
    if (place.left() < area.left())
        place.moveLeft(area.left());
    if (place.top() < area.top())
        place.moveTop(area.top());
    return place.topLeft();
}

} // namespace quorix::layout
