#include "minutes/Minutes.h"

#include "look/Fonts.h"
#include "record/RecordEntry.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <optional>

namespace quorix {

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

QFont minutesFont(double points, FontStyle style = FontStyle::Regular)
{
    QFont font = songti(points, style);
    font.setFamilies(minutesFamilies());
    return font;
}

struct Fonts {
    QFont title = minutesFont(18, FontStyle::Bold);
    QFont period = minutesFont(10.5);
    QFont heading = minutesFont(14, FontStyle::Bold);
    QFont stamp = minutesFont(12, FontStyle::Bold);
    QFont text = minutesFont(12);
    QFont footer = minutesFont(9);

    const QFont &of(MinutesBlock::Kind kind) const
    {
        switch (kind) {
        case MinutesBlock::Kind::Title:
            return title;
        case MinutesBlock::Kind::Period:
            return period;
        case MinutesBlock::Kind::Heading:
            return heading;
        case MinutesBlock::Kind::Stamp:
            return stamp;
        case MinutesBlock::Kind::Text:
        case MinutesBlock::Kind::Gap:
            break;
        }
        return text;
    }
};

// One pass over the blocks: where every line goes. Without a painter it only
// counts the pages; with one it draws them, so both passes break the pages
// at the same lines.
class PageFlow {
public:
    PageFlow(QPagedPaintDevice &device, QPainter *painter, int pages)
        : m_device(device)
        , m_painter(painter)
        , m_pages(pages)
    {
        m_width = device.width();
        const QFontMetricsF footerMetrics(m_fonts.footer, &device);
        m_footerHeight = footerMetrics.height();
        // The footer sits at the foot of the printable area, a line apart.
        m_bodyHeight = device.height() - 2 * m_footerHeight;
        m_textLine = QFontMetricsF(m_fonts.text, &device).lineSpacing();
    }

    bool flow(const QList<MinutesBlock> &blocks, qint64 doneBefore, qint64 total, const MinutesProgress &progress)
    {
        startPage();
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (progress && i % 128 == 0 && !progress(doneBefore + i, total))
                return false;
            place(blocks, i);
        }
        finishPage();
        return true;
    }

    int pages() const { return m_page; }

private:
    void startPage()
    {
        ++m_page;
        m_y = 0;
    }

    void finishPage()
    {
        if (!m_painter)
            return;
        m_painter->setFont(m_fonts.footer);
        m_painter->setPen(Qt::black);
        const QRectF footer(0, m_device.height() - m_footerHeight, m_width, m_footerHeight);
        m_painter->drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, minutesFooter(m_page, m_pages));
    }

    void newPage()
    {
        finishPage();
        if (m_painter)
            m_device.newPage();
        startPage();
    }

    void place(const QList<MinutesBlock> &blocks, qsizetype index)
    {
        const MinutesBlock &block = blocks.at(index);
        if (block.kind == MinutesBlock::Kind::Gap) {
            // A gap at the top of a page would only waste it.
            if (m_y > 0)
                m_y += m_textLine * 0.6;
            return;
        }
        const double before = spaceBefore(block.kind);
        if (m_y > 0)
            m_y += before;

        QTextLayout layout(block.text, m_fonts.of(block.kind), &m_device);
        QTextOption option(block.kind == MinutesBlock::Kind::Title || block.kind == MinutesBlock::Kind::Period
                ? Qt::AlignHCenter
                : Qt::AlignLeft);
        // A line with no break opportunity (a long address, a run of
        // digits) still wraps inside the page.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(m_painter != nullptr);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();

        // A stamp or a heading stays with the first line after it.
        double keep = layout.lineCount() > 0 ? layout.lineAt(0).height() : 0;
        if ((block.kind == MinutesBlock::Kind::Stamp || block.kind == MinutesBlock::Kind::Heading) &&
            index + 1 < blocks.size() && blocks.at(index + 1).kind == MinutesBlock::Kind::Text)
            keep += m_textLine;
        if (m_y > 0 && m_y + keep > m_bodyHeight)
            newPage();

        if (block.kind == MinutesBlock::Kind::Stamp && m_painter && m_y > 0) {
            // The stamp is set apart from the entry before it by a rule.
            m_painter->setPen(QPen(Qt::gray, m_device.logicalDpiY() / 144.0));
            const double ruleY = m_y - before / 2;
            m_painter->drawLine(QPointF(0, ruleY), QPointF(m_width, ruleY));
        }

        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (m_y > 0 && m_y + line.height() > m_bodyHeight)
                newPage();
            if (m_painter) {
                m_painter->setPen(Qt::black);
                line.draw(m_painter, QPointF(0, m_y - line.y()));
            }
            m_y += line.height();
        }
        if (block.kind == MinutesBlock::Kind::Title || block.kind == MinutesBlock::Kind::Period)
            m_y += m_textLine * 0.3;
    }

    double spaceBefore(MinutesBlock::Kind kind) const
    {
        switch (kind) {
        case MinutesBlock::Kind::Heading:
            return m_textLine;
        case MinutesBlock::Kind::Stamp:
            return m_textLine * 0.4;
        default:
            return 0;
        }
    }

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    Fonts m_fonts;
    int m_pages = 0;
    int m_page = 0;
    double m_y = 0;
    double m_width = 0;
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
    return blocks;
}

QString minutesFooter(int page, int pages)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

MinutesResult paintMinutes(
    QPagedPaintDevice &device, const QList<MinutesBlock> &blocks, const MinutesProgress &progress)
{
    const qint64 total = 2 * qint64(blocks.size());
    // First the pages are counted, for "共 M 页", then drawn.
    PageFlow counting(device, nullptr, 0);
    if (!counting.flow(blocks, 0, total, progress))
        return {false, true, 0};
    QPainter painter;
    if (!painter.begin(&device))
        return {};
    PageFlow drawing(device, &painter, counting.pages());
    if (!drawing.flow(blocks, blocks.size(), total, progress)) {
        painter.end();
        return {false, true, 0};
    }
    if (!painter.end())
        return {};
    if (progress)
        progress(total, total);
    return {true, false, drawing.pages()};
}

} // namespace quorix
