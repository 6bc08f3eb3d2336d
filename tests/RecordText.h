#pragma once

// Records made up for the tests and the benchmarks: stamped entries of 20
// to 300 characters, Chinese and ASCII mixed, with CR LF line breaks, as a
// chair's record reads.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace records {

// The same sequence on every run, so runs compare.
class Lcg {
public:
    std::uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int between(int low, int high) { return low + int(next() % std::uint32_t(high - low + 1)); }

private:
    std::uint32_t m_state = 20141225u;
};

inline QString entryText(int seed, int length = 0)
{
    static const QStringList pieces = {
        QStringLiteral("中国代表发言："),
        QStringLiteral("我国支持该决议草案，"),
        QStringLiteral("但建议修正第三段执行条款。"),
        QStringLiteral("Delegate of France: "),
        QStringLiteral("motion to suspend the meeting for five minutes. "),
        QStringLiteral("表决结果：赞成12票，反对3票。"),
        QStringLiteral("The delegate yields the floor to the chair. "),
        QStringLiteral("有代表请求发言，主席同意。"),
    };
    Lcg random;
    for (int i = 0; i < seed % 97; ++i)
        random.next();
    if (length == 0)
        length = random.between(20, 300);
    QString text;
    while (text.size() < length)
        text += pieces.at(int(random.next() % pieces.size()));
    text.truncate(length);
    return text;
}

// A record whose file (code page 936: two bytes a Chinese character) holds
// about `bytes` bytes.
inline QString recordText(qsizetype bytes)
{
    QString text = QStringLiteral("<会议记录>\r\n");
    text.reserve(bytes);
    qsizetype fileBytes = 12;
    Lcg random;
    for (int i = 0; fileBytes < bytes; ++i) {
        const QString entry = QStringLiteral("\r\n\r\n03-05-2014  14:%1:%2\r\n")
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0')) +
            entryText(i, random.between(20, 300));
        text += entry;
        for (const QChar c : entry)
            fileBytes += c.unicode() < 0x80 ? 1 : 2;
    }
    return text;
}

} // namespace records
