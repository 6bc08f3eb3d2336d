// The crash-recovery snapshot's cost, through the real main window
// (offscreen):
// - how long the window is held up by one snapshot of a 5 MB record, and of
//   a 20 MB one (reading the two texts out of their boxes; their line breaks,
//   encoding and writing are the writer thread's), beside the same snapshot
//   read, encoded and written whole on the window's thread. Budget: at most
//   20 ms, at either size.
// - how many snapshots are written while a chair types without a pause for a
//   minute (a key every 100 ms), with the program's own ten-second timer,
//   beside one every ten seconds. Budget: at least one, at most one every ten
//   seconds on average.
// Nothing here fails on time; bench/run gathers the RESULT lines.
// Usage: bench_recovery [--seconds N] (60 unless given)

#include "BenchReport.h"
#include "BenchSetup.h"
#include "FakeServices.h"
#include "RecordText.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "platform/QtSnapshotPlace.h"
#include "recovery/Snapshot.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace quorix;

namespace {

constexpr int repeats = 9;

// The program's real ten-second timer, in a folder of the benchmark's own.
class TimedPlace final : public SnapshotPlace {
public:
    explicit TimedPlace(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString folder() const override { return m_folder; }
    void startWait(int ms, std::function<void()> due) override { m_timer.startWait(ms, std::move(due)); }
    void stopWait() override { m_timer.stopWait(); }
    bool waiting() const override { return m_timer.waiting(); }

private:
    QString m_folder;
    QtSnapshotPlace m_timer;
};

// The moment written in the one snapshot header in `folder`, or empty.
QString takenIn(const QString &folder)
{
    const QStringList headers = QDir(folder).entryList({QStringLiteral("snapshot-*.json")}, QDir::Files);
    if (headers.size() != 1)
        return {};
    QFile file(QDir(folder).filePath(headers.front()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("taken")).toString();
}

bool waitForTaken(const QString &folder, const QString &expected)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (takenIn(folder) == expected)
            return true;
        QTest::qWait(5);
    }
    return false;
}

TextBox *box(Form1 &form, const char *name)
{
    return form.findChild<TextBox *>(QLatin1String(name));
}

struct Blocked {
    bool ok = false;
    double ms = 0;
    double wholeMs = 0;
    qint64 snapshotBytes = 0;
};

// How long the window waits for one snapshot of the record `text` (median),
// beside the same snapshot read, encoded and written whole on the window's
// thread.
Blocked measureBlocked(const QString &folder, const QString &speakers, const QString &text)
{
    Blocked blocked;
    FakeServices fake;
    fake.snapshots.path = QDir(folder).filePath(QStringLiteral("blocked"));
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    box(form, "Text1")->setText(speakers);
    box(form, "Text4")->setText(text);
    form.startRecovery();

    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        box(form, "Text4")->append(QStringLiteral("字"));
        fake.clock.moment = QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7)).addSecs(i);
        QElapsedTimer held;
        held.start();
        fake.snapshots.elapse();
        times.push_back(double(held.nsecsElapsed()) / 1e6);
        // Each snapshot is on disk before the next one starts.
        const QString expected =
            fake.clock.moment.toOffsetFromUtc(fake.clock.moment.offsetFromUtc()).toString(Qt::ISODateWithMs);
        if (!waitForTaken(fake.snapshots.path, expected)) {
            std::fprintf(stderr, "bench_recovery: snapshot %d was not written\n", i);
            return blocked;
        }
    }
    blocked.ms = bench::median(times);
    const QStringList files = QDir(fake.snapshots.path).entryList({QStringLiteral("snapshot-*.txt")}, QDir::Files);
    blocked.snapshotBytes = files.isEmpty() ? 0 : QFileInfo(QDir(fake.snapshots.path).filePath(files.front())).size();

    // The same snapshot with nothing handed to another thread.
    record::SnapshotFolder whole(QDir(folder).filePath(QStringLiteral("whole")));
    QString reason;
    if (!whole.open(&reason))
        return blocked;
    blocked.wholeMs = bench::medianMilliseconds(repeats, [&] {
        whole.write(
            box(form, "Text1")->text(), box(form, "Text4")->text(), {QDateTime::currentDateTime(), {}}, &reason);
    });
    whole.close();
    fake.messages.answers = {MessageAnswer::No};
    form.close();
    blocked.ok = true;
    return blocked;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenUnlessChosen();
    QApplication app(argc, argv);
    int seconds = 60;
    if (argc >= 3 && std::strcmp(argv[1], "--seconds") == 0)
        seconds = std::max(10, std::atoi(argv[2]));
    if (!bench::codePageReady())
        return 1;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const QString speakers = QStringLiteral("<发言名单>\r\n") +
        QStringLiteral("中国、法国、俄罗斯联邦、大不列颠及北爱尔兰联合王国、美利坚合众国\r\n").repeated(3000);
    const QString record = records::recordText(5'000'000);

    // 1. The window's share of one snapshot, the wait's end made by hand, for
    // a record of 5 MB and one of 20 MB.
    for (const qsizetype size : {qsizetype(5'000'000), qsizetype(20'000'000)}) {
        const Blocked blocked =
            measureBlocked(dir.filePath(QString::number(size)), speakers, records::recordText(size));
        if (!blocked.ok)
            return 1;
        const QString megabytes = QString::number(size / 1'000'000);
        std::printf("snapshot of %lld bytes: the window waits %.2f ms (median of %d); read, encoded and written on "
                    "the window's thread it would wait %.2f ms\n",
            static_cast<long long>(blocked.snapshotBytes), blocked.ms, repeats, blocked.wholeMs);
        bench::result(QStringLiteral("window blocked by one snapshot of a %1 MB record").arg(megabytes).toStdString(),
            blocked.ms, "ms", blocked.wholeMs, "<= 20 ms (window's thread)", blocked.ms <= 20.0);
    }

    // 2. Typing without a pause, with the program's own timer.
    int writes = 0;
    std::vector<double> writtenAt;
    {
        FakeServices fake;
        SystemClock systemClock;
        TimedPlace place(dir.filePath(QStringLiteral("typing")));
        Services services = fake.services();
        services.clock = &systemClock;
        services.snapshots = &place;
        Form1 form(services);
        form.show();
        QApplication::processEvents();
        box(form, "Text1")->setText(speakers);
        box(form, "Text4")->setText(record);
        form.startRecovery();
        auto *edit = form.findChild<QPlainTextEdit *>(QStringLiteral("Text4"));
        box(form, "Text4")->moveCaretToEnd();

        QString last;
        QElapsedTimer typing;
        typing.start();
        while (typing.elapsed() < seconds * 1000LL) {
            QTest::keyClick(edit, Qt::Key_A);
            QTest::qWait(100);
            const QString taken = takenIn(place.folder());
            if (!taken.isEmpty() && taken != last) {
                last = taken;
                ++writes;
                writtenAt.push_back(double(typing.elapsed()) / 1000);
            }
        }
        fake.messages.answers = {MessageAnswer::No};
        form.close();
    }
    const double allowed = seconds / 10.0;
    std::printf("typing for %d s, a key every 100 ms: %d snapshots written, at", seconds, writes);
    for (const double at : writtenAt)
        std::printf(" %.1f s", at);
    if (writtenAt.size() >= 2)
        std::printf("; %.2f s apart on average", (writtenAt.back() - writtenAt.front()) / double(writtenAt.size() - 1));
    std::printf("\n");
    bench::result("snapshots written while typing for " + std::to_string(seconds) + " s", writes, "writes", allowed,
        ">= 1, <= 1 per 10 s", writes >= 1 && writes <= allowed);
    return 0;
}
