/*
 * Turns measured text sizes into pixel rectangles and font scales for the large display, and finds
 * where its window goes. For a full screen, the four time texts are first composed at their own
 * size in two arrangements, in fractional pixels from the composition's top-left; the arrangement
 * with the larger fitting scale is then scaled, centred and rounded outward to whole pixels. When
 * a speaker or caucus row is shown, the scale comes from a search instead, because a wide row
 * stops growing before the time does. The own-size layout shrinks row texts but never enlarges
 * them.
 */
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

// Stays in fractions of a pixel until pixels() rounds it, so that scaling does not multiply a
// rounding error.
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
    // The two edges are rounded, not the width: a box from 10.3 to 30.7 gets x0 = 9 and x1 = 32,
    // so it is 23 wide.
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
    // Gaps are shares of digitPixels and so grow with the fonts: at 96 pixels, 24 after the
    // heading and 3.84 on each side of the colon.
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
    // With the heading's ink ending at 50, 96-pixel digits and their ink starting 20 down the row,
    // rowTop is 50 + 1.92 - 20 = 31.92, which puts the digits' ink at 51.92. The floor of 0 keeps
    // the row from starting above the composition.
    const double rowTop = std::max(t.caption.inkBottom + lineGap * em - digitsInkTop, 0.0);
    const double middle = rowTop + digitsHeight / 2;
    double x = left;
    c.minutes = centredAt(t.minutes, x, middle);
    x += t.minutes.width + colonGap * em;
    c.colon = centredAt(t.colon, x, middle);
    x += t.colon.width + colonGap * em;
    c.seconds = centredAt(t.seconds, x, middle);
    // The row may start inside the heading's box, so either of the two can reach lowest.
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

bool hasRow(const TextNeed &need)
{
    return need.width > 0;
}

// The time with the workflow's rows: the largest scale at which the time,
// each row at its own scale and the room between them fit.
struct RowsFit {
    double scale = 1;
    double speakerScale = 1;
    double caucusScale = 1;
    double height = 0;
};

RowsFit fitWithRows(const Composition &c, const DisplayTexts &t, QSize screen)
{
    const double slack = 2 * (roundingSlack + 1);
    const int rows = int(hasRow(t.speaker)) + int(hasRow(t.caucus));
    const double width = screen.width() * (1 - 2 * fullScreenMargin) - slack;
    // Each row is rounded to pixels in a box of its own, so each takes its own slack from the
    // height.
    const double height = screen.height() * (1 - 2 * fullScreenMargin) - slack * (1 + rows);
    RowsFit fit;
    if (c.width <= 0 || c.height <= 0 || width <= 0 || height <= 0)
        return fit;
    // A row grows with the time until it is as wide as the screen allows.
    const auto rowScale = [width](const TextNeed &need, double scale) {
        // With 1877.6 pixels free, a name 800 wide stops at about 2.35 while the time may go on to
        // 3. The hasRow test also keeps a zero width out of the division.
        return hasRow(need) ? std::min(scale, width / need.width) : 1.0;
    };
    const auto total = [&](double scale) {
        double sum = c.height * scale;
        for (const TextNeed *row : {&t.speaker, &t.caucus}) {
            if (hasRow(*row))
                sum += row->height * rowScale(*row, scale) + workflowRowGap * t.digitPixels * scale;
        }
        return sum;
    };
    // The height grows with the scale: the largest that fits, by halving.
    double fits = 0;
    // The width alone gives the upper bound; if the height fits there too, no search is needed.
    double over = width / c.width;
    if (total(over) <= height) {
        fits = over;
    } else {
        // In every round fits is a scale whose total height fits and over one whose height does
        // not, so the result is never too tall. This relies on total() not falling as the scale
        // grows, which holds because rowScale levels off at its limit.
        for (int i = 0; i < 60; ++i) {
            const double middle = (fits + over) / 2;
            (total(middle) <= height ? fits : over) = middle;
        }
    }
    fit.scale = fits;
    fit.speakerScale = rowScale(t.speaker, fits);
    fit.caucusScale = rowScale(t.caucus, fits);
    fit.height = total(fits);
    return fit;
}

DisplayPlaces placeComposition(
    const Composition &c, DisplayArrangement arrangement, double scale, double left, double top)
{
    DisplayPlaces places;
    places.scale = scale;
    places.arrangement = arrangement;
    places.caption = pixels(c.caption, scale, left, top);
    places.minutes = pixels(c.minutes, scale, left, top);
    places.colon = pixels(c.colon, scale, left, top);
    places.seconds = pixels(c.seconds, scale, left, top);
    return places;
}

DisplayPlaces placesWithRows(QSize screen, const DisplayTexts &texts, const Composition &side, const Composition &above)
{
    const RowsFit sideFit = fitWithRows(side, texts, screen);
    const RowsFit aboveFit = fitWithRows(above, texts, screen);
    const bool useAbove = aboveFit.scale > sideFit.scale;
    const Composition &c = useAbove ? above : side;
    const RowsFit &fit = useAbove ? aboveFit : sideFit;
    // Must match the gap counted in total(), or the stack would not fill fit.height and would
    // stand off centre.
    const double gap = workflowRowGap * texts.digitPixels * fit.scale;
    double top = (screen.height() - fit.height) / 2;
    // Reads top by reference: each call places its row at the height reached so far, so speaker,
    // time and caucus must be placed in that order.
    const auto rowAt = [&](const TextNeed &need, double scale) {
        const Box box{0, 0, need.width, need.height};
        return pixels(box, scale, (screen.width() - need.width * scale) / 2, top);
    };
    QRect speaker;
    if (hasRow(texts.speaker)) {
        speaker = rowAt(texts.speaker, fit.speakerScale);
        top += texts.speaker.height * fit.speakerScale + gap;
    }
    DisplayPlaces places = placeComposition(c, useAbove ? DisplayArrangement::CaptionAbove : DisplayArrangement::Row,
        fit.scale, (screen.width() - c.width * fit.scale) / 2, top);
    top += c.height * fit.scale + gap;
    if (hasRow(texts.caucus))
        places.caucus = rowAt(texts.caucus, fit.caucusScale);
    places.speaker = speaker;
    places.speakerScale = fit.speakerScale;
    places.caucusScale = fit.caucusScale;
    return places;
}

} // namespace

DisplayPlaces fullScreenPlaces(QSize screen, const DisplayTexts &texts)
{
    const Composition side = row(texts);
    const Composition above = captionAbove(texts);
    if (hasRow(texts.speaker) || hasRow(texts.caucus))
        return placesWithRows(screen, texts, side, above);
    // Without rows the fit is a plain division; the rows' rectangles stay empty and their scales
    // stay 1.
    const double sideScale = fittingScale(side, screen);
    const double aboveScale = fittingScale(above, screen);
    // The display's own arrangement wins a tie.
    const bool useAbove = aboveScale > sideScale;
    const Composition &c = useAbove ? above : side;
    const double scale = useAbove ? aboveScale : sideScale;
    return placeComposition(c, useAbove ? DisplayArrangement::CaptionAbove : DisplayArrangement::Row, scale,
        (screen.width() - c.width * scale) / 2, (screen.height() - c.height * scale) / 2);
}

OwnSizePlaces ownSizePlaces(
    QSize partClient, int margin, const TextNeed &speaker, int speakerRow, const TextNeed &caucus, int caucusRow)
{
    OwnSizePlaces places;
    const double room = partClient.width() - 2.0 * margin - 2 * (roundingSlack + 1);
    // Grows from the time's height as rows are added. The speaker's row must be added first,
    // because the caucus's row starts at the height reached by then.
    int height = partClient.height();
    // The label centres its line up and down in the row it fills.
    const auto place = [&](const TextNeed &need, int rowTop, int rowHeight, double &scale) {
        scale = 1;
        if (need.width > room)
            scale = room / need.width;
        // Tested after the width limit, so it can only shrink the text further. In a window 400
        // wide with margin 10, room is 376: a text 470 by 60 gets 0.8, but is then 48 high, so a
        // row of 40 lowers it to 0.667.
        if (need.height * scale > rowHeight)
            scale = rowHeight / need.height;
        const double width = need.width * scale;
        const double left = (partClient.width() - width) / 2;
        const int x0 = int(std::floor(left)) - roundingSlack;
        const int x1 = int(std::ceil(left + width)) + roundingSlack;
        return QRect(x0, rowTop, x1 - x0, rowHeight);
    };
    if (hasRow(speaker)) {
        places.timeTop = speakerRow;
        places.speaker = place(speaker, 0, speakerRow, places.speakerScale);
        height += speakerRow;
    }
    if (hasRow(caucus)) {
        places.caucus = place(caucus, height, caucusRow, places.caucusScale);
        height += caucusRow;
    }
    places.client = QSize(partClient.width(), height);
    return places;
}

QPoint centredFramePlace(QSize client, QMargins frame, QRect screen)
{
    // Centres the client area with its frame around it; the point returned is the frame's corner,
    // not the client's.
    QRect place(QPoint(), client.grownBy(frame));
    place.moveCenter(screen.center());
    return place.topLeft();
}

QPoint framePlaceOver(QSize frame, QRect over, QRect area)
{
    QRect place(QPoint(), frame);
    place.moveCenter(over.center());
    // Right and bottom come before left and top, so the top left wins when the frame is too large:
    // 1200 wide in an area from 0 to 999, it is first moved to end at 999, starting at -200, then
    // back to start at 0.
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
