#include "widgets/Frame.h"

#include <QFontMetrics>
#include <QPainter>
#include <qdrawutil.h>

namespace quorix {

namespace {

// The caption starts 8 pixels in from the frame's left edge and keeps a gap
// of 2 pixels to the border line on either side, as on the classic desktop.
constexpr int captionLeft = 8;
constexpr int captionGap = 2;
constexpr int borderWidth = 2;

} // namespace

Frame::Frame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
    // Opaque: where the layout makes frames overlap (a side panel over the
    // clock on a low screen), the upper one must hide the lower one.
    setAutoFillBackground(true);
}

QRect Frame::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics(font());
    // The text's ink starts at the frame's top, whatever the font's ascent:
    // the fonts that stand in for 宋体 have far more room above their
    // characters than 宋体 has, which would push the caption down.
    const QRect ink = metrics.tightBoundingRect(title());
    const int width = metrics.horizontalAdvance(title(), QTextOption());
    return QRect(captionLeft, 0, width + 2 * captionGap, ink.height() + 1);
}

int Frame::borderTop() const
{
    // The border line runs through the middle of the caption's text.
    return title().isEmpty() ? 0 : captionRect().height() / 2;
}

QRect Frame::insideBorder() const
{
    // The etched line is two pixels wide, dark and then light.
    return rect().adjusted(borderWidth, borderTop() + borderWidth, -borderWidth, -borderWidth);
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An etched line, light below dark, drawn here rather than by the style:
    // styles that draw their own group box put its top below the caption's
    // whole line height, which is what pushed the border onto the controls.
    const QRect border = rect().adjusted(0, borderTop(), 0, 0);
    const QRect caption = captionRect();
    if (!caption.isEmpty())
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
    qDrawShadeRect(&painter, border, palette(), true, 1, 0);
    if (caption.isEmpty())
        return;
    painter.setClipping(false);
    const QRect ink = QFontMetrics(font()).tightBoundingRect(title());
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QPoint(caption.left() + captionGap, -ink.top()), title());
}

} // namespace quorix
