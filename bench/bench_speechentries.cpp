// Reading the speaking statistics back from a 5 MB record (a long session:
// notes with a workflow entry among them), beside a plain scan of the same
// record's lines, measured in the same run. The statistics window and the
// minutes read the record this way whenever they show it.

#include "BenchReport.h"
#include "RecordText.h"

#include "record/RecordEntry.h"
#include "record/SpeechEntries.h"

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

int main()
{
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
    return 0;
}
