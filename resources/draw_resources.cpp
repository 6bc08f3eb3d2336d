// Draws Quorix's pictures: the window icon (quorix.ico) and the emblem
// (emblem.jpg), which are compiled into the program, and the desktop icon in
// the hicolor theme's sizes and as a scalable SVG.
//
// The ICO and the JPEG are committed next to this source. To regenerate them
// after changing the drawing:
//
//     cmake --build build --target quorix_resources
//
// or run the tool by hand: quorix_draw_resources <output-folder>
//
// The desktop icons are drawn at build time (see packaging/CMakeLists.txt):
//
//     quorix_draw_resources --hicolor <theme-folder> <icon-name>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLineF>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QtMath>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The classic 16-colour Windows palette. The icon is drawn only in these
// colours so it looks the same on every display depth.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),
    qRgb(128, 0, 0),
    qRgb(0, 128, 0),
    qRgb(128, 128, 0),
    qRgb(0, 0, 128),
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    qRgb(192, 192, 192),
    qRgb(128, 128, 128),
    qRgb(255, 0, 0),
    qRgb(0, 255, 0),
    qRgb(255, 255, 0),
    qRgb(0, 0, 255),
    qRgb(255, 0, 255),
    qRgb(0, 255, 255),
    qRgb(255, 255, 255),
};

int nearestPaletteIndex(QRgb c)
{
    int best = 0;
    int bestDist = INT32_MAX;
    for (int i = 0; i < int(kPalette.size()); ++i) {
        const int dr = qRed(c) - qRed(kPalette[i]);
        const int dg = qGreen(c) - qGreen(kPalette[i]);
        const int db = qBlue(c) - qBlue(kPalette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// 32 x 32: a yellow ruled sheet with a red tick across its top.
QImage drawIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);

    QPainter p(&img);
    // No antialiasing: every pixel must land exactly on a palette colour.
    p.setRenderHint(QPainter::Antialiasing, false);

    const QColor black(kPalette[0]);
    const QColor maroon(kPalette[1]);
    const QColor olive(kPalette[3]);
    const QColor red(kPalette[9]);
    const QColor yellow(kPalette[11]);
    const QColor blue(kPalette[12]);

    // Sheet with a folded top-right corner.
    const int left = 5, right = 26, top = 4, bottom = 30, fold = 5;
    QPolygon sheet;
    sheet << QPoint(left, top) << QPoint(right - fold, top) << QPoint(right, top + fold) << QPoint(right, bottom)
          << QPoint(left, bottom);
    p.setPen(QPen(black, 1));
    p.setBrush(yellow);
    p.drawPolygon(sheet);

    // Shadow along the right and bottom edges gives the sheet some body.
    p.setPen(QPen(olive, 1));
    p.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    p.drawLine(right - 1, top + fold + 1, right - 1, bottom - 1);

    // The turned-down corner.
    QPolygon corner;
    corner << QPoint(right - fold, top) << QPoint(right - fold, top + fold) << QPoint(right, top + fold);
    p.setPen(QPen(black, 1));
    p.setBrush(olive);
    p.drawPolygon(corner);

    // Ruling lines.
    p.setPen(QPen(blue, 1));
    for (int y = 14; y <= 27; y += 3)
        p.drawLine(left + 3, y, right - 3, y);

    // The tick, a thick stroke with a darker edge under it so it stands out
    // from the yellow. It overhangs the top edge of the sheet.
    const QPoint tick[] = {QPoint(8, 6), QPoint(13, 11), QPoint(24, 1)};
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(maroon, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.translate(1, 1);
    p.drawPolyline(tick, 3);
    p.translate(-1, -1);
    p.setPen(QPen(red, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(tick, 3);

    p.end();
    return img;
}

void putLE16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void putLE32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Writes a single-image 4-bit ICO by hand: Qt's ICO writer always produces a
// 32-bit image, and the icon has to stay a true 16-colour one.
bool writeIco16(const QImage &src, const QString &path)
{
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();

    const int xorStride = ((w * 4 + 31) / 32) * 4;
    const int andStride = ((w + 31) / 32) * 4;
    const quint32 xorSize = quint32(xorStride * h);
    const quint32 andSize = quint32(andStride * h);
    const quint32 headerSize = 40;
    const quint32 paletteSize = 16 * 4;
    const quint32 imageSize = headerSize + paletteSize + xorSize + andSize;
    const quint32 imageOffset = 6 + 16;

    QByteArray out;

    // ICONDIR
    putLE16(out, 0); // reserved
    putLE16(out, 1); // type: icon
    putLE16(out, 1); // one image

    // ICONDIRENTRY
    out.append(char(w >= 256 ? 0 : w));
    out.append(char(h >= 256 ? 0 : h));
    out.append(char(16)); // colours in palette
    out.append(char(0)); // reserved
    putLE16(out, 1); // planes
    putLE16(out, 4); // bits per pixel
    putLE32(out, imageSize);
    putLE32(out, imageOffset);

    // BITMAPINFOHEADER; the height counts the XOR and AND bitmaps together.
    putLE32(out, headerSize);
    putLE32(out, quint32(w));
    putLE32(out, quint32(h * 2));
    putLE16(out, 1); // planes
    putLE16(out, 4); // bits per pixel
    putLE32(out, 0); // BI_RGB
    putLE32(out, xorSize + andSize);
    putLE32(out, 0); // x pixels per metre
    putLE32(out, 0); // y pixels per metre
    putLE32(out, 16); // colours used
    putLE32(out, 0); // important colours

    // Palette, stored as BGRA with the last byte zero.
    for (QRgb c : kPalette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    auto isTransparent = [&](int x, int y) { return qAlpha(img.pixel(x, y)) < 128; };

    // XOR bitmap, bottom row first, two pixels per byte, high nibble first.
    // Transparent pixels are black so the AND/XOR pair leaves the screen as is.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(xorStride, '\0');
        for (int x = 0; x < w; ++x) {
            const int idx = isTransparent(x, y) ? 0 : nearestPaletteIndex(img.pixel(x, y));
            char &byte = row[x / 2];
            if (x % 2 == 0)
                byte = char(byte | (idx << 4));
            else
                byte = char(byte | idx);
        }
        out.append(row);
    }

    // AND mask, bottom row first, one bit per pixel, 1 = transparent.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (isTransparent(x, y))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(out) == out.size();
}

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

// 85 x 87: a white globe, seen front-on, held in two curved branches, on
// light blue.
QImage drawEmblem()
{
    QImage img(85, 87, QImage::Format_RGB32);
    // Fixed 96 dpi so the JPEG comes out byte-identical on every machine.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(QColor(0x6c, 0xa6, 0xde));

    QPainter p(&img);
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

    p.end();
    return img;
}

// The desktop icon: the window icon's ruled sheet and tick, drawn as shapes
// on a 32-unit grid so that the same drawing makes every PNG size and the SVG.
// The ICO above stays pixel-drawn in 16 colours; this one is smooth.
constexpr qreal kIconUnits = 32.0;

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

std::vector<Shape> desktopIconShapes(int size = 256)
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

// Both renderers use miter joins with a limit no corner of the drawing
// reaches, so Qt and SVG viewers join every corner alike.
constexpr qreal kMiterLimit = 4.0;

QImage renderDesktopIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::transparent);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / kIconUnits, size / kIconUnits);
    for (const Shape &shape : desktopIconShapes(size)) {
        if (shape.fill)
            p.fillPath(shape.path, *shape.fill);
        if (shape.stroke) {
            QPen pen(shape.stroke->colour, shape.stroke->width, Qt::SolidLine, shape.stroke->cap, Qt::MiterJoin);
            pen.setMiterLimit(kMiterLimit);
            p.strokePath(shape.path, pen);
        }
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

QString svgNumber(qreal v)
{
    return QString::number(v, 'g', 6);
}

QString svgPathData(const QPainterPath &path)
{
    QString d;
    QPointF subpathStart;
    QPointF last;
    int elementsInSubpath = 0;
    const auto closeIfReturned = [&] {
        // QPainterPath marks a closed subpath only by ending where it began;
        // SVG needs the Z to join that corner instead of capping it.
        if (elementsInSubpath > 2 && last == subpathStart)
            d += QStringLiteral(" Z");
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = svgNumber(e.x) + QLatin1Char(' ') + svgNumber(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            if (!d.isEmpty())
                d += QLatin1Char(' ');
            d += QStringLiteral("M ") + point;
            subpathStart = e;
            elementsInSubpath = 1;
            break;
        case QPainterPath::LineToElement:
            d += QStringLiteral(" L ") + point;
            ++elementsInSubpath;
            break;
        case QPainterPath::CurveToElement:
            d += QStringLiteral(" C ") + point;
            ++elementsInSubpath;
            break;
        case QPainterPath::CurveToDataElement:
            d += QLatin1Char(' ') + point;
            break;
        }
        last = e;
    }
    closeIfReturned();
    return d;
}

QString svgCap(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::SquareCap:
        return QStringLiteral("square");
    case Qt::RoundCap:
        return QStringLiteral("round");
    default:
        return QStringLiteral("butt");
    }
}

QString desktopIconSvg()
{
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 "
        << svgNumber(kIconUnits) << ' ' << svgNumber(kIconUnits) << "\">\n"
        << "  <title>Quorix</title>\n";
    for (const Shape &shape : desktopIconShapes()) {
        out << "  <path d=\"" << svgPathData(shape.path) << "\" fill=\""
            << (shape.fill ? shape.fill->name() : QStringLiteral("none")) << '"';
        if (shape.stroke) {
            out << " stroke=\"" << shape.stroke->colour.name() << "\" stroke-width=\"" << svgNumber(shape.stroke->width)
                << "\" stroke-linecap=\"" << svgCap(shape.stroke->cap)
                << "\" stroke-linejoin=\"miter\" stroke-miterlimit=\"" << svgNumber(kMiterLimit) << '"';
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    out.flush();
    return svg;
}

constexpr std::array<int, 6> kDesktopIconSizes = {16, 32, 48, 64, 128, 256};

// Writes <theme>/<n>x<n>/apps/<name>.png for each size and
// <theme>/scalable/apps/<name>.svg, the hicolor theme's layout.
bool writeDesktopIcons(const QDir &theme, const QString &name)
{
    for (int size : kDesktopIconSizes) {
        const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !renderDesktopIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("wrote %s\n", qPrintable(path));
    }

    const QString folder = theme.filePath(QStringLiteral("scalable/apps"));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    QSaveFile file(path);
    const QByteArray svg = desktopIconSvg().toUtf8();
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // No QGuiApplication: only QImage and QPainter are used, so this also runs
    // on build machines with no display.
    if (argc == 4 && QByteArray(argv[1]) == "--hicolor")
        return writeDesktopIcons(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(
            stderr, "usage: %s <output-folder>\n       %s --hicolor <theme-folder> <icon-name>\n", argv[0], argv[0]);
        return 2;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!outDir.exists() && !QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    const QString icoPath = outDir.filePath(QStringLiteral("quorix.ico"));
    if (!writeIco16(drawIcon(), icoPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(icoPath));
        return 1;
    }

    const QString jpgPath = outDir.filePath(QStringLiteral("emblem.jpg"));
    if (!drawEmblem().save(jpgPath, "JPG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(jpgPath));
        return 1;
    }

    std::printf("wrote %s\nwrote %s\n", qPrintable(icoPath), qPrintable(jpgPath));
    return 0;
}
