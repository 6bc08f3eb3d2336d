#pragma once

#include "minutes/Minutes.h"

#include <QImage>
#include <QPageLayout>

#include <list>

class QPagedPaintDevice;

namespace quorix {

// The minutes shown on the screen before they are printed: counted once
// into the printer's pages, each page then drawn only when it is looked
// at, and only a few kept drawn. The minutes of a long record would need
// gigabytes if every page were drawn first.
class MinutesPreview {
public:
    // Counts the blocks into the pages of `device` (the printer), whose
    // page is `layout`.
    MinutesResult count(QPagedPaintDevice &device, const QPageLayout &layout, const QList<MinutesBlock> &blocks,
        const MinutesProgress &progress = {});

    int pages() const { return m_plan.pages(); }
    // The paper, in points.
    QSizeF paperSize() const;

    // Page `page` (from 1) on white paper at `dotsPerInch`, drawn now
    // unless it is one of the last few shown at that size. A null image
    // for a page the minutes do not have.
    QImage page(int page, double dotsPerInch);

    // How many pages were drawn since the count.
    int pagesDrawn() const { return m_drawn; }
    // The bytes of the pages kept drawn, at most keptBytes.
    qsizetype keptBytes() const;

    static constexpr qsizetype maxKeptBytes = 64 * 1024 * 1024;

private:
    struct Drawn {
        int page;
        double dotsPerInch;
        QImage image;
    };

    MinutesPlan m_plan;
    QPageLayout m_layout;
    std::list<Drawn> m_kept; // the last shown first
    int m_drawn = 0;
};

} // namespace quorix
