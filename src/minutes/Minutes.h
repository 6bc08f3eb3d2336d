#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace quorix {

// The minutes handed to the secretariat: the speakers list and the meeting
// record laid out on pages, for the PDF export and for printing. Built
// without widgets, so the command line needs no window.

struct MinutesBlock {
    enum class Kind {
        Title, // "模拟联合国 会议记录"
        Period, // the first and the last time stamp found in the record
        Heading, // a section: the speakers list, the record
        Stamp, // a line that is exactly an entry's date and time stamp
        Text, // any other line of a text
        Gap, // an empty line
        // A row of a table, its cells parted by tabs: the first at the
        // left, the others at the right of their columns.
        TableHead,
        TableRow,
    };
    Kind kind = Kind::Text;
    QString text;

    bool operator==(const MinutesBlock &other) const = default;
};

inline const QString minutesTitle = QStringLiteral("模拟联合国 会议记录");

// The blocks of the minutes, in order: the title, the period when the record
// holds a stamp, the speakers list when it holds more than its placeholder
// line, then the record line by line, and last, when the record holds
// speeches that the speakers' workflow timed, the table of the speaking
// statistics. Texts hold CR LF line breaks (a lone CR or LF also breaks a
// line).
QList<MinutesBlock> minutesBlocks(const QString &speakersList, const QString &record);

// Whether the record holds any entry: a line that is neither blank nor the
// placeholder a new window starts with.
bool recordHoldsEntries(const QString &record);

// Told how far the work is; false asks it to stop.
using MinutesProgress = std::function<bool(qint64 done, qint64 total)>;

struct MinutesResult {
    bool done = false;
    bool cancelled = false; // stopped through the progress
    int pages = 0;
};

// Lays the blocks out on the device's pages (its page size and margins) in
// the window's Chinese fonts, long lines wrapped, each page with the footer
// "第 N 页，共 M 页". The device must be ready for a QPainter. The text is laid
// out on `layoutThreads` worker threads (-1: as many as help, up to 8; 0: on
// this thread alone), and painted on this one; the pages are the
// same whatever the number, and whatever the device's resolution.
MinutesResult paintMinutes(QPagedPaintDevice &device, const QList<MinutesBlock> &blocks,
    const MinutesProgress &progress = {}, int layoutThreads = -1);

// The minutes counted into pages once: where each page begins, and, when
// collected, the glyphs each face draws. From it, ranges of the pages can be
// painted apart, each on its own device and thread, giving the pages the
// whole would have.
class MinutesPlan {
public:
    MinutesPlan();
    ~MinutesPlan();
    MinutesPlan(MinutesPlan &&) noexcept;
    MinutesPlan &operator=(MinutesPlan &&) noexcept;

    int pages() const;

    struct Data;
    std::unique_ptr<Data> m_data;
};

enum class MinutesGlyphs { Skip, Collect };

// The first half of paintMinutes: counts the blocks into pages of the
// device's size (nothing is painted on it) into `plan`. Its progress goes to
// half of the whole. The layout of the first blocks, up to `keptCharacters`
// of text, is kept for the drawing; the rest is laid out again, so that a
// long record does not hold all its glyphs at once.
MinutesResult countMinutes(QPagedPaintDevice &device, const QList<MinutesBlock> &blocks, MinutesPlan &plan,
    const MinutesProgress &progress = {}, MinutesGlyphs glyphs = MinutesGlyphs::Skip, int layoutThreads = -1,
    qsizetype keptCharacters = 4'000'000);

// The second half: paints every page of the plan with one painter, as
// paintMinutes does. It takes the layout the count kept.
MinutesResult paintMinutes(QPagedPaintDevice &device, MinutesPlan &plan, const MinutesProgress &progress = {});

// Paints the pages `first` to `end` - 1 (from 1) of the plan on the device,
// laid out on the calling thread where the count kept no layout, after a page that draws every glyph the
// count collected in one order: each font is then embedded with the same
// subset whatever the range. That first page is none of the minutes. The
// device has the page of the count. The progress tells of the range's
// blocks from half of the whole on. Threads may paint ranges of one plan at
// once.
MinutesResult paintMinutesPages(
    QPagedPaintDevice &device, const MinutesPlan &plan, int first, int end, const MinutesProgress &progress = {});

// Paints page `page` (from 1) of the plan into `area`, the page's
// printable area on the painter's device, scaled from the device the plan
// was counted on; only that page is laid out. For a preview on the screen.
bool paintMinutesPage(QPainter &painter, const QRectF &area, const MinutesPlan &plan, int page);

// The page the minutes are laid out on: `size` with the margins of the PDF,
// for printing as well, so that the printer gives the PDF's pages.
QPageLayout minutesPageLayout(const QPageSize &size);

// The font families of the minutes: the window's list, with the installed
// fonts whose ideographs share glyphs with radicals put last (their text
// would read back from the PDF as radicals).
QStringList minutesFamilies();

// The font families of Latin, Greek and Cyrillic letters in the minutes: the
// window's list without AR PL UMing, which draws them full-width or in a
// typewriter face.
QStringList minutesLetterFamilies();

// The footer of page `page` of `pages`.
QString minutesFooter(int page, int pages);

} // namespace quorix
