#pragma once

// What the PDF join must hold for any bytes at all: the fuzz target traps on
// a fault, and tst_minutes replays the target's corpus through the same
// checks.

#include "minutes/PdfJoin.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>

namespace quorix::fuzz {

// Empty when `joined` is a whole file whose cross-reference table points at
// every object it lists; else what is wrong with it.
inline QString joinedFileFault(const QByteArray &joined, int pages)
{
    if (!joined.startsWith("%PDF-1.") || !joined.endsWith("%%EOF\n"))
        return QStringLiteral("the joined file does not begin and end as a PDF");
    const qsizetype startxref = joined.lastIndexOf("startxref\n");
    bool ok = false;
    const qsizetype xref = startxref < 0 ? -1 : joined.mid(startxref + 10).split('\n').value(0).toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= joined.size() || !joined.mid(xref).startsWith("xref\n0 "))
        return QStringLiteral("startxref does not point at the table");
    const qsizetype countEnd = joined.indexOf('\n', xref + 7);
    const int size = joined.mid(xref + 7, countEnd - xref - 7).toInt(&ok);
    if (!ok || size < 4)
        return QStringLiteral("the table has no size");
    const qsizetype entries = countEnd + 1 + 20; // after object 0's entry
    for (int number = 1; number < size; ++number) {
        const qsizetype offset = joined.mid(entries + 20 * qsizetype(number - 1), 10).toLongLong(&ok);
        if (!ok || offset <= 0 || offset >= xref ||
            !joined.mid(offset).startsWith(QByteArray::number(number) + " 0 obj\n"))
            return QStringLiteral("the table's entry for object %1 does not point at it").arg(number);
    }
    if (!joined.contains("\n/Count " + QByteArray::number(pages) + "\n>>\nendobj\n"))
        return QStringLiteral("the page tree does not count %1 pages").arg(pages);
    return QString();
}

struct Joined {
    PdfJoinResult result;
    QByteArray bytes;
};

inline Joined joined(const QList<QByteArray> &files, bool dropFirstPages)
{
    Joined out;
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::WriteOnly);
    out.result = joinPdfs(files, buffer, dropFirstPages);
    return out;
}

// A join either refuses, in the chair's words and before writing anything,
// or writes a whole file of the pages it counts. The same bytes joined
// twice give twice the pages; each part's first page left out, one fewer
// each (a file may be joinable only without its first page, which alone
// refers to what is missing).
inline QString pdfJoinFault(const QByteArray &bytes)
{
    const Joined one = joined({bytes}, false);
    const Joined two = joined({bytes, bytes}, false);
    const Joined oneDropped = joined({bytes}, true);
    const Joined twoDropped = joined({bytes, bytes}, true);
    for (const Joined *each : {&one, &two, &oneDropped, &twoDropped}) {
        if (each->result.ok) {
            if (each->result.pages <= 0)
                return QStringLiteral("a join without pages succeeded");
            const QString fault = joinedFileFault(each->bytes, each->result.pages);
            if (!fault.isEmpty())
                return fault;
        } else if (!each->result.refused || !each->result.reason.startsWith(QStringLiteral("无法合成 PDF：")) ||
            !each->bytes.isEmpty()) {
            return QStringLiteral("a join failed without refusing, or wrote before it refused: %1")
                .arg(each->result.reason);
        }
    }
    const auto twice = [](const Joined &single, const Joined &doubled) {
        return doubled.result.ok == single.result.ok &&
            (!single.result.ok || doubled.result.pages == 2 * single.result.pages);
    };
    if (!twice(one, two) || !twice(oneDropped, twoDropped))
        return QStringLiteral("the file joined with itself does not give twice its pages");
    if (one.result.ok &&
        (oneDropped.result.ok != (one.result.pages >= 2) ||
            (oneDropped.result.ok && oneDropped.result.pages != one.result.pages - 1)))
        return QStringLiteral("leaving out the first page does not leave the others");
    return QString();
}

} // namespace quorix::fuzz
