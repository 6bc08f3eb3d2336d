// Adding an entry to the meeting record and typing into it, timed with a
// record of several megabytes against an almost empty one, both measured in
// the same run. Prints ratios only; nothing here fails on time.

#include "../tests/FakeServices.h"

#include "forms/Form1.h"
#include "forms/TextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorix;

namespace {

double medianMilliseconds(int repeats, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString recordOfSize(qsizetype characters)
{
    const QString entry =
        QStringLiteral("\r\n\r\n03-05-2014  14:03:07\r\n中国代表发言：我国支持该决议草案，但建议修正第三段执行条款。");
    QString text = QStringLiteral("<会议记录>\r\n");
    text.reserve(characters + entry.size());
    while (text.size() < characters)
        text += entry;
    return text;
}

struct Timings {
    double submit = 0;
    double keystroke = 0;
};

Timings measure(qsizetype recordCharacters)
{
    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();

    auto *record = form.findChild<TextBox *>(QStringLiteral("Text4"));
    auto *input = form.findChild<TextBox *>(QStringLiteral("Text5"));
    auto *recordEdit = form.findChild<QPlainTextEdit *>(QStringLiteral("Text4"));
    auto *submitButton = form.findChild<QPushButton *>(QStringLiteral("Command7"));
    record->setText(recordOfSize(recordCharacters));
    QApplication::processEvents();

    Timings timings;
    timings.submit = medianMilliseconds(21, [&] {
        input->setText(QStringLiteral("法国代表提出动议：暂停会议五分钟。"));
        submitButton->click();
        QApplication::processEvents();
    });
    recordEdit->setFocus();
    recordEdit->moveCursor(QTextCursor::End);
    timings.keystroke = medianMilliseconds(41, [&] {
        QTest::keyClick(recordEdit, Qt::Key_A);
        QApplication::processEvents();
    });
    return timings;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const Timings small = measure(100);
    const Timings large = measure(2'500'000);
    std::printf(
        "record of 100 characters (baseline): submit %.2f ms, keystroke %.2f ms\n", small.submit, small.keystroke);
    std::printf("record of 2.5 million characters (about 5 MB as a file):\n");
    std::printf("  submit:    %.1fx the baseline (%.2f ms)\n", large.submit / small.submit, large.submit);
    std::printf("  keystroke: %.1fx the baseline (%.2f ms)\n", large.keystroke / small.keystroke, large.keystroke);
    return 0;
}
