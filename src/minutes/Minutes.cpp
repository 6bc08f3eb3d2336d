#include "minutes/Minutes.h"

#include "minutes/MinutesLayout.h"
#include "minutes/MinutesLines.h"
#include "minutes/MinutesThreads.h"

#include "look/Fonts.h"
#include "record/RecordEntry.h"
#include "record/SpeechEntries.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorix {

using namespace minutes_layout;

namespace {

// The lines of a text, at CR LF, a lone CR or a lone LF.
template <typename Visit> void forEachLine(const QString &text, Visit visit)
{
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c != u'\r' && c != u'\n')
            continue;
        visit(all.sliced(start, i - start));
        if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A text ending in a line break has no empty line after it.
    if (start < all.size())
        visit(all.sliced(start));
}

void appendLines(QList<MinutesBlock> &blocks, const QString &text, const QString &placeholder)
{
    bool first = true;
    forEachLine(text, [&](QStringView line) {
        const bool wasFirst = first;
        first = false;
        // The header a new window starts with says nothing on paper.
        if (wasFirst && line == placeholder)
            return;
        if (line.trimmed().isEmpty()) {
            // One gap for a run of empty lines, and none at the start.
            if (!blocks.isEmpty() && blocks.last().kind != MinutesBlock::Kind::Gap &&
                blocks.last().kind != MinutesBlock::Kind::Heading)
                blocks.append({MinutesBlock::Kind::Gap, QString()});
            return;
        }
        const QString lineText = line.toString();
        blocks.append(
            {record::isEntryStamp(lineText) ? MinutesBlock::Kind::Stamp : MinutesBlock::Kind::Text, lineText});
    });
    if (!blocks.isEmpty() && blocks.last().kind == MinutesBlock::Kind::Gap)
        blocks.removeLast();
}

// The last section, when the record holds timed speeches: a row per
// delegation in the order of its first speech, and the whole session's.
void appendSpeakingStatistics(QList<MinutesBlock> &blocks, const QString &record)
{
    const QList<record::SpeakingTotal> totals = record::speakingStatistics(record);
    if (totals.isEmpty())
        return;
    const QString tab = QStringLiteral("\t");
    blocks.append({MinutesBlock::Kind::Heading, QStringLiteral("发言统计")});
    blocks.append({MinutesBlock::Kind::TableHead,
        QStringLiteral("代表团") + tab + QStringLiteral("发言次数") + tab + QStringLiteral("发言总时间")});
    qint64 speeches = 0;
    qint64 seconds = 0;
    for (const record::SpeakingTotal &each : totals) {
        // A tab in a name would start a column of its own.
        QString name = each.delegation;
        name.replace(u'\t', u' ');
        blocks.append({MinutesBlock::Kind::TableRow,
            name + tab + QString::number(each.speeches) + tab + record::speechTimeText(each.seconds)});
        speeches += each.speeches;
        seconds += each.seconds;
    }
    blocks.append({MinutesBlock::Kind::TableHead,
        QStringLiteral("合计（%1 个代表团）").arg(totals.size()) + tab + QString::number(speeches) + tab +
            record::speechTimeText(int(std::min<qint64>(seconds, std::numeric_limits<int>::max())))});
}

// More than its placeholder line: anything but blanks besides it.
bool listHoldsNames(const QString &speakersList)
{
    bool names = false;
    bool first = true;
    forEachLine(speakersList, [&](QStringView line) {
        if (!(first && line == record::speakersListPlaceholder) && !line.trimmed().isEmpty())
            names = true;
        first = false;
    });
    return names;
}

// Some CJK fonts (Noto CJK among them) draw an ideograph and the radical of
// the same shape with one glyph. The PDF names each glyph by the first
// character found for it, the radical, so 言 in "发言" would be found, copied
// and searched as ⾔. Such fonts go behind those of the window's list that
// keep the two apart.
bool aliasesRadicals(const QString &family)
{
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    if (!raw.isValid())
        return false;
    static const char16_t pairs[][2] = {{u'言', u'\u2F94'}, {u'页', u'\u2EDA'}, {u'至', u'\u2F84'}, {u'人', u'\u2F08'}};
    for (const auto &pair : pairs) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUtf16(pair, 2));
        if (glyphs.size() == 2 && glyphs[0] != 0 && glyphs[0] == glyphs[1])
            return true;
    }
    return false;
}

} // namespace

QStringList minutesLetterFamilies()
{
    static const QStringList families = [] {
        QStringList letters;
        for (const QString &family : songti(12).families())
            if (!family.startsWith(QLatin1String("AR PL UMing")))
                letters.append(family);
        return letters;
    }();
    return families;
}

QStringList minutesFamilies()
{
    static const QStringList families = [] {
        QStringList keepApart;
        QStringList alias;
        for (const QString &family : songti(12).families()) {
            if (QFontDatabase::hasFamily(family) && aliasesRadicals(family))
                alias.append(family);
            else
                keepApart.append(family);
        }
        return keepApart + alias;
    }();
    return families;
}

namespace {

// The character formats that put the letters of a line in their face.
QList<QTextLayout::FormatRange> letterRanges(const QString &text, const QFont &letters)
{
    QList<QTextLayout::FormatRange> ranges;
    QTextCharFormat format;
    format.setFont(letters);
    qsizetype start = -1;
    bool previous = false;
    const QStringView all(text);
    for (qsizetype i = 0; i < all.size();) {
        const qsizetype at = i;
        char32_t c = all[i].unicode();
        if (all[i].isHighSurrogate() && i + 1 < all.size() && all[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(all[i], all[i + 1]);
            ++i;
        }
        ++i;
        // A combining mark goes with the letter it marks.
        const bool letter = QChar::script(c) == QChar::Script_Inherited ? previous : isLetterScript(c);
        if (letter && start < 0)
            start = at;
        if (!letter && start >= 0) {
            ranges.append({int(start), int(at - start), format});
            start = -1;
        }
        previous = letter;
    }
    if (start >= 0)
        ranges.append({int(start), int(all.size() - start), format});
    return ranges;
}

// A script no installed face draws is laid out in a stand-in without a
// family or a size, that Qt draws as boxes: it has no name to ask for (asking
// crashes) and nothing to print.
bool drawsNothing(const QGlyphRun &run)
{
    return run.rawFont().pixelSize() <= 0;
}

} // namespace

namespace minutes_layout {

Fonts::Fonts()
{
    const QStringList ideographs = minutesFamilies();
    const QStringList letters = minutesLetterFamilies();
    for (int role = 0; role < FontRoles; ++role) {
        text[role] = minutesFont(FontRole(role), ideographs);
        letter[role] = minutesFont(FontRole(role), letters);
        // Shaped, a CJK font's Latin digits and ligatures come out as
        // glyphs no character maps to, which a PDF reader drops from the
        // text: these scripts need no shaping to read right.
        letter[role].setStyleStrategy(QFont::StyleStrategy(letter[role].styleStrategy() | QFont::PreferNoShaping));
        const QFontMetricsF metrics(text[role]);
        ascent[role] = metrics.ascent();
        descent[role] = metrics.descent();
    }
    primary = QFontInfo(text[TextFont]).family();
    for (const QString &family : letters)
        if (family != primary)
            letterFamilies.insert(family);
}

LaidBlock layOutWithTextLayout(
    const QString &text, FontRole role, Qt::Alignment alignment, const Fonts &fonts, double width, bool glyphs)
{
    LaidBlock laid;
    QTextLayout layout(text, fonts.text[role]);
    layout.setFormats(letterRanges(text, fonts.letter[role]));
    QTextOption option(alignment);
    // A line with no break opportunity (a long address, a run of digits)
    // still wraps inside the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(glyphs);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    laid.lines.reserve(layout.lineCount());
    // Every line keeps the pitch of the ideographs' face: the letters' face
    // (a CJK face too) is taller, and would space lines with Latin letters
    // further apart than the others. Other faces (emoji, scripts the first
    // faces lack) take the room they need.
    double top = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QList<QGlyphRun> runs = line.glyphRuns();
        double ascent = runs.isEmpty() ? line.ascent() : fonts.ascent[role];
        double descent = runs.isEmpty() ? line.descent() : fonts.descent[role];
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            if (drawsNothing(run) || fonts.letterFamilies.contains(raw.familyName()))
                continue;
            ascent = std::max(ascent, raw.ascent());
            descent = std::max(descent, raw.descent());
        }
        PlacedLine placed{top, std::ceil(ascent + descent), {}};
        if (glyphs) {
            // From the layout's baseline to this one.
            const QPointF shift(0, top + ascent - (line.y() + line.ascent()));
            for (const QGlyphRun &run : runs) {
                QList<QPointF> positions = run.positions();
                for (QPointF &position : positions)
                    position += shift;
                if (drawsNothing(run))
                    placed.runs.append({role, QString(), {}, std::move(positions), true});
                else
                    placed.runs.append({role, run.rawFont().familyName(), run.glyphIndexes(), std::move(positions)});
            }
        }
        top += placed.height;
        laid.lines.append(std::move(placed));
    }
    return laid;
}

LaidBlock layOut(
    const QString &text, FontRole role, Qt::Alignment alignment, const Fonts &fonts, double width, bool glyphs)
{
    // QTextLayout shapes under one lock for all threads: the lines it is not
    // needed for are laid out without it.
    if (alignment == Qt::AlignLeft) {
        if (std::optional<LaidBlock> plain = layOutPlainLines(text, role, fonts, width, glyphs))
            return *std::move(plain);
    }
    return layOutWithTextLayout(text, role, alignment, fonts, width, glyphs);
}

} // namespace minutes_layout

namespace {

// The font of a block.
FontRole roleOf(MinutesBlock::Kind kind)
{
    switch (kind) {
    case MinutesBlock::Kind::Title:
        return TitleFont;
    case MinutesBlock::Kind::Period:
        return PeriodFont;
    case MinutesBlock::Kind::Heading:
        return HeadingFont;
    case MinutesBlock::Kind::Stamp:
    case MinutesBlock::Kind::TableHead:
        return StampFont;
    case MinutesBlock::Kind::Text:
    case MinutesBlock::Kind::Gap:
    case MinutesBlock::Kind::TableRow:
        break;
    }
    return TextFont;
}

// A table's row: each cell laid out in its column (the first, the names,
// takes half the width and wraps there; the figures stand at the right of
// theirs), the cells' lines side by side.
LaidBlock layOutRow(const QString &text, FontRole role, const Fonts &fonts, double width, bool glyphs)
{
    const QStringList cells = text.split(u'\t');
    const double firstWidth = cells.size() > 1 ? width * 0.5 : width;
    const double otherWidth = cells.size() > 1 ? (width - firstWidth) / double(cells.size() - 1) : 0;
    LaidBlock row;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const double left = c == 0 ? 0 : firstWidth + otherWidth * double(c - 1);
        // A small gap between the columns.
        const double cellWidth = (c == 0 ? firstWidth : otherWidth) - width / 100;
        const LaidBlock cell =
            layOut(cells.at(c), role, c == 0 ? Qt::AlignLeft : Qt::AlignRight, fonts, cellWidth, glyphs);
        for (qsizetype i = 0; i < cell.lines.size(); ++i) {
            if (i == row.lines.size())
                row.lines.append(PlacedLine{});
            PlacedLine &line = row.lines[i];
            line.height = std::max(line.height, cell.lines.at(i).height);
            for (PlacedRun run : cell.lines.at(i).runs) {
                // Kept relative to the cell's line for now: its top is known
                // once every cell's height is.
                for (QPointF &position : run.positions)
                    position += QPointF(left, -cell.lines.at(i).y);
                line.runs.append(std::move(run));
            }
        }
    }
    double top = 0;
    for (PlacedLine &line : row.lines) {
        line.y = top;
        for (PlacedRun &run : line.runs)
            for (QPointF &position : run.positions)
                position += QPointF(0, top);
        top += line.height;
    }
    return row;
}

// The blocks are laid out in chunks, on worker threads where there are any.
constexpr qsizetype chunkBlocks = 128;

using Chunk = std::vector<LaidBlock>;

Chunk layOutChunk(const Fonts &fonts, const QList<MinutesBlock> &blocks, qsizetype begin, double width, bool glyphs)
{
    Chunk chunk;
    const qsizetype end = std::min(blocks.size(), begin + chunkBlocks);
    chunk.reserve(size_t(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        const MinutesBlock &block = blocks.at(i);
        if (block.kind == MinutesBlock::Kind::Gap) {
            chunk.emplace_back();
            continue;
        }
        if (block.kind == MinutesBlock::Kind::TableHead || block.kind == MinutesBlock::Kind::TableRow) {
            chunk.push_back(layOutRow(block.text, roleOf(block.kind), fonts, width, glyphs));
            continue;
        }
        const bool centred = block.kind == MinutesBlock::Kind::Title || block.kind == MinutesBlock::Kind::Period;
        chunk.push_back(
            layOut(block.text, roleOf(block.kind), centred ? Qt::AlignHCenter : Qt::AlignLeft, fonts, width, glyphs));
    }
    return chunk;
}

// The footers of pages `first` to `last`, centred in the page's width.
std::vector<PlacedLine> layOutFooters(int first, int last, int pages, double width)
{
    // Made by the thread that uses them, and gone with the job: fonts kept
    // per thread would outlive the job and end with the thread, which some
    // platforms' threads do not survive.
    const Fonts fonts;
    std::vector<PlacedLine> footers;
    for (int page = first; page <= last; ++page) {
        LaidBlock laid = layOut(minutesFooter(page, pages), FooterFont, Qt::AlignHCenter, fonts, width, true);
        footers.push_back(laid.lines.isEmpty() ? PlacedLine() : laid.lines.first());
    }
    return footers;
}

// The footers of every page, laid out beside the painting, in groups.
class FooterSource {
public:
    FooterSource(int pages, double width, bool threads)
        : m_pages(pages)
        , m_width(width)
    {
        for (int first = 1; first <= pages; first += groupPages) {
            const int last = std::min(pages, first + groupPages - 1);
            m_groups.push_back(std::async(threads ? std::launch::async : std::launch::deferred,
                [first, last, pages, width] { return layOutFooters(first, last, pages, width); }));
        }
    }

    PlacedLine footer(int page)
    {
        const size_t group = size_t((page - 1) / groupPages);
        if (group >= m_groups.size())
            return layOutFooters(page, page, m_pages, m_width).front();
        if (group != m_current) {
            m_lines = m_groups.at(group).get();
            m_current = group;
        }
        return m_lines.at(size_t((page - 1) % groupPages));
    }

private:
    static constexpr int groupPages = 64;
    int m_pages;
    double m_width;
    std::vector<std::future<std::vector<PlacedLine>>> m_groups;
    size_t m_current = size_t(-1);
    std::vector<PlacedLine> m_lines;
};

// Lays the chunks out ahead of the one the painting thread asks for, at most
// `ahead` of them at a time.
class ChunkSource {
public:
    // The first `glyphChunks` chunks are laid out with their glyphs; `ready`
    // holds chunks laid out before, from the first on.
    ChunkSource(const QList<MinutesBlock> &blocks, double width, qsizetype glyphChunks, int threads, qsizetype ahead,
        std::vector<Chunk> ready = {})
        : m_blocks(blocks)
        , m_width(width)
        , m_glyphChunks(glyphChunks)
        , m_chunks((blocks.size() + chunkBlocks - 1) / chunkBlocks)
        , m_ahead(ahead)
        , m_ready(std::move(ready))
        , m_started(qsizetype(m_ready.size()))
    {
        if (threads > 0) {
            m_pool = std::make_unique<QThreadPool>();
            m_pool->setMaxThreadCount(threads);
        }
    }

    ~ChunkSource()
    {
        // Chunks still being laid out read the blocks: stop, and wait.
        if (m_pool) {
            m_pool->clear();
            m_pool->waitForDone();
        }
    }

    qsizetype count() const { return m_chunks; }

    // The fonts of the layout on this thread, without worker threads.
    const Fonts &ownFonts()
    {
        if (!m_fonts)
            m_fonts = std::make_unique<Fonts>();
        return *m_fonts;
    }

    // Chunks laid out before, from the first, that other threads read too:
    // they are copied, not taken.
    void share(const std::vector<Chunk> &shared) { m_shared = &shared; }

    Chunk take(qsizetype index)
    {
        if (m_shared && index < qsizetype(m_shared->size()))
            return (*m_shared)[size_t(index)];
        if (index < qsizetype(m_ready.size()))
            return std::move(m_ready[size_t(index)]);
        if (!m_pool)
            return layOutChunk(ownFonts(), m_blocks, index * chunkBlocks, m_width, index < m_glyphChunks);
        while (m_started < m_chunks && m_started <= index + m_ahead) {
            start(m_started);
            m_started = std::min(m_chunks, m_started + jobChunks);
        }
        return m_futures.at(size_t(index - qsizetype(m_ready.size()))).get();
    }

private:
    // A few chunks to a job: waking a thread for each would cost the
    // painting thread more than it saves.
    static constexpr qsizetype jobChunks = 8;

    void start(qsizetype first)
    {
        const qsizetype end = std::min(m_chunks, first + jobChunks);
        auto promises = std::make_shared<std::vector<std::promise<Chunk>>>(size_t(end - first));
        for (std::promise<Chunk> &promise : *promises)
            m_futures.push_back(promise.get_future());
        m_pool->start([this, promises, first] {
            const Fonts fonts;
            for (size_t i = 0; i < promises->size(); ++i) {
                const qsizetype index = first + qsizetype(i);
                (*promises)[i].set_value(
                    layOutChunk(fonts, m_blocks, index * chunkBlocks, m_width, index < m_glyphChunks));
            }
        });
    }

    const QList<MinutesBlock> &m_blocks;
    double m_width;
    qsizetype m_glyphChunks;
    qsizetype m_chunks;
    qsizetype m_ahead;
    std::vector<Chunk> m_ready;
    const std::vector<Chunk> *m_shared = nullptr;
    qsizetype m_started;
    std::unique_ptr<Fonts> m_fonts;
    std::vector<std::future<Chunk>> m_futures;
    std::unique_ptr<QThreadPool> m_pool;
};

// The painting thread's own fonts for the runs the layout placed.
class PaintFonts {
public:
    struct Face {
        QRawFont raw;
        bool colour = false; // a colour emoji font: drawn as pictures
        bool thin = false; // asked bold of a face without a bold weight
    };

    const Face &face(FontRole role, const QString &family)
    {
        const auto key = std::make_pair(int(role), family);
        auto found = m_faces.find(key);
        if (found == m_faces.end()) {
            QFont font = songti(fontSpecs[role].points, fontSpecs[role].style);
            font.setFamilies({family});
            Face made;
            made.raw = QRawFont::fromFont(QFont(font, &layoutDevice()));
            made.colour = !made.raw.fontTable("CBDT").isEmpty() || !made.raw.fontTable("sbix").isEmpty() ||
                !made.raw.fontTable("COLR").isEmpty();
            const bool bold =
                fontSpecs[role].style == FontStyle::Bold || fontSpecs[role].style == FontStyle::BoldItalic;
            made.thin = bold && weightClass(made.raw) < 600;
            found = m_faces.emplace(key, made).first;
        }
        return found->second;
    }

    // A colour glyph as a picture, at about 360 dots per inch.
    const QImage &picture(const Face &face, quint32 glyph)
    {
        const auto key = std::make_pair(face.raw.familyName() + QString::number(face.raw.pixelSize()), glyph);
        auto found = m_pictures.find(key);
        if (found != m_pictures.end())
            return found->second;
        constexpr double scale = 0.3;
        QRawFont small = face.raw;
        small.setPixelSize(face.raw.pixelSize() * scale);
        const QList<QPointF> advances = small.advancesForGlyphIndexes(QList<quint32>{glyph});
        const double advance = advances.isEmpty() ? small.averageCharWidth() : advances.first().x();
        QImage image(std::max(1, int(std::ceil(advance))),
            std::max(1, int(std::ceil(small.ascent() + small.descent()))), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QGlyphRun one;
            one.setRawFont(small);
            one.setGlyphIndexes({glyph});
            one.setPositions({QPointF(0, small.ascent())});
            painter.drawGlyphRun(QPointF(), one);
        }
        return m_pictures.emplace(key, image).first->second;
    }

private:
    static int weightClass(const QRawFont &raw)
    {
        const QByteArray os2 = raw.fontTable("OS/2");
        if (os2.size() < 6)
            return 400;
        return (uchar(os2.at(4)) << 8) | uchar(os2.at(5));
    }

    std::map<std::pair<int, QString>, Face> m_faces;
    std::map<std::pair<QString, quint32>, QImage> m_pictures;
};

// Where a page begins: the first line drawn on it.
struct PageStart {
    qsizetype block = 0;
    qsizetype line = 0;
};

// Glyph indexes of one face, in their order. Every glyph of the minutes
// passes through here: a bit each, not a tree.
class GlyphSet {
public:
    void insert(const QList<quint32> &glyphs)
    {
        for (const quint32 glyph : glyphs) {
            // No font has more; one that claims it gets its glyph embedded
            // apart, which costs room, not correctness.
            if (glyph > 0xFFFF)
                continue;
            if (glyph >= m_seen.size())
                m_seen.resize(size_t(glyph) + 1, false);
            m_seen[glyph] = true;
        }
    }

    QList<quint32> glyphs() const
    {
        QList<quint32> all;
        for (size_t glyph = 0; glyph < m_seen.size(); ++glyph)
            if (m_seen[glyph])
                all.append(quint32(glyph));
        return all;
    }

private:
    std::vector<bool> m_seen;
};

// The glyphs each face draws, by role and family.
using GlyphSets = std::map<std::pair<int, QString>, GlyphSet>;

// The page as the layout sees it: the printable area in layout units, and
// how the painter scales them to the device.
struct PageGeometry {
    double width = 0;
    double height = 0;
    double scaleX = 1;
    double scaleY = 1;

    static PageGeometry of(const QPaintDevice &device)
    {
        return {device.width() * double(layoutDpi) / device.logicalDpiX(),
            device.height() * double(layoutDpi) / device.logicalDpiY(), device.logicalDpiX() / double(layoutDpi),
            device.logicalDpiY() / double(layoutDpi)};
    }
};

// One pass over the laid-out blocks: where every line goes. Without a
// painter it only counts the pages; with one it draws them, so both passes
// break the pages at the same lines. A page begins with the top of the body
// whatever came before it, so a pass may also start at any page and stop
// before another.
class PageFlow {
public:
    // `device` turns the pages; without it the pass draws one page at most.
    PageFlow(const PageGeometry &page, QPagedPaintDevice *device, QPainter *painter, int pages, int layoutThreads)
        : m_device(device)
        , m_painter(painter)
        , m_pages(pages)
    {
        m_width = page.width;
        m_height = page.height;
        m_footerHeight = QFontMetricsF(m_fonts.text[FooterFont]).height();
        // The footer sits at the foot of the printable area, a line apart.
        m_bodyHeight = m_height - 2 * m_footerHeight;
        m_textLine = QFontMetricsF(m_fonts.text[TextFont]).lineSpacing();
        if (m_painter) {
            m_painter->scale(page.scaleX, page.scaleY);
            m_footers = std::make_unique<FooterSource>(pages, m_width, layoutThreads > 0);
        }
    }

    double width() const { return m_width; }

    // The counting pass notes where each page begins and, when given, the
    // glyphs of every face.
    void note(std::vector<PageStart> *starts, GlyphSets *glyphs, qsizetype keptChunks)
    {
        m_starts = starts;
        m_glyphs = glyphs;
        m_keptChunks = keptChunks;
    }

    // Only the pages `first` to `end` - 1 are drawn, the first beginning at
    // `start`.
    void range(int first, int end, PageStart start)
    {
        m_page = first - 1;
        m_end = end;
        m_start = start;
    }

    // A page that draws every glyph of `glyphs` in one order, then a new
    // page: each font's subset then numbers its glyphs the same way in every
    // file that begins so. The page itself belongs to no minutes.
    void prime(const GlyphSets &glyphs)
    {
        m_painter->setPen(Qt::black);
        for (const auto &[key, set] : glyphs) {
            const PaintFonts::Face &face = m_paintFonts.face(FontRole(key.first), key.second);
            const QList<quint32> indexes = set.glyphs();
            // Colour glyphs are drawn as pictures, never from their font.
            if (face.colour || indexes.isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(face.raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(QList<QPointF>(indexes.size(), QPointF(0, face.raw.ascent())));
            m_painter->drawGlyphRun(QPointF(), run);
        }
        if (m_device)
            m_device->newPage();
    }

    // Chunks that carry their glyphs are kept in `kept`, when given, for
    // the pass that draws.
    bool flow(const QList<MinutesBlock> &blocks, ChunkSource &source, qint64 doneBefore, qint64 total,
        const MinutesProgress &progress, std::vector<Chunk> *kept = nullptr)
    {
        startPage();
        if (m_starts)
            m_starts->push_back(m_start);
        // A chunk is placed once the next one is laid out: a stamp at the end
        // of one keeps with the first line of the next.
        Chunk current;
        const qsizetype firstChunk = m_start.block / chunkBlocks;
        for (qsizetype chunk = firstChunk; chunk <= source.count() && !m_stopped; ++chunk) {
            Chunk next;
            if (chunk < source.count()) {
                if (progress && !progress(doneBefore + (chunk - firstChunk) * chunkBlocks, total))
                    return false;
                next = source.take(chunk);
                if (m_glyphs)
                    collect(next);
            }
            const qsizetype first = (chunk - 1) * chunkBlocks;
            for (size_t i = 0; i < current.size() && !m_stopped; ++i) {
                const LaidBlock *after = i + 1 < current.size() ? &current[i + 1] : next.empty() ? nullptr : &next[0];
                place(blocks, first + qsizetype(i), current[i], after);
            }
            if (kept && !current.empty() && qsizetype(kept->size()) == chunk - 1 && chunk - 1 < m_keptChunks &&
                carriesGlyphs(current))
                kept->push_back(std::move(current));
            current = std::move(next);
        }
        if (!m_stopped)
            finishPage();
        return true;
    }

    int pages() const { return m_page; }

private:
    void collect(const Chunk &chunk)
    {
        for (const LaidBlock &block : chunk)
            for (const PlacedLine &line : block.lines)
                for (const PlacedRun &run : line.runs)
                    if (!run.boxes)
                        (*m_glyphs)[std::make_pair(int(run.role), run.family)].insert(run.glyphs);
    }

    static bool carriesGlyphs(const Chunk &chunk)
    {
        return std::any_of(chunk.cbegin(), chunk.cend(), [](const LaidBlock &block) {
            return std::any_of(
                block.lines.cbegin(), block.lines.cend(), [](const PlacedLine &line) { return !line.runs.isEmpty(); });
        });
    }

    void startPage()
    {
        ++m_page;
        m_y = 0;
    }

    void finishPage()
    {
        if (!m_painter)
            return;
        const PlacedLine footer = m_footers->footer(m_page);
        draw(footer, QPointF(0, m_height - footer.height - footer.y));
    }

    // The page that begins at `start`; the pass stops instead where its
    // range ends.
    void newPage(PageStart start)
    {
        finishPage();
        if (m_page + 1 >= m_end) {
            m_stopped = true;
            return;
        }
        if (m_painter && m_device)
            m_device->newPage();
        startPage();
        if (m_starts)
            m_starts->push_back(start);
    }

    void place(const QList<MinutesBlock> &blocks, qsizetype index, const LaidBlock &laid, const LaidBlock *after)
    {
        // What comes before the range's first page is drawn by another.
        if (index < m_start.block)
            return;
        const MinutesBlock &block = blocks.at(index);
        if (block.kind == MinutesBlock::Kind::Gap) {
            // A gap at the top of a page would only waste it.
            if (m_y > 0)
                m_y += m_textLine * 0.6;
            return;
        }
        // A table's rules stand between its head and its rows, and between
        // its rows and its total.
        using Kind = MinutesBlock::Kind;
        const Kind previous = index > 0 ? blocks.at(index - 1).kind : Kind::Gap;
        const bool tableRule = (block.kind == Kind::TableRow && previous == Kind::TableHead) ||
            (block.kind == Kind::TableHead && previous == Kind::TableRow);
        const double before = tableRule ? m_textLine * 0.4 : spaceBefore(block.kind);
        if (m_y > 0)
            m_y += before;

        // A stamp or a heading stays with the first line after it, and so
        // does a table's head with its first row.
        double keep = laid.lines.isEmpty() ? 0 : laid.lines.first().height;
        const auto keptKind = [&](MinutesBlock::Kind next) {
            switch (block.kind) {
            case MinutesBlock::Kind::Stamp:
                return next == MinutesBlock::Kind::Text;
            case MinutesBlock::Kind::Heading:
                return next == MinutesBlock::Kind::Text || next == MinutesBlock::Kind::TableHead;
            case MinutesBlock::Kind::TableHead:
                return next == MinutesBlock::Kind::TableRow;
            case MinutesBlock::Kind::TableRow:
                return next == MinutesBlock::Kind::TableHead; // the total
            default:
                return false;
            }
        };
        if (index + 1 < blocks.size() && keptKind(blocks.at(index + 1).kind) && after && !after->lines.isEmpty()) {
            keep += after->lines.first().height;
            // With the room of the rule between them.
            if (block.kind == Kind::TableHead || block.kind == Kind::TableRow)
                keep += m_textLine * 0.4;
        }
        if (m_y > 0 && m_y + keep > m_bodyHeight) {
            newPage({index, 0});
            if (m_stopped)
                return;
        }

        if (tableRule && m_painter && m_y > 0) {
            m_painter->setPen(QPen(Qt::black, layoutDpi / 144.0));
            const double ruleY = m_y - before / 2;
            m_painter->drawLine(QPointF(0, ruleY), QPointF(m_width, ruleY));
        }
        if (block.kind == MinutesBlock::Kind::Stamp && m_painter && m_y > 0) {
            // The stamp is set apart from the entry before it by a rule.
            m_painter->setPen(QPen(Qt::gray, layoutDpi / 144.0));
            const double ruleY = m_y - before / 2;
            m_painter->drawLine(QPointF(0, ruleY), QPointF(m_width, ruleY));
        }

        const qsizetype firstLine = index == m_start.block ? m_start.line : 0;
        for (qsizetype i = firstLine; i < laid.lines.size(); ++i) {
            const PlacedLine &line = laid.lines.at(i);
            if (m_y > 0 && m_y + line.height > m_bodyHeight) {
                newPage({index, i});
                if (m_stopped)
                    return;
            }
            if (m_painter)
                draw(line, QPointF(0, m_y - line.y));
            m_y += line.height;
        }
        if (block.kind == MinutesBlock::Kind::Title || block.kind == MinutesBlock::Kind::Period)
            m_y += m_textLine * 0.3;
    }

    void draw(const PlacedLine &line, const QPointF &origin)
    {
        for (const PlacedRun &run : line.runs) {
            if (run.boxes) {
                drawBoxes(run, origin);
                continue;
            }
            const PaintFonts::Face &face = m_paintFonts.face(run.role, run.family);
            if (face.colour) {
                // A PDF cannot carry a colour font's glyphs: each is drawn as
                // its picture, where the glyph would stand.
                const double ascent = face.raw.ascent();
                const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(run.glyphs);
                for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
                    const QImage &picture = m_paintFonts.picture(face, run.glyphs.at(i));
                    const QPointF at = origin + run.positions.at(i) - QPointF(0, ascent);
                    const double width = i < advances.size() ? advances.at(i).x() : picture.width() / 0.3;
                    m_painter->drawImage(
                        QRectF(at, QSizeF(width, width * picture.height() / picture.width())), picture);
                }
                continue;
            }
            QGlyphRun glyphs;
            glyphs.setRawFont(face.raw);
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            m_painter->setPen(Qt::black);
            m_painter->drawGlyphRun(origin, glyphs);
            if (face.thin) {
                // The face has no bold weight: the glyphs' outlines are drawn
                // over the text, thicker, so the bold shows on paper while the
                // text stays the text.
                QPainterPath outlines;
                for (qsizetype i = 0; i < run.glyphs.size(); ++i)
                    outlines.addPath(face.raw.pathForGlyph(run.glyphs.at(i)).translated(origin + run.positions.at(i)));
                m_painter->strokePath(outlines,
                    QPen(Qt::black, face.raw.pixelSize() * boldStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            }
        }
    }

    // An outlined box for each character, as the window draws them: the
    // size of the font, standing on the line.
    void drawBoxes(const PlacedRun &run, const QPointF &origin)
    {
        const double size = fontSpecs[run.role].points * layoutDpi / 72.0;
        m_painter->setPen(QPen(Qt::black, size / 16));
        m_painter->setBrush(Qt::NoBrush);
        for (const QPointF &position : run.positions)
            m_painter->drawRect(
                QRectF(origin + position + QPointF(size * 0.1, -size * 0.8), QSizeF(size * 0.8, size * 0.8)));
    }

    double spaceBefore(MinutesBlock::Kind kind) const
    {
        switch (kind) {
        case MinutesBlock::Kind::Heading:
            return m_textLine;
        case MinutesBlock::Kind::Stamp:
            return m_textLine * 0.4;
        case MinutesBlock::Kind::TableRow:
            return m_textLine * 0.15;
        default:
            return 0;
        }
    }

    // The width of the outline drawn over a face without a bold weight, in
    // parts of its size.
    static constexpr double boldStroke = 0.045;

    QPagedPaintDevice *m_device;
    QPainter *m_painter;
    Fonts m_fonts;
    PaintFonts m_paintFonts;
    std::unique_ptr<FooterSource> m_footers;
    std::vector<PageStart> *m_starts = nullptr;
    GlyphSets *m_glyphs = nullptr;
    qsizetype m_keptChunks = std::numeric_limits<qsizetype>::max();
    PageStart m_start;
    int m_end = std::numeric_limits<int>::max();
    bool m_stopped = false;
    int m_pages = 0;
    int m_page = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
    double m_bodyHeight = 0;
    double m_footerHeight = 0;
    double m_textLine = 0;
};

} // namespace

QList<MinutesBlock> minutesBlocks(const QString &speakersList, const QString &record)
{
    QList<MinutesBlock> blocks;
    blocks.append({MinutesBlock::Kind::Title, minutesTitle});

    std::optional<QString> first;
    QString last;
    forEachLine(record, [&](QStringView line) {
        if (!record::isEntryStamp(line))
            return;
        const QString text = line.toString();
        if (!first)
            first = text;
        last = text;
    });
    if (first)
        blocks.append({MinutesBlock::Kind::Period, *first == last ? *first : *first + QStringLiteral(" 至 ") + last});

    if (listHoldsNames(speakersList)) {
        blocks.append({MinutesBlock::Kind::Heading, QStringLiteral("主发言名单")});
        appendLines(blocks, speakersList, record::speakersListPlaceholder);
    }
    blocks.append({MinutesBlock::Kind::Heading, QStringLiteral("会议记录")});
    appendLines(blocks, record, record::recordPlaceholder);
    appendSpeakingStatistics(blocks, record);
    return blocks;
}

bool recordHoldsEntries(const QString &record)
{
    QList<MinutesBlock> blocks;
    appendLines(blocks, record, record::recordPlaceholder);
    return !blocks.isEmpty();
}

QPageLayout minutesPageLayout(const QPageSize &size)
{
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(20, 18, 20, 15), QPageLayout::Millimeter);
}

QString minutesFooter(int page, int pages)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

struct MinutesPlan::Data {
    QList<MinutesBlock> blocks;
    int layoutThreads = 0;
    std::vector<PageStart> starts; // of every page, from the first
    GlyphSets glyphs;
    std::vector<Chunk> kept; // laid out with their glyphs, from the first
    PageGeometry page; // of the device counted on
};

MinutesPlan::MinutesPlan() = default;
MinutesPlan::~MinutesPlan() = default;
MinutesPlan::MinutesPlan(MinutesPlan &&) noexcept = default;
MinutesPlan &MinutesPlan::operator=(MinutesPlan &&) noexcept = default;

int MinutesPlan::pages() const
{
    return m_data ? int(m_data->starts.size()) : 0;
}

MinutesResult countMinutes(QPagedPaintDevice &device, const QList<MinutesBlock> &blocks, MinutesPlan &plan,
    const MinutesProgress &progress, MinutesGlyphs glyphs, int layoutThreads, qsizetype keptCharacters)
{
    plan.m_data.reset();
    const qint64 total = 2 * qint64(blocks.size());
    if (layoutThreads < 0)
        // More threads than this wait on each other for the font database.
        layoutThreads = minutesThreads(9) - 1;
    // Made once, before any thread asks for them.
    minutesFamilies();
    minutesLetterFamilies();

    auto data = std::make_unique<MinutesPlan::Data>();
    data->blocks = blocks;
    data->layoutThreads = layoutThreads;
    const bool collect = glyphs == MinutesGlyphs::Collect;

    // The glyphs of the first chunks, up to `keptCharacters`, are kept from
    // counting to drawing; the rest are laid out again, a few
    // chunks ahead of the painter, so that a long record does not hold all
    // its glyphs at once. Where the glyphs are collected, every chunk is
    // laid out with them, and the same first ones kept.
    qsizetype glyphChunks = 0;
    for (qsizetype characters = 0; glyphChunks * chunkBlocks < blocks.size(); ++glyphChunks) {
        for (qsizetype i = glyphChunks * chunkBlocks; i < std::min(blocks.size(), (glyphChunks + 1) * chunkBlocks); ++i)
            characters += blocks.at(i).text.size();
        if (characters > keptCharacters)
            break;
    }
    const qsizetype keptChunks = glyphChunks;
    if (collect)
        glyphChunks = std::numeric_limits<qsizetype>::max();

    // The pages are counted first, for "共 M 页", then drawn. The threads lay
    // the text out.
    const PageGeometry page = PageGeometry::of(device);
    data->page = page;
    PageFlow counting(page, nullptr, nullptr, 0, layoutThreads);
    counting.note(&data->starts, collect ? &data->glyphs : nullptr, keptChunks);
    {
        // Chunks with their glyphs would pile up ahead of the count where
        // the threads lay out faster than it places them (at 20 MB, some
        // 200 MB more): some dozens per thread wait at most, enough to keep
        // the threads busy.
        const qsizetype ahead = collect ? 48 * std::max(1, layoutThreads) : std::numeric_limits<qsizetype>::max();
        ChunkSource source(blocks, counting.width(), glyphChunks, layoutThreads, ahead);
        if (!counting.flow(blocks, source, 0, total, progress, &data->kept))
            return {false, true, 0};
    }
    if (collect) {
        // The footers' glyphs: every digit stands alone, so the first ten
        // pages' footers and the last's hold every glyph of any footer.
        const int pages = counting.pages();
        std::vector<int> some;
        for (int page = 1; page <= std::min(pages, 10); ++page)
            some.push_back(page);
        some.push_back(pages);
        const Fonts fonts;
        for (const int page : some) {
            const LaidBlock footer =
                layOut(minutesFooter(page, pages), FooterFont, Qt::AlignHCenter, fonts, counting.width(), true);
            for (const PlacedLine &line : footer.lines)
                for (const PlacedRun &run : line.runs)
                    data->glyphs[std::make_pair(int(run.role), run.family)].insert(run.glyphs);
        }
    }
    const int pages = counting.pages();
    plan.m_data = std::move(data);
    return {true, false, pages};
}

MinutesResult paintMinutes(QPagedPaintDevice &device, MinutesPlan &plan, const MinutesProgress &progress)
{
    if (!plan.m_data)
        return {};
    MinutesPlan::Data &data = *plan.m_data;
    const QList<MinutesBlock> &blocks = data.blocks;
    const qint64 total = 2 * qint64(blocks.size());
    const int layoutThreads = data.layoutThreads;
    QPainter painter;
    if (!painter.begin(&device))
        return {};
    int drawn = 0;
    {
        PageFlow drawing(PageGeometry::of(device), &device, &painter, plan.pages(), layoutThreads);
        // The glyphs of a few chunks per thread wait for the painter.
        ChunkSource source(blocks, drawing.width(), std::numeric_limits<qsizetype>::max(), layoutThreads,
            4 * std::max(1, layoutThreads), std::move(data.kept));
        if (!drawing.flow(blocks, source, blocks.size(), total, progress)) {
            painter.end();
            return {false, true, 0};
        }
        drawn = drawing.pages();
    }
    if (!painter.end())
        return {};
    if (progress)
        progress(total, total);
    return {true, false, drawn};
}

MinutesResult paintMinutesPages(
    QPagedPaintDevice &device, const MinutesPlan &plan, int first, int end, const MinutesProgress &progress)
{
    if (!plan.m_data || first < 1 || end <= first || end > plan.pages() + 1)
        return {};
    const MinutesPlan::Data &data = *plan.m_data;
    const QList<MinutesBlock> &blocks = data.blocks;
    const PageStart start = data.starts.at(size_t(first - 1));
    QPainter painter;
    if (!painter.begin(&device))
        return {};
    int drawn = 0;
    {
        // What the count did not keep is laid out on this thread: the
        // parts are the threads.
        PageFlow drawing(PageGeometry::of(device), &device, &painter, plan.pages(), 0);
        drawing.prime(data.glyphs);
        drawing.range(first, end, start);
        ChunkSource source(blocks, drawing.width(), std::numeric_limits<qsizetype>::max(), 0, 0);
        source.share(data.kept);
        if (!drawing.flow(blocks, source, blocks.size(), 2 * qint64(blocks.size()), progress)) {
            painter.end();
            return {false, true, 0};
        }
        drawn = drawing.pages() - first + 1;
    }
    if (!painter.end())
        return {};
    return {true, false, drawn};
}

bool paintMinutesPage(QPainter &painter, const QRectF &area, const MinutesPlan &plan, int page)
{
    if (!plan.m_data || page < 1 || page > plan.pages() || area.isEmpty())
        return false;
    const MinutesPlan::Data &data = *plan.m_data;
    const QList<MinutesBlock> &blocks = data.blocks;
    painter.save();
    painter.translate(area.topLeft());
    PageGeometry geometry = data.page;
    geometry.scaleX = area.width() / geometry.width;
    geometry.scaleY = area.height() / geometry.height;
    bool drawn = false;
    {
        // The page alone, laid out from the block it begins in.
        PageFlow drawing(geometry, nullptr, &painter, plan.pages(), 0);
        drawing.range(page, page + 1, data.starts.at(size_t(page - 1)));
        ChunkSource source(blocks, geometry.width, std::numeric_limits<qsizetype>::max(), 0, 0);
        source.share(data.kept);
        drawn = drawing.flow(blocks, source, 0, 0, {}) && drawing.pages() == page;
    }
    painter.restore();
    return drawn;
}

MinutesResult paintMinutes(
    QPagedPaintDevice &device, const QList<MinutesBlock> &blocks, const MinutesProgress &progress, int layoutThreads)
{
    MinutesPlan plan;
    const MinutesResult counted = countMinutes(device, blocks, plan, progress, MinutesGlyphs::Skip, layoutThreads);
    if (!counted.done)
        return counted;
    return paintMinutes(device, plan, progress);
}

} // namespace quorix
