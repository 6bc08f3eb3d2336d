#include "common/CodePage936.h"

#include <QList>
#include <QStringConverter>

#include <algorithm>
#include <bitset>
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

namespace quorix::cp936 {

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

// What encode() writes for one character.
enum class Kind {
    CodePage936, // its own code page 936 bytes
    FourByte,    // its GB18030 four-byte sequence
    Lost,        // '?': it has no form the reader gives back as itself
};

// The characters code page 936 has, and those GB18030 writes in one or two
// bytes. Read off the decoders (every single byte and two-byte unit decoded
// in one call each), so they always match the converters in use.
struct Repertoire {
    std::bitset<0x10000> codePage936;
    std::bitset<0x10000> gbShort;
    std::vector<char32_t> gbShortAbove; // sorted; non-BMP, none in GB18030-2005

    Repertoire()
    {
        QByteArray units;
        units.reserve(126 * 190 * 3);
        // A line feed after each unit: a decoder that rejects one unit then
        // starts clean on the next.
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                units += char(lead);
                units += char(trail);
                units += '\n';
            }
        }
        QByteArray singles;
        for (int b = 0; b < 0x80; ++b)
            singles += char(b);

        QStringDecoder cp(kCodePage936, kStateless);
        QStringDecoder gb(kGb18030, kStateless);
        const QString cpChars = cp.decode(singles + "\x80\n\xFF\n" + units);
        const QString gbChars = gb.decode(singles + units);
        for (const char32_t c : QStringView(cpChars).toUcs4())
            if (c < 0x10000 && c != kReplacement)
                codePage936.set(c);
        for (const char32_t c : QStringView(gbChars).toUcs4()) {
            if (c == kReplacement)
                continue;
            if (c < 0x10000)
                gbShort.set(c);
            else
                gbShortAbove.push_back(c);
        }
        std::sort(gbShortAbove.begin(), gbShortAbove.end());
    }

    Kind kindOf(char32_t c) const
    {
        if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF) // an unpaired surrogate
                return Kind::Lost;
            if (codePage936.test(c))
                return Kind::CodePage936;
            // A two-byte GB18030 code of a character code page 936 lacks is
            // a different character in code page 936 (U+1E3F is A8BC, which
            // code page 936 reads as U+E7C7).
            return gbShort.test(c) ? Kind::Lost : Kind::FourByte;
        }
        return std::binary_search(gbShortAbove.begin(), gbShortAbove.end(), c) ? Kind::Lost
                                                                                : Kind::FourByte;
    }
};

const Repertoire &repertoire()
{
    static const Repertoire r;
    return r;
}

// Length in UTF-16 units of the character at i: 2 for a surrogate pair.
qsizetype charLength(QStringView text, qsizetype i)
{
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                              : 1;
}

char32_t charAt(QStringView text, qsizetype i, qsizetype length)
{
    return length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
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
        out += (!gb.hasError() && gbBytes.size() == 4) ? gbBytes : QByteArray("?");
    }
    return out;
}

// Text with characters code page 936 lacks: runs of one kind, each run in
// one call. False if a converter did not do what the runs rely on.
bool encodeByRuns(QStringView text, QByteArray &out)
{
    const Repertoire &rep = repertoire();
    QStringEncoder cp(kCodePage936, kStateless);
    QStringEncoder gb(kGb18030, kStateless);
    out.reserve(text.size() * 2 + 16);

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
        case Kind::Lost:
            out.append(characters, '?');
            break;
        }
    }
    // Errors accumulate over calls: one check covers every run.
    return !cp.hasError() && !gb.hasError();
}

} // namespace

bool available()
{
    return QStringEncoder(kCodePage936).isValid() && QStringDecoder(kCodePage936).isValid()
        && QStringEncoder(kGb18030).isValid() && QStringDecoder(kGb18030).isValid();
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
    bool split = false;     // whether the bytes are read in several runs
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
        out += gb.decode(QByteArrayView(p + i, end - i));
        i = runStart = end;
    }
    if (!split)
        return cp.decode(bytes);
    flushRun(n);
    return out;
}

} // namespace quorix::cp936
