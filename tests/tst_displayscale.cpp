// The large display's places on a full screen, as a table of screens and
// the widest texts, measured with the fonts the display really uses.

#include "forms/DisplayFullScreen.h"
#include "layout/DisplayScale.h"
#include "look/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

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

QTEST_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
