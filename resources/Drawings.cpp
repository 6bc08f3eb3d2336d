#include "Drawings.h"

#include <QtCore/QLineF>
#include <QtCore/QtMath>
#include <QtGui/QTransform>

namespace quorix::drawing {

namespace {

// One pointed leaf, its base at the origin, pointing along +x.
QPainterPath leafShape(qreal length, qreal width)
{
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.quadTo(length * 0.45, -width, length, 0);
    leaf.quadTo(length * 0.45, width, 0, 0);
    return leaf;
}

// One curved branch: a stem following a circular arc around the globe, with
// leaves in pairs along it. `side` is -1 for the left branch, +1 for the right.
void drawBranch(QPainter &p, QPointF centre, qreal radius, int side)
{
    // Angles in degrees, measured clockwise from "straight down" (screen y is
    // down), mirrored for the left branch.
    const qreal startDeg = 18;
    const qreal endDeg = 158;

    auto pointAt = [&](qreal deg) {
        const qreal a = qDegreesToRadians(deg);
        return QPointF(centre.x() - side * radius * qSin(a), centre.y() + radius * qCos(a));
    };

    QPainterPath stem;
    stem.moveTo(pointAt(startDeg));
    for (qreal d = startDeg + 2; d <= endDeg; d += 2)
        stem.lineTo(pointAt(d));
    p.strokePath(stem, QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // The stems cross below the globe like a tied wreath.
    const QPointF base = pointAt(startDeg);
    p.drawLine(QLineF(base, QPointF(centre.x() + side * 7.0, centre.y() + radius + 9.0)));

    // Leaves alternate from side to side, leaning towards the tip, and shrink
    // as the branch rises.
    const int leafCount = 11;
    for (int i = 0; i < leafCount; ++i) {
        const qreal t = (i + 0.5) / leafCount;
        const qreal deg = startDeg + t * (endDeg - startDeg);
        const QPointF at = pointAt(deg);
        const QPointF ahead = pointAt(deg + 1);
        const qreal tangent = qRadiansToDegrees(qAtan2(ahead.y() - at.y(), ahead.x() - at.x()));
        const qreal len = 11.0 - 3.5 * t;
        const qreal wid = 3.8 - 1.2 * t;
        const int s = (i % 2 == 0) ? 1 : -1;
        QTransform tr;
        tr.translate(at.x(), at.y());
        tr.rotate(tangent + s * 42.0);
        p.fillPath(tr.map(leafShape(len, wid)), Qt::white);
    }

    // A single leaf finishes the tip.
    const QPointF tip = pointAt(endDeg);
    const QPointF past = pointAt(endDeg + 1);
    QTransform tr;
    tr.translate(tip.x(), tip.y());
    tr.rotate(qRadiansToDegrees(qAtan2(past.y() - tip.y(), past.x() - tip.x())));
    p.fillPath(tr.map(leafShape(7.0, 2.4)), Qt::white);
}

} // namespace

// 85 x 87: a white globe, seen front-on, held in two curved branches, on
// light blue.
void paintEmblem(QPainter &p)
{
    p.fillRect(QRectF(0, 0, emblemSize.width(), emblemSize.height()), QColor(0x6c, 0xa6, 0xde));
    p.setRenderHint(QPainter::Antialiasing, true);

    const QPointF centre(42.5, 38.5);
    const qreal r = 22.0;

    const QPen line(Qt::white, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);

    // Meridians: ellipses that narrow towards the central one, a straight line.
    p.setPen(line);
    for (qreal k : {0.72, 0.36})
        p.drawEllipse(centre, r * k, r);
    p.drawLine(QLineF(centre.x(), centre.y() - r, centre.x(), centre.y() + r));

    // Parallels: the equator and two either side, each a chord of the disc.
    for (qreal k : {-0.72, -0.38, 0.0, 0.38, 0.72}) {
        const qreal y = centre.y() + k * r;
        const qreal half = r * qSqrt(1.0 - k * k);
        p.drawLine(QLineF(centre.x() - half, y, centre.x() + half, y));
    }

    p.setPen(QPen(Qt::white, 2.2));
    p.drawEllipse(centre, r, r);

    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    drawBranch(p, centre, r + 9.0, -1);
    drawBranch(p, centre, r + 9.0, +1);
}

QImage drawEmblem(qreal devicePixelRatio)
{
    QImage img(qRound(emblemSize.width() * devicePixelRatio), qRound(emblemSize.height() * devicePixelRatio),
        QImage::Format_RGB32);
    img.setDevicePixelRatio(devicePixelRatio);
    // Fixed 96 dpi so the JPEG comes out byte-identical on every machine.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(QColor(0x6c, 0xa6, 0xde));

    QPainter p(&img);
    paintEmblem(p);
    p.end();
    return img;
}

// The desktop icon: the window icon's ruled sheet and tick, drawn as shapes
// on a 32-unit grid so that the same drawing makes every PNG size and the SVG.
// The ICO above stays pixel-drawn in 16 colours; this one is smooth.
namespace {

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    if (closed)
        path.closeSubpath();
    return path;
}

// The desktop icon's colours: the window icon's, softened.
namespace colour {
const QColor paper(0xff, 0xe5, 0x5c);
const QColor shade(0xd4, 0xb2, 0x3a);
const QColor fold(0xc9, 0xa5, 0x36);
const QColor outline(0x33, 0x30, 0x2a);
const QColor rule(0x2e, 0x62, 0xd9);
const QColor tick(0xe8, 0x28, 0x2b);
const QColor tickShadow(0x8c, 0x14, 0x18);
} // namespace colour

// Where the drawing's lines lie. A stroke of one unit would be a blurred half
// pixel below 24 pixels, so the small sizes lay the same sheet out on a
// 16-pixel grid: whole-pixel strokes and three rules instead of five.
struct IconLayout {
    qreal line; // outline, shade and rule width
    QPointF sheet[5]; // outline, clockwise from the top left
    QPointF fold[3];
    QLineF shadeBottom, shadeRight;
    qreal ruleLeft, ruleRight, firstRule, ruleStep;
    int rules;
    QPointF tick[3];
    qreal tickWidth, tickShadowOffset;
};

// Strokes of width 1 lie on half units, so at 32 pixels they cover whole
// pixels, as in the window icon. The tick overhangs the sheet's top edge but,
// unlike the window icon's, stays inside the canvas, which large sizes would
// otherwise cut.
const IconLayout kLargeLayout = {
    .line = 1.0,
    .sheet = {{5.5, 4.5}, {21.5, 4.5}, {26.5, 9.5}, {26.5, 30.5}, {5.5, 30.5}},
    .fold = {{21.5, 4.5}, {21.5, 9.5}, {26.5, 9.5}},
    .shadeBottom = QLineF(6, 29.5, 26, 29.5),
    .shadeRight = QLineF(25.5, 10, 25.5, 29),
    .ruleLeft = 8,
    .ruleRight = 24,
    .firstRule = 14.5,
    .ruleStep = 3,
    .rules = 5,
    .tick = {{8.5, 6.5}, {13.5, 11.5}, {25.0, 2.6}},
    .tickWidth = 3.0,
    .tickShadowOffset = 1.0,
};

// In units of half a pixel at 16 pixels.
const IconLayout kSmallLayout = {
    .line = 2.0,
    .sheet = {{5, 5}, {21, 5}, {27, 11}, {27, 31}, {5, 31}},
    .fold = {{21, 5}, {21, 11}, {27, 11}},
    .shadeBottom = QLineF(6, 29, 26, 29),
    .shadeRight = QLineF(25, 12, 25, 28),
    .ruleLeft = 8,
    .ruleRight = 24,
    .firstRule = 17,
    .ruleStep = 4,
    .rules = 3,
    .tick = {{8, 6}, {14, 12}, {24.6, 2.8}},
    .tickWidth = 4.0,
    .tickShadowOffset = 1.0,
};

} // namespace

std::vector<Shape> desktopIconShapes(int size)
{
    const IconLayout &l = size < 24 ? kSmallLayout : kLargeLayout;
    const Stroke thin{colour::outline, l.line, Qt::FlatCap};

    std::vector<Shape> shapes;
    shapes.push_back(
        {polyline({l.sheet[0], l.sheet[1], l.sheet[2], l.sheet[3], l.sheet[4]}, true), colour::paper, thin});

    QPainterPath shade = polyline({l.shadeBottom.p1(), l.shadeBottom.p2()}, false);
    shade.addPath(polyline({l.shadeRight.p1(), l.shadeRight.p2()}, false));
    shapes.push_back({shade, std::nullopt, Stroke{colour::shade, l.line, Qt::FlatCap}});

    shapes.push_back({polyline({l.fold[0], l.fold[1], l.fold[2]}, true), colour::fold, thin});

    QPainterPath rules;
    for (int i = 0; i < l.rules; ++i) {
        const qreal y = l.firstRule + i * l.ruleStep;
        rules.addPath(polyline({{l.ruleLeft, y}, {l.ruleRight, y}}, false));
    }
    shapes.push_back({rules, std::nullopt, Stroke{colour::rule, l.line, Qt::FlatCap}});

    const QPointF offset(l.tickShadowOffset, l.tickShadowOffset);
    shapes.push_back({polyline({l.tick[0] + offset, l.tick[1] + offset, l.tick[2] + offset}, false), std::nullopt,
        Stroke{colour::tickShadow, l.tickWidth, Qt::SquareCap}});
    shapes.push_back({polyline({l.tick[0], l.tick[1], l.tick[2]}, false), std::nullopt,
        Stroke{colour::tick, l.tickWidth, Qt::SquareCap}});
    return shapes;
}

QImage renderDesktopIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::transparent);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / iconUnits, size / iconUnits);
    for (const Shape &shape : desktopIconShapes(size)) {
        if (shape.fill)
            p.fillPath(shape.path, *shape.fill);
        if (shape.stroke) {
            QPen pen(shape.stroke->colour, shape.stroke->width, Qt::SolidLine, shape.stroke->cap, Qt::MiterJoin);
            pen.setMiterLimit(miterLimit);
            p.strokePath(shape.path, pen);
        }
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace quorix::drawing
