#pragma once

// Shared by the benchmarks: medians of repeated runs, and the one machine
// line per figure that bench/run gathers into its table:
// RESULT <tab> figure <tab> value <tab> unit <tab> baseline <tab> ratio <tab> budget <tab> met|missed|-

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median wall time of `repeats` runs of `work`, in milliseconds.
inline double medianMilliseconds(int repeats, const std::function<void()> &work)
{
    std::vector<double> times;
    times.reserve(size_t(repeats));
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(std::move(times));
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"), or -1.
inline long long statusKiB(const char *key)
{
    // /proc files report no size, so read them whole rather than by line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The process's peak resident memory is counted again from now on (from
// what it holds now), as the kernel allows.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A figure whose budget is a ratio to its baseline; `met` may add a further
// condition (an absolute limit) described in `budget`.
inline void line(const std::string &figure, double value, const std::string &unit, double baseline,
    const std::string &budget, const char *verdict)
{
    const double ratio = baseline > 0 ? value / baseline : 0;
    std::printf("RESULT\t%s\t%.3f\t%s\t%.3f\t%.2f\t%s\t%s\n", figure.c_str(), value, unit.c_str(), baseline, ratio,
        budget.c_str(), verdict);
    std::fflush(stdout);
}

inline void result(const std::string &figure, double value, const std::string &unit, double baseline,
    const std::string &budget, bool met)
{
    line(figure, value, unit, baseline, budget, met ? "met" : "missed");
}

inline void result(const std::string &figure, double value, const std::string &unit, double baseline, double maxRatio)
{
    char budget[32];
    std::snprintf(budget, sizeof budget, "<= %gx", maxRatio);
    result(figure, value, unit, baseline, budget, baseline > 0 && value <= maxRatio * baseline);
}

// A figure shown for contrast only, with no budget of its own.
inline void contrast(const std::string &figure, double value, const std::string &unit, double baseline)
{
    line(figure, value, unit, baseline, "contrast only", "-");
}

} // namespace bench
