#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace quorix {

// Joins PDF files as Qt's PDF writer makes them into one: their pages in
// order under one page tree, the first file's document information, and a
// font or a picture embedded once where the files embed it alike. It reads
// only what that writer writes (no object streams, no incremental updates)
// and refuses anything else rather than write a broken file; it refuses
// before it writes anything.

struct PdfJoinResult {
    bool ok = false;
    bool refused = false; // a file was not as the writer makes them
    QString reason; // why it refused or failed, in Chinese
    int pages = 0;
};

// Writes the joined file to `out`. With `dropFirstPages`, each file's first
// page is left out (a page that only embeds the fonts).
PdfJoinResult joinPdfs(const QList<QByteArray> &files, QIODevice &out, bool dropFirstPages = false);

} // namespace quorix
