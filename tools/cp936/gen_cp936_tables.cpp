// Writes src/common/CodePage936Tables.cpp: code page 936 and GB18030 as ICU
// converts them, read off ICU's converters (through Qt's), so that the
// program converts the same way on systems without them. Before writing, it
// runs the program's conversion on the new tables (linked in from the file
// written last time, so run it twice after ICU changes: the second run
// writes the same file and passes) against ICU for every unit, every
// four-byte sequence and every character, and fails on any difference.
//
// Usage: gen_cp936_tables OUTPUT.cpp   (0: written and checked; 1: failure)

#include "Cp936Icu.h"
#include "common/CodePage936.h"

#include <QFile>
#include <QStringConverter>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace quorix;

namespace {

constexpr auto kStateless = QStringConverter::Flag::Stateless;

struct Range {
    quint32 linear;
    char16_t first;
    quint32 count;
};

QByteArray fourBytes(quint32 linear)
{
    QByteArray b(4, '\0');
    b[3] = char(0x30 + linear % 10);
    linear /= 10;
    b[2] = char(0x81 + linear % 126);
    linear /= 126;
    b[1] = char(0x30 + linear % 10);
    linear /= 10;
    b[0] = char(0x81 + linear);
    return b;
}

quint32 linearOf(const QByteArray &b)
{
    return quint32(
        ((uchar(b[0]) - 0x81) * 10 + (uchar(b[1]) - 0x30)) * 1260 + (uchar(b[2]) - 0x81) * 10 + (uchar(b[3]) - 0x30));
}

bool fail(const char *what)
{
    std::fprintf(stderr, "gen_cp936_tables: %s\n", what);
    return false;
}

QString hexUnits(QStringView text)
{
    QStringList hex;
    for (const QChar c : text)
        hex += QString::number(c.unicode(), 16);
    return hex.join(u' ');
}

// The program's conversion against ICU on inputs that cover every unit,
// four-byte sequence and character; true when they agree everywhere.
bool checkAgainstIcu()
{
    bool ok = true;
    auto compareDecode = [&](const QByteArray &bytes, const char *what) {
        const QString ours = cp936::decode(bytes);
        const QString icu = cp936icu::decode(bytes);
        if (ours == icu)
            return;
        ok = false;
        qsizetype at = 0;
        while (at < ours.size() && at < icu.size() && ours[at] == icu[at])
            ++at;
        std::fprintf(stderr, "gen_cp936_tables: %s read otherwise than ICU from unit %lld: ours [%s], ICU [%s]\n", what,
            (long long)at, qPrintable(hexUnits(QStringView(ours).mid(at, 8))),
            qPrintable(hexUnits(QStringView(icu).mid(at, 8))));
    };
    // Every single byte and lead with any byte after it, alone between line
    // feeds and in one text.
    QByteArray units;
    for (int b = 0; b <= 0xFF; ++b) {
        units += char(b);
        units += '\n';
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            units += char(lead);
            units += char(trail);
            units += '\n';
        }
    }
    compareDecode(units, "units");
    // Every four-byte sequence.
    QByteArray sequences;
    sequences.reserve(126 * 10 * 126 * 10 * 5);
    for (quint32 linear = 0; linear < 126u * 10 * 126 * 10; ++linear) {
        sequences += fourBytes(linear);
        sequences += '\n';
    }
    compareDecode(sequences, "four-byte sequences");
    sequences.replace('\n', QByteArray());
    compareDecode(sequences, "four-byte sequences back to back");

    // Every character, each alone and all in one text.
    QString all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QString one = c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
        if (c >= 0x10000 && c % 257 != 0) {
            all += one;
            continue; // the planes above are all alike: a sample alone
        }
        all += one;
        const QByteArray ours = cp936::encode(one);
        const QByteArray icu = cp936icu::encode(one);
        if (ours != icu) {
            ok = false;
            std::fprintf(stderr, "gen_cp936_tables: U+%04X written %s, by ICU %s\n", unsigned(c),
                ours.toHex(' ').constData(), icu.toHex(' ').constData());
        }
    }
    const QByteArray ours = cp936::encode(all);
    if (ours != cp936icu::encode(all))
        ok = fail("every character in one text written otherwise than by ICU");
    compareDecode(ours, "every character written");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return fail("usage: gen_cp936_tables OUTPUT.cpp"), 1;
    if (!cp936icu::available())
        return fail("ICU's windows-936 and GB18030 converters are missing"), 1;

    // What code page 936 reads each unit and single byte as, one call.
    QByteArray input;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            input += char(lead);
            input += char(trail);
            input += '\n';
        }
    }
    input += "\x80\n\xFF\n";
    QStringDecoder cpDecoder("windows-936", kStateless);
    const QStringList readings = QString(cpDecoder.decode(input)).split(u'\n');
    if (readings.size() != 126 * 190 + 2 + 1)
        return fail("the units do not read one to a line"), 1;
    std::vector<char16_t> units;
    for (qsizetype i = 0; i < 126 * 190 + 2; ++i) {
        const QString &r = readings[i];
        const bool one = r.size() == 1 && r[0] != QChar(u'\uFFFD') && !r[0].isSurrogate();
        units.push_back(one ? r[0].unicode() : 0);
    }
    const char16_t byte80 = units[126 * 190];
    const char16_t byteFF = units[126 * 190 + 1];
    units.resize(126 * 190);

    // The code page 936 bytes the program writes for each character (ICU's
    // encoder, as the reference writes them), against the units that read
    // as it: where they differ, an exception.
    std::map<char16_t, char16_t> inverse;
    for (int lead = 0x81, u = 0; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            if (const char16_t c = units[u++]; c && !inverse.count(c))
                inverse[c] = char16_t(lead << 8 | trail);
        }
    }
    for (char16_t c = 0; c < 0x80; ++c)
        inverse[c] = char16_t(c << 8 | 0x01);
    for (const auto &[byte, c] : {std::pair{0x80, byte80}, std::pair{0xFF, byteFF}})
        if (c && !inverse.count(c))
            inverse[c] = char16_t(byte << 8 | 0x01);
    std::vector<std::pair<char16_t, char16_t>> written;
    QStringEncoder gbEncoder("GB18030", kStateless);
    std::vector<std::pair<quint32, char16_t>> fourByte; // linear, character
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString one{QChar(char16_t(c))};
        const QByteArray bytes = cp936icu::encode(one);
        char16_t entry = 0;
        if (bytes.size() == 1 && (bytes[0] != '?' || c == u'?'))
            entry = char16_t(uchar(bytes[0]) << 8 | 0x01);
        else if (bytes.size() == 2)
            entry = char16_t(uchar(bytes[0]) << 8 | uchar(bytes[1]));
        const auto it = inverse.find(char16_t(c));
        const char16_t fromUnits = it == inverse.end() ? 0 : it->second;
        if (entry != fromUnits)
            written.emplace_back(char16_t(c), entry);

        // Its own GB18030 four-byte sequence, if it has one.
        const QByteArray gb = gbEncoder.encode(one);
        if (gb.size() == 4)
            fourByte.emplace_back(linearOf(gb), char16_t(c));
    }
    std::sort(fourByte.begin(), fourByte.end());
    std::vector<Range> ranges;
    for (const auto &[linear, c] : fourByte) {
        if (!ranges.empty() && ranges.back().linear + ranges.back().count == linear &&
            ranges.back().first + ranges.back().count == c)
            ++ranges.back().count;
        else
            ranges.push_back({linear, c, 1});
    }
    const auto pairs = cp936icu::pairs();

    QString out;
    out += QStringLiteral("// Generated by tools/cp936/gen_cp936_tables from ICU's converters: do not edit.\n"
                          "// Checked against ICU by the generator and by tst_codepage936.\n"
                          "#include \"common/CodePage936Tables.h\"\n\n"
                          "namespace quorix::cp936::tables {\n\n");
    auto hex = [](unsigned v, int width) {
        return QStringLiteral("0x%1")
            .arg(v, width, 16, QChar(u'0'))
            .toUpper()
            .replace(QStringLiteral("0X"), QStringLiteral("0x"));
    };
    out += QStringLiteral("const char16_t units[126 * kTrails] = {\n");
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i % 190 == 0)
            out += QStringLiteral("    // lead %1\n").arg(hex(unsigned(0x81 + i / 190), 2));
        if (i % 10 == 0)
            out += QStringLiteral("    ");
        out += hex(units[i], 4) + u',';
        out += (i % 10 == 9 || i % 190 == 189) ? u'\n' : u' ';
    }
    out += QStringLiteral("};\n\n");
    out += QStringLiteral("const char16_t byte80 = %1;\nconst char16_t byteFF = %2;\n\n")
               .arg(hex(byte80, 4), hex(byteFF, 4));
    out += QStringLiteral("const Written written[] = {\n");
    for (const auto &[c, bytes] : written)
        out += QStringLiteral("    {%1, %2},\n").arg(hex(c, 4), hex(bytes, 4));
    if (written.empty())
        out += QStringLiteral("    {0, 0x0001},\n"); // U+0000 as itself: no array is empty
    out += QStringLiteral("};\nconst std::size_t writtenCount = %1;\n\n").arg(written.empty() ? 1 : written.size());
    out += QStringLiteral("const FourByteRange fourByteRanges[] = {\n");
    for (const Range &r : ranges)
        out += QStringLiteral("    {%1, %2, %3},\n").arg(r.linear).arg(hex(r.first, 4)).arg(r.count);
    out += QStringLiteral("};\nconst std::size_t fourByteRangeCount = %1;\n\n").arg(ranges.size());
    out += QStringLiteral("const Pair pairs[] = {\n");
    for (const auto &[c, partner] : pairs)
        out += QStringLiteral("    {%1, %2},\n").arg(hex(c, 4), hex(partner, 4));
    out += QStringLiteral("};\nconst std::size_t pairCount = %1;\n\n").arg(pairs.size());
    out += QStringLiteral("} // namespace quorix::cp936::tables\n");

    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray text = out.toUtf8();
    QByteArray old;
    if (file.open(QIODevice::ReadOnly)) {
        old = file.readAll();
        file.close();
    }
    if (old != text) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
            return fail("cannot write the output"), 1;
        file.close();
        std::printf("gen_cp936_tables: wrote %s; build and run again to check it against ICU\n", argv[1]);
    }
    std::printf("gen_cp936_tables: %zu units, %zu exceptions, %zu four-byte ranges, %zu pairs\n",
        std::size_t(std::count_if(units.begin(), units.end(), [](char16_t u) { return u != 0; })), written.size(),
        ranges.size(), pairs.size());
    // The conversion linked in is that of the tables written last time.
    if (old != text)
        return 1;
    if (!checkAgainstIcu())
        return 1;
    std::printf("gen_cp936_tables: the conversion agrees with ICU everywhere\n");
    return 0;
}
