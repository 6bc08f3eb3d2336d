#pragma once

// The drawings behind Quorix's pictures, shared by the program, which draws
// them at the screen's pixel density, and by the tool that writes the
// committed pictures and the desktop icons (draw_resources.cpp).

#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <optional>
#include <vector>

namespace quorix::drawing {

// The emblem, 85 x 87 units: a white globe held in two branches on light
// blue, background included.
inline constexpr QSize emblemSize(85, 87);
void paintEmblem(QPainter &painter);
// The emblem at its own size in units, drawn at `devicePixelRatio` pixels a
// unit.
QImage drawEmblem(qreal devicePixelRatio = 1);

// The desktop icon: the window icon's ruled sheet and tick, as shapes on a
// 32-unit grid, from which every PNG size and the SVG are made.
inline constexpr qreal iconUnits = 32.0;
// Both renderers use miter joins with a limit no corner of the drawing
// reaches, so Qt and SVG viewers join every corner alike.
inline constexpr qreal miterLimit = 4.0;

struct Stroke {
    QColor colour;
    qreal width;
    Qt::PenCapStyle cap;
};

struct Shape {
    QPainterPath path;
    std::optional<QColor> fill;
    std::optional<Stroke> stroke;
};

// The shapes for a picture of `size` pixels: small sizes lay the sheet out
// on a coarser grid.
std::vector<Shape> desktopIconShapes(int size = 256);
QImage renderDesktopIcon(int size);

} // namespace quorix::drawing
