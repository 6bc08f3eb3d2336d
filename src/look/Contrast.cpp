/*
 * Chooses text and background colours that reach a required contrast ratio. Every decision goes
 * through ratio(), which compares the luminance of two colours; a colour that already reads is
 * returned unchanged. Otherwise the functions fall back to the light face, a darker shade, or
 * whichever of black and white contrasts more.
 */
#include "look/Contrast.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace quorix::contrast {

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor betterOfBlackAndWhite(const QColor &colour)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return ratio(colour, black) >= ratio(colour, white) ? black : white;
}

} // namespace

double luminance(const QColor &colour)
{
    // Converted first because darkenedToRead passes colours in HSV form.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isLarge(const QFont &font)
{
    const double points = font.pointSizeF();
    // A font sized in pixels reports -1 points, so it counts as small and needs 4.5.
    return points >= 18 || (font.bold() && points >= 14);
}

double required(bool large)
{
    return large ? 3.0 : 4.5;
}

QColor readableBackground(const QColor &text, const QColor &background, bool large, Origin origin)
{
    const double onBackground = ratio(text, background);
    const double onFace = ratio(text, lightFace);
    if (onBackground >= required(large))
        return background;
    // If the text has a ratio of 2.0 on the light face, the background stays from 1.9 up, even
    // below the required ratio.
    if (origin == Origin::ChosenOnLightFace)
        return onBackground >= 0.95 * onFace ? background : lightFace;
    if (onFace >= required(large))
        return lightFace;
    return betterOfBlackAndWhite(text);
}

QColor readableText(const QColor &preferred, const QColor &background, bool large)
{
    if (ratio(preferred, background) >= required(large))
        return preferred;
    return betterOfBlackAndWhite(background);
}

QColor darkenedToRead(const QColor &colour, const QColor &background, bool large)
{
    if (ratio(colour, background) >= required(large))
        return colour;
    // Black is the darkest the loop can reach, so this test guarantees that its final fallback
    // reads.
    if (ratio(QColor(0, 0, 0), background) < required(large))
        return betterOfBlackAndWhite(background);
    QColor darker = colour.toHsv();
    for (int value = darker.value(); value > 0; value -= 4) {
        darker.setHsv(darker.hsvHue(), darker.hsvSaturation(), value);
        if (ratio(darker, background) >= required(large))
            return darker.toRgb();
    }
    return QColor(0, 0, 0);
}

} // namespace quorix::contrast
