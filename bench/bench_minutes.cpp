// Exporting the minutes of a 5 MB record to PDF through 导出PDF, beside the
// same minutes laid out and painted on one thread alone by one painter (the
// way they were made before the layout moved to worker threads and the pages
// were painted in parts), and beside the time to load the record through
// 加载记录; then the PDF writer of the export (pages painted in parts on
// threads of their own, joined into one file) at 5 MB and at 20 MB, beside
// the one thread. The menu commands run with a scripted file dialog.
// Budgets: 5 MB within 1.5 s, the writer at 5 MB at most half the time of
// one thread, and 20 MB within 5 s. Both ways must give the same pages.
// Nothing here fails on time; the figures are printed for people and as
// RESULT lines.

#include "BenchSetup.h"
#include "FakeServices.h"

#include "BenchReport.h"
#include "RecordText.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "minutes/Minutes.h"
#include "minutes/MinutesPdf.h"
#include "record/RecordFile.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!bench::codePageReady())
        return 1;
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
    return loadedWhole && samePages && pdfBytes > 0 && fake.messages.shown.isEmpty() ? 0 : 2;
}
