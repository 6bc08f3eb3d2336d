// The roster's filter as the chair types: one keystroke over 1,000 names
// beside a plain case-blind search of the same names, and over 10,000 names
// beside ten times the 1,000, which shows whether the work grows with the
// names and no faster. Also the making of the filter's keys, which the
// roster window redoes when the names change. Prints figures only.

#include "BenchReport.h"

#include "committee/MemberStates.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace quorix::committee;

namespace {

// Member states by their Chinese and English names, and committees' own
// delegations after them.
QStringList rosterNames(int n)
{
    QStringList names;
    for (const MemberState &state : memberStates()) {
        names.append(state.chinese);
        names.append(state.english);
    }
    for (int i = 0; names.size() < n; ++i)
        names.append(QStringLiteral("观察员代表团 %1").arg(i));
    return names.mid(0, n);
}

// What a chair types, letter by letter, and starts again.
const QStringList keystrokes = {QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("sai"), QStringLiteral("n"),
    QStringLiteral("ni"), QStringLiteral("nig"), QStringLiteral("圣"), QStringLiteral("代表")};

double filterMicroseconds(const QStringList &names)
{
    NameFilter filter(names);
    return 1000 * bench::medianMilliseconds(200, [&filter] {
        for (const QString &text : keystrokes)
            filter.matching(text);
    }) / double(keystrokes.size());
}

double plainSearchMicroseconds(const QStringList &names)
{
    volatile qsizetype found = 0;
    return 1000 * bench::medianMilliseconds(200, [&names, &found] {
        for (const QString &text : keystrokes)
            for (const QString &name : names)
                found = found + name.contains(text, Qt::CaseInsensitive);
    }) / double(keystrokes.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList thousand = rosterNames(1000);
    const QStringList tenThousand = rosterNames(10000);

    const double filter1k = filterMicroseconds(thousand);
    bench::result("roster filter, 1,000 names, per keystroke", filter1k, "us", plainSearchMicroseconds(thousand), 3.0);
    const double filter10k = filterMicroseconds(tenThousand);
    bench::result("roster filter, 10,000 names, per keystroke / 10", filter10k / 10, "us", filter1k, 1.5);
    const double keys1k = 1000 * bench::medianMilliseconds(50, [&thousand] { NameFilter filter(thousand); });
    bench::line("roster filter's keys, 1,000 names", keys1k, "us", 0, "-", "-");
    return 0;
}
