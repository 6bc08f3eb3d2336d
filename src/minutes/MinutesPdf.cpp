#include "minutes/MinutesPdf.h"

#include "minutes/PdfJoin.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QPageSize>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace quorix {

namespace {

void setUp(QPdfWriter &writer)
{
    writer.setTitle(minutesTitle);
    writer.setCreator(QStringLiteral("Quorix"));
    writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
}

// One range of pages painted on a thread of its own.
struct PagePart {
    int first = 0;
    int end = 0;
    QByteArray bytes;
    MinutesResult painted;
    std::atomic<qint64> done{0}; // blocks painted, for the progress
    std::unique_ptr<QThread> thread;
};

MinutesResult paintOnePainter(QIODevice &out, MinutesPlan &plan, const MinutesProgress &progress)
{
    QPdfWriter writer(&out);
    setUp(writer);
    return paintMinutes(writer, plan, progress);
    // The writer finishes the file when the painter ends; it must not
    // outlive the device.
}

} // namespace

MinutesPdfResult writeMinutesPdf(QIODevice &out, const QList<MinutesBlock> &blocks, const MinutesProgress &progress,
    int parts, const PdfJoiner &join)
{
    const bool chosen = parts >= 0;
    if (!chosen)
        // Parts collect the glyphs as they count.
        parts = std::clamp(QThread::idealThreadCount(), 1, 8);
    const qint64 total = 2 * qint64(blocks.size());

    MinutesPlan plan;
    {
        // The pages of the parts' writers, counted on one that writes nothing.
        QBuffer nowhere;
        QPdfWriter counting(&nowhere);
        setUp(counting);
        const MinutesResult counted =
            countMinutes(counting, blocks, plan, progress, parts > 1 ? MinutesGlyphs::Collect : MinutesGlyphs::Skip);
        if (!counted.done)
            return {false, counted.cancelled, 0, QString()};
    }

    parts = chosen ? std::min(parts, plan.pages()) : minutesPdfParts(plan.pages());
    if (parts < 2) {
        const MinutesResult painted = paintOnePainter(out, plan, progress);
        return {painted.done, painted.cancelled, painted.pages, QString()};
    }

    // Told once before the parts start, so that a cancel as the drawing
    // begins stops it whatever the parts' speed.
    if (progress && !progress(blocks.size(), total))
        return {false, true, 0, QString()};
    std::vector<std::unique_ptr<PagePart>> ranges;
    std::atomic<bool> stop{false};
    for (int i = 0; i < parts; ++i) {
        auto part = std::make_unique<PagePart>();
        part->first = 1 + int(qint64(plan.pages()) * i / parts);
        part->end = 1 + int(qint64(plan.pages()) * (i + 1) / parts);
        PagePart *p = part.get();
        part->thread.reset(QThread::create([p, &plan, &stop, blocks = qint64(blocks.size())] {
            QBuffer buffer(&p->bytes);
            buffer.open(QIODevice::WriteOnly);
            // Made on this thread, as its painter and fonts are.
            QPdfWriter writer(&buffer);
            setUp(writer);
            p->painted = paintMinutesPages(writer, plan, p->first, p->end, [p, &stop, blocks](qint64 done, qint64) {
                p->done.store(done - blocks, std::memory_order_relaxed);
                return !stop.load(std::memory_order_relaxed);
            });
        }));
        part->thread->start();
        ranges.push_back(std::move(part));
    }

    // The progress from the parts, told here until every one is over.
    for (;;) {
        bool over = true;
        qint64 done = blocks.size();
        for (const std::unique_ptr<PagePart> &part : ranges) {
            over = over && part->thread->isFinished();
            done += part->done.load(std::memory_order_relaxed);
        }
        if (over)
            break;
        if (progress && !stop.load() && !progress(std::min(done, total - 1), total))
            stop.store(true);
        for (const std::unique_ptr<PagePart> &part : ranges)
            if (!part->thread->isFinished()) {
                part->thread->wait(QDeadlineTimer(50));
                break;
            }
    }
    for (const std::unique_ptr<PagePart> &part : ranges)
        part->thread->wait();

    if (stop.load())
        return {false, true, 0, QString()};
    QList<QByteArray> files;
    int pages = 0;
    for (const std::unique_ptr<PagePart> &part : ranges) {
        if (!part->painted.done)
            return {false, part->painted.cancelled, 0,
                QStringLiteral("无法生成 PDF 的第 %1 至 %2 页。").arg(part->first).arg(part->end - 1)};
        if (part->painted.pages != part->end - part->first)
            return {
                false, false, 0, QStringLiteral("PDF 的第 %1 至 %2 页分页有误。").arg(part->first).arg(part->end - 1)};
        pages += part->painted.pages;
        files.append(std::move(part->bytes));
    }
    ranges.clear();
    const qint64 start = out.pos();
    const PdfJoinResult joined = join ? join(files, out, true) : joinPdfs(files, out, true);
    files.clear();
    if (joined.refused && out.pos() == start) {
        // The same minutes from one painter: nothing of the join was
        // written, and the chair need not know.
        const MinutesResult painted = paintOnePainter(out, plan, progress);
        return {painted.done, painted.cancelled, painted.pages, QString()};
    }
    // A device that failed says why itself.
    if (!joined.ok)
        return {false, false, 0, joined.refused ? joined.reason : QString()};
    if (joined.pages != pages || pages != plan.pages())
        return {false, false, 0, QStringLiteral("PDF 的页数有误。")};
    if (progress)
        progress(total, total);
    return {true, false, pages, QString()};
}

// Measured with bench_minutes on 15 cores and on two (taskset -c 0,1): two
// parts paid from about 60 pages (0.82 to 0.89 times one painter's time),
// four only from about 100, eight from about 150; below 40 pages any parts
// were slower.
const int minutesPagesPerPart = 30;

int minutesPdfParts(int pages)
{
    const int parts = std::min({std::clamp(QThread::idealThreadCount(), 1, 8), pages / minutesPagesPerPart});
    return parts < 2 ? 1 : parts;
}

} // namespace quorix
