#include "minutes/MinutesPdf.h"
#include "minutes/MinutesThreads.h"

#include "minutes/PdfJoin.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPageSize>
#include <QPdfWriter>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quorix {

namespace {

void setUp(QPdfWriter &writer)
{
    writer.setTitle(minutesTitle);
    writer.setCreator(QStringLiteral("Quorix"));
    writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
}

// One range of pages, painted on a thread of the parts' pool into a file of
// its own.
struct PagePart {
    QByteArray bytes;
    MinutesResult painted;
};

MinutesResult paintOnePainter(QIODevice &out, MinutesPlan &plan, const MinutesProgress &progress)
{
    QPdfWriter writer(&out);
    setUp(writer);
    return paintMinutes(writer, plan, progress);
    // The writer finishes the file when the painter ends; it must not
    // outlive the device.
}

// Its progress is the range's blocks painted so far; a cancel of its future
// stops it.
QFuture<PagePart> paintPart(QThreadPool &pool, const MinutesPlan &plan, int first, int end, qint64 blocks)
{
    return QtConcurrent::run(&pool, [&plan, first, end, blocks](QPromise<PagePart> &promise) {
        PagePart part;
        {
            QBuffer buffer(&part.bytes);
            buffer.open(QIODevice::WriteOnly);
            // Made on this thread, as its painter and fonts are.
            QPdfWriter writer(&buffer);
            setUp(writer);
            part.painted = paintMinutesPages(writer, plan, first, end, [&promise, blocks](qint64 done, qint64) {
                promise.setProgressValue(int(done - blocks));
                return !promise.isCanceled();
            });
        }
        promise.addResult(std::move(part));
    });
}

} // namespace

MinutesPdfResult writeMinutesPdf(QIODevice &out, const QList<MinutesBlock> &blocks, const MinutesProgress &progress,
    int parts, const PdfJoiner &join)
{
    const bool chosen = parts >= 0;
    if (!chosen)
        // Parts collect the glyphs as they count.
        parts = minutesThreads(8);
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
    QThreadPool pool;
    pool.setMaxThreadCount(parts);
    std::vector<QFuture<PagePart>> ranges;
    std::vector<std::pair<int, int>> pageRanges;
    for (int i = 0; i < parts; ++i) {
        const int first = 1 + int(qint64(plan.pages()) * i / parts);
        const int end = 1 + int(qint64(plan.pages()) * (i + 1) / parts);
        pageRanges.emplace_back(first, end);
        ranges.push_back(paintPart(pool, plan, first, end, blocks.size()));
    }

    // The parts' progress and their ends come here as signals, on this
    // thread, until every part is over. The chair's input waits meanwhile,
    // as it does while this thread paints: the progress's own dialog takes
    // it when it shows.
    bool stopped = false;
    int over = 0;
    QEventLoop waiting;
    // A dialog that shows the progress runs the events, and with them the
    // next signals: those are told once the one being told returns.
    bool telling = false;
    bool again = false;
    const auto told = [&] {
        if (telling) {
            again = true;
            return;
        }
        telling = true;
        do {
            again = false;
            if (stopped || !progress)
                break;
            qint64 done = blocks.size();
            for (const QFuture<PagePart> &part : ranges)
                done += part.progressValue();
            if (!progress(std::min(done, total - 1), total)) {
                stopped = true;
                for (QFuture<PagePart> &part : ranges)
                    part.cancel();
            }
        } while (again);
        telling = false;
    };
    std::vector<std::unique_ptr<QFutureWatcher<PagePart>>> watchers;
    for (const QFuture<PagePart> &part : ranges) {
        auto watcher = std::make_unique<QFutureWatcher<PagePart>>();
        QObject::connect(watcher.get(), &QFutureWatcherBase::progressValueChanged, &waiting, told);
        // A part's end is progress too: the last word before the join
        // comes when the last part is over.
        QObject::connect(watcher.get(), &QFutureWatcherBase::finished, &waiting, [&] {
            told();
            if (++over == parts)
                waiting.quit();
        });
        watcher->setFuture(part);
        watchers.push_back(std::move(watcher));
    }
    // Every watcher tells of its part's end, even of one that ended before
    // it was watched, and only from within this loop.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    watchers.clear();

    if (stopped)
        return {false, true, 0, QString()};
    QList<QByteArray> files;
    int pages = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const auto [first, end] = pageRanges[i];
        // Only a stop cancels a part, and a cancelled one gives nothing.
        if (ranges[i].resultCount() == 0)
            return {false, true, 0, QString()};
        PagePart part = ranges[i].takeResult();
        if (!part.painted.done)
            return {false, part.painted.cancelled, 0,
                QStringLiteral("无法生成 PDF 的第 %1 至 %2 页。").arg(first).arg(end - 1)};
        if (part.painted.pages != end - first)
            return {false, false, 0, QStringLiteral("PDF 的第 %1 至 %2 页分页有误。").arg(first).arg(end - 1)};
        pages += part.painted.pages;
        files.append(std::move(part.bytes));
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
    const int parts = std::min(minutesThreads(8), pages / minutesPagesPerPart);
    return parts < 2 ? 1 : parts;
}

} // namespace quorix
