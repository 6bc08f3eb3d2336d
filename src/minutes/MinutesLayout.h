#pragma once

// What the minutes' layout is made of, shared by the layout through QTextLayout
// and the plain-line layout beside it. Internal to the minutes.

#include "look/Fonts.h"

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>

namespace quorix::minutes_layout {

struct PlainFaces;

// The minutes are laid out at one resolution whatever the device's, so that
// a printer breaks the pages where the PDF does; the painter scales to the
// device. Only its resolution is asked for.
inline constexpr int layoutDpi = 1200;

class LayoutDevice final : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return layoutDpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

inline const LayoutDevice &layoutDevice()
{
    static const LayoutDevice device;
    return device;
}

// Latin, Greek and Cyrillic letters, with the digits and ASCII signs around
// them, print in a face of their own: AR PL UMing draws them full-width or in
// a typewriter face, unlike the window.
inline bool isLetterScript(char32_t c)
{
    if (c < 0x80)
        return c > 0x20 || c == u' ';
    switch (QChar::script(c)) {
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// What a block's fonts are made of. Each layout thread makes its own QFont
// objects from these: a QFont caches its engines and may not be shared
// between threads.
struct FontSpec {
    double points;
    FontStyle style;
};

enum FontRole { TitleFont, PeriodFont, HeadingFont, StampFont, TextFont, FooterFont, FontRoles };

inline constexpr FontSpec fontSpecs[FontRoles] = {{18, FontStyle::Bold}, {10.5, FontStyle::Regular},
    {14, FontStyle::Bold}, {12, FontStyle::Bold}, {12, FontStyle::Regular}, {9, FontStyle::Regular}};

inline QFont minutesFont(FontRole role, const QStringList &families)
{
    QFont font = songti(fontSpecs[role].points, fontSpecs[role].style);
    font.setFamilies(families);
    return QFont(font, &layoutDevice());
}

struct Fonts {
    Fonts();
    QString primary; // the face that draws the ideographs
    QSet<QString> letterFamilies;
    double ascent[FontRoles];
    double descent[FontRoles];
    QFont text[FontRoles];
    QFont letter[FontRoles];
    // The faces of the plain-line layout, made on first use by the thread
    // that owns these fonts.
    mutable std::shared_ptr<PlainFaces> plainFaces;
};

// One run of glyphs of one face, as the layout placed them. Kept apart from
// QGlyphRun, whose font belongs to the thread that laid it out.
struct PlacedRun {
    FontRole role;
    QString family;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Characters no installed face draws: the window shows them as boxes,
    // and so do the pages, one at each position, so that a name's place
    // stays visible.
    bool boxes = false;
};

struct PlacedLine {
    double y = 0;
    double height = 0;
    QList<PlacedRun> runs;
};

// A block laid out in the width of the page; its glyphs only when it is to
// be drawn.
struct LaidBlock {
    QList<PlacedLine> lines;
};

// A block laid out through QTextLayout, whatever its text.
LaidBlock layOutWithTextLayout(
    const QString &text, FontRole role, Qt::Alignment alignment, const Fonts &fonts, double width, bool glyphs);

// A block laid out as the minutes do: plain lines of a left-aligned block
// without QTextLayout where they can be, through it otherwise.
LaidBlock layOut(
    const QString &text, FontRole role, Qt::Alignment alignment, const Fonts &fonts, double width, bool glyphs);

} // namespace quorix::minutes_layout
