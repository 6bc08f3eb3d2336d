/*
 * Counts the minutes into a plan once and draws single pages from it on request. Drawn images stay
 * in a list with the last shown first, which page() searches before it draws and trims from the
 * back. count() must come first, as the plan and the page layout it sets are what the other
 * methods use.
 */
#include "minutes/MinutesPreview.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace quorix {

MinutesResult MinutesPreview::count(QPagedPaintDevice &device, const QPageLayout &layout,
    const QList<MinutesBlock> &blocks, const MinutesProgress &progress)
{
    // Kept images belong to the plan that is about to be replaced.
    m_kept.clear();
    m_drawn = 0;
    m_layout = layout;
    // No layout is kept from the count: each page is laid out when drawn,
    // which takes a few milliseconds, and a long record's glyphs would
    // otherwise stay in memory for as long as the preview is open.
    return countMinutes(device, blocks, m_plan, progress, MinutesGlyphs::Skip, -1, 0);
}

QSizeF MinutesPreview::paperSize() const
{
    return m_layout.fullRect(QPageLayout::Point).size();
}

qsizetype MinutesPreview::keptBytes() const
{
    qsizetype bytes = 0;
    for (const Drawn &drawn : m_kept)
        bytes += drawn.image.sizeInBytes();
    return bytes;
}

QImage MinutesPreview::page(int page, double dotsPerInch)
{
    if (page < 1 || page > pages() || dotsPerInch <= 0)
        return QImage();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->page == page && it->dotsPerInch == dotsPerInch) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().image;
        }
    }

    // A point is 1/72 inch: at 144 dots per inch the scale is 2, and paper 595 points wide becomes
    // 1190 pixels.
    const double scale = dotsPerInch / 72.0;
    const QRectF paper = m_layout.fullRect(QPageLayout::Point);
    const QRectF printable = m_layout.paintRect(QPageLayout::Point);
    QImage image(std::max(1, int(std::lround(paper.width() * scale))),
        std::max(1, int(std::lround(paper.height() * scale))), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The painter ends with this block, before the image is kept and returned.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const QRectF area(printable.topLeft() * scale, printable.size() * scale);
        if (!paintMinutesPage(painter, area, m_plan, page))
            return QImage();
    }
    ++m_drawn;

    m_kept.push_front({page, dotsPerInch, image});
    qsizetype bytes = keptBytes();
    // The newest page stays even when it alone is over the limit.
    while (m_kept.size() > 1 && bytes > maxKeptBytes) {
        bytes -= m_kept.back().image.sizeInBytes();
        m_kept.pop_back();
    }
    return image;
}

} // namespace quorix
