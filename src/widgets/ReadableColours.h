#pragma once

#include "look/Contrast.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>

class QLabel;
class QPalette;
class QWidget;

namespace quorix {

// Where a label's text colour comes from: a role of its parent's palette
// (the clock's highlight colour) or a fixed colour (the orange result).
using TextColour = std::function<QColor(const QPalette &)>;

// Shows `label`'s text in `colour` on what stands behind it, and where the
// palette's background cannot carry that colour, on the label's own
// background chosen by contrast::readableBackground. Done now and again
// whenever the desktop's palette changes.
void keepReadable(QLabel *label, TextColour colour, contrast::Origin origin);

// The large display's colours (see keepDisplayReadable).
class DisplayColours : public QObject {
public:
    DisplayColours(
        QWidget *display, const QList<QLabel *> &digits, const QColor &digitColour, const QList<QLabel *> &texts);

    // The digits in another colour for a while (the last seconds, past
    // zero), on the background chosen for their own colour, made darker
    // where they would not read on it; an invalid colour gives them their
    // own back.
    void setDigitColour(const QColor &colour);
    // What the digits show in now.
    QColor digitColour() const;

private:
    void apply();

    QWidget *m_display;
    QList<QLabel *> m_digits;
    QColor m_own;
    QColor m_warning;
    QList<QLabel *> m_texts;
    QColor m_shown;
};

// The large display: its background is the palette's button face unless
// the digits' colour cannot be read on it; the heading and the other texts
// keep the palette's window text where it reads on that background. Done
// now and again whenever the desktop's palette changes.
DisplayColours *keepDisplayReadable(
    QWidget *display, const QList<QLabel *> &digits, const QColor &digitColour, const QList<QLabel *> &texts);

// Keeps the keyboard focus visible on every control of `window` that can
// take it: where the style's own focus outline (the highlight, a quarter
// darker) stands out less than 3 : 1 from the control's face or from what
// is around it, as under dark palettes, a two-pixel ring in a colour that
// does is drawn round the focused control. Palettes whose outline reads,
// Qt's light one among them, keep the style's look untouched.
void keepFocusVisible(QWidget *window);

// The colour of the ring keepFocusVisible draws round a focused control
// with `face` before `behind`; invalid where the style's own outline in
// `palette` stands out enough.
QColor focusRingColour(const QPalette &palette, const QColor &face, const QColor &behind);

// What shows behind `widget`: the background of the nearest widget around
// it that paints one, or of its window.
QColor shownBehind(const QWidget *widget);

} // namespace quorix
