#include "common/CodePage936.h"

#include "common/CodePage936Tables.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// Conversion runs from the tables in CodePage936Tables.cpp alone, never
// through the system's converters: Qt on Windows has none for code page 936
// (no ICU) and Wine none for GB18030, and a record must come out byte for
// byte the same wherever it is saved. The tables are what ICU gives; the
// rules below for what the tables leave out are ICU's too, and the Linux
// tests hold the whole conversion against ICU for every unit and character:
// - a lead byte at the very end, or before a byte that cannot follow it (a
//   digit that starts no four-byte sequence, a control, 0x7F, 0xFF), reads
//   as U+FFFD and the byte after it is read on its own;
// - a lead and a trail that code page 936 leaves unassigned read as one
//   U+FFFD together;
// - a four-byte sequence reads as its character, or as one U+FFFD when it
//   stands for none, and a partner's sequence as the character it stands for.

namespace quorix::cp936 {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr quint32 kAbovePlane0 = 189000; // linear number of U+10000
constexpr quint32 kLinearEnd = kAbovePlane0 + 0x100000;
// An encode table entry's low half for a one-byte form: never a trail byte.
constexpr char16_t kSingle = 0x01;

bool isLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isDigit(uchar b)
{
    return b >= 0x30 && b <= 0x39;
}

bool isTrail(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

struct Tables {
    // What each byte from 0x80 on and the byte after it read as, 0 where
    // none: the rows of 0x80 and 0xFF, which lead nothing, stay 0, so the
    // loop over two-byte units needs no test of the first byte.
    std::array<char16_t, 128 * 256> decode{};
    // The code page 936 bytes of each character, 0 where none.
    std::array<char16_t, 0x10000> encode{};
    // The pairs by partner, for reading a partner's four-byte sequence.
    std::vector<tables::Pair> byPartner;
    // The four-byte ranges by character, for writing.
    std::vector<tables::FourByteRange> byCharacter;
    char16_t lowestPartner = 0xFFFF;
    char16_t highestPartner = 0;
    bool ready = false;

    Tables()
    {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            std::size_t t = 0;
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char16_t unit = tables::units[std::size_t(lead - 0x81) * tables::kTrails + t++];
                decode[index(uchar(lead), uchar(trail))] = unit;
                // Where two units read as one character, the one code page
                // 936 writes is listed among the exceptions.
                if (unit && encode[unit] == 0)
                    encode[unit] = char16_t(lead << 8 | trail);
            }
        }
        for (char16_t c = 0; c < 0x80; ++c)
            encode[c] = char16_t(c << 8 | kSingle);
        for (const auto &[byte, unit] : {std::pair{0x80, tables::byte80}, std::pair{0xFF, tables::byteFF}}) {
            if (unit && encode[unit] == 0)
                encode[unit] = char16_t(byte << 8 | kSingle);
        }
        for (std::size_t i = 0; i < tables::writtenCount; ++i)
            encode[tables::written[i].character] = tables::written[i].bytes;

        byPartner.assign(tables::pairs, tables::pairs + tables::pairCount);
        std::sort(byPartner.begin(), byPartner.end(),
            [](const tables::Pair &a, const tables::Pair &b) { return a.partner < b.partner; });
        for (const tables::Pair &pair : byPartner) {
            lowestPartner = std::min(lowestPartner, pair.partner);
            highestPartner = std::max(highestPartner, pair.partner);
        }
        byCharacter.assign(tables::fourByteRanges, tables::fourByteRanges + tables::fourByteRangeCount);
        std::sort(byCharacter.begin(), byCharacter.end(),
            [](const tables::FourByteRange &a, const tables::FourByteRange &b) { return a.first < b.first; });
        // ASCII must be copied as it is: the fast paths below do so without
        // a look at the tables.
        ready = tables::fourByteRangeCount > 0;
        for (char16_t c = 0; c < 0x80; ++c)
            ready = ready && encode[c] == char16_t(c << 8 | kSingle);
    }

    static std::size_t index(uchar lead, uchar trail) { return std::size_t(lead - 0x80) * 256 + trail; }

    // The character a four-byte sequence's linear number stands for, or 0.
    char32_t fromLinear(quint32 linear) const
    {
        if (linear >= kAbovePlane0)
            return linear < kLinearEnd ? char32_t(0x10000 + (linear - kAbovePlane0)) : 0;
        const tables::FourByteRange *end = tables::fourByteRanges + tables::fourByteRangeCount;
        const auto *range = std::upper_bound(tables::fourByteRanges, end, linear,
            [](quint32 l, const tables::FourByteRange &r) { return l < r.linear; });
        if (range == tables::fourByteRanges)
            return 0;
        --range;
        if (linear - range->linear >= range->count)
            return 0;
        const char16_t c = char16_t(range->first + (linear - range->linear));
        // A partner's sequence stands for the character paired with it.
        if (c >= lowestPartner && c <= highestPartner) {
            const auto it = std::lower_bound(byPartner.begin(), byPartner.end(), c,
                [](const tables::Pair &pair, char16_t p) { return pair.partner < p; });
            if (it != byPartner.end() && it->partner == c)
                return it->character;
        }
        return c;
    }

    // The linear number of a basic-plane character's own four-byte
    // sequence, or -1 when it has none.
    qint64 linearOf(char16_t c) const
    {
        auto range = std::upper_bound(byCharacter.begin(), byCharacter.end(), c,
            [](char16_t ch, const tables::FourByteRange &r) { return ch < r.first; });
        if (range == byCharacter.begin())
            return -1;
        --range;
        if (quint32(c - range->first) >= range->count)
            return -1;
        return range->linear + (c - range->first);
    }

    static const tables::Pair *pairOf(char32_t c)
    {
        const tables::Pair *end = tables::pairs + tables::pairCount;
        const auto *it = std::lower_bound(
            tables::pairs, end, c, [](const tables::Pair &pair, char32_t ch) { return pair.character < ch; });
        return (it != end && it->character == c) ? it : nullptr;
    }
};

const Tables &tablesInUse()
{
    static const Tables t;
    return t;
}

char *writeLinear(char *o, quint32 linear)
{
    o[3] = char(0x30 + linear % 10);
    linear /= 10;
    o[2] = char(0x81 + linear % 126);
    linear /= 126;
    o[1] = char(0x30 + linear % 10);
    linear /= 10;
    o[0] = char(0x81 + linear);
    return o + 4;
}

// Writes a character the encode table lacks (or a surrogate pair) at `o`;
// `*length` is how many units it took. Kept out of line, so the loop over
// table characters stays tight.
Q_NEVER_INLINE char *writeOther(const Tables &t, char *o, const char16_t *s, qsizetype n, qsizetype i, int *length)
{
    const char16_t c = s[i];
    *length = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
        const char32_t ucs4 = QChar::surrogateToUcs4(c, s[i + 1]);
        *length = 2;
        if (const tables::Pair *pair = Tables::pairOf(ucs4); pair && t.linearOf(pair->partner) >= 0)
            return writeLinear(o, quint32(t.linearOf(pair->partner)));
        return writeLinear(o, kAbovePlane0 + (ucs4 - 0x10000));
    }
    if (QChar::isSurrogate(c)) { // unpaired: no form reads back as it
        *o = '?';
        return o + 1;
    }
    if (const tables::Pair *pair = Tables::pairOf(c)) {
        if (const qint64 linear = t.linearOf(pair->partner); linear >= 0)
            return writeLinear(o, quint32(linear));
    } else if (const qint64 linear = t.linearOf(c); linear >= 0) {
        return writeLinear(o, quint32(linear));
    }
    *o = '?';
    return o + 1;
}

} // namespace

bool available()
{
    return tablesInUse().ready;
}

namespace {

// Writes the characters from `from` on at `o`, up to the first one the
// encode table lacks (or the end); returns where it stopped, and moves `o`.
qsizetype writeFromTable(const Tables &t, const char16_t *s, qsizetype from, qsizetype n, char *&o)
{
    char *w = o;
    qsizetype i = from;
    while (i < n) {
        // Four ASCII characters at once while they last.
        quint64 four;
        while (n - i >= 4 && (std::memcpy(&four, s + i, 8), (four & 0xFF80FF80FF80FF80ull) == 0)) {
            for (int k = 0; k < 4; ++k)
                w[k] = char(s[i + k]);
            w += 4;
            i += 4;
        }
        if (i == n)
            break;
        const char16_t entry = t.encode[s[i]];
        if (entry == 0)
            break;
        // Both bytes always, the second overwritten next when there is
        // only one: no branch on the length.
        w[0] = char(entry >> 8);
        w[1] = char(entry & 0xFF);
        w += (entry & 0xFF) == kSingle ? 1 : 2;
        ++i;
    }
    o = w;
    return i;
}

} // namespace

void appendEncoded(QByteArray &out, const QString &text)
{
    const Tables &t = tablesInUse();
    if (!t.ready)
        return;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    // Two bytes a unit but for four-byte sequences of basic-plane
    // characters, which make room for themselves.
    out.resize(start + n * 2);
    char *o = out.data() + start;
    for (qsizetype i = writeFromTable(t, s, 0, n, o); i < n; i = writeFromTable(t, s, i, n, o)) {
        const qsizetype at = o - out.constData();
        if (out.size() - at < 4 + 2 * (n - i)) {
            out.resize(out.size() + 4 + 2 * (n - i));
            o = out.data() + at;
        }
        int length;
        o = writeOther(t, o, s, n, i, &length);
        i += length;
    }
    out.truncate(o - out.constData());
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

namespace {

// Where the reading below puts its units: into a text, or only counted, to
// size a text read in parts.
struct Units {
    char16_t *at;
    void put(char16_t unit) { *at++ = unit; }
    void putEight(const uchar *p)
    {
        for (int k = 0; k < 8; ++k)
            at[k] = p[k];
        at += 8;
    }
};

struct UnitCount {
    qsizetype count = 0;
    void put(char16_t) { ++count; }
    void putEight(const uchar *) { count += 8; }
};

// Reads the bytes from `from` on into `o`, up to the first that is not
// ASCII or a unit the decode table has (or the end); returns where it
// stopped, and moves `o`.
template <typename Out> qsizetype readFromTable(const Tables &t, const uchar *p, qsizetype from, qsizetype n, Out &o)
{
    Out w = o;
    qsizetype i = from;
    // Two-byte units up to the last byte: a lead byte there is read by
    // readOther().
    const qsizetype last = n - 1;
    while (i < n) {
        if (p[i] < 0x80) {
            // Eight ASCII bytes at once while they last.
            quint64 eight;
            while (n - i >= 8 && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080ull) == 0)) {
                w.putEight(p + i);
                i += 8;
            }
            while (i < n && p[i] < 0x80)
                w.put(p[i++]);
            continue;
        }
        // Chinese text is mostly two-byte units in a row.
        while (i < last && p[i] >= 0x80) {
            const char16_t unit = t.decode[Tables::index(p[i], p[i + 1])];
            if (unit == 0) {
                o = w;
                return i;
            }
            w.put(unit);
            i += 2;
        }
        if (i == last && p[i] >= 0x80)
            break;
    }
    o = w;
    return i;
}

// Reads what readFromTable() stopped at into `o`; returns how many bytes it
// took, and adds to `invalid` the U+FFFD it wrote for bytes that are no
// character.
template <typename Out>
Q_NEVER_INLINE qsizetype readOther(
    const Tables &t, const uchar *p, qsizetype i, qsizetype n, Out &o, qsizetype &invalid)
{
    const auto replaced = [&](qsizetype length) {
        o.put(kReplacement);
        ++invalid;
        return length;
    };
    const uchar b = p[i];
    if (!isLead(b)) {
        const char16_t unit = b == 0x80 ? tables::byte80 : tables::byteFF;
        if (unit == 0)
            return replaced(1);
        o.put(unit);
        return 1;
    }
    if (i + 1 == n) // a lead byte at the very end
        return replaced(1);
    const uchar second = p[i + 1];
    if (!isDigit(second))
        return replaced(isTrail(second) ? 2 : 1);
    if (n - i < 4 || !isLead(p[i + 2]) || !isDigit(p[i + 3]))
        return replaced(1); // the digit is read on its own next
    const quint32 linear =
        quint32(((b - 0x81) * 10 + (second - 0x30)) * 1260 + (p[i + 2] - 0x81) * 10 + (p[i + 3] - 0x30));
    const char32_t c = t.fromLinear(linear);
    if (c == 0)
        return replaced(4);
    if (c < 0x10000) {
        o.put(char16_t(c)); // U+FFFD too: its own sequence is no fault
    } else {
        o.put(QChar::highSurrogate(c));
        o.put(QChar::lowSurrogate(c));
    }
    return 4;
}

// Reads `n` bytes into `o`; returns how many of them were no character.
template <typename Out> qsizetype readAll(const Tables &t, const uchar *p, qsizetype n, Out &o)
{
    qsizetype invalid = 0;
    for (qsizetype i = readFromTable(t, p, 0, n, o); i < n; i = readFromTable(t, p, i, n, o))
        i += readOther(t, p, i, n, o, invalid);
    return invalid;
}

// Bytes from twice this many on are read in parts, at once, on the pool's
// threads: most of the time a record's megabytes take is the system handing
// out the pages of the text, which the threads share (a 5 MB record decodes
// in a quarter of the time it takes one thread).
constexpr qsizetype kLeastPartBytes = qsizetype(1) << 20;
constexpr int kMostParts = 4;

struct Part {
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype units = 0;
    qsizetype invalid = 0;
    qsizetype offset = 0; // where its units go in the whole text
};

// Where the parts begin: each right after an LF byte. An LF is neither a
// trail byte nor a digit, so whatever stands before it ends before it, it
// is read on its own, and the next unit starts after it: the parts read one
// after another give exactly what reading the bytes whole gives.
std::vector<Part> partsOf(const uchar *p, qsizetype n)
{
    std::vector<Part> parts;
    const int wanted = int(std::min<qsizetype>(kMostParts, n / kLeastPartBytes));
    qsizetype from = 0;
    for (int k = 1; k < wanted; ++k) {
        const qsizetype near = std::max(from, n / wanted * k);
        const void *lf = std::memchr(p + near, '\n', size_t(n - near));
        if (!lf)
            break;
        const qsizetype to = static_cast<const uchar *>(lf) - p + 1;
        if (to == n)
            break;
        parts.push_back({from, to});
        from = to;
    }
    parts.push_back({from, n});
    return parts;
}

// Reads the parts at once: each is counted, then all are read into a text
// of the exact size. The calling thread takes its share of both.
QString readInParts(const Tables &t, const uchar *p, std::vector<Part> &parts, qsizetype &invalid)
{
    QtConcurrent::blockingMap(parts, [&t, p](Part &part) {
        UnitCount units;
        part.invalid = readAll(t, p + part.from, part.to - part.from, units);
        part.units = units.count;
    });
    qsizetype units = 0;
    for (Part &part : parts) {
        part.offset = units;
        units += part.units;
        invalid += part.invalid;
    }
    QString out(units, Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(out.data());
    QtConcurrent::blockingMap(parts, [&t, p, begin](const Part &part) {
        Units units{begin + part.offset};
        readAll(t, p + part.from, part.to - part.from, units);
        Q_ASSERT(units.at == begin + part.offset + part.units);
    });
    return out;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    return decode(bytes, nullptr);
}

QString decode(QByteArrayView bytes, qsizetype *invalid)
{
    qsizetype replaced = 0;
    if (invalid)
        *invalid = 0;
    const Tables &t = tablesInUse();
    if (!t.ready)
        return QString();
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n == 0)
        return QStringLiteral(""); // empty, but not null: as ICU reads no bytes
    std::vector<Part> parts = partsOf(p, n);
    if (parts.size() > 1) {
        QString out = readInParts(t, p, parts, replaced);
        if (invalid)
            *invalid = replaced;
        return out;
    }
    // No byte gives more than one unit. Made to that size exactly (resize()
    // would round a record's megabytes up to the next power of two), and
    // given back what Chinese text leaves over, about a quarter.
    QString out(n, Qt::Uninitialized);
    Units units{reinterpret_cast<char16_t *>(out.data())};
    replaced = readAll(t, p, n, units);
    out.truncate(units.at - reinterpret_cast<char16_t *>(out.data()));
    if (out.size() < n - n / 8)
        out.squeeze();
    if (invalid)
        *invalid = replaced;
    return out;
}

} // namespace quorix::cp936
