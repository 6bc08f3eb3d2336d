// Exporting the minutes of a 5 MB record to PDF through 导出PDF, beside the
// time to load the same record through 加载记录, both through the real menu
// commands with a scripted file dialog. Budget: the export at most 10 s (a
// progress dialog with a cancel button shows while it runs). Nothing here
// fails on time; the figures are printed for people and as RESULT lines.

#include "../tests/FakeServices.h"
#include "BenchSetup.h"

#include "BenchReport.h"
#include "RecordText.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "record/RecordFile.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace quorix;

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
    const QString record = bench::recordText(5'000'000);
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

    std::printf("record file: %lld bytes; PDF: %lld bytes\n", static_cast<long long>(fileBytes),
        static_cast<long long>(pdfBytes));
    std::printf("load through 加载记录: %.1f ms (median of 5)\n", loadMs);
    std::printf("export through 导出PDF: %.1f ms (median of 3), %.1fx the load\n", exportMs, exportMs / loadMs);
    std::printf("loaded texts equal the written ones: %s; messages shown: %lld\n", loadedWhole ? "yes" : "NO",
        static_cast<long long>(fake.messages.shown.size()));
    bench::result("export of a 5 MB record to PDF (vs its load)", exportMs, "ms", loadMs, "< 10 s", exportMs < 10000.0);
    return loadedWhole && pdfBytes > 0 && fake.messages.shown.isEmpty() ? 0 : 2;
}
