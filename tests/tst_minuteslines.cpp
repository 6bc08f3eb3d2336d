// The plain-line layout of the minutes against QTextLayout: the same lines,
// glyphs and places, on one thread and on several at once; and the texts it
// leaves to QTextLayout.

#include "RecordText.h"

#include "common/CodePage936.h"
#include "minutes/Minutes.h"
#include "minutes/MinutesLayout.h"
#include "minutes/MinutesLines.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <future>
#include <random>
#include <vector>

using namespace quorix;
using namespace quorix::minutes_layout;

namespace {

// The body's width on A4 as the minutes lay it out, in the layout's dots.
double pageWidth()
{
    // A function-local static is set up once, even when several threads ask at the same moment, so
    // the threads of sameOnSeveralThreads can share it. It needs the QGuiApplication from main to
    // exist first.
    static const double width = [] {
        QTemporaryDir dir;
        // Declared after dir, so the writer is destroyed before the temporary directory is
        // removed.
        QPdfWriter writer(dir.filePath(QStringLiteral("width.pdf")));
        writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
        // Turns the writer's dots into layout dots: 9600 dots at 1200 per inch are 8 inches, so 8
        // * layoutDpi. The conversion to double keeps the division from dropping the fraction.
        return writer.width() * double(layoutDpi) / writer.logicalDpiX();
    }();
    return width;
}

// The 3,755 characters of GB2312's first level.
QString commonCharacters()
{
    // Goes through the two-byte codes row by row: 39 full rows of 94 cells (0xa1 to 0xfe) make
    // 3666, and the last row, 0xd7, stops at 0xf9 with 89 more, 3755 in all.
    QByteArray bytes;
    for (int row = 0xb0; row <= 0xd7; ++row)
        for (int cell = 0xa1; cell <= (row == 0xd7 ? 0xf9 : 0xfe); ++cell)
            bytes.append(char(row)).append(char(cell));
    return cp936::decode(bytes);
}

// Lines as a chair writes them: ideographs in runs, Latin words, numbers,
// full-width punctuation that may not start a line or end one, long digit
// runs and addresses, the same sequence on every run.
QStringList mixedLines(int count, unsigned seed)
{
    // Decoded on the first call and kept, so the code page must be available by then; initTestCase
    // checks that before any row is built.
    static const QString hanzi = commonCharacters();
    static const QStringList words = {QStringLiteral("France"), QStringLiteral("delegate"), QStringLiteral("yields"),
        QStringLiteral("Resolution"), QStringLiteral("A/RES/70/1"), QStringLiteral("UNESCO"), QStringLiteral("of"),
        QStringLiteral("Россия"), QStringLiteral("Ελλάδα"), QStringLiteral("naïve"), QStringLiteral("fiscal"),
        QStringLiteral("https://www.un.org/zh/documents/index.html"), QStringLiteral("12"), QStringLiteral("3.5%")};
    static const QString closing = QStringLiteral("，。：；！？、）》”");
    static const QString opening = QStringLiteral("（《“");
    // The standard fixes the numbers mt19937 gives for a seed, and plain remainders keep the
    // choices the same with every standard library, which the standard distributions do not
    // promise. One draw added or moved changes all the text after it.
    std::mt19937 random(seed);
    // The size must not be zero, since it is the divisor. Every character in the strings picked
    // from is a single UTF-16 unit, so an index never lands inside a pair.
    const auto pick = [&random](qsizetype size) { return qsizetype(random() % quint32(size)); };
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // From 3 to 42 pieces, so that some lines are short and others wrap several times.
        const int pieces = 3 + int(random() % 40);
        for (int p = 0; p < pieces; ++p) {
            // Nine equal chances: three go to ideographs, and one each to a spaced word, closing
            // punctuation, opening punctuation, digits, a word without spaces and the ideographic
            // space. Pieces follow one another freely, so several closing or opening marks can
            // stand in a row.
            switch (random() % 9) {
            case 0:
            case 1:
            case 2: {
                const int length = 1 + int(random() % 12);
                for (int k = 0; k < length; ++k)
                    line += hanzi.at(pick(hanzi.size()));
                break;
            }
            case 3:
                line += QLatin1Char(' ') + words.at(pick(words.size())) + QLatin1Char(' ');
                break;
            case 4:
                line += closing.at(pick(closing.size()));
                break;
            case 5:
                line += opening.at(pick(opening.size()));
                break;
            case 6: {
                // A run of digits longer than some lines.
                const int length = 1 + int(random() % 90);
                for (int k = 0; k < length; ++k)
                    line += QChar(u'0' + char16_t(random() % 10));
                break;
            }
            // No spaces here, so the word touches whatever precedes and follows it: an ideograph,
            // a digit or another word.
            case 7:
                line += words.at(pick(words.size()));
                break;
            default:
                line += QStringLiteral("　");
                break;
            }
        }
        lines.append(line);
    }
    return lines;
}

QStringList benchEntries()
{
    QStringList lines;
    records::Lcg random;
    for (int i = 0; i < 300; ++i)
        lines.append(records::entryText(i, random.between(20, 300)));
    // Stamps with two-digit minutes and seconds: i = 7 gives 14:21:07, and the last, i = 19, gives
    // 14:57:19. With the 300 entries and the three lines below, the list has 323 texts.
    for (int i = 0; i < 20; ++i)
        lines.append(
            QStringLiteral("03-05-2014  14:%1:%2").arg(i * 3, 2, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')));
    lines.append(
        {QStringLiteral("主发言名单"), QStringLiteral("会议记录"), QStringLiteral("第1位：中国、法国、俄罗斯联邦")});
    return lines;
}

// Where the two layouts differ, said in words; empty where they agree.
QString difference(const LaidBlock &fast, const LaidBlock &qt)
{
    // The counts must agree before the loop, which uses one index for both lists. Only the first
    // difference found is reported.
    if (fast.lines.size() != qt.lines.size())
        return QStringLiteral("%1 lines, QTextLayout %2").arg(fast.lines.size()).arg(qt.lines.size());
    for (qsizetype l = 0; l < qt.lines.size(); ++l) {
        const PlacedLine &a = fast.lines.at(l);
        const PlacedLine &b = qt.lines.at(l);
        // A hundredth of a layout dot is allowed for rounding in floating point; the same
        // tolerance holds for the glyph positions below.
        if (std::abs(a.y - b.y) > 0.01 || std::abs(a.height - b.height) > 0.01)
            return QStringLiteral("line %1 at %2 high %3, QTextLayout at %4 high %5")
                .arg(l)
                .arg(a.y)
                .arg(a.height)
                .arg(b.y)
                .arg(b.height);
        // Runs may split differently: the glyphs in order, each with its face.
        struct Placed {
            // A glyph number has a meaning only within its face, so the family is kept and
            // compared along with it.
            QString family;
            quint32 glyph;
            QPointF at;
        };
        // Joins the runs of a line into one list, so that one run of ten glyphs equals two runs of
        // five. It relies on each run holding a position for every glyph.
        const auto flat = [](const PlacedLine &line) {
            std::vector<Placed> glyphs;
            for (const PlacedRun &run : line.runs)
                for (qsizetype i = 0; i < run.glyphs.size(); ++i)
                    glyphs.push_back({run.family, run.glyphs.at(i), run.positions.at(i)});
            return glyphs;
        };
        const std::vector<Placed> ga = flat(a);
        const std::vector<Placed> gb = flat(b);
        // Checked before the glyphs are walked, because the loop runs to the size of ga and reads
        // gb at the same index.
        if (ga.size() != gb.size())
            return QStringLiteral("line %1 has %2 glyphs, QTextLayout %3").arg(l).arg(ga.size()).arg(gb.size());
        for (size_t g = 0; g < ga.size(); ++g) {
            if (ga[g].family != gb[g].family || ga[g].glyph != gb[g].glyph ||
                std::abs(ga[g].at.x() - gb[g].at.x()) > 0.01 || std::abs(ga[g].at.y() - gb[g].at.y()) > 0.01)
                return QStringLiteral("line %1 glyph %2: %3 %4 at (%5, %6), QTextLayout %7 %8 at (%9, %10)")
                    .arg(l)
                    .arg(g)
                    .arg(ga[g].family)
                    .arg(ga[g].glyph)
                    .arg(ga[g].at.x(), 0, 'f', 4)
                    .arg(ga[g].at.y(), 0, 'f', 4)
                    .arg(gb[g].family)
                    .arg(gb[g].glyph)
                    .arg(gb[g].at.x(), 0, 'f', 4)
                    .arg(gb[g].at.y(), 0, 'f', 4);
        }
    }
    return {};
}

// Shortens a text for a failure message: up to 60 UTF-16 units stay as they are, longer ones are
// cut there and get an ellipsis.
QString shown(const QString &text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("…") : text;
}

} // namespace

// QTest runs each private slot as a test, and one with a partner named _data once for each row of
// that partner. The comparisons share a pattern: lay a text out by two routes and expect an empty
// string from difference(). An empty optional from layOutPlainLines means that it declined the
// text, which is not a failure.
class TestMinutesLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here keeps QTest from running the tests at all, as mixedLines could not build
        // its ideographs without the code page.
        QVERIFY(cp936::available());
        QCOMPARE(commonCharacters().size(), 3755);
        // As paintMinutes does, before any thread asks.
        minutesFamilies();
        minutesLetterFamilies();
    }

    void matchesTextLayout_data()
    {
        // The role travels as an int, which QTest can store without registering the enum, and is
        // cast back to FontRole in the test.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("role");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("glyphs");
        const struct {
            const char *name;
            QStringList texts;
        } corpora[] = {{"bench entries", benchEntries()}, {"mixed lines", mixedLines(300, 7)}};
        const struct {
            const char *name;
            FontRole role;
        } roles[] = {{"text", TextFont}, {"stamp", StampFont}, {"heading", HeadingFont}};
        // Widths with fractions as well as whole ones, so that a line break which depends on
        // rounding shows up. Two corpora, three roles and five widths make 30 rows, and the row
        // without glyphs is the 31st.
        const double widths[] = {pageWidth(), 1000, 2345.7, 4000.03, 6213.5};
        for (const auto &corpus : corpora)
            for (const auto &role : roles)
                for (const double width : widths)
                    QTest::addRow("%s, %s, %.2f", corpus.name, role.name, width)
                        << corpus.texts << int(role.role) << width << true;
        // The counting pass asks for the lines without their glyphs.
        QTest::addRow("mixed lines, no glyphs") << mixedLines(300, 11) << int(TextFont) << pageWidth() << false;
    }

    void matchesTextLayout()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, role);
        QFETCH(double, width);
        QFETCH(bool, glyphs);
        const Fonts fonts;
        int laidOut = 0;
        for (const QString &text : texts) {
            const std::optional<LaidBlock> fast = layOutPlainLines(text, FontRole(role), fonts, width, glyphs);
            if (!fast)
                continue;
            ++laidOut;
            // Both layouts get the same text, role, fonts, width and glyphs flag; left alignment
            // matches the way the plain layout places its lines.
            const QString differs =
                difference(*fast, layOutWithTextLayout(text, FontRole(role), Qt::AlignLeft, fonts, width, glyphs));
            // The text is joined with + and not put in through arg(), so a percent sign in it, as
            // in 3.5%, is left alone.
            QVERIFY2(differs.isEmpty(), qPrintable(shown(text) + QStringLiteral(": ") + differs));
        }
        // Lines the plain layout is not sure of (the overhang of a glyph such
        // as f at the edge of the line) go to QTextLayout; enough of them
        // are laid out here for the comparison to say something.
        qInfo("%d of %lld laid out without QTextLayout", laidOut, static_cast<long long>(texts.size()));
        // At least a tenth must be laid out: of the 323 bench entries 32 are too few (320 < 323)
        // and 33 are enough. Without this, a layout that declined every text would pass.
        QVERIFY2(laidOut * 10 >= texts.size(),
            qPrintable(QStringLiteral("%1 of %2 laid out").arg(laidOut).arg(texts.size())));
    }

    void declines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("tab") << QStringLiteral("主席\t发言");
        // A \x escape takes in every hexadecimal digit that follows it. It ends here because an
        // ideograph comes next; a digit or a letter from a to f would become part of the
        // character.
        QTest::newRow("control") << QStringLiteral("主席\x01发言");
        // The accent stays a character of its own after the e; written as the single letter é, the
        // row would no longer hold a combining mark.
        QTest::newRow("combining mark") << QStringLiteral("cafe\u0301 主席");
        // Outside the basic plane, so QString holds this one character as two UTF-16 units.
        QTest::newRow("surrogate pair") << QStringLiteral("会议😀记录");
        QTest::newRow("zero-width space") << QStringLiteral("会议\u200B记录");
        QTest::newRow("zero-width joiner") << QStringLiteral("会议\u200D记录");
        QTest::newRow("line separator") << QStringLiteral("会议\u2028记录");
        QTest::newRow("left-to-right mark") << QStringLiteral("会议\u200E记录");
        QTest::newRow("word joiner") << QStringLiteral("会议\u2060记录");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF会议记录");
        QTest::newRow("soft hyphen") << QStringLiteral("resolu\u00ADtion 决议");
        QTest::newRow("variation selector") << QStringLiteral("会议\uFE0F记录");
        QTest::newRow("Arabic") << QStringLiteral("الأمم المتحدة 联合国");
        QTest::newRow("Hebrew") << QStringLiteral("שלום 你好");
        QTest::newRow("Devanagari") << QStringLiteral("संयुक्त राष्ट्र 联合国");
        QTest::newRow("Thai") << QStringLiteral("สหประชาชาติ 联合国");
        QTest::newRow("Hangul") << QStringLiteral("국제 연합 联合国");
        QTest::newRow("private use") << QStringLiteral("会议\uE000记录");
        QTest::newRow("unassigned") << QStringLiteral("会议\u0378记录");
        QTest::newRow("halfwidth voiced mark") << QStringLiteral("ｶﾞ 会议");
        // Even with no characters, declines() expects a block with at least one line from layOut.
        QTest::newRow("empty") << QString();
    }

    void declines()
    {
        QFETCH(QString, text);
        const Fonts fonts;
        QVERIFY(!layOutPlainLines(text, TextFont, fonts, pageWidth(), true));
        // Such a text still goes through QTextLayout.
        const LaidBlock qt = layOutWithTextLayout(text, TextFont, Qt::AlignLeft, fonts, pageWidth(), true);
        // layOut makes the choice itself, so its result has to equal the direct call above once
        // the plain layout has declined.
        const LaidBlock laid = layOut(text, TextFont, Qt::AlignLeft, fonts, pageWidth(), true);
        QCOMPARE(difference(laid, qt), QString());
        QCOMPARE(laid.lines.size(), qt.lines.size());
        // Two blocks without lines would also count as equal, hence the separate check that
        // something was laid out.
        QVERIFY(!laid.lines.isEmpty());
    }

    // A centred block (the title, the period, the footers) never takes the
    // plain-line layout, which places lines from the left.
    void centredGoesThroughTextLayout()
    {
        const Fonts fonts;
        const QString text = QStringLiteral("第 3 页，共 12 页");
        const LaidBlock laid = layOut(text, FooterFont, Qt::AlignHCenter, fonts, pageWidth(), true);
        const LaidBlock qt = layOutWithTextLayout(text, FooterFont, Qt::AlignHCenter, fonts, pageWidth(), true);
        QCOMPARE(difference(laid, qt), QString());
        // Checked before the next line, since first() must not be called on an empty list.
        QVERIFY(!laid.lines.isEmpty() && !laid.lines.first().runs.isEmpty());
        // Agreement alone would not show that the text is centred. A line this short starts well
        // past a quarter of the width when centred, and near zero when placed from the left.
        QVERIFY(laid.lines.first().runs.first().positions.first().x() > pageWidth() / 4);
    }

    // A record with lines in scripts the installed faces may not draw still
    // exports, on worker threads and without them; such a line once crashed
    // the layout.
    void scriptsWithoutFaceExport_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("on the painting thread") << 0;
        QTest::newRow("on worker threads") << 4;
    }

    void scriptsWithoutFaceExport()
    {
        QFETCH(int, threads);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("minutes.pdf"));
        QPdfWriter writer(path);
        writer.setPageLayout(minutesPageLayout(QPageSize(QPageSize::A4)));
        // Two stamped entries, the first with a Devanagari and a Thai line between Chinese words,
        // with CRLF line ends. It is short enough for the single page expected below.
        const QString record = QStringLiteral("<会议记录>\r\n03-05-2014  14:00:00\r\n印度代表 संयुक्त राष्ट्र 发言\r\n"
                                              "泰国代表 สหประชาชาติ 发言\r\n03-05-2014  14:01:00\r\n主席：继续。\r\n");
        const MinutesResult result = paintMinutes(writer, minutesBlocks(QString(), record), {}, threads);
        QVERIFY(result.done);
        QCOMPARE(result.pages, 1);
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // Other faces for the ideographs, as other systems resolve the window's
    // font: faces with kerning, contextual forms and local forms either lay
    // out as QTextLayout lays them out or go to it.
    void otherFacesMatchTextLayout_data()
    {
        QTest::addColumn<QString>("family");
        for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "AR PL UMing CN"})
            QTest::newRow(family) << QString::fromLatin1(family);
    }

    void otherFacesMatchTextLayout()
    {
        QFETCH(QString, family);
        // Fonts differ between machines, so a missing face skips its row instead of failing it.
        if (!QFontDatabase::hasFamily(family))
            QSKIP("the face is not installed");
        // Starts from the default fonts and replaces only the two roles tested below.
        Fonts fonts;
        for (const FontRole role : {TextFont, HeadingFont}) {
            fonts.text[role] = minutesFont(role, {family});
            // Ascent and descent are stored beside the font, so they have to be taken again from
            // the new one; the old values would belong to another face.
            const QFontMetricsF metrics(fonts.text[role]);
            fonts.ascent[role] = metrics.ascent();
            fonts.descent[role] = metrics.descent();
        }
        // QFontInfo names the face really in use, which may not be the one asked for. If they
        // differ, the row is skipped, as it would test some other face under this name.
        fonts.primary = QFontInfo(fonts.text[TextFont]).family();
        if (fonts.primary != family)
            QSKIP("the system resolves the face under another name");
        // The face is now the primary one, so it is taken out of the letter families.
        fonts.letterFamilies.remove(family);
        // Kana before small kana and before punctuation: Noto CJK kerns them.
        const QStringList texts = benchEntries() + mixedLines(150, 3) +
            QStringList{QStringLiteral("日本代表：かぃかぅき、き。き，き．く、く。"),
                QStringLiteral("ありがとう、ございます。")};
        int laidOut = 0;
        for (const FontRole role : {TextFont, HeadingFont}) {
            for (const QString &text : texts) {
                const std::optional<LaidBlock> fast = layOutPlainLines(text, role, fonts, pageWidth(), true);
                if (!fast)
                    continue;
                ++laidOut;
                const QString differs =
                    difference(*fast, layOutWithTextLayout(text, role, Qt::AlignLeft, fonts, pageWidth(), true));
                QVERIFY2(differs.isEmpty(), qPrintable(shown(text) + QStringLiteral(": ") + differs));
            }
        }
        // Only reported, with no minimum as in matchesTextLayout: a face whose texts are all
        // declined still passes. The total is doubled because each text is tried in two roles.
        qInfo("%d of %lld laid out without QTextLayout", laidOut, static_cast<long long>(2 * texts.size()));
    }

    // Each thread with its fonts, all at once, as the workers of paintMinutes:
    // the same lines as one thread alone.
    void sameOnSeveralThreads()
    {
        const QStringList texts = benchEntries() + mixedLines(200, 5);
        // The texts are captured by reference and only read, so the threads can share them, while
        // each call builds its own Fonts and results.
        const auto layAll = [&texts] {
            const Fonts fonts;
            std::vector<LaidBlock> laid;
            for (const QString &text : texts)
                laid.push_back(layOut(text, TextFont, Qt::AlignLeft, fonts, pageWidth(), true));
            return laid;
        };
        // Laid out before any thread starts, as the result to compare with; this also sets the
        // static width in pageWidth().
        const std::vector<LaidBlock> alone = layAll();
        // Declared after texts, so destroyed before it. The future of a std::async task waits for
        // its thread when destroyed, so even a failed check that returns early leaves no thread
        // reading texts that are gone.
        std::vector<std::future<std::vector<LaidBlock>>> threads;
        // The launch policy matters: without std::launch::async the library may put the work off
        // until get(), and the six layouts would run one after another.
        for (int i = 0; i < 6; ++i)
            threads.push_back(std::async(std::launch::async, layAll));
        for (auto &thread : threads) {
            // get() may be called only once for each future. The comparison stays on the test's
            // own thread.
            const std::vector<LaidBlock> laid = thread.get();
            QCOMPARE(laid.size(), alone.size());
            for (size_t i = 0; i < laid.size(); ++i) {
                // The single-thread result takes the second place, so what a failure message calls
                // QTextLayout is here the layout done alone.
                const QString differs = difference(laid[i], alone[i]);
                QVERIFY2(differs.isEmpty(), qPrintable(shown(texts.at(qsizetype(i))) + QStringLiteral(": ") + differs));
            }
        }
    }
};

int main(int argc, char *argv[])
{
    // Fonts and text layout need the application object, so it comes before the tests. It takes
    // its own options, such as -platform, out of argc and argv, and QTest reads the rest.
    QGuiApplication app(argc, argv);
    TestMinutesLines test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_minuteslines.moc"
