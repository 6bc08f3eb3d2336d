// The large display's places on a full screen, as a table of screens and
// the widest texts, measured with the fonts the display really uses.

#include "forms/DisplayFullScreen.h"
#include "layout/DisplayScale.h"
#include "look/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include <tuple>

using namespace quorix;
using namespace quorix::layout;

namespace {

const QString caption = QStringLiteral("时间");
const QString colon = QStringLiteral(":");
const QString twoDigits = QStringLiteral("00");

QFont captionFont(double scale = 1)
{
    return songti(42 * scale, FontStyle::Bold);
}

QFont digitFont(double scale = 1)
{
    return songti(72 * scale, FontStyle::Bold);
}

DisplayTexts textsFor(const QString &minutes, const QString &seconds)
{
    DisplayTexts texts;
    texts.caption = textNeed(captionFont(), caption);
    texts.minutes = textNeed(digitFont(), minutes, twoDigits);
    texts.colon = textNeed(captionFont(), colon);
    texts.seconds = textNeed(digitFont(), seconds, twoDigits);
    texts.digitPixels = QFontInfo(digitFont()).pixelSize();
    return texts;
}

// Where a label's text leaves ink in its box, the line centred up and down
// as the label draws it.
QRectF inkIn(const QRect &box, const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const double baseline = box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    const QRectF ink = metrics.tightBoundingRect(text);
    return QRectF(box.left() + ink.left(), baseline + ink.top(), ink.width(), ink.height());
}

} // namespace

class TestDisplayScale : public QObject {
    Q_OBJECT

private slots:
    void fillsTheScreen_data();
    void fillsTheScreen();
    void shortNumbersStandAsLargeAsTwoDigits();
    void digitsGrowWithTheScreen();
    void framePlaceOver_data();
    void framePlaceOver();
    void workflowRowsFullScreen_data();
    void workflowRowsFullScreen();
    void workflowRowsAtOwnSize_data();
    void workflowRowsAtOwnSize();
};

void TestDisplayScale::fillsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");

    const QList<QSize> screens = {{1024, 768}, {1280, 720}, {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080},
        {1920, 1200}, {2560, 1440}, {3440, 1440}, {3840, 1080}, {3840, 2160},
        // Tall: a screen turned on its side, a tablet.
        {1080, 1920}, {768, 1024}, {720, 1280}, {800, 1280}};
    const QList<QPair<QString, QString>> times = {{QStringLiteral("00"), QStringLiteral("00")},
        {QStringLiteral("05"), QStringLiteral("30")}, {QStringLiteral("119"), QStringLiteral("59")},
        {QStringLiteral("-1"), QStringLiteral("-59")}, {QStringLiteral("999"), QStringLiteral("-59")},
        {QStringLiteral("5"), QString()}};
    for (const QSize &screen : screens) {
        for (const auto &[minutes, seconds] : times) {
            QTest::addRow("%dx%d %s:%s", screen.width(), screen.height(), qPrintable(minutes), qPrintable(seconds))
                << screen << minutes << seconds;
        }
    }
}

void TestDisplayScale::fillsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);

    // As the display lays itself out: checked at the grown fonts.
    const DisplayPlaces places = fittedFullScreenPlaces(screen,
        {ShownText{captionFont(), caption, QString()}, ShownText{digitFont(), minutes, twoDigits},
            ShownText{captionFont(), colon, QString()}, ShownText{digitFont(), seconds, twoDigits}});
    const QRect inside =
        QRect(QPoint(), screen)
            .marginsRemoved(QMargins(int(screen.width() * fullScreenMargin), int(screen.height() * fullScreenMargin),
                int(screen.width() * fullScreenMargin), int(screen.height() * fullScreenMargin)))
            .adjusted(-1, -1, 1, 1);

    // Every text at its grown font fits its box whole: its advance, and its
    // ink when centred up and down.
    const QFont captionScaled = captionFont(places.scale);
    const QFont digitsScaled = digitFont(places.scale);
    struct Shown {
        const char *what;
        QRect box;
        QFont font;
        QString text;
    };
    const Shown shown[] = {{"caption", places.caption, captionScaled, caption},
        {"minutes", places.minutes, digitsScaled, minutes}, {"colon", places.colon, captionScaled, colon},
        {"seconds", places.seconds, digitsScaled, seconds}};
    QRect all;
    for (const Shown &s : shown) {
        QVERIFY2(inside.contains(s.box), s.what);
        const TextNeed need = textNeed(s.font, s.text);
        QVERIFY2(need.width <= s.box.width() + 1,
            qPrintable(QStringLiteral("%1: %2 wide in a box of %3")
                           .arg(QLatin1String(s.what))
                           .arg(need.width)
                           .arg(s.box.width())));
        QVERIFY2(need.height <= s.box.height() + 1,
            qPrintable(QStringLiteral("%1: %2 high in a box of %3")
                           .arg(QLatin1String(s.what))
                           .arg(need.height)
                           .arg(s.box.height())));
        all |= s.box;
    }

    // In their order: the heading first (left of, or above, the minutes),
    // then the minutes, ":" and the seconds from left to right, none over
    // another.
    if (places.arrangement == DisplayArrangement::Row) {
        QVERIFY(places.caption.right() < places.minutes.left());
    } else {
        // The boxes may overlap, the ink may not.
        const double captionInk = inkIn(places.caption, captionScaled, caption).bottom();
        for (const Shown &s : shown) {
            if (s.box != places.caption)
                QVERIFY2(inkIn(s.box, s.font, s.text.isEmpty() ? twoDigits : s.text).top() > captionInk, s.what);
        }
    }
    QVERIFY(places.minutes.right() < places.colon.left());
    QVERIFY(places.colon.right() < places.seconds.left());
    // The digits stand on one line, ":" between their tops and bottoms.
    QCOMPARE(places.minutes.center().y(), places.seconds.center().y());
    QVERIFY(places.colon.top() >= places.minutes.top() && places.colon.bottom() <= places.minutes.bottom());

    // The largest that fits: the whole reaches the margins across or up
    // and down, and stands in the middle.
    QVERIFY2(all.width() >= inside.width() - 4 || all.height() >= inside.height() - 4,
        qPrintable(QStringLiteral("%1x%2 of %3x%4")
                       .arg(all.width())
                       .arg(all.height())
                       .arg(inside.width())
                       .arg(inside.height())));
    QVERIFY(qAbs(all.center().x() - screen.width() / 2) <= 2);
    QVERIFY(qAbs(all.center().y() - screen.height() / 2) <= 2);

    // On a 16:9 screen the digits' ink is at least half its height.
    if (screen.width() * 9 == screen.height() * 16 && minutes.size() <= 2 && seconds.size() <= 2) {
        const double ink = QFontMetricsF(digitsScaled).tightBoundingRect(twoDigits).height();
        QVERIFY2(ink >= screen.height() / 2.0, qPrintable(QStringLiteral("digits %1 px high").arg(ink)));
    }
}

// "5" typed as one digit, or the seconds emptied, must not make the time
// jump in size.
void TestDisplayScale::shortNumbersStandAsLargeAsTwoDigits()
{
    const QSize screen(1920, 1080);
    const double two = fullScreenPlaces(screen, textsFor(twoDigits, twoDigits)).scale;
    QCOMPARE(fullScreenPlaces(screen, textsFor(QStringLiteral("0"), twoDigits)).scale, two);
    QCOMPARE(fullScreenPlaces(screen, textsFor(twoDigits, QString())).scale, two);
    QVERIFY(fullScreenPlaces(screen, textsFor(QStringLiteral("105"), QStringLiteral("00"))).scale < two);
}

void TestDisplayScale::digitsGrowWithTheScreen()
{
    const DisplayTexts texts = textsFor(QStringLiteral("00"), QStringLiteral("00"));
    double previous = 0;
    for (const QSize screen : {QSize(1024, 576), QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)}) {
        const double scale = fullScreenPlaces(screen, texts).scale;
        QVERIFY(scale > previous);
        previous = scale;
    }
    // Twice the screen, twice the size.
    QVERIFY(qAbs(fullScreenPlaces(QSize(3840, 2160), texts).scale / fullScreenPlaces(QSize(1920, 1080), texts).scale -
                2) < 0.01);
}

void TestDisplayScale::framePlaceOver_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect laptop(0, 0, 1920, 1050);
    const QRect projector(1920, 0, 1280, 720);
    const QSize dialog(600, 400);
    QTest::newRow("over a maximised window") << dialog << QRect(0, 0, 1920, 1050) << laptop << QPoint(660, 325);
    QTest::newRow("over a small window") << dialog << QRect(100, 100, 800, 600) << laptop << QPoint(200, 200);
    QTest::newRow("over a window off the right edge")
        << dialog << QRect(1700, 300, 800, 600) << laptop << QPoint(1320, 400);
    QTest::newRow("over a window off the bottom edge")
        << dialog << QRect(300, 900, 800, 600) << laptop << QPoint(400, 650);
    QTest::newRow("over a window off the top left") << dialog << QRect(-700, -500, 800, 600) << laptop << QPoint(0, 0);
    QTest::newRow("on a screen right of the first")
        << dialog << QRect(3000, 600, 400, 300) << projector << QPoint(2600, 320);
    QTest::newRow("larger than the screen keeps its top left")
        << QSize(2000, 1200) << QRect(0, 0, 1920, 1050) << laptop << QPoint(0, 0);
    QTest::newRow("as large as the screen") << QSize(1920, 1050) << QRect(0, 0, 800, 600) << laptop << QPoint(0, 0);
}

// A dialog opens centred over the window it belongs to, and never reaches
// past the edge of the screen that window is on.
void TestDisplayScale::framePlaceOver()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, over);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    const QPoint place = layout::framePlaceOver(frame, over, area);
    QCOMPARE(place, expected);
    if (frame.width() <= area.width() && frame.height() <= area.height())
        QVERIFY(area.contains(QRect(place, frame)));
}

namespace {

const QString shortName = QStringLiteral("中国");
const QString longName = QStringLiteral("大不列颠及北爱尔兰联合王国");
const QString latinName = QStringLiteral("The United Kingdom of Great Britain and Northern Ireland");
const QString caucusText = QStringLiteral("有主持核心磋商 剩余 2:15");

QFont speakerRowFont(double scale = 1)
{
    return songti(36 * scale, FontStyle::Bold);
}

QFont caucusRowFont(double scale = 1)
{
    return songti(28 * scale, FontStyle::Bold);
}

} // namespace

void TestDisplayScale::workflowRowsFullScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("caucus");
    QTest::addColumn<QString>("minutes");
    const QList<QSize> screens = {{1024, 768}, {1920, 1080}, {3840, 2160}, {1080, 1920}, {768, 1024}, {3440, 1440},
        // Tiny: a preview, a window of a remote desktop.
        {320, 240}, {160, 120}};
    const QList<QPair<QString, QString>> rows = {{shortName, QString()}, {QString(), caucusText},
        {shortName, caucusText}, {longName, caucusText}, {latinName, QString()}, {latinName, caucusText}};
    for (const QSize &screen : screens) {
        for (const auto &[speaker, caucus] : rows) {
            QTest::addRow("%dx%d %s%s%s", screen.width(), screen.height(),
                speaker.isEmpty() ? ""
                                  : (speaker == shortName         ? "short name"
                                            : speaker == longName ? "long name"
                                                                  : "latin name"),
                speaker.isEmpty() || caucus.isEmpty() ? "" : ", ", caucus.isEmpty() ? "" : "caucus")
                << screen << speaker << caucus << QStringLiteral("05");
        }
    }
    QTest::newRow("1920x1080 long name, past zero")
        << QSize(1920, 1080) << longName << caucusText << QStringLiteral("+10");
}

// The name above the time and the caucus below it, full screen: every
// text whole on the screen at its grown font, in its order, the rows no
// larger than the time's texts grow and a long one made smaller to fit,
// never cut; the digits as large as the rows leave room for.
void TestDisplayScale::workflowRowsFullScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, speaker);
    QFETCH(QString, caucus);
    QFETCH(QString, minutes);
    const std::array<ShownText, 4> time = {ShownText{captionFont(), caption, QString()},
        ShownText{digitFont(), minutes, twoDigits}, ShownText{captionFont(), colon, QString()},
        ShownText{digitFont(), QStringLiteral("30"), twoDigits}};
    const QString least = QStringLiteral("国");
    const DisplayPlaces places = fittedFullScreenPlaces(
        screen, time, {ShownText{speakerRowFont(), speaker, least}, ShownText{caucusRowFont(), caucus, least}});
    const DisplayPlaces alone = fittedFullScreenPlaces(screen, time);
    const QRect inside =
        QRect(QPoint(), screen)
            .marginsRemoved(QMargins(int(screen.width() * fullScreenMargin), int(screen.height() * fullScreenMargin),
                int(screen.width() * fullScreenMargin), int(screen.height() * fullScreenMargin)))
            .adjusted(-1, -1, 1, 1);

    QVERIFY(places.scale > 0);
    QVERIFY(places.scale <= alone.scale);
    QCOMPARE(places.speaker.isEmpty(), speaker.isEmpty());
    QCOMPARE(places.caucus.isEmpty(), caucus.isEmpty());
    const QRect timeBoxes = places.caption | places.minutes | places.colon | places.seconds;
    QVERIFY(inside.contains(timeBoxes));
    const QFont digitsScaled = digitFont(places.scale);
    const QRectF minutesInk = inkIn(places.minutes, digitsScaled, minutes);
    const QRectF captionInk = inkIn(places.caption, captionFont(places.scale), caption);
    const double timeInkTop = std::min(minutesInk.top(), captionInk.top());
    const double timeInkBottom = std::max(minutesInk.bottom(), captionInk.bottom());
    QRect all = timeBoxes;
    for (const auto &[box, font, text, scale, above] :
        {std::tuple{places.speaker, speakerRowFont(places.speakerScale), speaker, places.speakerScale, true},
            std::tuple{places.caucus, caucusRowFont(places.caucusScale), caucus, places.caucusScale, false}}) {
        if (text.isEmpty())
            continue;
        QVERIFY2(inside.contains(box), qPrintable(text));
        const TextNeed need = textNeed(font, text);
        QVERIFY2(need.width <= box.width() + 1,
            qPrintable(QStringLiteral("%1 wide in a box of %2").arg(need.width).arg(box.width())));
        QVERIFY2(need.height <= box.height() + 1, qPrintable(text));
        // Centred across the screen.
        QVERIFY(qAbs(box.center().x() - screen.width() / 2) <= 2);
        // Never larger than the time grows; smaller only where it would
        // not fit across the screen.
        QVERIFY(scale <= places.scale * 1.0001);
        if (scale < places.scale * 0.999)
            QVERIFY2(box.width() >= inside.width() - 8,
                qPrintable(QStringLiteral("%1 of %2").arg(box.width()).arg(inside.width())));
        // The name's ink above the time's, the caucus's below.
        const QRectF ink = inkIn(box, font, text);
        if (above)
            QVERIFY2(
                ink.bottom() < timeInkTop, qPrintable(QStringLiteral("%1 over %2").arg(ink.bottom()).arg(timeInkTop)));
        else
            QVERIFY2(
                ink.top() > timeInkBottom, qPrintable(QStringLiteral("%1 under %2").arg(ink.top()).arg(timeInkBottom)));
        all |= box;
    }
    // As large as fits: the whole reaches the margins across or up and
    // down, and stands in the middle.
    QVERIFY2(all.width() >= inside.width() - 6 || all.height() >= inside.height() - 14,
        qPrintable(QStringLiteral("%1x%2 of %3x%4")
                       .arg(all.width())
                       .arg(all.height())
                       .arg(inside.width())
                       .arg(inside.height())));
    QVERIFY(qAbs(all.center().y() - screen.height() / 2) <= 3);
    // Rows cost the digits some size, never most of it, on a screen
    // of a projector's shape.
    if (screen.width() >= screen.height() && screen.width() >= 1024)
        QVERIFY2(places.scale >= alone.scale * 0.5,
            qPrintable(QStringLiteral("%1 of %2").arg(places.scale).arg(alone.scale)));
}

void TestDisplayScale::workflowRowsAtOwnSize_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("caucus");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("short name") << shortName << QString();
    QTest::newRow("caucus") << QString() << caucusText;
    QTest::newRow("long name, caucus") << longName << caucusText;
    QTest::newRow("latin name, long caucus")
        << latinName << QStringLiteral("有主持核心磋商：气候变化与可持续发展目标的融资 剩余 12:00");
}

// At the display's own size the rows add their heights to the window's, and
// a text too wide for it is made smaller, centred in its row.
void TestDisplayScale::workflowRowsAtOwnSize()
{
    QFETCH(QString, speaker);
    QFETCH(QString, caucus);
    const QSize part(716, 92);
    const int margin = 32;
    const TextNeed speakerNeed = speaker.isEmpty() ? TextNeed{} : textNeed(speakerRowFont(), speaker);
    const TextNeed caucusNeed = caucus.isEmpty() ? TextNeed{} : textNeed(caucusRowFont(), caucus);
    const OwnSizePlaces places = ownSizePlaces(part, margin, speakerNeed, 60, caucusNeed, 46);
    QCOMPARE(places.client, QSize(716, 92 + (speaker.isEmpty() ? 0 : 60) + (caucus.isEmpty() ? 0 : 46)));
    QCOMPARE(places.timeTop, speaker.isEmpty() ? 0 : 60);
    if (speaker.isEmpty() && caucus.isEmpty())
        QVERIFY(places.speaker.isEmpty() && places.caucus.isEmpty());
    for (const auto &[need, box, scale, top, height] :
        {std::tuple{speakerNeed, places.speaker, places.speakerScale, 0, 60},
            std::tuple{caucusNeed, places.caucus, places.caucusScale, places.client.height() - 46, 46}}) {
        if (need.width <= 0)
            continue;
        QCOMPARE(box.top(), top);
        QCOMPARE(box.height(), height);
        QVERIFY(box.left() >= margin - 1 && box.right() <= part.width() - margin);
        QVERIFY(need.width * scale <= box.width());
        QVERIFY(need.height * scale <= height);
        QVERIFY(qAbs(box.center().x() - part.width() / 2) <= 1);
        QVERIFY(scale <= 1);
        if (need.width <= part.width() - 2 * margin - 4 && need.height <= height)
            QCOMPARE(scale, 1.0);
        else
            QVERIFY(scale < 1);
    }
}

QTEST_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
