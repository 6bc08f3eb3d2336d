// Code page 936 and GB18030 read off ICU, through Qt's named converters: the
// reference the program's own tables are generated from and checked against.
// Linux only (Qt on Windows has no ICU); nothing in the program uses it.
#include "Cp936Icu.h"

#include <QList>
#include <QStringConverter>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <vector>

// How the system converters behave (ICU behind Qt's named codecs), and why
// the code below is shaped as it is:
// - The windows-936 encoder marks a character it cannot write with an error
//   and writes '?' for it -- except for "default ignorable" characters (zero
//   width joiner U+200D, variation selectors such as U+FE0F, soft hyphen,
//   U+FEFF...), which it drops without a trace in the output. So its output
//   cannot be lined up with the input character by character once it has
//   reported an error; encodeByRuns() sorts the characters itself.
// - A converter's hasError() never goes back to false, not even through
//   resetState(): it says whether any call so far went wrong. Where one
//   character's error must be seen, it gets a fresh converter.
// - A stateful converter holds back an incomplete character at the end of
//   a call; Stateless ones are used throughout.
// - QString::fromUtf16/fromUcs4 drop a leading U+FEFF (tests beware).
// - Decoding, the windows-936 decoder drops a lead byte at the very end of
//   the input (reporting an error nobody sees); decode() puts U+FFFD there.
// - 81 characters code page 936 lacks (ICU 72: U+1E3F, U+01F9, some CJK
//   radicals and extension A ideographs) have only a two-byte GB18030 code,
//   and code page 936 reads those two bytes as a private-use character
//   (A8BC: GB18030 U+1E3F, code page 936 U+E7C7). Such a character is
//   written as its partner's GB18030 four-byte sequence instead: the partner
//   itself is code page 936 and always gets its two bytes from us, so the
//   four bytes can only mean the character. Which characters pair up is read
//   off the converters, like the rest of the Repertoire. On ICU 72 every one
//   of the 81 has a partner with a four-byte code; none is left as '?'.
// - The windows-936 decoder reads each complete character on its own: what
//   it gives for bytes cut at a character boundary is what it gives for the
//   two parts one after the other. decode() relies on it to read two-byte
//   units from a table (read off that decoder) and hand the decoder only
//   the rest; the table is checked against one call on all its units.
// - The windows-936 encoder, too, writes each character on its own: given a
//   text cut between two characters, its bytes and its error are those of
//   the two parts one after the other. encode() relies on it to write code
//   page 936 characters from a table (read off that encoder, and checked
//   against one call on all of them) and to hand the encoders only the
//   stretches between them, one at a time.

namespace quorix::cp936icu {

namespace {

constexpr char kCodePage936[] = "windows-936";
constexpr char kGb18030[] = "GB18030";
constexpr auto kStateless = QStringConverter::Flag::Stateless;

constexpr char16_t kReplacement = u'\uFFFD';

bool isLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isDigit(uchar b)
{
    return b >= 0x30 && b <= 0x39;
}

bool startsFourByteSequence(const uchar *p, qsizetype left)
{
    return left >= 4 && isLead(p[0]) && isDigit(p[1]) && isLead(p[2]) && isDigit(p[3]);
}

// Length in UTF-16 units of the character at i: 2 for a surrogate pair.
qsizetype charLength(QStringView text, qsizetype i)
{
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

char32_t charAt(QStringView text, qsizetype i, qsizetype length)
{
    return length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
}

// What encode() writes for one character.
enum class Kind {
    CodePage936, // its own code page 936 bytes
    FourByte, // its GB18030 four-byte sequence
    Partner, // the GB18030 four-byte sequence of its partner
    Lost, // '?': an unpaired surrogate, or no usable partner
};

// A character whose GB18030 two-byte code b is code page 936 for another
// character, the partner; `bytes` is the partner's GB18030 four-byte form.
struct Pair {
    char32_t character;
    char16_t partner;
    char bytes[4];
};

// Every two-byte unit (lead 0x81-0xFE, trail 0x40-0xFE but 0x7F), each
// followed by a line feed, so that a unit a decoder rejects cannot run into
// the next: three bytes a unit.
QByteArray everyUnitLineByLine()
{
    QByteArray units;
    units.reserve(126 * 190 * 3 + 4);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            units += char(lead);
            units += char(trail);
            units += '\n';
        }
    }
    return units;
}

// The characters code page 936 has, and those GB18030 writes in one or two
// bytes. Read off the decoders (every single byte and two-byte unit decoded
// in one call each), so they always match the converters in use.
struct Repertoire {
    std::bitset<0x10000> codePage936;
    std::bitset<0x10000> gbShort;
    std::vector<char32_t> gbShortAbove; // sorted; non-BMP, none in GB18030-2005
    std::vector<Pair> byCharacter; // sorted by character
    std::vector<Pair> byPartner; // sorted by partner
    char16_t lowestPartner = 0xFFFF; // a quick range check before the search
    char16_t highestPartner = 0;

    Repertoire()
    {
        // The two decoders' outputs line up unit by unit.
        const QByteArray units = everyUnitLineByLine();
        const qsizetype unitCount = units.size() / 3;
        QByteArray singles;
        for (int b = 0; b < 0x80; ++b)
            singles += char(b);

        QStringDecoder cp(kCodePage936, kStateless);
        QStringDecoder gb(kGb18030, kStateless);
        const QString cpSingles = cp.decode(singles + "\x80\n\xFF\n");
        const QString gbSingles = gb.decode(singles);
        const QString cpUnits = cp.decode(units);
        const QString gbUnits = gb.decode(units);
        for (const QString *chars : {&cpSingles, &cpUnits})
            for (const char32_t c : QStringView(*chars).toUcs4())
                if (c < 0x10000 && c != kReplacement)
                    codePage936.set(c);
        for (const QString *chars : {&gbSingles, &gbUnits}) {
            for (const char32_t c : QStringView(*chars).toUcs4()) {
                if (c == kReplacement)
                    continue;
                if (c < 0x10000)
                    gbShort.set(c);
                else
                    gbShortAbove.push_back(c);
            }
        }
        std::sort(gbShortAbove.begin(), gbShortAbove.end());
        // Pairing needs one segment per unit in both; otherwise nothing is
        // paired and those characters stay '?'.
        if (cpUnits.count(u'\n') == unitCount && gbUnits.count(u'\n') == unitCount)
            findPairs(units, cpUnits, gbUnits);
    }

    void findPairs(const QByteArray &units, QStringView cpUnits, QStringView gbUnits)
    {
        QStringEncoder cpEncoder(kCodePage936, kStateless);
        QStringEncoder gbEncoder(kGb18030, kStateless);
        QStringDecoder gbDecoder(kGb18030, kStateless);
        qsizetype cpAt = 0;
        qsizetype gbAt = 0;
        for (qsizetype unit = 0; cpAt < cpUnits.size() && gbAt < gbUnits.size(); ++unit) {
            const qsizetype cpEnd = cpUnits.indexOf(u'\n', cpAt);
            const qsizetype gbEnd = gbUnits.indexOf(u'\n', gbAt);
            const QStringView asCp = cpUnits.sliced(cpAt, cpEnd - cpAt);
            const QStringView asGb = gbUnits.sliced(gbAt, gbEnd - gbAt);
            cpAt = cpEnd + 1;
            gbAt = gbEnd + 1;
            if (asCp == asGb || asCp.size() != 1 || asGb.isEmpty() || asGb.size() != charLength(asGb, 0))
                continue;
            const char16_t partner = asCp[0].unicode();
            const char32_t character = charAt(asGb, 0, asGb.size());
            // A character code page 936 has (the euro sign, GB18030's A2E3)
            // keeps its own bytes and needs no partner.
            if (partner == kReplacement || character == kReplacement || QChar::isSurrogate(partner) ||
                !codePage936.test(partner) || (character < 0x10000 && codePage936.test(character)))
                continue;
            // The partner must be written back as this very unit, never
            // falling through to the four-byte form reserved for the
            // character...
            const QByteArrayView twoBytes(units.constData() + unit * 3, 2);
            if (QByteArray(cpEncoder.encode(QStringView(&partner, 1))) != twoBytes)
                continue;
            // ...and must have four bytes in GB18030 that read back as it.
            const QByteArray four = gbEncoder.encode(QStringView(&partner, 1));
            if (four.size() != 4 || !startsFourByteSequence(reinterpret_cast<const uchar *>(four.constData()), 4) ||
                QString(gbDecoder.decode(four)) != QStringView(&partner, 1))
                continue;
            byCharacter.push_back({character, partner, {four[0], four[1], four[2], four[3]}});
        }
        // Each character must have one partner and each partner one
        // character; any that do not are left unpaired.
        auto dropRepeated = [this](auto key) {
            std::sort(
                byCharacter.begin(), byCharacter.end(), [&](const Pair &a, const Pair &b) { return key(a) < key(b); });
            std::vector<Pair> kept;
            for (std::size_t i = 0; i < byCharacter.size(); ++i) {
                const bool sameAsPrevious = i > 0 && key(byCharacter[i - 1]) == key(byCharacter[i]);
                const bool sameAsNext = i + 1 < byCharacter.size() && key(byCharacter[i + 1]) == key(byCharacter[i]);
                if (!sameAsPrevious && !sameAsNext)
                    kept.push_back(byCharacter[i]);
            }
            byCharacter.swap(kept);
        };
        dropRepeated([](const Pair &pair) { return char32_t(pair.partner); });
        dropRepeated([](const Pair &pair) { return pair.character; });
        byPartner = byCharacter;
        std::sort(
            byPartner.begin(), byPartner.end(), [](const Pair &a, const Pair &b) { return a.partner < b.partner; });
        for (const Pair &pair : byPartner) {
            lowestPartner = std::min(lowestPartner, pair.partner);
            highestPartner = std::max(highestPartner, pair.partner);
        }
    }

    const Pair *pairOf(char32_t character) const
    {
        const auto it = std::lower_bound(byCharacter.begin(), byCharacter.end(), character,
            [](const Pair &pair, char32_t c) { return pair.character < c; });
        return (it != byCharacter.end() && it->character == character) ? &*it : nullptr;
    }

    // The character a partner read from a four-byte sequence stands for, or
    // 0 when it is not a partner.
    char32_t characterFor(char16_t unit) const
    {
        if (unit < lowestPartner || unit > highestPartner)
            return 0;
        const auto it = std::lower_bound(
            byPartner.begin(), byPartner.end(), unit, [](const Pair &pair, char16_t p) { return pair.partner < p; });
        return (it != byPartner.end() && it->partner == unit) ? it->character : 0;
    }

    Kind kindOf(char32_t c) const
    {
        if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF) // an unpaired surrogate
                return Kind::Lost;
            if (codePage936.test(c))
                return Kind::CodePage936;
            if (!gbShort.test(c))
                return Kind::FourByte;
        } else if (!std::binary_search(gbShortAbove.begin(), gbShortAbove.end(), c)) {
            return Kind::FourByte;
        }
        // Only a two-byte GB18030 code, which code page 936 reads as the
        // partner.
        return pairOf(c) ? Kind::Partner : Kind::Lost;
    }
};

const Repertoire &repertoire()
{
    static const Repertoire r;
    return r;
}

void append(QByteArray &out, QStringEncoder &encoder, QStringView piece)
{
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(piece.size()));
    char *end = encoder.appendToBuffer(out.data() + start, piece);
    out.truncate(end - out.constData());
}

// One character at a time, each with fresh converters: slow, but it takes
// nothing for granted. Used only if the run-wise path finds the converters
// behaving otherwise than expected.
QByteArray encodeEachCharacter(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = charLength(text, i);
        const QStringView one = text.sliced(i, length);
        i += length;
        if (length == 1 && one[0].isSurrogate()) {
            out += '?';
            continue;
        }
        QStringEncoder cp(kCodePage936, kStateless);
        const QByteArray cpBytes = cp.encode(one);
        if (!cp.hasError()) {
            out += cpBytes;
            continue;
        }
        QStringEncoder gb(kGb18030, kStateless);
        const QByteArray gbBytes = gb.encode(one);
        if (!gb.hasError() && gbBytes.size() == 4) {
            out += gbBytes;
        } else if (const Pair *pair = repertoire().pairOf(charAt(one, 0, length))) {
            out.append(pair->bytes, 4);
        } else {
            out += '?';
        }
    }
    return out;
}

// Text with characters code page 936 lacks: runs of one kind, each run in
// one call, appended to `out`. False if a converter did not do what the runs
// rely on; the converters' errors count, so they may come in with one.
bool encodeByRuns(QStringView text, QByteArray &out, QStringEncoder &cp, QStringEncoder &gb)
{
    const Repertoire &rep = repertoire();

    for (qsizetype i = 0; i < text.size();) {
        const qsizetype runStart = i;
        qsizetype length = charLength(text, i);
        const Kind kind = rep.kindOf(charAt(text, i, length));
        qsizetype characters = 0;
        do {
            i += length;
            ++characters;
            if (i == text.size())
                break;
            length = charLength(text, i);
        } while (rep.kindOf(charAt(text, i, length)) == kind);

        const QStringView run = text.sliced(runStart, i - runStart);
        switch (kind) {
        case Kind::CodePage936:
            append(out, cp, run);
            break;
        case Kind::FourByte: {
            const qsizetype before = out.size();
            append(out, gb, run);
            if (out.size() - before != 4 * characters)
                return false;
            break;
        }
        case Kind::Partner:
            for (qsizetype at = 0; at < run.size(); at += charLength(run, at))
                out.append(rep.pairOf(charAt(run, at, charLength(run, at)))->bytes, 4);
            break;
        case Kind::Lost:
            out.append(characters, '?');
            break;
        }
    }
    // Errors accumulate over calls: one check covers every run.
    return !cp.hasError() && !gb.hasError();
}

bool encodeByRuns(QStringView text, QByteArray &out)
{
    QStringEncoder cp(kCodePage936, kStateless);
    QStringEncoder gb(kGb18030, kStateless);
    out.reserve(text.size() * 2 + 16);
    return encodeByRuns(text, out, cp, gb);
}

// A run of four-byte sequences, with each partner read back as the
// character it was written for.
void appendFourByteRun(QString &out, QStringDecoder &gb, QByteArrayView run)
{
    const qsizetype start = out.size();
    out += gb.decode(run);
    const Repertoire &rep = repertoire();
    for (qsizetype i = start; i < out.size(); ++i) {
        const char32_t character = rep.characterFor(out[i].unicode());
        if (character == 0)
            continue;
        if (character < 0x10000) {
            out[i] = QChar(char16_t(character));
        } else {
            const QChar pair[] = {QChar(QChar::highSurrogate(character)), QChar(QChar::lowSurrogate(character))};
            out.replace(i, 1, pair, 2);
            ++i;
        }
    }
}

} // namespace

bool available()
{
    return QStringEncoder(kCodePage936).isValid() && QStringDecoder(kCodePage936).isValid() &&
        QStringEncoder(kGb18030).isValid() && QStringDecoder(kGb18030).isValid();
}

std::vector<std::pair<char32_t, char16_t>> pairs()
{
    std::vector<std::pair<char32_t, char16_t>> all;
    for (const Pair &pair : repertoire().byCharacter)
        all.emplace_back(pair.character, pair.partner);
    return all;
}

QByteArray encode(const QString &text)
{
    // Almost every record is plain code page 936: one call, and no error
    // means every character got its own bytes.
    QStringEncoder whole(kCodePage936, kStateless);
    if (!whole.isValid())
        return QByteArray();
    QByteArray out = whole.encode(text);
    if (!whole.hasError())
        return out;

    if (!QStringEncoder(kGb18030).isValid())
        return QByteArray();
    out.clear();
    if (encodeByRuns(text, out))
        return out;
    return encodeEachCharacter(text);
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder cp(kCodePage936, kStateless);
    QStringDecoder gb(kGb18030, kStateless);
    if (!cp.isValid() || !gb.isValid())
        return QString();

    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    qsizetype runStart = 0; // start of the code page 936 bytes not yet decoded
    bool split = false; // whether the bytes are read in several runs
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += cp.decode(QByteArrayView(p + runStart, end - runStart));
    };

    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (!isLead(b)) { // ASCII, and 0x80 and 0xFF, are single bytes
            ++i;
            continue;
        }
        if (i + 1 == n) { // a lead byte at the very end
            if (!split)
                out.reserve(n);
            split = true;
            flushRun(i);
            out += QChar(kReplacement);
            runStart = n;
            break;
        }
        if (!isDigit(p[i + 1])) { // a two-byte unit
            i += 2;
            continue;
        }
        if (!startsFourByteSequence(p + i, n - i)) {
            // A lead and a digit without the rest of a four-byte sequence:
            // the code page 936 decoder replaces the lead and keeps the digit.
            ++i;
            continue;
        }
        if (!split)
            out.reserve(n);
        split = true;
        flushRun(i);
        qsizetype end = i + 4;
        while (startsFourByteSequence(p + end, n - end))
            end += 4;
        appendFourByteRun(out, gb, QByteArrayView(p + i, end - i));
        i = runStart = end;
    }
    if (!split)
        return cp.decode(bytes);
    flushRun(n);
    return out;
}

} // namespace quorix::cp936icu
