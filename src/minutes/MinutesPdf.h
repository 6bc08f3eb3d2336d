#pragma once

#include "minutes/Minutes.h"
#include "minutes/PdfJoin.h"

#include <QString>

#include <functional>

class QIODevice;

namespace quorix {

struct MinutesPdfResult {
    bool done = false;
    bool cancelled = false; // stopped through the progress
    int pages = 0;
    QString reason; // why it failed, in Chinese; empty when the device failed
};

// How the parts' files are joined into one: joinPdfs, or a stand-in.
using PdfJoiner = std::function<PdfJoinResult(const QList<QByteArray> &files, QIODevice &out, bool dropFirstPages)>;

// Writes the minutes of the blocks to `out` as a PDF on A4 pages, titled
// minutesTitle, from "Quorix". In `parts` ranges of pages at once (at most
// one a page), each by its own painter on its own thread, then joined into
// one file with the pages one painter gives; 0 or 1: by one painter. -1
// chooses as minutesPdfParts does. Where the join refuses the
// parts (a PDF writer whose files it cannot read), one painter writes the
// file instead, as it would have for fewer pages. The progress is told on
// the calling thread; false stops every part.
MinutesPdfResult writeMinutesPdf(QIODevice &out, const QList<MinutesBlock> &blocks,
    const MinutesProgress &progress = {}, int parts = -1, const PdfJoiner &join = {});

// The parts writeMinutesPdf chooses for minutes of `pages` pages on this
// machine: one for every minutesPagesPerPart pages, as many as the minutes
// may use threads (minutesThreads) and at most 8; 1 (one painter) below two
// parts' pages.
int minutesPdfParts(int pages);

// Each part costs about as much as painting this many pages: it draws every
// glyph of the minutes once, embeds its fonts, and is joined.
extern const int minutesPagesPerPart;

} // namespace quorix
