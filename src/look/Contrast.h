#pragma once

#include <QColor>

class QFont;

namespace quorix::contrast {

// The light button face the window's own colours (the orange result, the
// blue digits) were chosen against: that of Qt's light palette, one step
// from the classic desktop's (240, 240, 240).
inline const QColor lightFace(0xef, 0xef, 0xef);

// WCAG 2 relative luminance, 0 for black to 1 for white.
double luminance(const QColor &colour);
// WCAG 2 contrast ratio, from 1 (the same) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);
// 18 pt and more, or 14 pt bold and more.
bool isLarge(const QFont &font);
// 3 for large text, 4.5 for other text.
double required(bool large);

// Where a text colour comes from: the desktop's palette (the clock's
// highlight colour), or chosen by the window's designer against the light
// button face (the orange result, the blue digits).
enum class Origin { Palette, ChosenOnLightFace };

// The background to show `text` on. The palette's `background` stays where
// the text reads on it (reaches the required ratio). A colour chosen on the
// light face also stays where it reads about as well as on that face (light
// faces differ by a few steps from one desktop to the next), and otherwise
// goes back to the face: it keeps the look it was made with. Any other
// colour goes to the light face where that reaches the ratio, and to black
// or white, whichever reads better, where it does not (one of them always
// reaches 4.5 : 1).
QColor readableBackground(const QColor &text, const QColor &background, bool large, Origin origin);

// The text colour to show on `background`: `preferred` where it reaches
// the required ratio, otherwise black or white, whichever reads better.
QColor readableText(const QColor &preferred, const QColor &background, bool large);

// `colour` made darker, its hue kept, until it reaches the required ratio
// on `background` (a light one); where even black would not, the better of
// black and white.
QColor darkenedToRead(const QColor &colour, const QColor &background, bool large);

} // namespace quorix::contrast
