// Exporting the minutes of a 5 MB record to PDF through 导出PDF, beside the
// same minutes laid out and painted on one thread alone by one painter (the
// way they were made before the layout moved to worker threads and the pages
// were painted in parts), and beside the time to load the record through
// 加载记录; then the PDF writer of the export (pages painted in parts on
// threads of their own, joined into one file) at 5 MB and at 20 MB, beside
// the one thread. The menu commands run with a scripted file dialog.
// Budgets: 5 MB within 1.5 s, the writer at 5 MB at most half the time of
// one thread, and 20 MB within 5 s. Both ways must give the same pages.
// The print preview beside the export: its first page within a second, its
// peak memory at most twice the export's. Minutes of 20, 60 and 200 pages in
// parts beside one painter, for the threshold of the parts.
// Nothing here fails on time; the figures are printed for people and as
// RESULT lines.

#include "BenchSetup.h"
#include "FakeServices.h"

#include "BenchReport.h"
#include "RecordText.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "forms/MinutesPreviewWindow.h"
#include "minutes/Minutes.h"
#include "minutes/MinutesPdf.h"
#include "record/RecordFile.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace quorix;

namespace {

// The minutes of the two texts written to `path` by one painter, their text
// laid out on the painting thread: the baseline.
int oneThread(const QString &path, const QString &speakers, const QString &record)
{
    QPdfWriter writer(path);
    writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
    return paintMinutes(writer, minutesBlocks(speakers, record), {}, 0).pages;
}

// The same written as 导出PDF writes them: in parts, as many as help.
int inParts(const QString &path, const QString &speakers, const QString &record)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const MinutesPdfResult written = writeMinutesPdf(file, minutesBlocks(speakers, record));
    if (!written.done)
        std::printf("the PDF in parts failed: %s (%s)\n", qPrintable(written.reason), qPrintable(file.errorString()));
    return written.pages;
}

// The minutes written to memory in `parts` parts (1: one painter).
double writtenInMemory(const QList<MinutesBlock> &blocks, int parts, int &pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    pages = writeMinutesPdf(buffer, blocks, {}, parts).pages;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Minutes of about 20, 60 and 200 pages (a session of an hour or two, a
// day, a conference) in parts beside one painter, measured in turns, so that
// the threshold for the parts can be chosen from them.
void partsAgainstOnePainter()
{
    std::printf("a part for every %d pages, up to %d on this machine's threads\n", minutesPagesPerPart,
        std::clamp(QThread::idealThreadCount(), 1, 8));
    for (const int wanted : {20, 60, 200}) {
        // About 2,600 bytes of record a page.
        const QList<MinutesBlock> blocks =
            minutesBlocks(QStringLiteral("<发言名单>\r\n"), records::recordText(qsizetype(wanted) * 2600));
        int onePages = 0, manyPages = 0;
        writtenInMemory(blocks, 1, onePages);
        // The export's own choice where it takes parts; else the fewest.
        const int chosen = minutesPdfParts(onePages);
        const int parts = std::max(2, chosen);
        std::vector<double> one, many;
        for (int i = 0; i < 7; ++i) {
            one.push_back(writtenInMemory(blocks, 1, onePages));
            many.push_back(writtenInMemory(blocks, parts, manyPages));
        }
        const double oneMs = bench::median(one), manyMs = bench::median(many);
        const bool partsChosen = chosen > 1;
        std::printf("%d pages: one painter %.1f ms, %d parts %.1f ms (%.2fx); the export takes %s\n", onePages, oneMs,
            parts, manyMs, manyMs / oneMs, partsChosen ? "the parts" : "one painter");
        if (onePages != manyPages)
            std::printf("the pages differ: %d and %d\n", onePages, manyPages);
        char figure[96];
        std::snprintf(figure, sizeof figure, "%d pages in %d parts (vs one painter)%s", onePages, parts,
            partsChosen ? ", chosen" : "");
        bench::contrast(figure, manyMs, "ms", oneMs);
    }
}

// What the print preview of a record costs beside the export of the same
// record through 导出PDF, each in a program of its own that first loads the
// record through 加载记录, so that each peak is the whole program's with
// nothing else before it: the time from the command to the first page drawn
// on the screen (to the file written), the peak memory, the memory once the
// preview has closed against the memory before it opened, and the pages
// drawn. Prints one line:
// "ALONE <ms> <peak KiB> <KiB before> <KiB after> <pages> <pages drawn>".
int measureAlone(const QString &what, const QString &recordPath, const QString &pdfPath)
{
    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    auto *open = form.findChild<QAction *>(QStringLiteral("fileOpen"));
    auto *print = form.findChild<QAction *>(QStringLiteral("filePrint"));
    auto *exportPdf = form.findChild<QAction *>(QStringLiteral("fileExportPdf"));
    if (!open || !print || !exportPdf)
        return 1;
    fake.fileDialogs.choose(recordPath);
    open->trigger();
    QApplication::processEvents();

    QElapsedTimer timer;
    if (what == QStringLiteral("export")) {
        fake.fileDialogs.choose(pdfPath);
        timer.start();
        exportPdf->trigger();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("ALONE %.3f %lld 0 %lld 0 0\n", ms, bench::statusKiB("VmHWM"), bench::statusKiB("VmRSS"));
        return QFile::exists(pdfPath) ? 0 : 1;
    }
    const long long before = bench::statusKiB("VmRSS");
    timer.start();
    print->trigger();
    MinutesPreviewWindow *window = nullptr;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        window = form.findChild<MinutesPreviewWindow *>();
        if (window && window->preview().pagesDrawn() > 0)
            break;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!window || window->preview().pagesDrawn() == 0)
        return 1;
    // Through the pages, as a reader pages down a few screens and jumps to
    // the end.
    for (int i = 0; i < 10; ++i) {
        window->view()->showPage(window->view()->currentPage() + 1);
        QApplication::processEvents();
    }
    window->view()->showPage(window->preview().pages());
    QApplication::processEvents();
    const long long peak = bench::statusKiB("VmHWM");
    const int pages = window->preview().pages();
    const int drawn = window->preview().pagesDrawn();
    window->reject();
    for (int i = 0; i < 5 && form.findChild<MinutesPreviewWindow *>(); ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    if (form.findChild<MinutesPreviewWindow *>())
        return 1;
    std::printf("ALONE %.3f %lld %lld %lld %d %d\n", ms, peak, before, bench::statusKiB("VmRSS"), pages, drawn);
    return 0;
}

struct Alone {
    bool ok = false;
    double ms = 0;
    long long peakKiB = 0;
    long long beforeKiB = 0;
    long long afterKiB = 0;
    int pages = 0;
    int drawn = 0;
};

Alone runAlone(const QString &what, const QString &recordPath, const QString &pdfPath)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--alone"), what, recordPath, pdfPath});
    Alone alone;
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return alone;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 7 && words[0] == "ALONE")
            alone = {true, words[1].toDouble(), words[2].toLongLong(), words[3].toLongLong(), words[4].toLongLong(),
                words[5].toInt(), words[6].toInt()};
    }
    return alone;
}

bool previewAgainstExport(const QString &recordPath, const QString &pdfPath)
{
    QFile::remove(pdfPath);
    const Alone exported = runAlone(QStringLiteral("export"), recordPath, pdfPath);
    const Alone previewed = runAlone(QStringLiteral("preview"), recordPath, pdfPath);
    if (!exported.ok || !previewed.ok) {
        std::printf("the export or the preview on its own failed\n");
        return false;
    }
    std::printf("on its own, export through 导出PDF: %.1f ms, peak %lld KiB\n", exported.ms, exported.peakKiB);
    std::printf("on its own, print preview: first of %d pages shown after %.1f ms, %d pages drawn; peak %lld KiB, "
                "%lld KiB before it opened, %lld KiB once it closed\n",
        previewed.pages, previewed.ms, previewed.drawn, previewed.peakKiB, previewed.beforeKiB, previewed.afterKiB);
    bench::result("print preview of a 5 MB record, first page (vs export)", previewed.ms, "ms", exported.ms, "<= 1 s",
        previewed.ms <= 1000.0);
    bench::result("print preview of a 5 MB record, peak memory (vs export)", previewed.peakKiB / 1024.0, "MB",
        exported.peakKiB / 1024.0, 2.0);
    bench::contrast("memory once the preview closed (vs before it)", previewed.afterKiB / 1024.0, "MB",
        previewed.beforeKiB / 1024.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!bench::codePageReady())
        return 1;
    if (argc == 5 && std::strcmp(argv[1], "--alone") == 0)
        return measureAlone(
            QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    // --parts: only the rows for the threshold of the parts, which is
    // measured with every core and with two (taskset -c 0,1).
    const bool partsOnly = argc > 1 && std::strcmp(argv[1], "--parts") == 0;
    partsAgainstOnePainter();
    if (partsOnly)
        return 0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString recordPath = dir.filePath(QStringLiteral("record.txt"));
    const QString pdfPath = dir.filePath(QStringLiteral("minutes.pdf"));

    QString speakers = QStringLiteral("<发言名单>\r\n");
    for (int i = 0; i < 40; ++i)
        speakers += QStringLiteral("第%1位：中国、法国、俄罗斯联邦\r\n").arg(i + 1);
    const QString record = records::recordText(5'000'000);
    {
        QFile file(recordPath);
        if (!file.open(QIODevice::WriteOnly) || !record::writeRecordFile(file, speakers, record))
            return 1;
    }
    const qint64 fileBytes = QFile(recordPath).size();
    const bool previewed = previewAgainstExport(recordPath, dir.filePath(QStringLiteral("alone.pdf")));

    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    auto *list = form.findChild<TextBox *>(QStringLiteral("Text1"));
    auto *meeting = form.findChild<TextBox *>(QStringLiteral("Text4"));
    auto *open = form.findChild<QAction *>(QStringLiteral("fileOpen"));
    auto *exportPdf = form.findChild<QAction *>(QStringLiteral("fileExportPdf"));
    if (!list || !meeting || !open || !exportPdf)
        return 1;

    const double loadMs = bench::medianMilliseconds(5, [&] {
        list->setText(QStringLiteral("<发言名单>\r\n"));
        meeting->setText(QStringLiteral("<会议记录>\r\n"));
        QApplication::processEvents();
        fake.fileDialogs.choose(recordPath);
        open->trigger();
    });
    const bool loadedWhole = list->text() == speakers && meeting->text() == record;

    const double exportMs = bench::medianMilliseconds(3, [&] {
        QFile::remove(pdfPath);
        fake.fileDialogs.choose(pdfPath);
        exportPdf->trigger();
    });
    const qint64 pdfBytes = QFile(pdfPath).size();

    // The same minutes on one thread by one painter, the baseline.
    const QString onePath = dir.filePath(QStringLiteral("one-thread.pdf"));
    const QString partsPath = dir.filePath(QStringLiteral("parts.pdf"));
    int onePages = 0;
    int manyPages = 0;
    const double oneThreadMs = bench::medianMilliseconds(3, [&] { onePages = oneThread(onePath, speakers, record); });
    const double manyThreadsMs =
        bench::medianMilliseconds(3, [&] { manyPages = inParts(partsPath, speakers, record); });
    const qint64 oneBytes = QFile(onePath).size();
    const qint64 partsBytes = QFile(partsPath).size();

    // 20 MB, once each way.
    const QString large = records::recordText(20'000'000);
    int largeOnePages = 0;
    int largeManyPages = 0;
    const double largeOneMs =
        bench::medianMilliseconds(1, [&] { largeOnePages = oneThread(onePath, speakers, large); });
    const double largeManyMs =
        bench::medianMilliseconds(1, [&] { largeManyPages = inParts(partsPath, speakers, large); });
    QFile::remove(onePath);
    QFile::remove(partsPath);

    std::printf("record file: %lld bytes; PDF: %lld bytes\n", static_cast<long long>(fileBytes),
        static_cast<long long>(pdfBytes));
    std::printf("load through 加载记录: %.1f ms (median of 5)\n", loadMs);
    std::printf("export through 导出PDF: %.1f ms (median of 3), %.1fx the load\n", exportMs, exportMs / loadMs);
    std::printf("5 MB minutes on one thread: %.1f ms, in parts: %.1f ms (%d and %d pages; %lld and %lld bytes)\n",
        oneThreadMs, manyThreadsMs, onePages, manyPages, static_cast<long long>(oneBytes),
        static_cast<long long>(partsBytes));
    std::printf("20 MB minutes on one thread: %.1f ms, in parts: %.1f ms (%d and %d pages)\n", largeOneMs, largeManyMs,
        largeOnePages, largeManyPages);
    std::printf("loaded texts equal the written ones: %s; messages shown: %lld\n", loadedWhole ? "yes" : "NO",
        static_cast<long long>(fake.messages.shown.size()));
    bench::result("export of a 5 MB record through 导出PDF (vs one thread)", exportMs, "ms", oneThreadMs, "< 1.5 s",
        exportMs < 1500.0);
    bench::result("5 MB minutes in parts (vs one thread)", manyThreadsMs, "ms", oneThreadMs, 0.5);
    bench::result(
        "20 MB minutes in parts (vs one thread)", largeManyMs, "ms", largeOneMs, "< 5 s", largeManyMs < 5000.0);
    bench::contrast("export of a 5 MB record to PDF (vs its load)", exportMs, "ms", loadMs);
    const bool samePages = onePages == manyPages && largeOnePages == largeManyPages && onePages > 0;
    if (!samePages)
        std::printf("the pages differ between one thread and the parts\n");
    return loadedWhole && previewed && samePages && pdfBytes > 0 && fake.messages.shown.isEmpty() ? 0 : 2;
}
