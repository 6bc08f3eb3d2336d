// Saving and loading a 5 MB record (the speakers list and the record)
// through the real menu commands, with a scripted file dialog, beside a plain
// copy of the same bytes (QFile read, QFile write) measured in the same run.
// Budget: each at most 4 times the copy, and under 200 ms. Nothing here
// fails on time; the figures are printed for people and as RESULT lines.

#include "BenchSetup.h"
#include "FakeServices.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorix;

namespace {

constexpr int repeats = 7;

double medianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// About `bytes` once encoded: stamped entries as a record reads.
QString textOfSize(qsizetype bytes, const QString &entry)
{
    QString text;
    const qsizetype characters = bytes / 2 + entry.size();
    text.reserve(characters);
    while (cp936::encode(entry).size() * (text.size() / entry.size()) < bytes)
        text += entry;
    return text;
}

void result(const char *figure, double value, double baseline)
{
    const double ratio = value / baseline;
    const bool met = ratio <= 4.0 && value < 200.0;
    std::printf("RESULT\t%s\t%.1f\tms\t%.1f\t%.2f\t<= 4x copy, < 200 ms\t%s\n", figure, value, baseline, ratio,
        met ? "met" : "missed");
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
    const QString copyPath = dir.filePath(QStringLiteral("copy.txt"));

    const QString speakers =
        textOfSize(250'000, QStringLiteral("中国、法国、俄罗斯联邦、大不列颠及北爱尔兰联合王国、美利坚合众国\r\n"));
    const QString record = textOfSize(4'750'000,
        QStringLiteral(
            "\r\n\r\n03-05-2014  14:03:07\r\n中国代表发言：我国支持该决议草案，但建议修正第三段执行条款, ok.\r\n"));

    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    auto *list = form.findChild<TextBox *>(QStringLiteral("Text1"));
    auto *meeting = form.findChild<TextBox *>(QStringLiteral("Text4"));
    auto *save = form.findChild<QAction *>(QStringLiteral("fileSaveAs"));
    auto *open = form.findChild<QAction *>(QStringLiteral("fileOpen"));
    list->setText(speakers);
    meeting->setText(record);

    const double saveMs = medianMs([&] { fake.fileDialogs.choose(recordPath); }, [&] { save->trigger(); });
    const qint64 fileBytes = QFile(recordPath).size();

    // Each load replaces the start-up texts, as loading a session's file does.
    const double loadMs = medianMs(
        [&] {
            list->setText(QStringLiteral("<发言名单>\r\n"));
            meeting->setText(QStringLiteral("<会议记录>\r\n"));
            QApplication::processEvents();
            fake.fileDialogs.choose(recordPath);
        },
        [&] { open->trigger(); });
    const bool loadedWhole = list->text() == speakers && meeting->text() == record;

    const double copyMs = medianMs([] {},
        [&] {
            QFile in(recordPath);
            QFile out(copyPath);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                return;
            out.write(in.readAll());
        });

    std::printf("record file: %lld bytes (speakers list %lld characters, record %lld characters, %lld lines)\n",
        static_cast<long long>(fileBytes), static_cast<long long>(speakers.size()),
        static_cast<long long>(record.size()),
        static_cast<long long>(speakers.count(QLatin1Char('\n')) + record.count(QLatin1Char('\n'))));
    std::printf("baseline, QFile read and write of the same bytes: %.1f ms (median of %d)\n", copyMs, repeats);
    std::printf("save through 保存记录: %.1f ms, %.2fx the copy\n", saveMs, saveMs / copyMs);
    std::printf("load through 加载记录: %.1f ms, %.2fx the copy\n", loadMs, loadMs / copyMs);
    std::printf("loaded texts equal the saved ones: %s; messages shown: %lld\n", loadedWhole ? "yes" : "NO",
        static_cast<long long>(fake.messages.shown.size()));
    result("save of a 5 MB record (two texts)", saveMs, copyMs);
    result("load of a 5 MB record (two texts)", loadMs, copyMs);
    return loadedWhole && fake.messages.shown.isEmpty() ? 0 : 2;
}
