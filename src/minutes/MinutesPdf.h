#pragma once

#include "minutes/Minutes.h"

#include <QString>

class QIODevice;

namespace quorix {

struct MinutesPdfResult {
    bool done = false;
    bool cancelled = false; // stopped through the progress
    int pages = 0;
    QString reason; // why it failed, in Chinese; empty when the device failed
};

// Writes the minutes of the blocks to `out` as a PDF on A4 pages, titled
// minutesTitle, from "Quorix". Minutes of a few pages are painted by one
// painter; longer ones in `parts` ranges of pages at once (-1: as many as
// help, up to 8; 0 or 1: one painter whatever the length), each by its own
// painter on its own thread, then joined into one file with the pages the
// one painter gives. The progress is told on the calling thread; false
// stops every part.
MinutesPdfResult writeMinutesPdf(
    QIODevice &out, const QList<MinutesBlock> &blocks, const MinutesProgress &progress = {}, int parts = -1);

} // namespace quorix
