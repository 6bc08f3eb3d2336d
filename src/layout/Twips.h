#pragma once

#include <QRect>
#include <QtGlobal>

namespace quorix {

// Places and sizes are kept in twips and turned into logical pixels here
// only; Qt scales logical pixels on high-DPI screens.
inline constexpr int twipsPerPixel = 15;

inline int toPixels(int twips)
{
    return qRound(double(twips) / twipsPerPixel);
}

inline int toTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace quorix
