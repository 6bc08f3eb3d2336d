// Reading the speaking statistics back from a 5 MB record (a long session:
// notes with a workflow entry among them), beside a plain scan of the same
// record's lines, measured in the same run. The statistics window and the
// minutes read the record this way whenever they show it. And the window's
// refresh after a speech is added to that record, beside the same speech
// added and the record's text read out of its box, which any reader of the
// record in the window pays.

#include "BenchReport.h"
#include "FakeServices.h"
#include "RecordText.h"

#include "forms/Form1.h"
#include "forms/SpeakingStatisticsWindow.h"
#include "widgets/TextBox.h"

#include "record/RecordEntry.h"
#include "record/SpeechEntries.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>

#include <cstdio>

using namespace quorix;

namespace {

QString sessionRecord(qsizetype bytes)
{
    const QString notes = records::recordText(bytes);
    QString session;
    session.reserve(notes.size() * 11 / 10);
    qsizetype from = 0;
    for (int i = 0;; ++i) {
        const qsizetype next = notes.indexOf(QStringLiteral("\r\n\r\n"), from + 1);
        session += notes.sliced(from, (next < 0 ? notes.size() : next) - from);
        if (next < 0)
            break;
        from = next;
        if (i % 10 == 0)
            session += record::entry(QDateTime(QDate(2027, 1, 4), QTime(12, 0, 0)),
                record::speechContent(QStringLiteral("代表团%1").arg(i % 40)) + record::timeUsedSuffix(i % 600));
    }
    return session;
}

// Each line of the record looked at once, as any reader of it must.
qsizetype plainLineScan(QStringView text)
{
    qsizetype lines = 0;
    qsizetype position = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', position);
        QStringView line = text.sliced(position, (end < 0 ? text.size() : end) - position);
        lines += line.endsWith(u'\r') ? 1 : 2;
        if (end < 0)
            return lines;
        position = end + 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString record = sessionRecord(5 * 1024 * 1024);
    volatile qsizetype sink = 0;
    const double baseline = bench::medianMilliseconds(15, [&] { sink = sink + plainLineScan(record); });
    const double statistics =
        bench::medianMilliseconds(15, [&] { sink = sink + record::speakingStatistics(record).size(); });
    const double templates =
        bench::medianMilliseconds(15, [&] { sink = sink + bool(record::lastCaucusTemplate(record)); });
    std::fprintf(stderr, "%lld speeches in %lld characters\n", (long long)record::speechesInRecord(record).size(),
        (long long)record.size());
    bench::result("speaking statistics of a 5 MB record", statistics, "ms", baseline, 3.0);
    bench::result("last caucus template of a 5 MB record", templates, "ms", baseline, 3.0);

    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    auto *text4 = form.findChild<TextBox *>(QStringLiteral("Text4"));
    text4->setText(record);
    form.findChild<QAction *>(QStringLiteral("optionSpeakingStatistics"))->trigger();
    auto *window = form.findChild<SpeakingStatisticsWindow *>();
    QApplication::processEvents();
    // A new speech each time, so that the table is made again.
    int speech = 0;
    const auto addSpeech = [&] {
        text4->append(record::entry(QDateTime(QDate(2027, 1, 4), QTime(13, 0, 0)),
            record::speechContent(QStringLiteral("代表团X")) + record::timeUsedSuffix(++speech % 60)));
    };
    const double readText = bench::medianMilliseconds(9, [&] {
        addSpeech();
        sink = sink + text4->text().size();
        QApplication::processEvents();
    });
    const double refresh = bench::medianMilliseconds(9, [&] {
        addSpeech();
        window->refresh();
        QApplication::processEvents();
    });
    bench::result("statistics window refresh, 5 MB record", refresh, "ms", readText, 2.0);
    return 0;
}
