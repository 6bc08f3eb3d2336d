#include "minutes/MinutesLines.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QRectF>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace quorix::minutes_layout {

namespace {

// Widths in 64ths of a dot, as QTextLayout sums them: a sum of reals would
// round differently at the edge of the line.
using Fixed = qint64;

Fixed toFixed(double value)
{
    return Fixed(std::llround(value * 64));
}

// How far past its advance a glyph's outline may reach, where its box comes
// within this of the advance: the box and the advance are each rounded to a
// dot by the face, and QTextLayout counts the overhang of a line's last glyph
// against the width.
constexpr Fixed overhangSlack = 2 * 64;

// OpenType features HarfBuzz does not apply to horizontal text unasked.
bool idleFeature(const QByteArray &tag)
{
    static const QList<QByteArray> idle = {"vert", "vrt2", "vkna", "vkrn", "vpal", "vhal", "valt", "palt", "halt",
        "hwid", "fwid", "pwid", "twid", "qwid", "trad", "smpl", "jp78", "jp83", "jp90", "jp04", "expt", "nlck", "hojo",
        "ruby", "aalt", "salt", "dlig", "hlig", "sups", "subs", "sinf", "zero", "ornm", "hkna", "pkna", "lnum", "onum",
        "pnum", "tnum", "unic", "titl", "swsh", "cswh", "c2sc", "smcp", "pcap", "c2pc", "case", "cpsp", "ital", "hist",
        "ljmo", "vjmo", "tjmo"};
    const bool stylistic = (tag.startsWith("ss") || tag.startsWith("cv")) && std::isdigit(uchar(tag.at(2))) &&
        std::isdigit(uchar(tag.at(3)));
    return stylistic || idle.contains(tag);
}

// Reads a font table, every offset checked.
class Table {
public:
    explicit Table(QByteArray data)
        : m_data(std::move(data))
    {
    }
    bool isEmpty() const { return m_data.isEmpty(); }
    bool ok() const { return m_ok; }
    int u16(qsizetype at)
    {
        if (at < 0 || at + 2 > m_data.size()) {
            m_ok = false;
            return 0;
        }
        return uchar(m_data.at(at)) << 8 | uchar(m_data.at(at + 1));
    }
    qint64 u32(qsizetype at) { return qint64(u16(at)) << 16 | u16(at + 2); }
    QByteArray tag(qsizetype at)
    {
        if (at < 0 || at + 4 > m_data.size()) {
            m_ok = false;
            return {};
        }
        return m_data.mid(at, 4);
    }
    // The glyphs of a coverage table.
    void coverage(qsizetype at, QSet<quint32> &glyphs)
    {
        const int format = u16(at);
        const int count = u16(at + 2);
        for (int i = 0; i < count && m_ok; ++i) {
            if (format == 1) {
                glyphs.insert(quint32(u16(at + 4 + i * 2)));
            } else if (format == 2) {
                const int first = u16(at + 4 + i * 6);
                const int last = u16(at + 6 + i * 6);
                for (int glyph = first; glyph <= last; ++glyph)
                    glyphs.insert(quint32(glyph));
            } else {
                m_ok = false;
            }
        }
    }
    // The glyphs of a class definition table in class `wanted`.
    void classGlyphs(qsizetype at, int wanted, QSet<quint32> &glyphs)
    {
        const int format = u16(at);
        if (format == 1) {
            const int first = u16(at + 2);
            const int count = u16(at + 4);
            for (int i = 0; i < count && m_ok; ++i)
                if (u16(at + 6 + i * 2) == wanted)
                    glyphs.insert(quint32(first + i));
        } else if (format == 2) {
            const int count = u16(at + 2);
            for (int i = 0; i < count && m_ok; ++i)
                if (u16(at + 8 + i * 6) == wanted)
                    for (int glyph = u16(at + 4 + i * 6); glyph <= u16(at + 6 + i * 6); ++glyph)
                        glyphs.insert(quint32(glyph));
        } else {
            m_ok = false;
        }
    }

private:
    QByteArray m_data;
    bool m_ok = true;
};

// Adds the glyphs the lookups of the features HarfBuzz applies unasked may
// change or move; false where the face's tables are beyond this reading.
// Lookups that look at the context call other lookups: then the glyphs of
// every lookup count.
bool collectShapedGlyphs(const QRawFont &raw, bool positioning, QSet<quint32> &glyphs)
{
    Table table(raw.fontTable(positioning ? "GPOS" : "GSUB"));
    if (table.isEmpty())
        return true;
    const int featureList = table.u16(6);
    const int lookupList = table.u16(8);
    const int lookupCount = table.u16(lookupList);
    std::vector<bool> applied(size_t(lookupCount), false);
    const int features = table.u16(featureList);
    for (int f = 0; f < features && table.ok(); ++f) {
        const qsizetype record = featureList + 2 + f * 6;
        if (idleFeature(table.tag(record)))
            continue;
        const qsizetype feature = featureList + table.u16(record + 4);
        const int indexes = table.u16(feature + 2);
        for (int i = 0; i < indexes && table.ok(); ++i) {
            const int lookup = table.u16(feature + 4 + i * 2);
            if (lookup >= lookupCount)
                return false;
            applied[size_t(lookup)] = true;
        }
    }
    const int extension = positioning ? 9 : 7;
    const auto isContext = [positioning](
                               int type) { return positioning ? type == 7 || type == 8 : type == 5 || type == 6; };
    bool context = false;
    for (int pass = 0; pass < 2 && table.ok(); ++pass) {
        for (int l = 0; l < lookupCount && table.ok(); ++l) {
            if (!applied[size_t(l)] && !context)
                continue;
            const qsizetype lookup = lookupList + table.u16(lookupList + 2 + l * 2);
            const int lookupType = table.u16(lookup);
            const int subtables = table.u16(lookup + 4);
            for (int s = 0; s < subtables && table.ok(); ++s) {
                qsizetype subtable = lookup + table.u16(lookup + 6 + s * 2);
                int type = lookupType;
                if (type == extension) {
                    type = table.u16(subtable + 2);
                    subtable += table.u32(subtable + 4);
                }
                if (isContext(type)) {
                    context = true;
                    continue;
                }
                // The first glyph's coverage: the glyph substituted, moved,
                // or the first of a pair or a ligature; the mark of a mark
                // attachment.
                if (positioning ? type >= 1 && type <= 6 : type >= 1 && type <= 8)
                    table.coverage(subtable + table.u16(subtable + 2), glyphs);
                else
                    return false;
            }
        }
        if (!context)
            break;
    }
    return table.ok();
}

// The glyphs of a face that HarfBuzz may lay out otherwise than at their
// advance one after the other; false where it cannot be told.
bool shapedGlyphs(const QRawFont &raw, QSet<quint32> &glyphs)
{
    for (const char *other : {"kern", "morx", "mort", "Silf"})
        if (!raw.fontTable(other).isEmpty())
            return false;
    if (!collectShapedGlyphs(raw, false, glyphs) || !collectShapedGlyphs(raw, true, glyphs))
        return false;
    // Marks lose their advance.
    Table gdef(raw.fontTable("GDEF"));
    if (!gdef.isEmpty()) {
        const int classes = gdef.u16(4);
        if (classes != 0)
            gdef.classGlyphs(classes, 3, glyphs);
        if (!gdef.ok())
            return false;
    }
    return true;
}

struct Glyph {
    bool known = false;
    quint32 index = 0; // 0: the face lacks it
    Fixed advance = 0;
    Fixed overhang = 0; // at most this far past the advance
};

struct Face {
    QRawFont raw;
    QString family;
    double ascent = 0;
    double descent = 0;
    bool tall = false; // counts in the line's height
    bool usable = false;
    QSet<quint32> shaped; // glyphs HarfBuzz may change or move
    QHash<char16_t, Glyph> glyphs;

    const Glyph &glyph(char16_t c)
    {
        Glyph &found = glyphs[c];
        if (found.known)
            return found;
        found.known = true;
        const QChar ch(c);
        int count = 1;
        if (!raw.glyphIndexesForChars(&ch, 1, &found.index, &count) || count != 1 || shaped.contains(found.index))
            found.index = 0;
        if (found.index == 0)
            return found;
        QPointF advance;
        if (!raw.advancesForGlyphIndexes(&found.index, &advance, 1)) {
            found.index = 0;
            return found;
        }
        found.advance = toFixed(advance.x());
        const QRectF box = raw.boundingRect(found.index);
        const Fixed bearing = box.isEmpty() ? found.advance : found.advance - toFixed(box.x() + box.width());
        found.overhang = std::max<Fixed>(0, overhangSlack - bearing);
        return found;
    }
};

} // namespace

// The faces a thread's fonts lay plain lines out in, per role: the first
// resolved family of the ideographs' font and that of the letters' font,
// which are the faces QTextLayout takes first.
struct PlainFaces {
    struct Role {
        bool made = false;
        Face faces[2]; // the ideographs', the letters'
    };
    Role roles[FontRoles];

    Role &role(const Fonts &fonts, FontRole role)
    {
        Role &found = roles[role];
        if (found.made)
            return found;
        found.made = true;
        const QFont *sources[2] = {&fonts.text[role], &fonts.letter[role]};
        for (int i = 0; i < 2; ++i) {
            Face &face = found.faces[i];
            face.raw = QRawFont::fromFont(*sources[i]);
            face.usable = face.raw.isValid();
            if (!face.usable)
                continue;
            face.family = face.raw.familyName();
            face.ascent = face.raw.ascent();
            face.descent = face.raw.descent();
            face.tall = !fonts.letterFamilies.contains(face.family);
        }
        // The ideographs are shaped; the letters are not.
        if (found.faces[0].usable && !shapedGlyphs(found.faces[0].raw, found.faces[0].shaped))
            found.faces[0].usable = false;
        return found;
    }
};

namespace {

// Characters whose layout is only the glyph of their face at its advance.
bool plainCharacter(char16_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad || QChar::isSurrogate(c))
        return false;
    if ((c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
        (c >= 0xfe00 && c <= 0xfe0f) || c == 0x034f)
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirNSM:
        return false;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        // Scripts that are shaped, or broken into lines by rules of their own
        // (Hangul by words).
        return false;
    }
}

struct Character {
    Glyph glyph; // a copy: the faces' tables grow, and move what they hold
    quint8 face;
    bool space; // a space the line may break after and let hang
    bool breakBefore; // a line may start here
};

struct Line {
    qsizetype from = 0;
    qsizetype length = 0;
    qsizetype trailing = 0;
};

// One line from `from`, as QTextLine::setLineWidth fills it; nothing where
// the overhang of a glyph past its advance could change where it ends.
std::optional<Line> fillLine(const std::vector<Character> &text, const std::vector<Fixed> &runOverhang, qsizetype from,
    Fixed width, bool anywhere, bool &again)
{
    const qsizetype size = qsizetype(text.size());
    Line line{from, 0, 0};
    Fixed lineWidth = 0;
    Fixed wordWidth = 0;
    qsizetype wordLength = 0;
    Fixed spaceWidth = 0;
    qsizetype spaceLength = 0;
    qsizetype at = from;

    // Whether the word and the spaces before it go on the line: a line takes
    // its first word whatever its width.
    enum class Fit { Yes, No, Unsure };
    const auto fits = [&](Fixed overhang) {
        const Fixed wanted = lineWidth + wordWidth + spaceWidth;
        if (line.length == 0 || wanted + overhang <= width)
            return Fit::Yes;
        return wanted > width ? Fit::No : Fit::Unsure;
    };
    const auto extend = [&] {
        line.length += wordLength + spaceLength;
        lineWidth += wordWidth + spaceWidth;
        wordWidth = spaceWidth = 0;
        wordLength = spaceLength = 0;
    };

    // How far the glyph QTextLayout measures the line's end by may reach
    // past it: the line's last glyph, or, where a word did not fit, a glyph
    // of the item that word begins.
    Fixed endOverhang = 0;
    bool full = false;
    while (at < size && !full) {
        if (text[size_t(at)].space) {
            while (at < size && text[size_t(at)].space) {
                spaceWidth += text[size_t(at)].glyph.advance;
                ++spaceLength;
                ++at;
            }
            // QTextLayout cuts such a run of spaces at the width.
            if (spaceWidth > width)
                return std::nullopt;
            continue;
        }
        const qsizetype wordStart = at;
        do {
            wordWidth += text[size_t(at)].glyph.advance;
            ++wordLength;
            ++at;
        } while (!anywhere && at < size && !text[size_t(at)].space && !text[size_t(at)].breakBefore);
        switch (fits(text[size_t(at - 1)].glyph.overhang)) {
        case Fit::Yes:
            extend();
            endOverhang = text[size_t(at - 1)].glyph.overhang;
            break;
        case Fit::No:
            full = true;
            endOverhang = std::max(endOverhang, runOverhang[size_t(wordStart)]);
            break;
        case Fit::Unsure:
            return std::nullopt;
        }
    }
    if (!full) {
        // The spaces at the end of the text go on the line where they fit.
        if (line.length == 0 || lineWidth + spaceWidth <= width)
            extend();
    }
    line.trailing = spaceLength;
    // The spaces a line ends in hang past the width, and are not drawn.
    // A line wider than the width, once the overhang of a glyph is counted,
    // is laid out again breaking anywhere.
    if (!anywhere) {
        if (lineWidth > width)
            again = true;
        else if (lineWidth + endOverhang > width)
            return std::nullopt;
    }
    return line;
}

} // namespace

std::optional<LaidBlock> layOutPlainLines(
    const QString &text, FontRole role, const Fonts &fonts, double width, bool glyphs)
{
    if (text.isEmpty() || text.size() > 100'000)
        return std::nullopt;
    if (!fonts.plainFaces)
        fonts.plainFaces = std::make_shared<PlainFaces>();
    PlainFaces::Role &faces = fonts.plainFaces->role(fonts, role);

    std::vector<Character> characters;
    characters.reserve(size_t(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!plainCharacter(u))
            return std::nullopt;
        const quint8 which = isLetterScript(u) ? 1 : 0;
        Face &face = faces.faces[which];
        if (!face.usable)
            return std::nullopt;
        const Glyph &glyph = face.glyph(u);
        if (glyph.index == 0)
            return std::nullopt;
        characters.push_back({glyph, which, c.isSpace() && c.decompositionTag() != QChar::NoBreak, false});
    }

    // Qt's own rules for where a line may break, and every character a
    // grapheme of its own.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype i = 1; i < text.size(); ++i) {
        graphemes.setPosition(i);
        if (!graphemes.isAtBoundary())
            return std::nullopt;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary())
        if (breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)
            characters[size_t(at)].breakBefore = true;

    // The most any glyph reaches past its advance from each character to
    // the end of its run of one face, which QTextLayout's items stay in.
    std::vector<Fixed> runOverhang(characters.size());
    for (size_t i = characters.size(); i-- > 0;) {
        const bool runGoesOn = i + 1 < characters.size() && characters[i + 1].face == characters[i].face;
        runOverhang[i] = std::max(characters[i].glyph.overhang, runGoesOn ? runOverhang[i + 1] : 0);
    }

    // QTextLine takes the width cut, not rounded, to its 64ths.
    const Fixed lineWidth = Fixed(width * 64);
    LaidBlock laid;
    double top = 0;
    for (qsizetype from = 0; from < text.size();) {
        bool again = false;
        std::optional<Line> line = fillLine(characters, runOverhang, from, lineWidth, false, again);
        if (line && again)
            line = fillLine(characters, runOverhang, from, lineWidth, true, again);
        if (!line || line->length + line->trailing == 0)
            return std::nullopt;
        const qsizetype end = from + line->length;

        // The pitch of the ideographs' face, or of a taller face the line
        // uses that is not the letters'.
        bool uses[2] = {false, false};
        for (qsizetype i = from; i < end; ++i)
            uses[characters[size_t(i)].face] = true;
        double ascent = fonts.ascent[role];
        double descent = fonts.descent[role];
        for (int face = 0; face < 2; ++face) {
            if (uses[face] && faces.faces[face].tall) {
                ascent = std::max(ascent, faces.faces[face].ascent);
                descent = std::max(descent, faces.faces[face].descent);
            }
        }
        PlacedLine placed{top, std::ceil(ascent + descent), {}};
        if (glyphs) {
            const double baseline = top + ascent;
            Fixed x = 0;
            for (qsizetype i = from; i < end; ++i) {
                const Character &c = characters[size_t(i)];
                if (placed.runs.isEmpty() || i == from || characters[size_t(i - 1)].face != c.face)
                    placed.runs.append({role, faces.faces[c.face].family, {}, {}});
                placed.runs.last().glyphs.append(c.glyph.index);
                placed.runs.last().positions.append(QPointF(double(x) / 64, baseline));
                x += c.glyph.advance;
            }
        }
        top += placed.height;
        laid.lines.append(std::move(placed));
        from = end + line->trailing;
    }
    return laid;
}

} // namespace quorix::minutes_layout
