// Draws Quorix's pictures: the window icon (quorix.ico), which is compiled
// into the program, the emblem (emblem.jpg), which the program draws itself
// and the picture test compares with, the icon of the Windows program file
// (quorix-exe.ico), and the desktop icon in the hicolor theme's sizes and as
// a scalable SVG.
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

#include "Drawings.h"

#include <QtCore/QBuffer>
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

using namespace quorix::drawing;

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
        << svgNumber(iconUnits) << ' ' << svgNumber(iconUnits) << "\">\n"
        << "  <title>Quorix</title>\n";
    for (const Shape &shape : desktopIconShapes()) {
        out << "  <path d=\"" << svgPathData(shape.path) << "\" fill=\""
            << (shape.fill ? shape.fill->name() : QStringLiteral("none")) << '"';
        if (shape.stroke) {
            out << " stroke=\"" << shape.stroke->colour.name() << "\" stroke-width=\"" << svgNumber(shape.stroke->width)
                << "\" stroke-linecap=\"" << svgCap(shape.stroke->cap)
                << "\" stroke-linejoin=\"miter\" stroke-miterlimit=\"" << svgNumber(miterLimit) << '"';
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    out.flush();
    return svg;
}

// The sizes Windows asks an exe's icon for: the small and large icons at
// every display scaling up to 250 %, and Explorer's largest view.
constexpr std::array<int, 10> kExeIconSizes = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

// Writes the exe's icon: every size of the desktop icon in full colour,
// 32-bit images with an alpha channel, the 256-pixel one as PNG (as
// Windows stores it), the others as bitmaps for every version of Windows.
bool writeExeIco(const QString &path)
{
    std::vector<QByteArray> images;
    for (int size : kExeIconSizes) {
        const QImage img = renderDesktopIcon(size).convertToFormat(QImage::Format_ARGB32);
        QByteArray data;
        if (size >= 256) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (!img.save(&buffer, "PNG"))
                return false;
        } else {
            const int andStride = ((size + 31) / 32) * 4;
            putLE32(data, 40);
            putLE32(data, quint32(size));
            putLE32(data, quint32(size * 2)); // the colour and mask bitmaps together
            putLE16(data, 1);
            putLE16(data, 32);
            putLE32(data, 0); // BI_RGB
            putLE32(data, quint32(size * size * 4 + andStride * size));
            putLE32(data, 0);
            putLE32(data, 0);
            putLE32(data, 0);
            putLE32(data, 0);
            for (int y = size - 1; y >= 0; --y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb c = img.pixel(x, y);
                    data.append(char(qBlue(c)));
                    data.append(char(qGreen(c)));
                    data.append(char(qRed(c)));
                    data.append(char(qAlpha(c)));
                }
            }
            // The mask for programs that ignore the alpha channel.
            for (int y = size - 1; y >= 0; --y) {
                QByteArray row(andStride, '\0');
                for (int x = 0; x < size; ++x)
                    if (qAlpha(img.pixel(x, y)) < 128)
                        row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                data.append(row);
            }
        }
        images.push_back(data);
    }

    QByteArray out;
    putLE16(out, 0);
    putLE16(out, 1); // icon
    putLE16(out, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = kExeIconSizes[i];
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0)); // no palette
        out.append(char(0));
        putLE16(out, 1);
        putLE16(out, 32);
        putLE32(out, quint32(images[i].size()));
        putLE32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &data : images)
        out.append(data);

    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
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

    const QString exeIcoPath = outDir.filePath(QStringLiteral("quorix-exe.ico"));
    if (!writeExeIco(exeIcoPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(exeIcoPath));
        return 1;
    }

    const QString jpgPath = outDir.filePath(QStringLiteral("emblem.jpg"));
    if (!drawEmblem().save(jpgPath, "JPG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(jpgPath));
        return 1;
    }

    std::printf("wrote %s\nwrote %s\nwrote %s\n", qPrintable(icoPath), qPrintable(exeIcoPath), qPrintable(jpgPath));
    return 0;
}
