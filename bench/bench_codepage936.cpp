// Encoding and decoding a large record with code page 936, timed against a
// plain code page 936 record of the same size measured in the same run.
// Prints ratios only as measured; nothing here fails on time. Given a
// record file's name, it also times decoding that file's bytes and
// encoding its text, and as ICU encodes it.

#include "Cp936Icu.h"
#include "common/CodePage936.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace quorix;

namespace {

QString u16(const char16_t *text)
{
    return QStringView(text).toString();
}

// About 5 MB once encoded: speakers, motions and votes, as a record reads.
QString plainRecord()
{
    const QString lines[] = {
        u16(u"[14:05:00] 主席：请中国代表发言，限时九十秒。\r\n"),
        u16(u"[14:06:30] 中国代表：我国支持该决议草案，但建议修正第三段执行条款。\r\n"),
        u16(u"[14:08:12] 法国代表提出动议：暂停会议五分钟，进行非正式磋商。\r\n"),
        u16(u"[14:09:00] 表决结果：赞成１２票，反对３票，弃权２票；动议获得通过。\r\n"),
        u16(u"[14:15:45] 《联合国宪章》第二十七条：每一理事国应有一个投票权……\r\n"),
    };
    QString text;
    text.reserve(3'100'000);
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += lines[i % 5];
    return text;
}

// The same record with the pieces put in, in turn, at evenly spread places.
QString withInserted(const QString &plain, int count, const QString (&pieces)[5])
{
    QString text = plain;
    for (int i = count; i >= 1; --i) {
        qsizetype at = text.size() * i / (count + 1);
        if (text.at(at).isLowSurrogate())
            ++at;
        text.insert(at, pieces[i % 5]);
    }
    return text;
}

QString withEmoji(const QString &plain, int count)
{
    const QString emoji[] = {u16(u"😀"), u16(u"👍"), u16(u"🎉"), u16(u"❤️"), u16(u"👨‍👩")};
    return withInserted(plain, count, emoji);
}

// Characters GB18030 gives only two bytes (written as their code page 936
// partner's four-byte code), some next to a genuine partner.
QString withPaired(const QString &plain, int count)
{
    const QString paired[] = {
        u16(u"\u1E3F"), u16(u"\u2E81"), u16(u"\u01F9\uE7C8"), u16(u"\u3473"), u16(u"\uE7C7\u1E3F")};
    return withInserted(plain, count, paired);
}

double elapsedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

struct Case {
    QString text;
    QByteArray bytes;
    double encodeMs = 1e300; // best of the rounds
    double decodeMs = 1e300;
    bool roundTrips = true;
};

// Rounds take every case in turn, so a slow spell of the machine hits all
// of them alike; each case keeps its best time.
void measure(Case *cases, int count)
{
    for (int round = 0; round < 9; ++round) {
        for (int i = 0; i < count; ++i) {
            Case &c = cases[i];
            c.encodeMs = std::min(c.encodeMs, elapsedMs([&] { c.bytes = cp936::encode(c.text); }));
            QString back;
            c.decodeMs = std::min(c.decodeMs, elapsedMs([&] { back = cp936::decode(c.bytes); }));
            c.roundTrips = c.roundTrips && back == c.text;
        }
    }
}

// The decode of a record file as it is on disk, against reading its bytes.
bool decodeFile(const char *name)
{
    QFile file(QString::fromLocal8Bit(name));
    QByteArray bytes;
    double readMs = 1e300;
    for (int round = 0; round < 9; ++round) {
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", name);
            return false;
        }
        readMs = std::min(readMs, elapsedMs([&] { bytes = file.readAll(); }));
        file.close();
    }
    QString text;
    double decodeMs = 1e300;
    for (int round = 0; round < 9; ++round)
        decodeMs = std::min(decodeMs, elapsedMs([&] { text = cp936::decode(bytes); }));
    std::printf("file %s: %lld bytes, %lld characters; read %.1f ms, decode %.1f ms (best of 9)\n", name,
        (long long)bytes.size(), (long long)text.size(), readMs, decodeMs);

    // Writing the text back, and as ICU writes it.
    QByteArray written;
    QByteArray writtenWithoutTable;
    double encodeMs = 1e300;
    double withoutTableMs = 1e300;
    for (int round = 0; round < 9; ++round) {
        encodeMs = std::min(encodeMs, elapsedMs([&] { written = cp936::encode(text); }));
        withoutTableMs = std::min(withoutTableMs, elapsedMs([&] { writtenWithoutTable = cp936icu::encode(text); }));
    }
    std::printf("file %s: encode %.1f ms, ICU %.1f ms (best of 9); bytes %s, %s as ICU\n", name, encodeMs,
        withoutTableMs, written == bytes ? "as read" : "NOT as read",
        written == writtenWithoutTable ? "same" : "NOT the same");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!cp936::available()) {
        std::fprintf(stderr, "code page 936 converters missing\n");
        return 1;
    }
    Case cases[4];
    cases[0].text = plainRecord();
    cases[1].text = withEmoji(cases[0].text, 20);
    cases[2].text = withEmoji(cases[0].text, 20'000);
    cases[3].text = withPaired(cases[0].text, 20'000);

    // Builds the tables the mixed path uses, so they are not timed.
    cp936::encode(cases[1].text);
    measure(cases, 4);

    const Case &plain = cases[0];
    std::printf(
        "record: %lld characters, %lld bytes encoded\n", (long long)plain.text.size(), (long long)plain.bytes.size());
    std::printf("baseline (plain code page 936): encode %.1f ms, decode %.1f ms\n", plain.encodeMs, plain.decodeMs);
    const char *names[] = {nullptr, "20 emoji", "20000 emoji", "20000 paired characters"};
    for (int i = 1; i < 4; ++i) {
        std::printf("encode with %s: %.2fx plain\n", names[i], cases[i].encodeMs / plain.encodeMs);
        std::printf("decode with %s: %.2fx plain\n", names[i], cases[i].decodeMs / plain.decodeMs);
    }

    const bool ok = std::all_of(cases, cases + 4, [](const Case &c) { return c.roundTrips; });
    std::printf("round trips: %s\n", ok ? "all exact" : "MISMATCH");
    if (argc > 1 && !decodeFile(argv[1]))
        return 1;
    return ok ? 0 : 2;
}
