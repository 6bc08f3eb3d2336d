// The minutes as blocks, and as the PDF a reader gets: its text in order with
// the stamps, its fonts, its pages and footers, wrapped lines, and the file
// written whole or not at all.

#include "FileBytes.h"
#include "PopplerTools.h"
#include "fuzz/PdfJoinChecks.h"

#include "minutes/Minutes.h"
#include "minutes/MinutesExport.h"
#include "minutes/MinutesPdf.h"
#include "minutes/MinutesPreview.h"
#include "minutes/MinutesPrint.h"
#include "minutes/PdfJoin.h"
#include "record/RecordEntry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "FileSizeLimit.h"
#include "PermissionOverride.h"
#include "platform/ProcessSetup.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace quorix;
using Kind = MinutesBlock::Kind;

// blocks_data() passes whole lists of blocks from its rows to blocks() through a test column, and
// a column takes types known to Qt's meta-type system. The macro belongs at global scope, so it
// stands ahead of the unnamed namespace.
Q_DECLARE_METATYPE(QList<MinutesBlock>)

namespace {

// The two start-up texts: a placeholder line with its line break. blocks_data() expects
// minutesBlocks() to drop such a line where it opens the text and to keep it as text further down.
const QString listStart = QStringLiteral("<发言名单>\r\n");
const QString recordStart = QStringLiteral("<会议记录>\r\n");

// Entry i is stamped i seconds after 09:00:00, so stamps differ and rise with the index. For i =
// 3725 the hour is 9 + 1, the minute 62 % 60 = 2 and the second 5: "10:02:05". The two blanks
// after the date matter, since with one or three the line is no stamp.
QString stamp(int i)
{
    return QStringLiteral("03-05-2014  %1:%2:%3")
        .arg(9 + i / 3600, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// A record as submitting makes it: the start-up header, then per entry two
// line breaks, the stamp, a line break and the content.
QString recordOf(const QStringList &contents)
{
    // The placeholder's line break and the first entry's two breaks leave two empty lines before
    // the first stamp. The blocks must show no gap there.
    QString record = recordStart;
    // The index doubles as the number of seconds in the stamp, so a test can rebuild the stamp of
    // entry i with stamp(i) instead of parsing the record.
    for (qsizetype i = 0; i < contents.size(); ++i)
        record += QStringLiteral("\r\n\r\n") + stamp(int(i)) + QStringLiteral("\r\n") + contents.at(i);
    return record;
}

// A session's entries of many shapes: short and long Chinese, English with
// digits, Russian, a long address; the same for the same count.
QStringList sessionEntries(int count)
{
    // The last shape has no blank in its 110 characters, so its repeats also put unbroken lines
    // that have to wrap among the ordinary ones.
    const QStringList shapes = {QStringLiteral("中国代表发言：支持该决议草案，建议增加第三执行段。"),
        QStringLiteral("Delegate of France: motion to suspend the meeting for 15 minutes, seconded by 3 delegations."),
        QStringLiteral("Российская Федерация поддерживает предложение."),
        QStringLiteral("表决结果：赞成12票，反对3票，弃权2票。"),
        QStringLiteral("https://example.org/") + QString(90, u'x')};
    QStringList entries;
    // Shape and repeat count run with periods 5 and 4, so a pair comes back after 20 entries.
    // Entry 7, for example, is shape 2 (Russian) repeated 1 + 3 = 4 times. The text is the same in
    // each run, which lets tests compare two files made from separate calls.
    for (int i = 0; i < count; ++i)
        entries << QString(shapes.at(i % shapes.size())).repeated(1 + i % 4);
    return entries;
}

// Where each needle stands in the haystack, or -1 from the first one
// missing or out of order.
qsizetype inOrder(const QString &haystack, const QStringList &needles, QString *missing)
{
    // The search goes on behind the previous match, so a needle listed twice needs two places in
    // the text. In "abab" the needles "ab", "ab" end at 4, and a third "ab" gives -1.
    qsizetype at = 0;
    for (const QString &needle : needles) {
        const qsizetype found = haystack.indexOf(needle, at);
        if (found < 0) {
            *missing = needle;
            return -1;
        }
        at = found + needle.size();
    }
    // On success this is the position just past the last needle, 0 for an empty list. `missing` is
    // written on failure alone.
    return at;
}

// A PDF as Qt's writer makes it: a page for each text, each drawn in the
// application's font, with a picture where asked for.
QByteArray qtPdf(const QStringList &pages, bool pictures = false)
{
    // The writer fills this array through the buffer, so the array must not be read until the
    // inner block has ended.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and its painter live in a block of their own. The painter, declared later, is
        // destroyed first and ends the document; without that the bytes would lack the
        // cross-reference table and the trailer that the join reads.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("合并"));
        writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The writer opens its first page itself, so a new page is asked for from the second
            // text on. An empty list would still give a file of one page.
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(1000, 1000), pages.at(i));
            if (pictures) {
                QImage picture(8, 8, QImage::Format_RGB32);
                // The hue moves 40 degrees a page, so the first nine pages of a file have pictures
                // of different colours. The first page of two files has the same one.
                picture.fill(QColor::fromHsv(int(i * 40 % 360), 255, 200));
                painter.drawImage(QRectF(1000, 2000, 800, 800), picture);
            }
        }
    }
    return bytes;
}

// A PDF written by hand in the shape Qt's writer gives (stream lengths as
// objects of their own); a page's contents may refer to a missing object,
// and their length objects may say another length.
QByteArray handMadePdf(const QStringList &pages, bool missingContents = false, const QByteArray &length = {})
{
    // Objects 1 to 4 are the information, the catalog, the page tree and the font. The tree's slot
    // stays empty until the loop has collected the pages, because its list of kids and its count
    // depend on them.
    QList<QByteArray> objects = {"<< /Title (Hand) /Producer (test) >>", "<< /Type /Catalog /Pages 3 0 R >>", {},
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A page takes three object numbers in a row: the page, its contents, the contents'
        // length. Page 0 is objects 5, 6 and 7, page 1 is 8, 9 and 10. The three appends below
        // must keep this order, since an object's number is its place in the list.
        const int page = int(5 + 3 * i);
        kids += QByteArray::number(page) + " 0 R ";
        // The text goes into a PDF string as it is, so it must be Latin-1 and free of parentheses
        // and backslashes, which would need escaping.
        const QByteArray content = "BT /F1 24 Tf 72 700 Td (" + pages.at(i).toLatin1() + ") Tj ET";
        objects.append("<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
                       "/Contents " +
            QByteArray::number(missingContents ? 99 : page + 1) + " 0 R >>");
        // The length is given as a reference to the object that follows, so a reader has to
        // resolve that object before it knows where the stream ends.
        objects.append("<< /Length " + QByteArray::number(page + 2) + " 0 R >>\nstream\n" + content + "\nendstream");
        // A given length replaces the true one as raw text, so a number too large for any integer
        // type can be written too.
        objects.append(length.isEmpty() ? QByteArray::number(content.size()) : length);
    }
    // Index 2 is object 3, the parent that the pages name.
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is added: the table must point at the first digit
        // of "n 0 obj".
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 heads the list of free
    // ones. An entry is 20 bytes, ten digits and ten more characters, and readers reach entry n by
    // multiplying.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 2 0 R /Info 1 0 R >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// What is wrong with the file's cross-reference table and page tree, read
// apart from the program's own reader: every object where the table says,
// every node of the tree naming its parent, each count the pages under it.
// Empty when nothing is; `pages` gets the page count.
QString pageTreeFault(const QByteArray &pdf, int *pages)
{
    // The last occurrence counts, as the end of the file is where a PDF reader starts.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return QStringLiteral("no startxref");
    // The 9 skips the word startxref itself. What cannot be read as a number gives 0, and the
    // check below then reports that no table stands at that place.
    const qsizetype table = pdf.mid(startxref + 9).trimmed().split('\n').value(0).toLongLong();
    if (!pdf.mid(table).startsWith("xref\n0 "))
        return QStringLiteral("no table at %1").arg(table);
    // From table + 5 the search is past the line break after xref, so it finds the end of the line
    // "0 N"; the first entry begins one byte later.
    const qsizetype entries = pdf.indexOf('\n', table + 5) + 1;
    // The number N starts 7 bytes into the table and ends before the line break at entries - 1.
    // With the table at 0 and "xref\n0 8\n", entries is 9 and the length is 9 - 0 - 8 = 1 digit.
    const int size = pdf.mid(table + 7, entries - table - 8).toInt();
    QList<qsizetype> offsets;
    for (int n = 0; n < size; ++n)
        offsets.append(pdf.mid(entries + 20 * n, 10).toLongLong());
    // Entry 0 is the head of the free list and points at no object, so the check starts at 1. The
    // number at the place is compared too, so an offset that leads to another object is a fault.
    for (int n = 1; n < size; ++n)
        if (!pdf.mid(offsets.at(n)).startsWith(QByteArray::number(n) + " 0 obj"))
            return QStringLiteral("object %1 is not where the table says").arg(n);
    // Gives an object's dictionary without its stream, whose bytes could hold something that looks
    // like a key. A number outside the table gives an empty text, which the walk below reports as
    // a missing node.
    auto object = [&](int n) {
        if (n <= 0 || n >= size)
            return QByteArray();
        const QByteArray text = pdf.mid(offsets.at(n), pdf.indexOf("endobj", offsets.at(n)) - offsets.at(n));
        const qsizetype stream = text.indexOf("stream");
        return stream < 0 ? text : text.left(stream);
    };
    // Gives the object number a key refers to, or 0 where the key is missing. 0 is no object's
    // number, so it can stand for "none": the root of the page tree has no parent, and the walk
    // starts with parent 0.
    auto reference = [](const QByteArray &text, const char *key) {
        const QRegularExpression pattern(QLatin1String(key) + QStringLiteral("\\s+(\\d+) 0 R"));
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(text));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    // The trailer comes right before startxref, and its last 200 bytes are enough to find the root
    // in the files these tests make.
    const int root = reference(pdf.mid(startxref - 200), "/Root");
    const int tree = reference(object(root), "/Pages");
    if (!tree)
        return QStringLiteral("no catalog");
    QString fault;
    // Returns the pages found under a node, checking parents on the way down and counts on the way
    // up. The depth limit ends the walk where a damaged tree leads back into itself.
    std::function<int(int, int, int)> walk = [&](int node, int parent, int depth) {
        const QString text = QString::fromLatin1(object(node));
        if (depth > 8 || text.isEmpty()) {
            fault = QStringLiteral("no node %1").arg(node);
            return 0;
        }
        // A node listed by one parent but naming another stops here with 0 pages. The names matter
        // because a join that moves pages has to rewrite them.
        if (reference(text.toLatin1(), "/Parent") != parent) {
            fault = QStringLiteral("node %1 does not name its parent %2").arg(node).arg(parent);
            return 0;
        }
        // The longer name is tested first, since "/Type /Page" is also the start of "/Type
        // /Pages". A leaf of another type counts as no page, so its parent's count then fails.
        if (!text.contains(QStringLiteral("/Type /Pages")))
            return text.contains(QStringLiteral("/Type /Page")) ? 1 : 0;
        static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
        static const QRegularExpression kid(QStringLiteral("(\\d+) 0 R"));
        static const QRegularExpression count(QStringLiteral("/Count (\\d+)"));
        int under = 0;
        for (auto it = kid.globalMatch(kids.match(text).captured(1)); it.hasNext();)
            under += walk(it.next().captured(1).toInt(), node, depth + 1);
        // The count is compared only while there is no fault yet. A fault below makes the counts
        // above it wrong too, and the message should name the node where the trouble began.
        if (fault.isEmpty() && count.match(text).captured(1).toInt() != under)
            fault =
                QStringLiteral("node %1 counts %2 pages of %3").arg(node).arg(count.match(text).captured(1)).arg(under);
        return under;
    };
    *pages = walk(tree, 0, 0);
    return fault;
}

// The file with the cross-reference entry of object `number` one byte off.
QByteArray xrefOffByOne(QByteArray pdf, int number)
{
    // The "0 " in the pattern keeps the search from stopping at the end of the word startxref,
    // which is followed by an offset. `pdf` is a copy, so the caller's bytes stay as they are.
    const qsizetype table = pdf.lastIndexOf("xref\n0 ");
    const qsizetype entries = pdf.indexOf('\n', table + 5) + 1;
    const qsizetype at = entries + 20 * number;
    const qint64 offset = pdf.mid(at, 10).toLongLong();
    // The new offset is filled up to ten digits again. The file keeps its length and the other
    // entries stay right, so the one wrong offset is the sole damage.
    pdf.replace(at, 10, QByteArray::number(offset + 1).rightJustified(10, '0'));
    return pdf;
}

// The minutes of the blocks written to `file` in `parts` parts (0: by one
// painter).
MinutesPdfResult writtenInParts(
    const QString &file, const QList<MinutesBlock> &blocks, int parts, const MinutesProgress &progress = {})
{
    // The file is closed when this function returns, so callers can hand its path to the poppler
    // tools at once.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    return writeMinutesPdf(out, blocks, progress, parts);
}

// Pages of more than a few lines each, with bold stamps, other scripts and
// emoji (drawn as pictures) among them.
QList<MinutesBlock> manyPages()
{
    QStringList entries = sessionEntries(420);
    // The emoji go to entries 0, 37, 74 and so on to 407, twelve in all, spread so that different
    // parts of the document meet the same two pictures.
    for (qsizetype i = 0; i < entries.size(); i += 37)
        entries[i] += QString::fromUtf16(u" \U0001F44D\U0001F389");
    return minutesBlocks(QStringLiteral("<发言名单>\r\n中国\r\n法国\r\n"), recordOf(entries));
}

// The fonts' names, each as often as pdffonts lists it.
QStringList fontNames(const QString &pdf)
{
    // Repeats are kept on purpose. Tests compare the length of this list with the size of its set,
    // and a face that was embedded twice shows as a difference.
    QStringList names;
    for (const poppler::Font &font : poppler::fonts(pdf))
        names << font.name;
    return names;
}

} // namespace

// The export, the drawing in parts, the join, the printing and the preview are tested against one
// another: the file drawn by one painter serves as the reference, and the poppler tools read the
// files independently of the program.
class TestMinutes : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests and init() before each row of a test. A slot whose
    // name ends in _data gives the rows for the slot without that ending.
    void initTestCase();
    void init();

    void stamps_data();
    void stamps();
    void blocks_data();
    void blocks();

    void pdfGivesBackEveryEntryInOrder();
    void otherScriptsAndEmojiPrintAsTheyShow();
    void fontsAreTheWindowsAndEmbedded();
    void pageCountFollowsTheRecordsLength();
    void longUnbrokenLinesWrapInsideThePage_data();
    void longUnbrokenLinesWrapInsideThePage();
    void printingTakesThePrintersPageSize();
    void printedPagesAreThePdfs_data();
    void printedPagesAreThePdfs();
    void pagesDoNotDependOnTheLayoutThreads();
    void lettersPrintInAProportionalFace_data();
    void lettersPrintInAProportionalFace();
    void mixedScriptsReadBackAsWritten_data();
    void mixedScriptsReadBackAsWritten();
    void charactersLeaveInk_data();
    void charactersLeaveInk();
    void boldShowsOnThePage_data();
    void boldShowsOnThePage();
    void recordEntries_data();
    void recordEntries();
    void replacesAnExistingFileWhole();
    void failuresLeaveNothingBehind_data();
    void failuresLeaveNothingBehind();
    void neverReplacesWhatIsNoPdf_data();
    void neverReplacesWhatIsNoPdf();
    void aSizeLimitFailsTheExport_data();
    void aSizeLimitFailsTheExport();
    void cancelLeavesNothingBehind_data();
    void cancelLeavesNothingBehind();
    void fewPagesAreOnePaintersFile();
    void partsGiveTheOnePaintersPages_data();
    void partsGiveTheOnePaintersPages();
    void rangesGiveTheirPages_data();
    void rangesGiveTheirPages();
    void partsTellTheirProgressOnTheCallingThread();
    void aCancelStopsTheParts();
    void aFailingDeviceFailsTheParts_data();
    void aFailingDeviceFailsTheParts();
    void joinKeepsEveryPage_data();
    void joinKeepsEveryPage();
    void joinRefusesWhatItCannotRead_data();
    void joinRefusesWhatItCannotRead();
    void joinFuzzCorpus();
    void aRefusedJoinGivesTheOnePaintersFile_data();
    void aRefusedJoinGivesTheOnePaintersFile();
    void joinKeepsEachPictureOnce_data();
    void joinKeepsEachPictureOnce();
    void partsOnlyWhereTheyPay_data();
    void partsOnlyWhereTheyPay();
    void previewDrawsOnlyThePagesLookedAt();
    void previewPagesAreThePdfs();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The path of the written file, or an empty string when the export failed; callers check for
    // that first, and the warning gives the reason. A test that exports twice and needs both files
    // must pass a second name.
    QString exported(const QString &list, const QString &record, const QString &name = QStringLiteral("out.pdf"))
    {
        const MinutesExport written = exportMinutesPdf(path(name), list, record);
        if (written.outcome != MinutesExport::Outcome::Written)
            qWarning("export failed: %s", qPrintable(written.reason));
        return written.outcome == MinutesExport::Outcome::Written ? path(name) : QString();
    }
    // Exported as the menu does (0 parts), or in parts with pages of other
    // lines after it, so that its first page is drawn by a part.
    QString exportedIn(int parts, const QString &list, const QString &record)
    {
        // Zero parts takes the whole export with its checks and its replacing of files. The other
        // branch calls the PDF writer directly, because the export has no argument for the number
        // of parts.
        if (parts == 0)
            return exported(list, record);
        QString longer = record;
        // The added lines have single breaks between them and no stamps, so they become plain text
        // blocks after the record's own. They change neither the period at the top nor the text
        // under test.
        for (int i = 0; i < 120; ++i)
            longer += QStringLiteral("\r\n续 %1").arg(i);
        const MinutesPdfResult written =
            writtenInParts(path(QStringLiteral("parts.pdf")), minutesBlocks(list, longer), parts);
        // With fewer pages than parts the file would not show what the caller asked about, so this
        // counts as a failure as well, even if the writing went well.
        if (!written.done || written.pages < parts)
            qWarning("written in parts: %d pages, %s", written.pages, qPrintable(written.reason));
        return written.done && written.pages >= parts ? path(QStringLiteral("parts.pdf")) : QString();
    }

    // Holds the folder of the running test row. Replacing or destroying it removes the folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A failure here makes Qt Test skip the test functions, so a missing tool is named once instead of
// showing as unreadable text in test after test.
void TestMinutes::initTestCase()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing (Debian package poppler-utils)").arg(QLatin1String(tool))));
    // A write beyond a file-size limit fails instead of ending the test.
    prepareProcess();
}

void TestMinutes::init()
{
    // A fresh folder for each row lets the tests use fixed names such as out.pdf and list the
    // whole folder to find leftovers. The assignment deletes the folder of the row before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMinutes::stamps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isStamp");
    // Every stamp the record's writer makes is one the minutes recognise...
    const QDateTime moments[] = {
        QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7)),
        QDateTime(QDate(2014, 12, 31), QTime(0, 0, 0)),
        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2000, 1, 1), QTime(12, 0, 0)),
        QDateTime(QDate(999, 7, 4), QTime(9, 9, 9)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
    };
    // The moments include midnight, a leap day, a time with milliseconds and a year of three
    // digits. Each has to come out in the one form that the recogniser takes.
    for (const QDateTime &moment : moments) {
        const QString made = record::entryStamp(moment);
        // The stamp's line is the one between its line breaks.
        QCOMPARE(made, record::lineBreak + record::lineBreak + record::stampLine(moment) + record::lineBreak);
        QTest::newRow(qPrintable(QStringLiteral("written ") + moment.toString(Qt::ISODateWithMs)))
            << record::stampLine(moment) << true;
    }
    // ...and nothing else is.
    QTest::newRow("one blank") << QStringLiteral("03-05-2014 14:03:07") << false;
    // The rejected lines differ from a stamp in one respect each, so a looser pattern fails on the
    // row that names what it lets through.
    QTest::newRow("three blanks") << QStringLiteral("03-05-2014   14:03:07") << false;
    QTest::newRow("trailing blank") << QStringLiteral("03-05-2014  14:03:07 ") << false;
    // This row and the next catch a match that is not tied to both ends of the line.
    QTest::newRow("text after it") << QStringLiteral("03-05-2014  14:03:07 发言") << false;
    QTest::newRow("inside a line") << QStringLiteral("记录 03-05-2014  14:03:07") << false;
    QTest::newRow("letters") << QStringLiteral("ab-cd-efgh  ij:kl:mn") << false;
    // QChar::isDigit() is true for full-width digits, so a recogniser built on it would fail this
    // row.
    QTest::newRow("full-width digits") << QStringLiteral("０３-05-2014  14:03:07") << false;
    QTest::newRow("slashes") << QStringLiteral("03/05/2014  14:03:07") << false;
    QTest::newRow("a tab for the blanks") << QStringLiteral("03-05-2014\t\t14:03:07") << false;
    QTest::newRow("no seconds") << QStringLiteral("03-05-2014  14:03") << false;
    QTest::newRow("a five-digit year") << QStringLiteral("03-05-20140  14:03:07") << false;
    QTest::newRow("the placeholder") << record::recordPlaceholder << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMinutes::stamps()
{
    QFETCH(QString, line);
    QFETCH(bool, isStamp);
    QCOMPARE(record::isEntryStamp(line), isStamp);
    // The minutes set it apart as a stamp, or as a line of the record.
    const QList<MinutesBlock> blocks =
        minutesBlocks(QString(), recordStart + QStringLiteral("发言") + record::lineBreak + line);
    // The tested line comes after a line of plain text, so the placeholder's row is not dropped as
    // the opening line of the record but has to come back as text.
    QCOMPARE(blocks.contains(MinutesBlock{Kind::Stamp, line}), isStamp);
    // An empty line at the end leaves no block behind, so for the empty row there is nothing to
    // compare and the last block is the text before it.
    if (!line.isEmpty())
        QCOMPARE(blocks.last(), (MinutesBlock{isStamp ? Kind::Stamp : Kind::Text, line}));
}

void TestMinutes::blocks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<MinutesBlock>>("expected");

    // The title and the record's heading appear in all expected lists, even for empty input. The
    // list's heading appears only in rows whose list holds a name.
    const MinutesBlock title{Kind::Title, minutesTitle};
    const MinutesBlock listHeading{Kind::Heading, QStringLiteral("主发言名单")};
    const MinutesBlock recordHeading{Kind::Heading, QStringLiteral("会议记录")};
    const MinutesBlock gap{Kind::Gap, QString()};
    auto text = [](const QString &line) { return MinutesBlock{Kind::Text, line}; };
    auto stampLine = [](int i) { return MinutesBlock{Kind::Stamp, stamp(i)}; };

    QTest::newRow("start-up texts") << listStart << recordStart << QList<MinutesBlock>{title, recordHeading};
    QTest::newRow("both cleared") << QString() << QString() << QList<MinutesBlock>{title, recordHeading};
    // With a single stamp the period is that stamp alone, not a range from it to itself.
    QTest::newRow("one entry: its stamp is first and last")
        << listStart << recordOf({QStringLiteral("中国代表发言")})
        << QList<MinutesBlock>{
               title, {Kind::Period, stamp(0)}, recordHeading, stampLine(0), text(QStringLiteral("中国代表发言"))};
    // The period joins the first and the last stamp. The one empty line between two entries
    // becomes a gap, while the two empty lines between the placeholder and the first stamp give
    // none.
    QTest::newRow("three entries: first to last stamp")
        << listStart << recordOf({QStringLiteral("甲"), QStringLiteral("乙\r\n第二行"), QStringLiteral("丙")})
        << QList<MinutesBlock>{title, {Kind::Period, stamp(0) + QStringLiteral(" 至 ") + stamp(2)}, recordHeading,
               stampLine(0), text(QStringLiteral("甲")), gap, stampLine(1), text(QStringLiteral("乙")),
               text(QStringLiteral("第二行")), gap, stampLine(2), text(QStringLiteral("丙"))};
    QTest::newRow("speakers list with names") << QStringLiteral("<发言名单>\r\n中国\r\n法国\r\n") << recordStart
                                              << QList<MinutesBlock>{title, listHeading, text(QStringLiteral("中国")),
                                                     text(QStringLiteral("法国")), recordHeading};
    QTest::newRow("speakers list without its placeholder")
        << QStringLiteral("中国") << QString()
        << QList<MinutesBlock>{title, listHeading, text(QStringLiteral("中国")), recordHeading};
    // A line of blanks counts as empty, so this list has no names and its heading is left out as
    // well.
    QTest::newRow("placeholder and blank lines only: no list")
        << QStringLiteral("<发言名单>\r\n  \r\n\r\n") << recordStart << QList<MinutesBlock>{title, recordHeading};
    QTest::newRow("placeholder further down is text")
        << QString() << QStringLiteral("开场\r\n<会议记录>")
        << QList<MinutesBlock>{title, recordHeading, text(QStringLiteral("开场")), text(QStringLiteral("<会议记录>"))};
    QTest::newRow("lone CR and lone LF break lines")
        << QString() << QStringLiteral("a\rb\nc\r\nd")
        << QList<MinutesBlock>{title, recordHeading, text(QStringLiteral("a")), text(QStringLiteral("b")),
               text(QStringLiteral("c")), text(QStringLiteral("d"))};
    // Four empty lines, one of them holding a blank, stand between a and b and make one gap. The
    // empty lines after b make none, as a gap needs text behind it.
    QTest::newRow("a run of empty lines is one gap, none at the end")
        << QString() << QStringLiteral("a\r\n\r\n\r\n \r\n\r\nb\r\n\r\n\r\n")
        << QList<MinutesBlock>{title, recordHeading, text(QStringLiteral("a")), gap, text(QStringLiteral("b"))};
    // The period comes from lines that are stamps as a whole. A time quoted in a sentence must not
    // make the minutes claim that period.
    QTest::newRow("a stamp inside a line is text, and no period")
        << QString() << QStringLiteral("说明 ") + stamp(0)
        << QList<MinutesBlock>{title, recordHeading, text(QStringLiteral("说明 ") + stamp(0))};
    QTest::newRow("blanks at either end of a line stay")
        << QString() << QStringLiteral("  缩进  ")
        << QList<MinutesBlock>{title, recordHeading, text(QStringLiteral("  缩进  "))};
}

void TestMinutes::blocks()
{
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(QList<MinutesBlock>, expected);
    const QList<MinutesBlock> blocks = minutesBlocks(list, record);
    // QCOMPARE cannot print blocks, so the list that came out is written to the log first. Without
    // it a failure would say no more than that the lists differ.
    if (blocks != expected) {
        for (const MinutesBlock &block : blocks)
            qWarning("got %d %s", int(block.kind), qPrintable(block.text));
    }
    QCOMPARE(blocks, expected);
}

void TestMinutes::pdfGivesBackEveryEntryInOrder()
{
    const QStringList entries = {QStringLiteral("中国代表发言：支持该决议草案。"),
        QStringLiteral("Delegate of France: motion to suspend the meeting."),
        QStringLiteral("表决结果：赞成12票，反对3票，第三页至第五页。"), QStringLiteral("有代表请求发言，主席同意。")};
    const QString pdf = exported(QStringLiteral("<发言名单>\r\n中国\r\n法兰西共和国\r\n"), recordOf(entries));
    QVERIFY(!pdf.isEmpty());
    // Expected and read text both go through squeezed(): a stamp has two blanks inside, and
    // pdftotext need not give back as many.
    const QString text = poppler::squeezed(poppler::text(pdf));
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");

    // The order of this list is the order on paper: title, period, speakers, record heading, then
    // a stamp and its text for each entry.
    QStringList expected = {minutesTitle, poppler::squeezed(stamp(0) + QStringLiteral(" 至 ") + stamp(3)),
        QStringLiteral("主发言名单"), QStringLiteral("中国"), QStringLiteral("法兰西共和国"),
        QStringLiteral("会议记录")};
    for (qsizetype i = 0; i < entries.size(); ++i)
        expected << poppler::squeezed(stamp(int(i))) << entries.at(i);
    // The text fits one page, so the single footer says page 1 of 1 and comes last.
    expected << minutesFooter(1, 1);
    QString missing;
    QVERIFY2(inOrder(text, expected, &missing) >= 0,
        qPrintable(QStringLiteral("missing or out of order: ") + missing + QStringLiteral("\nin:\n") + text));
    // Placeholders are left off the paper.
    QVERIFY(!text.contains(QStringLiteral("<发言名单>")));
    QVERIFY(!text.contains(QStringLiteral("<会议记录>")));
    // Each stamp stands on a line of its own, apart from its entry.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The list's contains() compares whole lines, so a stamp that ran into the text of its entry
    // is not found.
    for (qsizetype i = 0; i < entries.size(); ++i)
        QVERIFY2(lines.contains(poppler::squeezed(stamp(int(i)))), qPrintable(stamp(int(i))));
}

void TestMinutes::otherScriptsAndEmojiPrintAsTheyShow()
{
    // Characters code page 936 lacks are printed from the text itself, never
    // through the record file's conversion.
    const QString others = QStringLiteral("Ελληνικά русский 한국어 café ẞ");
    // Both emoji lie outside the basic plane and take two UTF-16 units each. The units at 0 and 1
    // are therefore the first emoji, put together again further down.
    const QString emoji = QString::fromUtf16(u"\U0001F600\U0001F44D");
    const QString pdf = exported(QString(), recordOf({others, QStringLiteral("前") + emoji + QStringLiteral("后")}));
    QVERIFY(!pdf.isEmpty());
    const QString text = poppler::text(pdf);
    QVERIFY2(text.contains(others), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1Char('?')), qPrintable(text));
    // An emoji is drawn by a font of the system that has it, as in the
    // window. (With Qt 6.4's PDF writer, pdftotext does not give the emoji
    // itself back as text.)
    const char32_t smile = QChar::surrogateToUcs4(emoji.at(0), emoji.at(1));
    QStringList drawing;
    for (const QString &family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        // Asked for a family it cannot load, Qt gives another font, so the family name is compared
        // before the font counts as having the character. The names are kept in lower case without
        // blanks, closer to the PostScript names in the PDF.
        if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(smile))
            drawing << QString(family).remove(QLatin1Char(' ')).toLower();
    }
    // Without a font that has the emoji there is no name to look for, and the check is left out.
    // The characters on either side are tested in both cases.
    if (!drawing.isEmpty()) {
        const QList<poppler::Font> fonts = poppler::fonts(pdf);
        const bool drawn = std::any_of(fonts.cbegin(), fonts.cend(), [&drawing](const poppler::Font &font) {
            return std::any_of(drawing.cbegin(), drawing.cend(),
                [&font](const QString &family) { return font.name.toLower().contains(family); });
        });
        QVERIFY2(drawn, qPrintable(QStringLiteral("no font of ") + drawing.join(QStringLiteral(", "))));
    }
    QVERIFY2(text.contains(QStringLiteral("前")) && text.contains(QStringLiteral("后")), qPrintable(text));
}

void TestMinutes::fontsAreTheWindowsAndEmbedded()
{
    const QString pdf = exported(QStringLiteral("中国"), recordOf({QStringLiteral("中国代表发言")}));
    QVERIFY(!pdf.isEmpty());
    const QList<poppler::Font> fonts = poppler::fonts(pdf);
    QVERIFY2(!fonts.isEmpty(), "pdffonts lists no font");
    // A font that is not embedded would be replaced by whatever the reader's machine has, and the
    // page would look different there.
    for (const poppler::Font &font : fonts)
        QVERIFY2(font.embedded, qPrintable(font.name + QStringLiteral(" is not embedded")));

    // The first font of the minutes that is installed draws the Chinese text.
    QString family;
    // The families are tried in their order of preference and the first installed one is taken, so
    // the expected font depends on the machine and is not fixed in the test.
    for (const QString &candidate : minutesFamilies())
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    QVERIFY2(!family.isEmpty(), "no font of the window's list is installed");
    const QString wanted = QString(family).remove(QLatin1Char(' ')).toLower();
    // The PDF names a font by its PostScript name, after a subset tag:
    // "ABCDEF+NotoSerifCJKsc-Regular" for Noto Serif CJK SC, "UMingCN" for
    // AR PL UMing CN.
    const bool found = std::any_of(fonts.cbegin(), fonts.cend(), [&wanted](const poppler::Font &font) {
        // The part after the plus sign drops the subset tag, the part before the hyphen drops the
        // style: "ABCDEF+NotoSerifCJKsc-Regular" becomes "notoserifcjksc".
        const QString name = font.name.section(QLatin1Char('+'), -1).section(QLatin1Char('-'), 0, 0).toLower();
        // Either name may be the longer one: "arplumingcn" contains "umingcn". An empty name is
        // ruled out first, because any string contains it and the test would pass with no font at
        // all.
        return !name.isEmpty() && (wanted.contains(name) || name.contains(wanted));
    });
    QVERIFY2(found, qPrintable(QStringLiteral("no font of family ") + family));
}

void TestMinutes::pageCountFollowsTheRecordsLength()
{
    // Entries of one short line each, numbered, so every page shows which
    // ones it holds.
    constexpr int count = 400;
    QStringList entries;
    // Four digits with leading zeros give all entries the same width and let the pattern below
    // pick the numbers out of a page's text.
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("第%1号发言").arg(i, 4, 10, QLatin1Char('0'));
    const QString pdf = exported(QString(), recordOf(entries));
    QVERIFY(!pdf.isEmpty());
    const int pages = poppler::pages(pdf);
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));

    static const QRegularExpression number(QStringLiteral("第(\\d{4})号发言"));
    QList<int> perPage;
    QList<int> seen;
    for (int page = 1; page <= pages; ++page) {
        const QString text = poppler::text(pdf, page, page);
        // Each page is read on its own, so this also shows that the footer carries the right
        // number and the total, which is not known until all pages are counted.
        QVERIFY2(text.contains(minutesFooter(page, pages)), qPrintable(QStringLiteral("page %1:\n").arg(page) + text));
        int onPage = 0;
        for (auto it = number.globalMatch(text); it.hasNext(); ++onPage)
            seen << it.next().captured(1).toInt();
        perPage << onPage;
    }
    // Every entry once, in order, across the pages.
    QCOMPARE(seen.size(), count);
    // The numbers must be 0, 1, 2 and so on without a break. An entry lost, repeated or moved at a
    // page break shows at the first index that differs.
    for (int i = 0; i < count; ++i)
        QCOMPARE(seen.at(i), i);
    // Entries of one shape fill every full page alike; the first also holds
    // the heading. So the length decides the count of pages.
    const int full = perPage.at(1);
    QVERIFY(full > 0);
    QVERIFY(perPage.at(0) < full);
    for (int page = 1; page + 1 < pages; ++page)
        QCOMPARE(perPage.at(page), full);
    // What the first page leaves over is divided by a full page and rounded up. If the first page
    // held 17 entries and a full one 19, this would be 1 + (383 + 18) / 19 = 1 + 21 = 22 pages.
    const int expected = 1 + (count - perPage.at(0) + full - 1) / full;
    QCOMPARE(pages, expected);

    // A record that fits one page.
    const QString short1 = exported(QString(), recordOf(entries.mid(0, 3)), QStringLiteral("short.pdf"));
    QCOMPARE(poppler::pages(short1), 1);
    // Nothing to print still gives a page with the heading.
    const QString empty = exported(QString(), QString(), QStringLiteral("empty.pdf"));
    QCOMPARE(poppler::pages(empty), 1);
    QVERIFY(poppler::text(empty).contains(minutesTitle));
}

void TestMinutes::longUnbrokenLinesWrapInsideThePage_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("Latin letters without a blank") << QString(700, QLatin1Char('W'));
    QTest::newRow("digits") << QString(600, QLatin1Char('8'));
    QTest::newRow("Chinese without punctuation") << QString(300, QChar(u'议'));
    QTest::newRow("an address") << QStringLiteral("https://example.org/") + QString(400, QLatin1Char('x'));
}

void TestMinutes::longUnbrokenLinesWrapInsideThePage()
{
    QFETCH(QString, line);
    const QString pdf = exported(QString(), recordOf({line}));
    QVERIFY(!pdf.isEmpty());
    const QList<poppler::Page> pages = poppler::words(pdf);
    QVERIFY(!pages.isEmpty());
    // A4 with 20 mm side margins: the text stays inside.
    const double right = pages.first().width - 20 * 72 / 25.4 + 1;
    int pieces = 0;
    QString joined;
    for (const poppler::Page &page : pages)
        for (const poppler::Word &word : page.words) {
            QVERIFY2(word.xMax <= right,
                qPrintable(
                    QStringLiteral("%1 ends at %2 of %3").arg(word.text.left(20)).arg(word.xMax).arg(page.width)));
            // Only words of more than five characters that occur in the line are taken as its
            // pieces, which leaves out the title, the stamp and the footer.
            if (line.contains(word.text) && word.text.size() > 5) {
                ++pieces;
                joined += word.text;
            }
        }
    // Two pieces are the least that shows the line was broken at all.
    QVERIFY2(pieces >= 2, qPrintable(QStringLiteral("%1 piece(s)").arg(pieces)));
    // Put together the pieces must be the line again, so a break may neither lose or repeat a
    // character nor add a hyphen.
    QCOMPARE(joined, line);
}

void TestMinutes::printingTakesThePrintersPageSize()
{
    // Printed, the minutes take the page the printer has; a printer that
    // writes a file stands in for a real one.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    // Letter differs from the A4 that the export uses, so a page size fixed in the painting would
    // show. At 72 points an inch, 8.5 by 11 inches are the 612 x 792 looked for below.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QStringList entries;
    for (int i = 0; i < 100; ++i)
        entries << QStringLiteral("发言 %1").arg(i);
    const MinutesResult printed = paintMinutes(printer, minutesBlocks(QString(), recordOf(entries)));
    QVERIFY(printed.done);
    const QString info = poppler::run(QStringLiteral("pdfinfo"), {path(QStringLiteral("printed.pdf"))});
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info));
    // The count that the painting reports is checked against the file, since it is the total that
    // the footers show.
    QCOMPARE(poppler::pages(path(QStringLiteral("printed.pdf"))), printed.pages);
    QVERIFY(printed.pages > 1);
    const QString last = poppler::text(path(QStringLiteral("printed.pdf")), printed.pages, printed.pages);
    // The last entry has to stand on the last page, so nothing was cut off when the shorter page
    // filled up.
    QVERIFY2(last.contains(QStringLiteral("发言 99")), qPrintable(last));
    QVERIFY2(last.contains(minutesFooter(printed.pages, printed.pages)), qPrintable(last));
}

void TestMinutes::printedPagesAreThePdfs_data()
{
    QTest::addColumn<int>("resolution");
    // A PDF printer at Qt's high resolution, and the resolutions of real
    // printers.
    QTest::newRow("1200 dpi") << 1200;
    QTest::newRow("600 dpi") << 600;
    QTest::newRow("300 dpi") << 300;
}

void TestMinutes::printedPagesAreThePdfs()
{
    QFETCH(int, resolution);
    const QStringList entries = sessionEntries(240);
    const QString pdf = exported(QStringLiteral("<发言名单>\r\n中国\r\n法国\r\n"), recordOf(entries));
    QVERIFY(!pdf.isEmpty());

    // Printed as the print command does, through a printer that writes a PDF.
    const QString printedPath = path(QStringLiteral("printed.pdf"));
    // Output format, file, page size and resolution are set before setUpMinutesPrinter(), so that
    // it works on the printer as it will print.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printedPath);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(resolution);
    setUpMinutesPrinter(printer);
    const MinutesResult printed =
        paintMinutes(printer, minutesBlocks(QStringLiteral("<发言名单>\r\n中国\r\n法国\r\n"), recordOf(entries)));
    QVERIFY(printed.done);

    const int pages = poppler::pages(pdf);
    // Several pages are needed, because it is at the page breaks that a layout depending on the
    // resolution would drift apart.
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QCOMPARE(poppler::pages(printedPath), pages);
    QCOMPARE(printed.pages, pages);
    // The same lines on every page: the page breaks are the PDF's.
    for (int page = 1; page <= pages; ++page)
        QCOMPARE(poppler::squeezed(poppler::text(printedPath, page, page)),
            poppler::squeezed(poppler::text(pdf, page, page)));
    // And the margins: nothing nearer the edge than the PDF's 20 mm at the
    // sides and 15 mm at the foot.
    const double side = 20 * 72 / 25.4 - 1;
    for (const poppler::Page &page : poppler::words(printedPath))
        for (const poppler::Word &word : page.words) {
            // The limit is the 56.7 pt of the margin less 1 pt for rounding, and holds at both
            // sides. The words of the footer are among those checked.
            QVERIFY2(word.xMin >= side && word.xMax <= page.width - side,
                qPrintable(QStringLiteral("%1 at %2 to %3").arg(word.text).arg(word.xMin).arg(word.xMax)));
            // The boxes count from the top of the page downwards, so the foot margin of 42.5 pt is
            // taken from the height: on A4 no word may end below about 800 pt.
            QVERIFY2(word.yMax <= page.height - 15 * 72 / 25.4 + 1, qPrintable(word.text));
        }
}

void TestMinutes::pagesDoNotDependOnTheLayoutThreads()
{
    // Laid out on several threads or on one, the text breaks into the same
    // lines and the same pages.
    const QList<MinutesBlock> blocks = minutesBlocks(QString(), recordOf(sessionEntries(600)));
    QStringList texts;
    QList<int> counts;
    for (const int threads : {0, 1, 4}) {
        const QString name = path(QStringLiteral("threads-%1.pdf").arg(threads));
        MinutesResult painted;
        {
            // The block ends the writer before the file is read. Inside it the PDF would still
            // lack its end.
            QPdfWriter writer(name);
            writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
            painted = paintMinutes(writer, blocks, {}, threads);
        }
        QVERIFY(painted.done);
        QCOMPARE(poppler::pages(name), painted.pages);
        counts << painted.pages;
        texts << poppler::text(name);
    }
    // With a few pages the threads would have little to share out, and equal results would say
    // nothing.
    QVERIFY2(counts.first() > 10, qPrintable(QString::number(counts.first())));
    QCOMPARE(counts.at(1), counts.at(0));
    QCOMPARE(counts.at(2), counts.at(0));
    QCOMPARE(texts.at(1), texts.at(0));
    QCOMPARE(texts.at(2), texts.at(0));
}

void TestMinutes::lettersPrintInAProportionalFace_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("Russian") << QStringLiteral("Россия");
    QTest::newRow("Greek") << QStringLiteral("Ελλάδα");
    QTest::newRow("English") << QStringLiteral("Delegation");
}

void TestMinutes::lettersPrintInAProportionalFace()
{
    QFETCH(QString, line);
    // Twelve narrow and twelve wide letters of one kind each make two words whose widths depend on
    // the face alone.
    const QString narrow(12, QLatin1Char('i'));
    const QString wide(12, QLatin1Char('W'));
    const QString pdf = exported(QString(), recordOf({line, narrow, wide}));
    QVERIFY(!pdf.isEmpty());
    // Words are looked up by their text. A lookup of a missing word would give an empty entry, so
    // all three are checked to be present before their widths are compared.
    QHash<QString, poppler::Word> found;
    for (const poppler::Page &page : poppler::words(pdf))
        for (const poppler::Word &word : page.words)
            found.insert(word.text, word);
    for (const QString &word : {line, narrow, wide})
        QVERIFY2(found.contains(word), qPrintable(word + QStringLiteral(" not read back whole")));
    auto width = [&found](const QString &word) { return found.value(word).xMax - found.value(word).xMin; };
    // Full-width forms take 12 pt a letter at 12 pt; a proportional face
    // about half that.
    QVERIFY2(width(line) < line.size() * 12 * 0.75,
        qPrintable(QStringLiteral("%1 pt for %2 letters").arg(width(line)).arg(line.size())));
    // Not a typewriter face: an i is much narrower than a W.
    QVERIFY2(
        width(narrow) < 0.6 * width(wide), qPrintable(QStringLiteral("%1 / %2").arg(width(narrow)).arg(width(wide))));

    // The face is the window's for these letters: the first installed of its
    // list.
    QString family;
    // The letters have a list of families apart from the one for Chinese text, and its first
    // installed family must be the one in the file.
    for (const QString &candidate : minutesLetterFamilies())
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    QVERIFY(!family.isEmpty());
    QVERIFY(!family.startsWith(QStringLiteral("AR PL UMing")));
    const QString wanted = QString(family).remove(QLatin1Char(' ')).toLower();
    const QList<poppler::Font> fonts = poppler::fonts(pdf);
    QVERIFY2(std::any_of(fonts.cbegin(), fonts.cend(),
                 [&wanted](const poppler::Font &font) {
                     // The names are reduced as in fontsAreTheWindowsAndEmbedded(): no subset tag,
                     // no style, lower case.
                     const QString name =
                         font.name.section(QLatin1Char('+'), -1).section(QLatin1Char('-'), 0, 0).toLower();
                     return !name.isEmpty() && (wanted.contains(name) || name.contains(wanted));
                 }),
        qPrintable(QStringLiteral("no font of ") + family));
}

void TestMinutes::mixedScriptsReadBackAsWritten_data()
{
    QTest::addColumn<QString>("line");
    // Digits after letters and ligatures once came out as glyphs a reader
    // could not name, and were lost from the text.
    QTest::newRow("digits after letters") << QStringLiteral("Article 12 of the Charter, A1 B2");
    // A font may draw ffi, fi or fl as one glyph. The PDF must still say which letters that glyph
    // stands for, or a search for the word finds nothing.
    QTest::newRow("ligatures") << QStringLiteral("office find fluffy");
    QTest::newRow("Cyrillic and digits") << QStringLiteral("Привет 12 мира");
    // A line that goes from Chinese to digits and letters and back may change its font several
    // times, and the pieces must be read back in their order.
    QTest::newRow("Chinese with digits and letters") << QStringLiteral("第12号决议草案 (A/RES/12) 通过");
    // Characters such as 人, 至 and 页 look like Unicode's separate radical signs, and a font may use
    // one glyph for both. The text must come back with the ordinary characters.
    QTest::newRow("radical-shaped ideographs") << QStringLiteral("发言人至第三页");
}

void TestMinutes::mixedScriptsReadBackAsWritten()
{
    QFETCH(QString, line);
    const QString pdf = exported(QString(), recordOf({line}));
    QVERIFY(!pdf.isEmpty());
    const QString text = poppler::squeezed(poppler::text(pdf));
    QVERIFY2(text.contains(poppler::squeezed(line)), qPrintable(text));
}

void TestMinutes::charactersLeaveInk_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("parts"); // -1: printed
    QTest::addColumn<bool>("emoji");
    // These are four code points but three pictures, as the last two are regional indicators that
    // form one flag. The test therefore cuts the space into three.
    const QString emoji = QString::fromUtf16(u"\U0001F44D\U0001F389\U0001F1E8\U0001F1F3");
    QTest::newRow("emoji, one painter") << emoji << 0 << true;
    QTest::newRow("emoji, in parts") << emoji << 2 << true;
    // A name in a script that no face here draws (Debian has none for
    // Devanagari unless fonts-deva is installed): the window shows boxes,
    // and so must the page; where a face draws it, its glyphs.
    const QString name = QStringLiteral("नमस्ते");
    // The font on the machine decides between letters and boxes. Both leave ink, so the rows need
    // no check for an installed font.
    QTest::newRow("Devanagari, one painter") << name << 0 << false;
    QTest::newRow("Devanagari, in parts") << name << 2 << false;
    QTest::newRow("Devanagari, printed") << name << -1 << false;
}

void TestMinutes::charactersLeaveInk()
{
    QFETCH(QString, between);
    QFETCH(int, parts);
    QFETCH(bool, emoji);
    // Shown in the window only where a font has them.
    bool drawable = false;
    for (const QString &family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(U'\U0001F44D'))
            drawable = true;
    }
    // Without such a font the window could show no emoji either. The other rows run in any case.
    if (emoji && !drawable)
        QSKIP("no installed font draws emoji (Debian package fonts-noto-color-emoji)");
    // The two Chinese characters mark the beginning and the end of the place to look at, because
    // the characters between them may not come back as text.
    const QString record = recordOf({QStringLiteral("前") + between + QStringLiteral("后")});
    QString pdf;
    if (parts >= 0) {
        pdf = exportedIn(parts, QString(), record);
    } else {
        // Printed as the preview's print command does, through a printer
        // that writes a PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
        setUpMinutesPrinter(printer);
        // If the painting fails, `pdf` stays empty and the check that follows stops the test.
        if (paintMinutes(printer, minutesBlocks(QString(), record)).done)
            pdf = path(QStringLiteral("printed.pdf"));
    }
    QVERIFY(!pdf.isEmpty());
    const QList<poppler::Page> pages = poppler::words(pdf);
    QVERIFY(!pages.isEmpty());
    poppler::Word before, after;
    // The reader may join a marker with the characters next to it into one word, so the test looks
    // at how a word starts and ends and not at the whole word.
    for (const poppler::Word &word : pages.first().words) {
        if (word.text.startsWith(QStringLiteral("前")))
            before = word;
        if (word.text.endsWith(QStringLiteral("后")))
            after = word;
    }
    QVERIFY2(!before.text.isEmpty() && !after.text.isEmpty(), "the text around the emoji is not read back");
    constexpr int dpi = 150;
    const QImage page = poppler::render(pdf, 1, dpi);
    QVERIFY(!page.isNull());
    // Between the two characters: each emoji's quarter of the gap has ink.
    const double px = dpi / 72.0;
    // If the marker stands alone, the space begins at its right edge. If it was joined with its
    // neighbours, that edge is too far right, and the marker's own width, 12 pt for one full-width
    // character, is added to the left edge instead. The line below does the same from the other
    // side.
    const double left = before.text == QStringLiteral("前") ? before.xMax : before.xMin + 12;
    const double right = after.text == QStringLiteral("后") ? after.xMin : after.xMax - 12;
    // Three pictures of about 12 pt need some 36 pt. A much narrower space means that characters
    // were dropped and not drawn.
    QVERIFY2(right - left > 30, qPrintable(QStringLiteral("%1 pt for %2").arg(right - left).arg(between)));
    for (int i = 0; i < 3; ++i) {
        // From 100 to 136 pt, for example, the thirds are 100 to 112, 112 to 124 and 124 to 136.
        // Looking at them one by one shows a single missing picture that the whole space would
        // hide.
        const double from = left + (right - left) * i / 3, to = left + (right - left) * (i + 1) / 3;
        int inked = 0, all = 0;
        // The rows are those of the first marker. A pixel is left off at each side, so that ink
        // from a neighbour does not count for an empty third.
        for (int y = int(before.yMin * px); y < int(before.yMax * px); ++y)
            for (int x = int(from * px) + 1; x < int(to * px) - 1; ++x, ++all)
                if (qGray(page.pixel(x, y)) < 200)
                    ++inked;
        // More than a tenth of the pixels must be darker than 200 of 255. The outline of a box is
        // enough for that, a stray dot is not.
        QVERIFY2(
            inked > all / 10, qPrintable(QStringLiteral("part %1: %2 of %3 pixels inked").arg(i).arg(inked).arg(all)));
    }
}

void TestMinutes::boldShowsOnThePage_data()
{
    // boldOccurrence says which of the word's places is the bold one, counted from 0 without the
    // period line. For the heading it is 1, because the title's line ends in the same word.
    QTest::addColumn<QString>("boldText");
    QTest::addColumn<int>("boldOccurrence");
    QTest::addColumn<int>("parts");
    // Each bold block against the same text in the body's regular weight,
    // which follows it in the record.
    for (const int parts : {0, 2}) {
        const char *how = parts == 0 ? "" : ", in parts";
        QTest::addRow("a stamp%s", how) << QStringLiteral("14:03:07") << 0 << parts;
        QTest::addRow("the heading%s", how) << QStringLiteral("会议记录") << 1 << parts;
        QTest::addRow("the title%s", how) << QStringLiteral("模拟联合国") << 0 << parts;
    }
}

void TestMinutes::boldShowsOnThePage()
{
    QFETCH(QString, boldText);
    QFETCH(int, boldOccurrence);
    QFETCH(int, parts);
    // The text line after the stamp ends in a blank, so it is no stamp.
    const QString pdf = exportedIn(parts, QString(),
        QStringLiteral(
            "<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n03-05-2014  14:03:07 \r\n会议记录\r\n模拟联合国"));
    QVERIFY(!pdf.isEmpty());
    QList<poppler::Word> matches;
    const QList<poppler::Page> pages = poppler::words(pdf);
    for (const poppler::Word &word : pages.first().words)
        if (word.text == boldText)
            matches << word;
    // The period line shows the stamp too, in regular weight, first.
    const int first = boldText == QStringLiteral("14:03:07") ? 1 : 0;
    QVERIFY2(matches.size() >= first + boldOccurrence + 2, qPrintable(QString::number(matches.size())));
    const poppler::Word bold = matches.at(first + boldOccurrence);
    // The regular copy is the last match, as the lines that exportedIn() adds behind the record
    // hold none of these words.
    const poppler::Word regular = matches.last();
    QVERIFY(bold.yMin < regular.yMin);

    constexpr int dpi = 150;
    const QImage page = poppler::render(pdf, 1, dpi);
    QVERIFY(!page.isNull());
    // Ink per area, so that the title's larger size does not count.
    auto density = [&page](const poppler::Word &word) {
        // The boxes are in points and the picture in pixels: at 150 dpi one point is about 2.08
        // pixels. A pixel adds between 0 for white and 1 for black, so grey edges count by their
        // share.
        const double px = dpi / 72.0;
        double ink = 0;
        int all = 0;
        for (int y = int(word.yMin * px); y <= int(word.yMax * px); ++y)
            for (int x = int(word.xMin * px); x <= int(word.xMax * px); ++x, ++all)
                ink += (255 - qGray(page.pixel(x, y))) / 255.0;
        return all > 0 ? ink / all : 0;
    };
    const double ratio = density(bold) / density(regular);
    // The bold copy must hold at least a quarter more ink for its area than the regular one, which
    // leaves room for the smoothing of small characters.
    QVERIFY2(ratio >= 1.25,
        qPrintable(QStringLiteral("bold %1 against regular %2: %3 times")
                       .arg(density(bold))
                       .arg(density(regular))
                       .arg(ratio)));
    // Bold from the face's own bold weight where it has one (the stamps'
    // digits), not from the toolkit's doubled glyphs.
    const QStringList families = boldText == QStringLiteral("14:03:07") ? minutesLetterFamilies() : minutesFamilies();
    QString family;
    for (const QString &candidate : families)
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    QVERIFY(!family.isEmpty());
    // Only a family that has a bold style can be asked for it. For the others the ink measured
    // above is the whole check.
    if (QFontDatabase::styles(family).contains(QStringLiteral("Bold"))) {
        const QString wanted = QString(family).remove(QLatin1Char(' ')).toLower();
        const QList<poppler::Font> fonts = poppler::fonts(pdf);
        QVERIFY2(std::any_of(fonts.cbegin(), fonts.cend(),
                     [&wanted](const poppler::Font &font) {
                         const QString name = font.name.section(QLatin1Char('+'), -1).toLower();
                         return name.contains(QStringLiteral("bold")) &&
                             wanted.contains(name.section(QLatin1Char('-'), 0, 0));
                     }),
            qPrintable(QStringLiteral("no bold face of ") + family));
    }

    // And the text is there once, searchable.
    const QString text = poppler::squeezed(poppler::text(pdf));
    // Bold made by drawing a text twice would put it into the PDF twice, and a reader could give
    // back doubled characters such as 会会 or 1144. The title and the stamp must also stand on lines
    // of their own.
    QVERIFY2(text.contains(QStringLiteral("模拟联合国 会议记录\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\n03-05-2014 14:03:07\n")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("会会")) && !text.contains(QStringLiteral("1144")), qPrintable(text));
}

void TestMinutes::recordEntries_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("entries");
    QTest::newRow("start-up record") << recordStart << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("placeholder and blank lines") << QStringLiteral("<会议记录>\r\n  \r\n\r\n") << false;
    QTest::newRow("one entry") << recordOf({QStringLiteral("发言")}) << true;
    // A stamp is not needed: a line of text that is not the opening placeholder makes the record
    // worth exporting.
    QTest::newRow("a line without a stamp") << QStringLiteral("开场") << true;
}

void TestMinutes::recordEntries()
{
    QFETCH(QString, record);
    QFETCH(bool, entries);
    QCOMPARE(recordHoldsEntries(record), entries);
}

void TestMinutes::replacesAnExistingFileWhole()
{
    // The old file begins like a PDF, because the export refuses to replace anything else. Its
    // long run of one letter would show behind the new content if the file were overwritten in
    // place and not cut.
    QVERIFY(writeAll(path(QStringLiteral("out.pdf")), "%PDF-1.4\n" + QByteArray(100000, 'x')));
    const QString pdf = exported(QString(), recordOf({QStringLiteral("发言")}));
    QVERIFY(!pdf.isEmpty());
    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(!bytes.contains("xxxxxxxxxx"));
    // Hidden files are listed too, so a temporary file left by the export would be found.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
}

void TestMinutes::failuresLeaveNothingBehind_data()
{
    QTest::addColumn<QString>("kind");
    // A piece of the message shown to the user. It has to name the cause, so a general failure
    // text does not pass.
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("文件夹");
    QTest::newRow("a missing folder") << QStringLiteral("missing folder") << QStringLiteral("文件夹不存在");
    QTest::newRow("a read-only file") << QStringLiteral("read-only file") << QStringLiteral("只读");
    QTest::newRow("a folder that takes no new file")
        << QStringLiteral("read-only folder") << QStringLiteral("写入权限");
    QTest::newRow("no name") << QStringLiteral("no name") << QStringLiteral("文件名");
    QTest::newRow("the record file it came from")
        << QStringLiteral("record file") << QStringLiteral("会议记录文件本身");
}

void TestMinutes::failuresLeaveNothingBehind()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = path(QStringLiteral("out.pdf"));
    const QByteArray old("old minutes");
    // The folder that is listed before and after. For the missing folder it stays the parent, so
    // the test also shows that the export does not create the folder by itself.
    QString folder = m_dir->path();
    if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out.pdf")));
    } else if (kind == QStringLiteral("missing folder")) {
        target = path(QStringLiteral("nowhere/out.pdf"));
    } else if (kind == QStringLiteral("read-only file")) {
        QVERIFY(writeAll(target, old));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    } else if (kind == QStringLiteral("read-only folder")) {
        folder = path(QStringLiteral("locked"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
        target = folder + QStringLiteral("/out.pdf");
        // Reading and entering are allowed, writing is not, so the folder can be listed for the
        // comparison but takes no new file.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (kind == QStringLiteral("record file")) {
        // The old content is no PDF either, so this row also demands that the message speak of the
        // record file and not of the wrong kind of file.
        QVERIFY(writeAll(target, old));
    } else {
        target.clear();
    }
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    MinutesExport written;
    {
        // Permission bits do not hold back root, and a test may run as root. The guard covers the
        // export alone, and the cleaning up below is outside it.
        WithoutPermissionOverride asAnOperator;
        // The same file is named with "./" in front, so comparing the two paths as plain strings
        // would not notice that they are one file.
        written = exportMinutesPdf(target, QString(), recordOf({QStringLiteral("发言")}), {},
            kind == QStringLiteral("record file") ? path(QStringLiteral("./out.pdf")) : QString());
    }
    // The folder must be writable again before the test ends, or the temporary folder could not be
    // removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Failed));
    QVERIFY2(written.reason.contains(reason), qPrintable(written.reason));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (kind == QStringLiteral("read-only file") || kind == QStringLiteral("record file")) {
        // The file is made readable and writable again before its bytes are compared with the old
        // ones.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readAll(target), old);
    }
}

void TestMinutes::neverReplacesWhatIsNoPdf_data()
{
    QTest::addColumn<QByteArray>("old");
    // A record's name typed where the PDF's belongs.
    QTest::newRow("a record file") << QByteArray(
        "\"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\r\n\"\r\n\"\xBC\xC7\xC2\xBC\"\r\n");
    QTest::newRow("a text") << QByteArray("meeting notes");
    // An empty file holds nothing to lose, but it is not a PDF and is refused like the others.
    QTest::newRow("an empty file") << QByteArray();
    // One letter differs from the signature of a PDF, so the check must read the content and not
    // go by the .pdf in the name.
    QTest::newRow("PDF in its name only") << QByteArray("%PDX-1.4");
}

void TestMinutes::neverReplacesWhatIsNoPdf()
{
    QFETCH(QByteArray, old);
    const QString target = path(QStringLiteral("day1.pdf"));
    QVERIFY(writeAll(target, old));
    const MinutesExport written = exportMinutesPdf(target, QString(), recordOf({QStringLiteral("发言")}));
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Failed));
    QVERIFY2(written.reason.contains(QStringLiteral("不是 PDF 文件")), qPrintable(written.reason));
    // The refusal must come before the target is opened for writing, since opening would already
    // have emptied it.
    QCOMPARE(readAll(target), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("day1.pdf")});
}

void TestMinutes::aSizeLimitFailsTheExport_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("entries");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("a new file") << false << 400 << qint64(4096);
    QTest::newRow("over older minutes") << true << 400 << qint64(4096);
    // Drawn in parts, held in memory and joined into the file, which fails
    // on its way.
    QTest::newRow("many pages, a new file") << false << 3000 << qint64(100'000);
    QTest::newRow("many pages, over older minutes") << true << 3000 << qint64(100'000);
}

// Under a file-size limit (ulimit -f) the PDF cannot be written whole: the
// export fails with the real cause, and leaves no cut file behind.
void TestMinutes::aSizeLimitFailsTheExport()
{
    QFETCH(bool, existing);
    QFETCH(int, entries);
    QFETCH(qint64, limit);
    const QString target = path(QStringLiteral("out.pdf"));
    // The old file starts like a PDF, so the export gets past that check and fails for its size.
    const QByteArray old("%PDF-1.4 older minutes");
    if (existing)
        QVERIFY(writeAll(target, old));
    QStringList contents;
    for (int i = 0; i < entries; ++i)
        contents << QStringLiteral("第 %1 位代表发言，谈到了可持续发展与气候变化。").arg(i);

    MinutesExport written;
    {
        // The limit holds until the end of this block, for the export alone. isSet() is checked
        // because a limit that could not be set would let the export succeed and hide what is
        // tested.
        FileSizeLimit sizeLimit(limit);
        QVERIFY(sizeLimit.isSet());
        written = exportMinutesPdf(target, QString(), recordOf(contents));
    }
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Failed));
    QVERIFY2(
        written.reason.contains(QStringLiteral("文件太大：超出了系统允许的文件大小上限")), qPrintable(written.reason));
    // The old minutes must be untouched, so the new ones may not take their place before they have
    // been written whole.
    if (existing)
        QCOMPARE(readAll(target), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        existing ? QStringList{QStringLiteral("out.pdf")} : QStringList());
}

void TestMinutes::cancelLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("entries");
    // A number n means that the n-th call asks to stop, and the calls before it let the work go
    // on.
    QTest::addColumn<int>("stopAfter"); // 0: at the first word from the drawing
    QTest::addColumn<bool>("whileDrawing");
    // Told every 128 blocks while counting. Some 600 blocks make a dozen
    // pages, drawn by one painter, told every 128 blocks too; some 3000 make
    // enough pages to be drawn in parts, told from time to time.
    QTest::newRow("new file, stopped while counting pages") << false << 1000 << 1 << false;
    // 200 entries make about 600 blocks, which at one call for 128 blocks gives some five calls
    // while counting. The seventh therefore falls into the drawing.
    QTest::newRow("few pages, new file, stopped while drawing") << false << 200 << 7 << true;
    QTest::newRow("few pages, existing file, stopped while drawing") << true << 200 << 7 << true;
    QTest::newRow("parts, new file, stopped as the drawing begins") << false << 1000 << 0 << true;
    QTest::newRow("parts, existing file, stopped as the drawing begins") << true << 1000 << 0 << true;
}

void TestMinutes::cancelLeavesNothingBehind()
{
    QFETCH(bool, existing);
    QFETCH(int, entries);
    QFETCH(int, stopAfter);
    QFETCH(bool, whileDrawing);
    const QString target = path(QStringLiteral("out.pdf"));
    const QByteArray old("%PDF-1.4 old minutes");
    if (existing)
        QVERIFY(writeAll(target, old));
    QStringList contents;
    for (int i = 0; i < entries; ++i)
        contents << QStringLiteral("发言 %1").arg(i);

    int calls = 0;
    bool drawing = false;
    const MinutesExport written =
        exportMinutesPdf(target, QString(), recordOf(contents), [&](qint64 done, qint64 total) {
            // The work runs through the blocks twice, once to count the pages and once to draw
            // them, so from half of the total on it is drawing.
            drawing = done >= total / 2;
            ++calls;
            // With stopAfter 7 the calls 1 to 6 answer true and the seventh false. With 0 the
            // answer turns false at the first call that belongs to the drawing.
            return stopAfter > 0 ? calls < stopAfter : !drawing;
        });
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Cancelled));
    // Nothing is told after the stop.
    if (stopAfter > 0)
        QCOMPARE(calls, stopAfter);
    // Makes sure that the stop came in the phase the row is named for. If the number of calls
    // changes, the row fails here and does not quietly test the other phase.
    QCOMPARE(drawing, whileDrawing);
    const QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (existing) {
        QCOMPARE(left, QStringList{QStringLiteral("out.pdf")});
        QCOMPARE(readAll(target), old);
    } else {
        QCOMPARE(left, QStringList());
    }
}

void TestMinutes::fewPagesAreOnePaintersFile()
{
    // Minutes of a few pages are the file one painter makes, as printing
    // paints them; only the moment of writing differs.
    const QString list = QStringLiteral("<发言名单>\r\n中国\r\n");
    const QString record = recordOf(sessionEntries(40));
    const QString pdf = exported(list, record);
    QVERIFY(!pdf.isEmpty());
    const QString one = path(QStringLiteral("one.pdf"));
    MinutesResult painted;
    {
        // Title, creator and page layout must be those that the export sets, as they are part of
        // the bytes compared below.
        QPdfWriter writer(one);
        writer.setTitle(minutesTitle);
        writer.setCreator(QStringLiteral("Quorix"));
        writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
        painted = paintMinutes(writer, minutesBlocks(list, record));
    }
    QVERIFY(painted.done);
    // The export must have stayed below the length where it draws in parts, while still having a
    // page break to get wrong.
    QVERIFY2(painted.pages > 1 && painted.pages < 16, qPrintable(QString::number(painted.pages)));
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d+Z\\)"));
    // Latin-1 maps each byte to one character, so comparing the strings compares the files byte
    // for byte. The date is cut from both, because the two were not written at the same moment.
    const QString written = QString::fromLatin1(readAll(pdf)).replace(date, QString());
    const QString expected = QString::fromLatin1(readAll(one)).replace(date, QString());
    QVERIFY(written.size() > 1000);
    // Compared as a plain condition, so that a difference does not put two whole PDFs into the
    // log.
    QVERIFY2(written == expected, "the file differs from the one painter's");
}

void TestMinutes::partsGiveTheOnePaintersPages_data()
{
    QTest::addColumn<int>("parts");
    QTest::newRow("two parts") << 2;
    QTest::newRow("three parts") << 3;
    QTest::newRow("eight parts") << 8;
    // -1 leaves the number of parts to the writer, which may also choose one painter.
    QTest::newRow("as many as help") << -1;
}

void TestMinutes::partsGiveTheOnePaintersPages()
{
    QFETCH(int, parts);
    const QList<MinutesBlock> blocks = manyPages();
    const QString one = path(QStringLiteral("one.pdf"));
    const QString joined = path(QStringLiteral("parts.pdf"));
    // The reference comes from the same function with 0 parts, so that the two files differ in the
    // way of drawing alone.
    const MinutesPdfResult reference = writtenInParts(one, blocks, 0);
    QVERIFY(reference.done);
    // Enough pages that the choice makes parts too.
    QVERIFY2(reference.pages >= 16, qPrintable(QString::number(reference.pages)));
    const MinutesPdfResult written = writtenInParts(joined, blocks, parts);
    QVERIFY2(written.done, qPrintable(written.reason));
    QCOMPARE(written.pages, reference.pages);

    // Read without a complaint, page for page the same.
    for (const QString &tool : {QStringLiteral("pdfinfo"), QStringLiteral("pdffonts"), QStringLiteral("pdftotext")}) {
        QStringList arguments{joined};
        // Without the dash pdftotext would write a text file next to the PDF and not to its
        // output.
        if (tool == QStringLiteral("pdftotext"))
            arguments << QStringLiteral("-");
        const QString said = poppler::complaints(tool, arguments);
        QVERIFY2(said.isEmpty(), qPrintable(tool + QStringLiteral(": ") + said));
    }
    QCOMPARE(poppler::pages(joined), reference.pages);
    int treePages = 0;
    // The poppler tools can repair a damaged table or tree and still read the file, so the
    // structure is checked here without them.
    const QString fault = pageTreeFault(readAll(joined), &treePages);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(treePages, reference.pages);
    const QList<QSizeF> sizes = poppler::pageSizes(joined, reference.pages);
    QCOMPARE(sizes.size(), reference.pages);
    for (const QSizeF &size : sizes)
        QCOMPARE(size, QSizeF(595, 842));
    const QStringList texts = poppler::pageTexts(joined);
    const QStringList expectedTexts = poppler::pageTexts(one);
    QCOMPARE(texts.size(), reference.pages);
    // Compared page by page, so that text moved across a page break is noticed and the message
    // names the page.
    for (qsizetype page = 0; page < texts.size(); ++page)
        QVERIFY2(texts.at(page) == expectedTexts.at(page),
            qPrintable(
                QStringLiteral("page %1:\n%2\n---\n%3").arg(page + 1).arg(texts.at(page), expectedTexts.at(page))));

    // Each face once, embedded: the parts' subsets were alike.
    const QStringList names = fontNames(joined);
    QStringList expectedNames = fontNames(one);
    QVERIFY(!names.isEmpty());
    // A set as large as the list means that no face is listed twice. Parts with different subsets
    // would bring a font each.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // Compared as sets, since the order in which the fonts are listed may differ.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), QSet<QString>(expectedNames.cbegin(), expectedNames.cend()));
    for (const poppler::Font &font : poppler::fonts(joined))
        QVERIFY2(font.embedded, qPrintable(font.name));
    // The pictures of the emoji come once a part; the fonts do not.
    QVERIFY2(QFile(joined).size() < QFile(one).size() * 3 / 2,
        qPrintable(QStringLiteral("%1 against %2 bytes").arg(QFile(joined).size()).arg(QFile(one).size())));

    // Every page looks as the one painter's.
    constexpr int dpi = 24;
    // 24 dpi is a third of the PDF's own unit, about 198 by 281 pixels for an A4 page, enough to
    // see lines and words shift while many pages are still drawn quickly.
    const QList<QImage> images = poppler::renderAll(joined, dpi);
    const QList<QImage> expectedImages = poppler::renderAll(one, dpi);
    QCOMPARE(images.size(), reference.pages);
    QCOMPARE(expectedImages.size(), reference.pages);
    for (qsizetype page = 0; page < images.size(); ++page) {
        const QImage &image = images.at(page);
        const QImage &expected = expectedImages.at(page);
        QCOMPARE(image.size(), expected.size());
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int a = qGray(image.pixel(x, y));
                const int b = qGray(expected.pixel(x, y));
                // Grey values may differ by up to 32 before a pixel counts, which lets small
                // differences in smoothing pass.
                if (std::abs(a - b) > 32)
                    ++differing;
                if (b < 200)
                    ++inked;
            }
        // Two blank pages would agree perfectly, so the reference page must have ink before the
        // comparison means anything.
        QVERIFY2(inked > 0, qPrintable(QStringLiteral("page %1 is blank").arg(page + 1)));
        // One pixel in a hundred inked ones may differ. The division is a whole-number one, so
        // 1950 inked pixels allow 19, and fewer than 100 allow none.
        QVERIFY2(differing <= inked / 100,
            qPrintable(QStringLiteral("page %1: %2 pixels differ, %3 inked").arg(page + 1).arg(differing).arg(inked)));
    }
}

void TestMinutes::rangesGiveTheirPages_data()
{
    QTest::addColumn<qsizetype>("keptCharacters");
    QTest::addColumn<QList<int>>("firsts"); // where each range begins; the last ends the minutes
    // The ranges for {1, 4, 9} are pages 1 to 3, 4 to 8, and 9 to the end.
    QTest::newRow("laid out again, three ranges") << qsizetype(0) << QList<int>{1, 4, 9};
    QTest::newRow("laid out again, a page each at the start") << qsizetype(0) << QList<int>{1, 2, 3};
    QTest::newRow("layout partly kept") << qsizetype(20'000) << QList<int>{1, 5, 12};
    // A limit far beyond the text's length, so the layout of all blocks is kept and none is laid
    // out again.
    QTest::newRow("layout kept whole") << qsizetype(100'000'000) << QList<int>{1, 7};
}

void TestMinutes::rangesGiveTheirPages()
{
    // Ranges painted on their own from one count, joined, give the pages of
    // one painter, whether the count kept the layout or the ranges lay their
    // blocks out again.
    QFETCH(qsizetype, keptCharacters);
    QFETCH(QList<int>, firsts);
    const QList<MinutesBlock> blocks = manyPages();
    const QString one = path(QStringLiteral("one.pdf"));
    QVERIFY(writtenInParts(one, blocks, 0).done);
    const QStringList expected = poppler::pageTexts(one);

    // Filled once by the counting and then read by each range, so the counting must come first. It
    // holds the page breaks on which the ranges agree.
    MinutesPlan plan;
    {
        // The counting needs a device for its measures only. It gets the same page layout as the
        // writers below, as another one would give other breaks.
        QBuffer nowhere;
        QPdfWriter counting(&nowhere);
        counting.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
        QVERIFY(countMinutes(counting, blocks, plan, {}, MinutesGlyphs::Collect, -1, keptCharacters).done);
    }
    QCOMPARE(plan.pages(), int(expected.size()));
    QList<QByteArray> files;
    for (qsizetype i = 0; i < firsts.size(); ++i) {
        const int first = firsts.at(i);
        // The end is the first page that is no longer part of the range, so the last range ends at
        // pages() + 1. With {1, 7} and 20 pages the ranges would be 1 to 7 and 7 to 21.
        const int end = i + 1 < firsts.size() ? firsts.at(i + 1) : plan.pages() + 1;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        MinutesResult painted;
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
            painted = paintMinutesPages(writer, plan, first, end);
        }
        QVERIFY(painted.done);
        // The pages counted are those of the range. The extra page that each file begins with is
        // not among them.
        QCOMPARE(painted.pages, end - first);
        files.append(bytes);
    }
    QByteArray joined;
    QBuffer out(&joined);
    out.open(QIODevice::WriteOnly);
    // With true the join leaves out the first page of each file, the one that is there to give all
    // files the same glyphs and so the same font subset.
    const PdfJoinResult result = joinPdfs(files, out, true);
    QVERIFY2(result.ok, qPrintable(result.reason));
    const QString pdf = path(QStringLiteral("ranges.pdf"));
    QVERIFY(writeAll(pdf, joined));
    const QStringList texts = poppler::pageTexts(pdf);
    QCOMPARE(texts.size(), expected.size());
    for (qsizetype page = 0; page < texts.size(); ++page)
        QVERIFY2(texts.at(page) == expected.at(page),
            qPrintable(QStringLiteral("page %1:\n%2\n---\n%3").arg(page + 1).arg(texts.at(page), expected.at(page))));
    const QStringList names = fontNames(pdf);
    // One entry for each face shows that the subsets of the ranges were alike and were merged.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
}

void TestMinutes::partsTellTheirProgressOnTheCallingThread()
{
    const QList<MinutesBlock> blocks = manyPages();
    QThread *const caller = QThread::currentThread();
    QList<qint64> told;
    bool elsewhere = false;
    qint64 wholes = 0;
    const MinutesPdfResult written =
        writtenInParts(path(QStringLiteral("parts.pdf")), blocks, 4, [&](qint64 done, qint64 total) {
            // The flag stays set once a call has come from another thread. The list beside it has
            // no lock, which is right only as long as the calls come on this thread.
            elsewhere = elsewhere || QThread::currentThread() != caller;
            told << done;
            wholes = total;
            return true;
        });
    QVERIFY(written.done);
    QVERIFY(!elsewhere);
    // Counting and drawing each run through all blocks, hence twice their number.
    QCOMPARE(wholes, 2 * qint64(blocks.size()));
    // From the start to the whole, never back, the whole only at the end.
    QVERIFY(told.size() > 2);
    QCOMPARE(told.first(), 0);
    QCOMPARE(told.last(), wholes);
    // Equal values in a row are allowed, steps back are not.
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    // The call before the last must still be below the whole, so a progress bar does not stand
    // full while work is left.
    QVERIFY(told.at(told.size() - 2) < wholes);
}

void TestMinutes::aCancelStopsTheParts()
{
    // Stopped while the parts draw: nothing is written, and the parts stop
    // before their end.
    const QList<MinutesBlock> blocks = minutesBlocks(QString(), recordOf(sessionEntries(3000)));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    int drawingCalls = 0;
    qint64 stoppedAt = 0;
    qint64 last = 0;
    const MinutesPdfResult written = writeMinutesPdf(
        out, blocks,
        [&](qint64 done, qint64 total) {
            last = done;
            // Calls during the counting are let through; the stop is meant for the drawing.
            if (done < total / 2)
                return true;
            // The first word comes as the drawing begins; the second from
            // the parts at work.
            if (++drawingCalls < 2)
                return true;
            stoppedAt = done;
            return false;
        },
        4);
    // The parts tell of their progress, at their end at the latest, however
    // fast they are; nothing is told after the stop.
    QCOMPARE(drawingCalls, 2);
    QVERIFY(written.cancelled);
    QVERIFY(!written.done);
    QCOMPARE(last, stoppedAt);
    // The parts draw into memory and are joined at the end, so a stop during the drawing leaves
    // the device without a byte.
    QVERIFY(bytes.isEmpty());
}

void TestMinutes::aFailingDeviceFailsTheParts_data()
{
    // The share of the file that the device takes. With a file of 1001 bytes the room would be 0,
    // 500 or 1000 bytes.
    QTest::addColumn<double>("share");
    QTest::newRow("the first write") << 0.0;
    QTest::newRow("half way") << 0.5;
    QTest::newRow("the last byte") << 1.0;
}

void TestMinutes::aFailingDeviceFailsTheParts()
{
    QFETCH(double, share);
    // A device that takes so many bytes and then no more: the failure is
    // the device's, reported, never success.
    class Failing : public QBuffer {
    public:
        // The number of bytes the device can hold in all.
        qint64 room = 0;

    protected:
        qint64 writeData(const char *data, qint64 size) override
        {
            // A write that would go past the room fails whole and stores nothing of its data.
            // `this->size()` is what the buffer holds already, and the bare name is the parameter.
            if (this->size() + size > room)
                return -1;
            return QBuffer::writeData(data, size);
        }
    };
    const QList<MinutesBlock> blocks = manyPages();
    // Written once without a limit to learn the size, from which the room is worked out below.
    QByteArray whole;
    {
        QBuffer out(&whole);
        out.open(QIODevice::WriteOnly);
        QVERIFY(writeMinutesPdf(out, blocks, {}, 3).done);
    }
    Failing out;
    // One byte is taken off before the share, so even at 1.0 the last byte does not fit.
    out.room = qint64((whole.size() - 1) * share);
    out.open(QIODevice::WriteOnly);
    const MinutesPdfResult written = writeMinutesPdf(out, blocks, {}, 3);
    QVERIFY(!written.done);
    QVERIFY(!written.cancelled);
    // The writer leaves the reason empty when the device failed, since the caller who owns the
    // device can name the cause. A refused join does fill it in.
    QVERIFY2(written.reason.isEmpty(), qPrintable(written.reason));
    QVERIFY(out.size() <= out.room);
}

void TestMinutes::joinKeepsEveryPage_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<bool>("dropFirstPages");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("fonts"); // as pdffonts lists them; -1: not looked at

    // A first page with all the glyphs that the later pages use. Each file then has the same
    // subset in the same order, and the join can keep one font for all.
    const QStringList letters = {QStringLiteral("ABC123")};
    QTest::newRow("one file") << QList<QByteArray>{qtPdf({QStringLiteral("A1"), QStringLiteral("A2")})} << false
                              << QStringList{QStringLiteral("A1"), QStringLiteral("A2")} << 1;
    // Nothing is dropped here and the files use different characters, so their subsets differ and
    // both must stay.
    QTest::newRow("two files, different glyphs: a font each")
        << QList<QByteArray>{qtPdf({QStringLiteral("A1")}), qtPdf({QStringLiteral("B2"), QStringLiteral("C3")})}
        << false << QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")} << 2;
    QTest::newRow("first pages dropped, the same glyphs first: one font")
        << QList<QByteArray>{qtPdf(letters + QStringList{QStringLiteral("A1")}),
               qtPdf(letters + QStringList{QStringLiteral("B2"), QStringLiteral("C3")}),
               qtPdf(letters + QStringList{QStringLiteral("A3")})}
        << true << QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("A3")}
        << 1;
    QTest::newRow("pictures") << QList<QByteArray>{qtPdf({QStringLiteral("A1"), QStringLiteral("A2")}, true),
                                     qtPdf({QStringLiteral("B1")}, true)}
                              << false << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")}
                              << 2;
    // The number of fonts is not looked at, because the hand-made file refers to Helvetica without
    // embedding it, and the check for embedded fonts would fail.
    QTest::newRow("a hand-made file and Qt's")
        << QList<QByteArray>{handMadePdf({QStringLiteral("H1"), QStringLiteral("H2")}), qtPdf({QStringLiteral("Q1")})}
        << false << QStringList{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("Q1")} << -1;
}

void TestMinutes::joinKeepsEveryPage()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(bool, dropFirstPages);
    QFETCH(QStringList, pages);
    QFETCH(int, fonts);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const PdfJoinResult joined = joinPdfs(files, out, dropFirstPages);
    QVERIFY2(joined.ok, qPrintable(joined.reason));
    QCOMPARE(joined.pages, int(pages.size()));
    const QString pdf = path(QStringLiteral("joined.pdf"));
    QVERIFY(writeAll(pdf, bytes));
    for (const QString &tool : {QStringLiteral("pdfinfo"), QStringLiteral("pdffonts")}) {
        const QString said = poppler::complaints(tool, {pdf});
        QVERIFY2(said.isEmpty(), qPrintable(tool + QStringLiteral(": ") + said));
    }
    QCOMPARE(poppler::pages(pdf), int(pages.size()));
    int treePages = 0;
    // The join renumbers objects and hangs pages under a new tree, so offsets, parents and counts
    // are all checked in the result.
    const QString fault = pageTreeFault(bytes, &treePages);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(treePages, int(pages.size()));
    // pdftotext ends a page with white space, which is cut off before the comparison.
    QStringList texts = poppler::pageTexts(pdf);
    for (QString &text : texts)
        text = text.trimmed();
    QCOMPARE(texts, pages);
    // The document information is the first file's.
    QVERIFY(poppler::run(QStringLiteral("pdfinfo"), {pdf})
                .contains(files.first().startsWith("%PDF-1.4\n1 0 obj\n<< /Title (Hand)") ? QStringLiteral("Hand")
                                                                                          : QStringLiteral("合并")));
    if (fonts >= 0) {
        const QList<poppler::Font> listed = poppler::fonts(pdf);
        QCOMPARE(int(listed.size()), fonts);
        for (const poppler::Font &font : listed)
            QVERIFY2(font.embedded, qPrintable(font.name));
    }
}

void TestMinutes::joinRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<bool>("dropFirstPages");
    const QByteArray good = qtPdf({QStringLiteral("A1"), QStringLiteral("A2")});
    // The replacement has the same length, so all offsets stay right and the type is the one thing
    // wrong. The line break in the pattern keeps it from touching the tree's own /Type /Pages.
    QByteArray noPage = good;
    noPage.replace("/Type /Page\n", "/Type /Pagf\n");
    QTest::newRow("nothing") << QList<QByteArray>{} << false;
    QTest::newRow("no PDF") << QList<QByteArray>{good, QByteArray("hello, world")} << false;
    QTest::newRow("a part cut in half") << QList<QByteArray>{good, good.left(good.size() / 2)} << false;
    // Seven bytes are %%EOF with the line breaks on both sides of it. All objects and the table
    // are still there, but the file has no proper end.
    QTest::newRow("a part cut before its end") << QList<QByteArray>{good, good.chopped(7)} << false;
    // The table itself can be read, but one entry points a byte too far, so the join has to check
    // the offsets and may not take them on trust.
    QTest::newRow("an object not where the table says") << QList<QByteArray>{xrefOffByOne(good, 3), good} << false;
    QTest::newRow("a page of no known type") << QList<QByteArray>{good, noPage} << false;
    QTest::newRow("a reference to a missing object")
        << QList<QByteArray>{handMadePdf({QStringLiteral("H1")}, true)} << false;
    // The second file has a single page. Dropping it would leave a part that adds nothing, and the
    // join refuses that as well.
    QTest::newRow("no page left once the first is dropped")
        << QList<QByteArray>{good, qtPdf({QStringLiteral("B1")})} << true;
    // Lengths that reach past the file however they are added up.
    for (const char *length : {"9223372036854775807", "9223372036854775808", "4294967296", "1000000"})
        QTest::addRow("a stream length of %s", length)
            << QList<QByteArray>{good, handMadePdf({QStringLiteral("H1")}, false, length)} << false;
}

// The rows end with stream lengths that go beyond the file. The largest signed 64-bit number is
// among them, and an offset added to it would overflow, so the join has to compare without adding
// first.
void TestMinutes::joinRefusesWhatItCannotRead()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(bool, dropFirstPages);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const PdfJoinResult joined = joinPdfs(files, out, dropFirstPages);
    QVERIFY(!joined.ok);
    // Separates input that cannot be read from a device that failed to write. The PDF writer
    // starts again with one painter after a refusal, as long as nothing has been written.
    QVERIFY(joined.refused);
    QVERIFY2(joined.reason.startsWith(QStringLiteral("无法合成 PDF：")), qPrintable(joined.reason));
    // Refused before anything is written.
    QCOMPARE(bytes, QByteArray());
}

// The join's fuzz target's seeds and finds, each through the target's own
// checks: joined or refused, never broken.
void TestMinutes::joinFuzzCorpus()
{
    const QDir corpus(QStringLiteral(QUORIX_FUZZ_PDFJOIN_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong or empty folder would let the loop below pass without testing anything.
    QVERIFY2(names.size() >= 5, qPrintable(corpus.path()));
    int joined = 0;
    for (const QString &name : names) {
        const QByteArray bytes = readAll(corpus.filePath(name));
        const QString fault = fuzz::pdfJoinFault(bytes);
        QVERIFY2(fault.isEmpty(), qPrintable(name + QStringLiteral(": ") + fault));
        // Counts the files that are joined on their own, for the check after the loop that
        // refusing everything is not taken for a success.
        joined += fuzz::joined({bytes}, false).result.ok ? 1 : 0;
    }
    // The seeds, Qt's own files, are joined; not every find is refused.
    QVERIFY(joined >= 4);
}

void TestMinutes::aRefusedJoinGivesTheOnePaintersFile_data()
{
    QTest::addColumn<bool>("writesFirst");
    QTest::newRow("refused before writing") << false;
    // Too late to start again: the export fails and says why.
    QTest::newRow("refused once it wrote") << true;
}

void TestMinutes::aRefusedJoinGivesTheOnePaintersFile()
{
    QFETCH(bool, writesFirst);
    const QList<MinutesBlock> blocks = manyPages();
    // The join as it would meet the files of a PDF writer it cannot read.
    int joins = 0;
    // Stands in for joinPdfs() and refuses whatever it is given. Depending on the row it first
    // writes a few bytes, after which the output can no longer be started afresh.
    const PdfJoiner refusing = [&](const QList<QByteArray> &files, QIODevice &out, bool) {
        ++joins;
        if (files.size() != 3)
            qWarning("%d files to join", int(files.size()));
        if (writesFirst)
            out.write("%PDF-1.4\n");
        PdfJoinResult refused;
        refused.refused = true;
        refused.reason = QStringLiteral("无法合成 PDF：第 1 部分：文件尾有未知的内容。");
        return refused;
    };
    const QString fallback = path(QStringLiteral("fallback.pdf"));
    MinutesPdfResult written;
    {
        QFile out(fallback);
        QVERIFY(out.open(QIODevice::WriteOnly));
        written = writeMinutesPdf(out, blocks, {}, 3, refusing);
    }
    // The join is tried once and not repeated with the same files.
    QCOMPARE(joins, 1);
    if (writesFirst) {
        QVERIFY(!written.done);
        QVERIFY(!written.cancelled);
        QVERIFY2(written.reason.startsWith(QStringLiteral("无法合成 PDF")), qPrintable(written.reason));
        return;
    }
    QVERIFY2(written.done, qPrintable(written.reason));
    // After a successful second way the reason must be empty again, so that the refusal does not
    // reach the user as an error.
    QVERIFY(written.reason.isEmpty());

    const QString one = path(QStringLiteral("one.pdf"));
    // One part means one painter, so this is the file that the second way has to equal.
    const MinutesPdfResult painted = writtenInParts(one, blocks, 1);
    QVERIFY(painted.done);
    QVERIFY2(painted.pages >= 3, qPrintable(QString::number(painted.pages)));
    QCOMPARE(written.pages, painted.pages);
    // Only the moment of writing differs.
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d+Z\\)"));
    const QString fromFallback = QString::fromLatin1(readAll(fallback)).replace(date, QString());
    const QString fromOne = QString::fromLatin1(readAll(one)).replace(date, QString());
    QVERIFY(fromOne.size() > 1000);
    QVERIFY2(fromFallback == fromOne, "the file differs from the one painter's");
}

void TestMinutes::joinKeepsEachPictureOnce_data()
{
    QTest::addColumn<int>("parts");
    QTest::newRow("two parts") << 2;
    QTest::newRow("five parts") << 5;
}

void TestMinutes::joinKeepsEachPictureOnce()
{
    QFETCH(int, parts);
    bool drawable = false;
    for (const QString &family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(U'\U0001F44D'))
            drawable = true;
    }
    // Without such a font the pages hold no pictures, and there would be nothing to count.
    if (!drawable)
        QSKIP(
            "no installed font draws emoji, which the pages draw as pictures (Debian package fonts-noto-color-emoji)");
    // The same two emoji on many pages of every part.
    const QList<MinutesBlock> blocks = manyPages();
    const QString one = path(QStringLiteral("one.pdf"));
    const QString joined = path(QStringLiteral("parts.pdf"));
    QVERIFY(writtenInParts(one, blocks, 1).done);
    const MinutesPdfResult written = writtenInParts(joined, blocks, parts);
    QVERIFY2(written.done, qPrintable(written.reason));

    // The list has one number for each place where a picture is drawn. Places that share a number
    // share the stored picture, so the length counts drawings and the set counts pictures.
    const QList<int> oneImages = poppler::images(one);
    const QList<int> joinedImages = poppler::images(joined);
    const auto distinct = [](const QList<int> &objects) { return QSet<int>(objects.cbegin(), objects.cend()).size(); };
    // Every emoji is still drawn where it was.
    QVERIFY2(oneImages.size() > 2 * parts, qPrintable(QString::number(oneImages.size())));
    QCOMPARE(joinedImages.size(), oneImages.size());
    // Each picture is kept once, as the one painter keeps it.
    QVERIFY2(distinct(oneImages) < oneImages.size(), "the pictures repeat nowhere");
    QCOMPARE(distinct(joinedImages), distinct(oneImages));
    QVERIFY(poppler::complaints(QStringLiteral("pdftotext"), {joined, QStringLiteral("-")}).isEmpty());
}

void TestMinutes::partsOnlyWhereTheyPay_data()
{
    QTest::addColumn<int>("entries");
    // The expected choice of the writer when it is given -1 parts.
    QTest::addColumn<bool>("inParts");
    // A session of an hour or two is the one painter's file: parts would
    // take longer there, and more memory.
    QTest::newRow("about 20 pages") << 200 << false;
    QTest::newRow("about 45 pages") << 450 << false;
    // A day's record, where they pay on a machine of two threads or more.
    QTest::newRow("about 90 pages") << 900 << (QThread::idealThreadCount() > 1);
}

void TestMinutes::partsOnlyWhereTheyPay()
{
    QFETCH(int, entries);
    QFETCH(bool, inParts);
    const QList<MinutesBlock> blocks = minutesBlocks(QString(), recordOf(sessionEntries(entries)));
    const QString chosen = path(QStringLiteral("chosen.pdf"));
    const QString one = path(QStringLiteral("one.pdf"));
    const MinutesPdfResult written = writtenInParts(chosen, blocks, -1);
    const MinutesPdfResult painted = writtenInParts(one, blocks, 1);
    QVERIFY(written.done && painted.done);
    QCOMPARE(written.pages, painted.pages);
    // The names of the rows give rough page counts; the log shows the real one, which depends on
    // the fonts installed.
    qInfo("%d pages", written.pages);
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d+Z\\)"));
    const QString fromChosen = QString::fromLatin1(readAll(chosen)).replace(date, QString());
    const QString fromOne = QString::fromLatin1(readAll(one)).replace(date, QString());
    // A file drawn in parts is built differently, so equal bytes tell which way was chosen: the
    // same file means one painter, another file means parts.
    QCOMPARE(fromChosen == fromOne, !inParts);
    // The text must be the same whichever way was taken.
    QCOMPARE(poppler::squeezed(poppler::text(chosen)), poppler::squeezed(poppler::text(one)));
}

namespace {

// The rows of a page that hold ink, each widened by `spread` rows.
QList<bool> inkedRows(const QImage &page, int spread)
{
    // One byte for each pixel lets the rows be read straight from memory.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    QList<bool> rows(grey.height(), false);
    for (int y = 0; y < grey.height(); ++y) {
        // Only width() bytes of the line are looked at. Scan lines are padded to a multiple of
        // four bytes, and the padding is not part of the picture.
        const uchar *line = grey.constScanLine(y);
        // A single pixel darker than 160 marks the row. With a spread of 2, ink in row 10 marks
        // rows 8 to 12, cut off at the edges of the page.
        if (std::any_of(line, line + grey.width(), [](uchar value) { return value < 160; }))
            for (int near = std::max(0, y - spread); near <= std::min(grey.height() - 1, y + spread); ++near)
                rows[near] = true;
    }
    return rows;
}

// Rows inked in `a` where `b` has no ink near them.
int rowsApart(const QImage &a, const QImage &b)
{
    // Only the second picture is widened, so the measure works in one direction, and callers that
    // want to know whether two pages are alike ask both ways. Ink in row 10 of `a` is near ink in
    // row 12 of `b`, but apart from ink in row 13.
    const QList<bool> exact = inkedRows(a, 0);
    const QList<bool> near = inkedRows(b, 2);
    int apart = 0;
    // Rows beyond the shorter picture are not compared, so a difference in size has to be checked
    // separately.
    for (qsizetype y = 0; y < std::min(exact.size(), near.size()); ++y)
        if (exact[y] && !near[y])
            ++apart;
    return apart;
}

} // namespace

void TestMinutes::previewDrawsOnlyThePagesLookedAt()
{
    // A long record: the preview counts its pages, and draws a page only
    // when it is asked for.
    const QList<MinutesBlock> blocks = minutesBlocks(QString(), recordOf(sessionEntries(6000)));
    // The preview measures with this device; its file is not looked at.
    QPdfWriter counting(path(QStringLiteral("counting.pdf")));
    const QPageLayout layout = minutesPageLayout(QPageSize(QPageSize::A4));
    counting.setPageLayout(layout);
    MinutesPreview preview;
    const MinutesResult counted = preview.count(counting, layout, blocks);
    QVERIFY(counted.done);
    QVERIFY2(counted.pages > 400, qPrintable(QString::number(counted.pages)));
    QCOMPARE(preview.pages(), counted.pages);
    // Counting lays out the text but must not draw, or opening a long record would take as long as
    // printing it.
    QCOMPARE(preview.pagesDrawn(), 0);

    const QImage first = preview.page(1, 72);
    QVERIFY(!first.isNull());
    QCOMPARE(preview.pagesDrawn(), 1);
    // A4 at 72 dots per inch.
    QCOMPARE(first.size(), QSize(595, 842));
    QImage blank(first.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // More than a hundred rows with ink show that the page was really drawn and did not come back
    // white.
    QVERIFY(rowsApart(first, blank) > 100);
    // Shown again at the same size: kept, not drawn again.
    QCOMPARE(preview.page(1, 72), first);
    QCOMPARE(preview.pagesDrawn(), 1);
    QVERIFY(!preview.page(preview.pages(), 72).isNull());
    QCOMPARE(preview.pagesDrawn(), 2);
    // Pages are counted from 1, so 0 and the number after the last are both outside. They give an
    // empty picture and do not count as drawn.
    for (const int none : {0, preview.pages() + 1})
        QVERIFY(preview.page(none, 72).isNull());
    QCOMPARE(preview.pagesDrawn(), 2);

    // Paging through many pages at a large size keeps only the last few.
    for (int page = 100; page < 130; ++page)
        QVERIFY(!preview.page(page, 150).isNull());
    // Two pages were drawn before and thirty more in the loop. None of those was kept at this size
    // before, so 32 is exact.
    QCOMPARE(preview.pagesDrawn(), 32);
    // The kept pictures are held to a number of bytes and not of pages, so the limit also holds at
    // a large size.
    QVERIFY2(preview.keptBytes() <= MinutesPreview::maxKeptBytes, qPrintable(QString::number(preview.keptBytes())));
    QVERIFY(preview.keptBytes() > 0);
}

void TestMinutes::previewPagesAreThePdfs()
{
    // Each page the preview draws alone is the page of the whole: the same
    // lines in the same places as the exported PDF's page.
    const QString list = QStringLiteral("<发言名单>\r\n中国\r\n法国\r\n");
    QStringList entries = sessionEntries(700);
    // A word in the middle of the record that may have no font here. The preview has to show it as
    // the PDF does, and its lines must not shift the pages behind it.
    entries[350] += QStringLiteral(" नमस्ते");
    const QString record = recordOf(entries);
    const QString pdf = exported(list, record);
    QVERIFY(!pdf.isEmpty());
    const int pages = poppler::pages(pdf);
    QVERIFY2(pages > 20, qPrintable(QString::number(pages)));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("unused.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    setUpMinutesPrinter(printer);
    MinutesPreview preview;
    // The page layout is the printer's after its set-up, so the preview breaks pages as the print
    // would.
    QVERIFY(preview.count(printer, printer.pageLayout(), minutesBlocks(list, record)).done);
    QCOMPARE(preview.pages(), pages);
    constexpr int dpi = 72;
    // The first two pages, the middle and the last two. The later ones show that a page drawn
    // alone starts at the right block without the pages before it being drawn.
    for (const int page : {1, 2, pages / 2, pages - 1, pages}) {
        const QImage shown = preview.page(page, dpi);
        const QImage rendered = poppler::render(pdf, page, dpi);
        QVERIFY(!shown.isNull() && !rendered.isNull());
        QCOMPARE(shown.size(), rendered.size());
        // Up to two rows may differ in either direction, which allows for the two ways of
        // smoothing characters at 72 dpi.
        QVERIFY2(rowsApart(shown, rendered) <= 2 && rowsApart(rendered, shown) <= 2,
            qPrintable(QStringLiteral("page %1: %2 and %3 rows apart")
                           .arg(page)
                           .arg(rowsApart(shown, rendered))
                           .arg(rowsApart(rendered, shown))));
        // Another page is not alike.
        if (page > 1) {
            // The same measure must tell the page from the one before it, or the agreement above
            // would mean little. A difference in one direction is enough.
            const QImage before = poppler::render(pdf, page - 1, dpi);
            QVERIFY2(rowsApart(shown, before) > 2 || rowsApart(before, shown) > 2, qPrintable(QString::number(page)));
        }
    }
}

// The class stands in a source file and not in a header, so the moc output is included after it;
// through it Qt Test finds the slots and runs them.
QTEST_MAIN(TestMinutes)
#include "tst_minutes.moc"
