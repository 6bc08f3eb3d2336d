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
// minutesTitle, from "Quorix". In `parts` ranges of pages at once (at most
// one a page), each by its own painter on its own thread, then joined into
// one file with the pages one painter gives; 0 or 1: by one painter. -1
// chooses: one painter for minutes of a few pages, else as many parts as
// help, up to 8. The progress is told on the calling thread; false
// stops every part.
MinutesPdfResult writeMinutesPdf(
    QIODevice &out, const QList<MinutesBlock> &blocks, const MinutesProgress &progress = {}, int parts = -1);

} // namespace quorix
