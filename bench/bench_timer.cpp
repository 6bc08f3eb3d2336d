// How punctually the main window's Timer1 ticks, beside a bare repeating
// 1000 ms precise QTimer (Qt::PreciseTimer, as Timer1 is) started at the same
// moment in the same event loop, first on an idle machine, then with two
// threads keeping two cores busy. A default (coarse) QTimer would make no
// baseline: Qt moves each of its ticks by up to 5 % towards a round moment,
// so its lateness is an offset chosen at its start, not a measure of
// punctuality. Each tick's lateness is its
// arrival minus its due time, start + k x 1000 ms, so a drift that grows with
// the ticks shows in the last tick's lateness. Prints figures only; nothing
// here fails on time.
//
//   bench_timer [--ticks N]     N ticks in each of the two runs (default 30;
//                               --ticks 60 for the full minute each)

#include "FakeServices.h"

#include "forms/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace quorix;

namespace {

constexpr double intervalMs = 1000.0;
constexpr double budgetMs = 20.0;

struct Series {
    std::vector<double> lateness; // ms, one per tick

    double worst() const
    {
        double value = 0;
        for (double late : lateness)
            value = std::max(value, std::abs(late));
        return value;
    }
    double last() const { return lateness.empty() ? 0 : lateness.back(); }
    double median() const
    {
        std::vector<double> sorted = lateness;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

struct Run {
    Series timer1;
    Series precise;
};

// Both timers are (re)started at the same moment and measured against it.
Run measure(QTimer *timer1, int ticks)
{
    Run run;
    QTimer precise;
    precise.setTimerType(Qt::PreciseTimer);
    precise.setInterval(int(intervalMs));
    QElapsedTimer clock;
    QEventLoop loop;

    auto record = [&](Series &series) {
        const double due = intervalMs * double(series.lateness.size() + 1);
        series.lateness.push_back(double(clock.nsecsElapsed()) / 1e6 - due);
        if (int(run.timer1.lateness.size()) >= ticks && int(run.precise.lateness.size()) >= ticks)
            loop.quit();
    };
    const auto c1 = QObject::connect(timer1, &QTimer::timeout, &loop, [&] { record(run.timer1); });
    const auto c2 = QObject::connect(&precise, &QTimer::timeout, &loop, [&] { record(run.precise); });

    clock.start();
    timer1->start();
    precise.start();
    loop.exec();

    QObject::disconnect(c1);
    QObject::disconnect(c2);
    run.timer1.lateness.resize(ticks);
    run.precise.lateness.resize(ticks);
    return run;
}

// Keeps `threads` cores busy until destroyed.
class Load {
public:
    explicit Load(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long long sink = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    sink = sink + 1;
            });
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void result(const char *figure, double value, double baseline, const char *budget, bool met)
{
    const double ratio = baseline > 0 ? value / baseline : 0;
    std::printf(
        "RESULT\t%s\t%.2f\tms\t%.2f\t%.2f\t%s\t%s\n", figure, value, baseline, ratio, budget, met ? "met" : "missed");
}

void describe(const char *condition, const Run &run, int ticks)
{
    std::printf("%s, %d ticks:\n", condition, ticks);
    std::printf("  Timer1      worst %7.2f ms   last %7.2f ms   median %7.2f ms\n", run.timer1.worst(),
        run.timer1.last(), run.timer1.median());
    std::printf("  precise     worst %7.2f ms   last %7.2f ms   median %7.2f ms\n", run.precise.worst(),
        run.precise.last(), run.precise.median());
}

} // namespace

int main(int argc, char *argv[])
{
    int ticks = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            ticks = std::max(1, std::atoi(argv[++i]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    FakeServices fake;
    Form1 form(fake.services());
    form.show();
    QApplication::processEvents();
    auto *timer1 = form.findChild<QTimer *>(QStringLiteral("Timer1"));
    if (!timer1) {
        std::fprintf(stderr, "bench_timer: no Timer1\n");
        return 1;
    }

    std::printf("Timer1 (the main window's, with its clock and countdown handler) beside a bare precise 1000 ms "
                "QTimer.\n");
    std::printf("Lateness: arrival minus due time (start + k x 1000 ms); worst is the largest in either direction.\n");
    const Run idle = measure(timer1, ticks);
    describe("idle", idle, ticks);
    Run busy;
    {
        // The chair's machine with two cores kept busy by other work.
        Load load(2);
        busy = measure(timer1, ticks);
    }
    describe("two cores busy", busy, ticks);

    result("Timer1 idle: worst lateness of a tick", idle.timer1.worst(), idle.precise.worst(), "worst <= 20 ms",
        idle.timer1.worst() <= budgetMs);
    result("Timer1 idle: lateness of the last tick", std::abs(idle.timer1.last()), std::abs(idle.precise.last()),
        "last <= 20 ms (no drift)", std::abs(idle.timer1.last()) <= budgetMs);
    result("Timer1, two cores busy: worst lateness", busy.timer1.worst(), busy.precise.worst(), "worst <= 20 ms",
        busy.timer1.worst() <= budgetMs);
    result("Timer1, two cores busy: last tick lateness", std::abs(busy.timer1.last()), std::abs(busy.precise.last()),
        "last <= 20 ms (no drift)", std::abs(busy.timer1.last()) <= budgetMs);
    return 0;
}
