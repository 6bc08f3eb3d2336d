/*
 * Checks the window layout as plain numbers, in twips, with no window opened. The tests begin from
 * WindowLayout::design(), hand it to arrange() or to a menu command, and compare the fields that
 * come back. The size tests pin values worked out by hand, the sums that tie neighbouring places
 * together, and the minimum at which the layout stops shrinking. The panel scripts run several
 * steps on one layout object, because a panel's place and visibility depend on the steps before
 * it, so their order matters.
 */
#include "layout/WindowLayout.h"

#include <QTest>

using namespace quorix::layout;

namespace {

using State = WindowState;

// Starts from a fresh design layout each time, so the result depends on the three arguments alone
// and two calls can be compared with each other.
WindowLayout arranged(int width, int height, State state)
{
    WindowLayout l = WindowLayout::design();
    arrange(l, width, height, state);
    return l;
}

// One panel as "on@4022" or "off@4080": shown or hidden, and its top.
QString panel(std::int16_t visible, const Place &place)
{
    // The flag is a 16-bit integer, and whatever is not zero counts as shown. A hidden panel still
    // reports its top, since other panels are placed by it.
    return QStringLiteral("%1@%2").arg(visible ? QStringLiteral("on") : QStringLiteral("off")).arg(place.top);
}

// The order is fixed: Frame6, Frame7, Frame8, which the scripts show to be roll call, vote and
// agenda. Each expected string in panelEvents_data() relies on it.
QString panels(const WindowLayout &l)
{
    return panel(l.Frame6Visible, l.Frame6) + QLatin1Char(' ') + panel(l.Frame7Visible, l.Frame7) + QLatin1Char(' ') +
        panel(l.Frame8Visible, l.Frame8);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void sizesBelowTheMinimumLayOutAsTheMinimum_data();
    void sizesBelowTheMinimumLayOutAsTheMinimum();
    void clockFollowsTheBottomRightCorner_data();
    void clockFollowsTheBottomRightCorner();
    void everySizeIsPositiveAtTheMinimum();
    void minimisedChangesNothing();
    void laysOutTheSameTwice();
    void panelEvents_data();
    void panelEvents();
};

// The values the layout writes, at the minimum size and at a maximised
// 1366 x 768 screen (20490 x 11520 twips), worked out by hand.
void TestLayout::table_data()
{
    // The column names must match the QFETCH names in table(), and the numbers must stand in the
    // order in which table() builds its own list.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("expected");

    // Frame3 left and top; Frame2 top and height; Text1 height; Frame5
    // width and height; Text5 left, top and width; Command7/8 top; Label11
    // top; Text4 width and height; Label12/Combo2 top; Frame6 top.
    QTest::newRow("minimum 8000 x 6800") << 8000 << 6800
                                         << QList<int>{5268, 3985, 3262, 2538, 1738, 2556, 5700, 2740, 3728, 2356, 5200,
                                                3273, 2356, 2528, 2828, 4022};
    // Many values hang on one another: Frame5 is 1100 lower than the window (11520 - 1100 =
    // 10420), Text5 is 200 narrower than Frame5 (15046 - 200 = 14846), Text1 is 800 lower than
    // Frame2 (7258 - 800 = 6458). Frame2's top, Text5's left and Frame6's top are alike in both
    // rows, as they do not follow the window's size.
    QTest::newRow("1366 x 768 screen") << 20490 << 11520
                                       << QList<int>{17758, 8705, 3262, 7258, 6458, 15046, 10420, 2740, 8448, 14846,
                                              9920, 7993, 14846, 7248, 7548, 4022};
}

void TestLayout::table()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, expected);

    // The state matters: a maximised layout gives Frame6 the top of 4022 that the rows expect,
    // while a normal one leaves it at its design place.
    const WindowLayout l = arranged(width, height, State::Maximised);
    const QList<int> actual{l.Frame3.left, l.Frame3.top, l.Frame2.top, l.Frame2.height, l.Text1.height, l.Frame5.width,
        l.Frame5.height, l.Text5.left, l.Text5.top, l.Text5.width, l.Command7.top, l.Label11.top, l.Text4.width,
        l.Text4.height, l.Label12.top, l.Frame6.top};
    QCOMPARE(actual, expected);

    // The columns on the right share one left edge.
    for (const Place &right : {l.Frame4, l.Frame6, l.Frame7, l.Frame8})
        QCOMPARE(right.left, l.Frame3.left);
    QCOMPARE(l.Command8.top, l.Command7.top);
    QCOMPARE(l.Combo2.top, l.Label12.top);
    QCOMPARE(l.Frame6.height, 2172);

    // What the layout never writes keeps its design value.
    const WindowLayout d = WindowLayout::design();
    QCOMPARE(l.Frame1, d.Frame1);
    QCOMPARE(l.Frame4.top, d.Frame4.top);
    QCOMPARE(l.Frame4.height, d.Frame4.height);
    QCOMPARE(l.Frame3.width, d.Frame3.width);
    QCOMPARE(l.Frame3.height, d.Frame3.height);
    QCOMPARE(l.Frame2.left, d.Frame2.left);
    QCOMPARE(l.Frame2.width, d.Frame2.width);
    QCOMPARE(l.Frame5.left, d.Frame5.left);
    QCOMPARE(l.Frame5.top, d.Frame5.top);
    QCOMPARE(l.Text5.height, d.Text5.height);
    QCOMPARE(l.Label11.height, d.Label11.height);
    QCOMPARE(l.Text1.top, d.Text1.top);
    QCOMPARE(l.Text4.left, d.Text4.left);
    QCOMPARE(l.Text4.top, d.Text4.top);
}

void TestLayout::sizesBelowTheMinimumLayOutAsTheMinimum_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("asWidth");
    QTest::addColumn<int>("asHeight");

    // Each side is raised by itself: 7999 x 9000 below becomes 8000 x 9000 and keeps its height.
    // The rows one twip short of the limit catch a bound that is off by one.
    QTest::newRow("both too small") << 100 << 100 << 8000 << 6800;
    QTest::newRow("too narrow") << 7999 << 9000 << 8000 << 9000;
    QTest::newRow("too low") << 12000 << 6799 << 12000 << 6800;
    QTest::newRow("nothing at all") << 0 << 0 << 8000 << 6800;
}

void TestLayout::sizesBelowTheMinimumLayOutAsTheMinimum()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, asWidth);
    QFETCH(int, asHeight);

    for (const State state : {State::Normal, State::Maximised})
        QCOMPARE(arranged(width, height, state), arranged(asWidth, asHeight, state));
}

void TestLayout::clockFollowsTheBottomRightCorner_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Sizes are in twips, 15 to the pixel, so 1024 x 768 is 15360 x 11520. No row is below the
    // minimum, so the test can reckon with the raw width and height.
    QTest::newRow("minimum") << 8000 << 6800;
    QTest::newRow("1024 x 768") << 15360 << 11520;
    QTest::newRow("1920 x 1080") << 28800 << 16200;
    QTest::newRow("tall and narrow") << 8000 << 30000;
}

void TestLayout::clockFollowsTheBottomRightCorner()
{
    QFETCH(int, width);
    QFETCH(int, height);

    for (const State state : {State::Normal, State::Maximised}) {
        const WindowLayout l = arranged(width, height, state);
        // The clock keeps its own size, so its left and top carry the whole change. At the minimum
        // 5268 + 2532 = 7800 and 3985 + 1815 = 5800.
        QCOMPARE(l.Frame3.left + l.Frame3.width, width - 200);
        QCOMPARE(l.Frame3.top + l.Frame3.height, height - 1000);
        // The record area fills the middle column; the input box lies over
        // its lower part and the list fills the left column.
        QCOMPARE(l.Frame5.left + l.Frame5.width, l.Frame3.left - 72);
        QCOMPARE(l.Text5.top + l.Text5.height, l.Frame5.height - 400);
        QCOMPARE(l.Frame2.top + l.Frame2.height, height - 1000);
    }
}

void TestLayout::everySizeIsPositiveAtTheMinimum()
{
    for (const State state : {State::Normal, State::Maximised}) {
        // Sizes are what is left after fixed amounts are taken off, such as Text1's 2538 - 800 =
        // 1738, so the minimum is where one would first reach zero. Hidden panels are checked too.
        const WindowLayout l = arranged(8000, 6800, state);
        for (const Place &p : {l.Frame1, l.Frame2, l.Frame3, l.Frame4, l.Frame5, l.Frame6, l.Frame7, l.Frame8, l.Text1,
                 l.Text4, l.Text5, l.Label11, l.Label12, l.Combo2, l.Command7, l.Command8}) {
            QVERIFY(p.width > 0);
            QVERIFY(p.height > 0);
            QVERIFY(p.left >= 0);
            QVERIFY(p.top >= 0);
        }
    }
}

void TestLayout::minimisedChangesNothing()
{
    // The vote panel is shown first, so that a minimise which reset the panels would be noticed.
    WindowLayout l = arranged(20490, 11520, State::Maximised);
    showVote(l);
    const WindowLayout before = l;
    arrange(l, 200, 200, State::Minimised);
    QCOMPARE(l, before);
    arrange(l, 30000, 30000, State::Minimised);
    QCOMPARE(l, before);
}

// A resize below the minimum can raise a second layout inside the first;
// both runs must agree.
void TestLayout::laysOutTheSameTwice()
{
    for (const State state : {State::Normal, State::Maximised}) {
        WindowLayout l = arranged(9000, 7000, state);
        // If a place were reckoned from the last result and not from the size, the second run
        // would move it, and controls would creep with each resize.
        const WindowLayout once = l;
        arrange(l, 9000, 7000, state);
        QCOMPARE(l, once);
    }
}

// A sequence of layouts ("normal", "max", "min") and menu commands
// ("name", "topic", "vote"), each followed by the panels it must leave.
void TestLayout::panelEvents_data()
{
    // A script is a flat list of pairs: a step, then the panels() string it must leave. The tops
    // are sums. A maximised layout puts the roll call at 4022 and the command puts it at 4072, so
    // the countdown ends at 3972. The next panel starts 50 below the roll call's height of 2172:
    // 4022 + 2172 + 50 = 6244, or 6294 from 4072.
    QTest::addColumn<QStringList>("script");

    const QString startUp = QStringLiteral("on@4022 off@4080 off@4200");
    QTest::newRow("start-up shows only the roll call, 50 below the countdown")
        << QStringList{QStringLiteral("max"), startUp};
    QTest::newRow("restoring hides all three, maximising shows only the roll call") << QStringList{
        QStringLiteral("max"), startUp, QStringLiteral("topic"), QStringLiteral("on@4022 off@4080 on@6244"),
        QStringLiteral("normal"), QStringLiteral("off@4022 off@4080 off@6244"), QStringLiteral("max"),
        QStringLiteral("on@4022 off@4080 off@6244")};
    QTest::newRow("roll call command hides it, then shows it 100 below the countdown") << QStringList{
        QStringLiteral("max"), startUp, QStringLiteral("name"), QStringLiteral("off@4072 off@4080 off@4200"),
        QStringLiteral("name"), QStringLiteral("on@4072 off@4080 off@4200")};
    QTest::newRow("agenda then vote leaves the vote panel where the agenda was") << QStringList{QStringLiteral("max"),
        startUp, QStringLiteral("topic"), QStringLiteral("on@4022 off@4080 on@6244"), QStringLiteral("vote"),
        QStringLiteral("on@4022 on@6244 off@6244")};
    QTest::newRow("vote below the hidden roll call's place") << QStringList{QStringLiteral("max"), startUp,
        QStringLiteral("name"), QStringLiteral("off@4072 off@4080 off@4200"), QStringLiteral("vote"),
        QStringLiteral("off@4072 on@6294 off@4200")};
    // The layout moves the roll call back from 4072 to 4022 and shows it, but the vote panel stays
    // at 6294, so the gap between them grows from 50 to 100.
    QTest::newRow("a later layout moves neither vote nor agenda") << QStringList{QStringLiteral("max"), startUp,
        QStringLiteral("name"), QStringLiteral("off@4072 off@4080 off@4200"), QStringLiteral("vote"),
        QStringLiteral("off@4072 on@6294 off@4200"), QStringLiteral("max"), QStringLiteral("on@4022 on@6294 off@4200")};
    QTest::newRow("maximised layout keeps the vote panel shown") << QStringList{QStringLiteral("max"), startUp,
        QStringLiteral("vote"), QStringLiteral("on@4022 on@6244 off@4200"), QStringLiteral("max"),
        QStringLiteral("on@4022 on@6244 off@4200")};
    // Before a maximised layout the vote panel opens only 185 below the roll call's 3960, at 4145,
    // and not 2222 below as in the rows above. The roll call command then moves its own panel
    // alone.
    QTest::newRow("normal state: commands show panels until the next layout") << QStringList{QStringLiteral("normal"),
        QStringLiteral("off@3960 off@4080 off@4200"), QStringLiteral("vote"),
        QStringLiteral("off@3960 on@4145 off@4200"), QStringLiteral("name"), QStringLiteral("on@4072 on@4145 off@4200"),
        QStringLiteral("normal"), QStringLiteral("off@4072 off@4145 off@4200")};
    QTest::newRow("minimising changes no panel") << QStringList{QStringLiteral("max"), startUp, QStringLiteral("vote"),
        QStringLiteral("on@4022 on@6244 off@4200"), QStringLiteral("min"), QStringLiteral("on@4022 on@6244 off@4200"),
        QStringLiteral("name"), QStringLiteral("off@4072 on@6244 off@4200"), QStringLiteral("min"),
        QStringLiteral("off@4072 on@6244 off@4200")};
}

void TestLayout::panelEvents()
{
    QFETCH(QStringList, script);
    // An odd count would leave a step without its expected panels, and script.at(i + 1) would run
    // past the end.
    QVERIFY(script.size() % 2 == 0);

    WindowLayout l = WindowLayout::design();
    for (qsizetype i = 0; i < script.size(); i += 2) {
        const QString &step = script.at(i);
        if (step == QStringLiteral("max"))
            arrange(l, 20490, 11520, State::Maximised);
        else if (step == QStringLiteral("normal"))
            arrange(l, 9000, 7500, State::Normal);
        else if (step == QStringLiteral("min"))
            arrange(l, 9000, 7500, State::Minimised);
        else if (step == QStringLiteral("name"))
            toggleRollCall(l);
        else if (step == QStringLiteral("topic"))
            showAgenda(l);
        else if (step == QStringLiteral("vote"))
            showVote(l);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        QVERIFY2(panels(l) == script.at(i + 1),
            qPrintable(QStringLiteral("after step %1 (%2): %3").arg(i / 2 + 1).arg(step, panels(l))));
        // A shown panel is shown at its full height.
        if (l.Frame6Visible)
            QCOMPARE(l.Frame6.height, 2172);
        if (l.Frame7Visible)
            QCOMPARE(l.Frame7.height, 2175);
        if (l.Frame8Visible)
            QCOMPARE(l.Frame8.height, 2175);
    }
}

// The layout needs no widgets, so an application without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
