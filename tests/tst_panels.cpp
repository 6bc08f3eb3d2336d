/*
 * Drives a whole main window through its menu actions, counter buttons and push buttons, then
 * reads back geometry, visibility, label text and the meeting record. A fresh form is made before
 * each test function and each data row and dropped afterwards, so no state passes from one to the
 * next. A test first calls showForm(), then opens the panel it needs, then presses counters.
 * Decision tests take button scripts from data rows and compare the record with the start text
 * plus an expected entry. Positions given in twips are converted to pixels before they are
 * compared.
 */
#include "Form1Fixture.h"

#include "forms/Form1.h"
#include "layout/Twips.h"
#include "layout/WindowLayout.h"
#include "widgets/PlusMinus.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

using namespace quorix;

namespace {

// The record as a fresh form holds it. It ends in a line break and each decision entry begins with
// one, so an empty line stands between this heading and the first entry.
const QString initialRecord = QStringLiteral("<会议记录>\r\n");

} // namespace

// The main window's layout and its roll call, vote and agenda panels, driven
// through the real menu items, buttons and window states.
class TestPanels : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpShowsOnlyTheRollCall();
    // Qt Test runs the slot ending in _data first, then calls the slot of the same name without
    // the ending once for each row.
    void layoutFollowsTheOuterSize_data();
    void layoutFollowsTheOuterSize();
    void normalWindowKeepsTheMinimumSize();
    void minimisingMovesNothing();
    void panelCommandsAndStates();

    void rollCall_data();
    void rollCall();
    void rollCallResult();
    void rollCallResultFitsItsLabel();
    void voteDecisions_data();
    void voteDecisions();
    void agendaDecisions_data();
    void agendaDecisions();
    void everyPressAppendsOneMoreLine();
    void voteResetKeepsAbstentionsAndItem();
    void agendaResetKeepsTheTopics();

private:
    // Counters 1 and 2 are the roll call's present and absent, 3 to 5 the vote's yes, no and
    // abstentions, 6 and 7 the votes for the first and second topic.
    PlusMinus *counter(int number) const
    {
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while child() runs.
        return child<PlusMinus>(QStringLiteral("PlusMinus%1").arg(number).toLatin1().constData());
    }
    // Presses "+" or "-" of a counter once for each character of the script.
    void count(int number, const QString &presses);
    void waitForState(Qt::WindowState state);
    // isVisible() is also false while a parent is hidden, so this can be true only once the form
    // is shown.
    bool shown(const char *frame) const { return child<QGroupBox>(frame)->isVisible(); }
    QMap<QString, QRect> places() const;
    void expectEntry(const QString &line);
};

void TestPanels::init()
{
    makeForm();
}

void TestPanels::cleanup()
{
    dropForm();
}

void TestPanels::count(int number, const QString &presses)
{
    PlusMinus *c = counter(number);
    for (const QChar press : presses) {
        // A character other than '+' presses minus. "+-" goes up to 1 and back to 0, which leaves
        // the counter touched, unlike an empty script.
        QPushButton *button = press == QLatin1Char('+') ? c->plusButton() : c->minusButton();
        // The panel that holds the counter has to be open by now. A failed check returns from this
        // helper alone; the calling test runs on, marked as failed.
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void TestPanels::waitForState(Qt::WindowState state)
{
    m_form->setWindowState(state);
    // Qt::WindowNoState is zero, so testFlag() accepts it only when no flag is set at all. An
    // active window may carry Qt::WindowActive, and the second half then accepts a window that is
    // not maximised.
    QTRY_VERIFY(m_form->windowState().testFlag(state) || (state == Qt::WindowNoState && !m_form->isMaximized()));
}

QMap<QString, QRect> TestPanels::places() const
{
    QMap<QString, QRect> result;
    // Frame1 and the panels Frame6 to Frame8 matter to the minimising test, which compares the
    // whole map; the test of the outer size does not look them up.
    for (const char *name : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "Frame6", "Frame7", "Frame8", "Text1",
             "Text4", "Text5", "Label11", "Label12", "Combo2", "Command7", "Command8"})
        result.insert(QLatin1String(name), child<QWidget>(name)->geometry());
    return result;
}

void TestPanels::startUpShowsOnlyTheRollCall()
{
    showForm();
    QVERIFY(m_form->isMaximized());
    QVERIFY(shown("Frame6"));
    QVERIFY(!shown("Frame7"));
    QVERIFY(!shown("Frame8"));
    // 50 twips below the countdown frame, at the roll call's full height.
    const QRect countdown = child<QWidget>("Frame4")->geometry();
    const QRect rollCall = child<QWidget>("Frame6")->geometry();
    // 120 + 3852 is the countdown frame's lower edge in twips. The sum is converted in one go,
    // since rounding its parts one by one could shift the result by a pixel.
    QCOMPARE(rollCall.top(), toPixels(120 + 3852 + 50));
    QCOMPARE(rollCall.height(), toPixels(2172));
    QCOMPARE(rollCall.left(), countdown.left());
    // The clock sits in the bottom right corner of the window.
    const QRect outer = m_form->frameGeometry();
    const QRect clock = child<QWidget>("Frame3")->geometry();
    QCOMPARE(clock.left(), toPixels(toTwips(outer.width()) - 2532 - 200));
    QCOMPARE(clock.top(), toPixels(toTwips(outer.height()) - 1815 - 1000));
}

void TestPanels::layoutFollowsTheOuterSize_data()
{
    QTest::addColumn<QSize>("size");
    // The offscreen platform's frame adds 4 pixels each way.
    QTest::newRow("minimum, frame included") << QSize(530, 450);
    QTest::newRow("wider") << QSize(900, 500);
    QTest::newRow("larger") << QSize(760, 590);
}

// Every laid-out control stands where the layout of the outer size, frame
// included, puts it.
void TestPanels::layoutFollowsTheOuterSize()
{
    QFETCH(QSize, size);

    showForm();
    // The window starts maximised, and its panels close when it leaves that state, which the
    // visibility checks further down rely on.
    waitForState(Qt::WindowNoState);
    m_form->resize(size);
    QTRY_COMPARE(m_form->size(), size);

    const QRect outer = m_form->frameGeometry();
    // arrange() changes the design places in place. The expected figures come from the layout code
    // itself, so this test shows that the widgets follow it, not that its numbers are right.
    layout::WindowLayout expected = layout::WindowLayout::design();
    layout::arrange(expected, toTwips(outer.width()), toTwips(outer.height()), layout::WindowState::Normal);
    const QMap<QString, layout::Place> want{{QStringLiteral("Frame2"), expected.Frame2},
        {QStringLiteral("Frame3"), expected.Frame3}, {QStringLiteral("Frame4"), expected.Frame4},
        {QStringLiteral("Frame5"), expected.Frame5}, {QStringLiteral("Text1"), expected.Text1},
        {QStringLiteral("Text4"), expected.Text4}, {QStringLiteral("Text5"), expected.Text5},
        {QStringLiteral("Label11"), expected.Label11}, {QStringLiteral("Label12"), expected.Label12},
        {QStringLiteral("Combo2"), expected.Combo2}, {QStringLiteral("Command7"), expected.Command7},
        {QStringLiteral("Command8"), expected.Command8}};
    const QMap<QString, QRect> actual = places();
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        const layout::Place &p = it.value();
        // A name missing from the map yields a null rectangle, which a placed control does not
        // match; the message names the control.
        QVERIFY2(actual.value(it.key()) == twipsRect(p.left, p.top, p.width, p.height), qPrintable(it.key()));
    }
    QVERIFY(!shown("Frame6"));
    QVERIFY(!shown("Frame7"));
    QVERIFY(!shown("Frame8"));

    // Everything the layout places lies inside the client area.
    const QWidget *client = child<QWidget>("client");
    for (const char *name : {"Frame2", "Frame3", "Frame4", "Frame5", "Text5"})
        QVERIFY2(client->rect().contains(child<QWidget>(name)->geometry()), name);
}

void TestPanels::normalWindowKeepsTheMinimumSize()
{
    showForm();
    waitForState(Qt::WindowNoState);
    m_form->resize(100, 80);
    // Lets pending events run, so that the geometry read next is the settled one and not the size
    // asked for.
    QTest::qWait(0);
    const QRect outer = m_form->frameGeometry();
    QVERIFY2(toTwips(outer.width()) >= layout::minimumOuterWidth, qPrintable(QString::number(outer.width())));
    QVERIFY2(toTwips(outer.height()) >= layout::minimumOuterHeight, qPrintable(QString::number(outer.height())));
    // Laid out as at the minimum: the clock still fits inside the window.
    QVERIFY(child<QWidget>("client")->rect().contains(child<QWidget>("Frame3")->geometry()));
}

void TestPanels::minimisingMovesNothing()
{
    showForm();
    // Opens the vote panel beneath the roll call, so the comparison covers two open panels.
    trigger("optionVote");
    const QMap<QString, QRect> before = places();
    m_form->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_form->isMinimized());
    // Qt holds a minimised window's resize back until it is restored; the
    // resize a window manager may still give it is sent here at once.
    const QSize shown = m_form->size();
    m_form->resize(300, 200);
    // With an unchanged size the event below would prove nothing.
    QVERIFY(m_form->size() != shown);
    // The new size comes first, the old one second. sendEvent() returns only after the handler has
    // run, so the places can be compared straight away.
    QResizeEvent resized(m_form->size(), shown);
    QCoreApplication::sendEvent(m_form.get(), &resized);
    QCOMPARE(places(), before);
    // isHidden() tells whether the frame itself was hidden, whatever the state of the window
    // around it. The local size named shown hides the helper of that name here.
    QVERIFY(!child<QGroupBox>("Frame7")->isHidden());
    QVERIFY(!child<QGroupBox>("Frame6")->isHidden());
}

// One walk through the panels' table, with the real menu items and window
// states: each step, then which panels are shown.
void TestPanels::panelCommandsAndStates()
{
    showForm();
    // Gives the open panels in three fixed positions: "6-8" is roll call and agenda open, vote
    // closed.
    auto panels = [this] {
        return QString::fromLatin1("%1%2%3")
            .arg(shown("Frame6") ? '6' : '-')
            .arg(shown("Frame7") ? '7' : '-')
            .arg(shown("Frame8") ? '8' : '-');
    };
    QCOMPARE(panels(), QStringLiteral("6--"));
    trigger("optionName");
    QCOMPARE(panels(), QStringLiteral("---"));
    trigger("optionName");
    QCOMPARE(panels(), QStringLiteral("6--"));
    // Opened from the menu, the panel stands 100 twips below the countdown frame, against 50 at
    // start-up and after maximising.
    QCOMPARE(child<QWidget>("Frame6")->y(), toPixels(120 + 3852 + 100));

    trigger("optionTopic");
    QCOMPARE(panels(), QStringLiteral("6-8"));
    // Just under the roll call at its menu position: 120 + 3852 + 100 + 2172 + 50 = 6294 twips.
    // Agenda and vote both stand here, and opening the vote closes the agenda.
    const int below = toPixels(120 + 3852 + 100 + 2172 + 50);
    QCOMPARE(child<QWidget>("Frame8")->y(), below);
    trigger("optionVote");
    QCOMPARE(panels(), QStringLiteral("67-"));
    QCOMPARE(child<QWidget>("Frame7")->y(), below);
    QCOMPARE(child<QWidget>("Frame7")->height(), toPixels(2175));

    // Leaving the maximised state closes the panels. The window system may answer late, hence the
    // waiting comparisons after state and size changes.
    waitForState(Qt::WindowNoState);
    QTRY_COMPARE(panels(), QStringLiteral("---"));
    // In a normal window the vote panel opens without the roll call, and the next resize closes it
    // again.
    trigger("optionVote");
    QCOMPARE(panels(), QStringLiteral("-7-"));
    m_form->resize(m_form->width() + 20, m_form->height() + 20);
    QTRY_COMPARE(panels(), QStringLiteral("---"));

    // Maximising brings back the roll call alone, at its start-up position.
    waitForState(Qt::WindowMaximized);
    QTRY_COMPARE(panels(), QStringLiteral("6--"));
    QCOMPARE(child<QWidget>("Frame6")->y(), toPixels(120 + 3852 + 50));
}

void TestPanels::rollCall_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    QTest::addColumn<QString>("label");

    // Marks a row in which the button must do nothing: the test writes this text into the label
    // beforehand and expects it to survive.
    const QString none = QStringLiteral("(unchanged)");
    auto result = [](int simple, int twoThirds, int fifth) {
        return QStringLiteral("简单多数： %1\n2/3多数： %2\n20%： %3").arg(simple).arg(twoThirds).arg(fifth);
    };
    QTest::newRow("both untouched") << QString() << QString() << none;
    // One touched counter is enough to go ahead; the untouched present counter then counts as 0.
    QTest::newRow("only the absent counter set") << QString() << QStringLiteral("+++") << result(0, 0, 0);
    QTest::newRow("present 1") << QStringLiteral("+") << QString() << result(1, 1, 1);
    // (4 + 1) / 2 is 2 in whole numbers, 2/3 of 4 is 2.67 and goes up to 3, 20% is 0.8 and goes up
    // to 1.
    QTest::newRow("present 4") << QStringLiteral("++++") << QString() << result(2, 3, 1);
    // The absent are not added in: 12 give 6, 8 and 3, where 14 give 7, 10 and 3.
    QTest::newRow("present 12, absent 2") << QStringLiteral("++++++++++++") << QStringLiteral("++") << result(6, 8, 3);
    QTest::newRow("present 14") << QStringLiteral("++++++++++++++") << QString() << result(7, 10, 3);
    QTest::newRow("present taken to 0 with -") << QStringLiteral("+-") << QString() << result(0, 0, 0);
    // Minus on an empty box counts as a touch, so zeros appear instead of no result.
    QTest::newRow("present - on empty") << QStringLiteral("-") << QString() << result(0, 0, 0);
}

void TestPanels::rollCall()
{
    QFETCH(QString, present);
    QFETCH(QString, absent);
    QFETCH(QString, label);

    showForm();
    auto *result = child<QLabel>("Label15");
    result->setText(QStringLiteral("(unchanged)"));
    count(1, present);
    count(2, absent);
    click("Command6");
    QCOMPARE(result->text(), label);
    // A roll call leaves no trace in the record. recordChanged is 0 for unchanged and -1 for
    // changed.
    QCOMPARE(record(), initialRecord);
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
}

void TestPanels::rollCallResult()
{
    showForm();
    auto *result = child<QLabel>("Label15");
    count(1, QStringLiteral("+++++"));
    click("Command6");
    // With 5 present, 6 / 2 is 3, 2/3 is 3.33 and goes up to 4, and 20% is exactly 1.
    QCOMPARE(result->text(), QStringLiteral("简单多数： 3\n2/3多数： 4\n20%： 1"));

    // The result stays through hiding and showing the panel, and until the
    // next confirmation that goes ahead.
    trigger("optionName");
    trigger("optionName");
    QCOMPARE(result->text(), QStringLiteral("简单多数： 3\n2/3多数： 4\n20%： 1"));

    // The reset empties the label and both boxes and returns the flags to -1, so the confirmation
    // after it does not go ahead and the label stays empty.
    click("Command9");
    QCOMPARE(result->text(), QString());
    for (int number : {1, 2}) {
        QCOMPARE(counter(number)->textBox()->text(), QString());
        QCOMPARE(counter(number)->notSet, std::int16_t(-1));
    }
    click("Command6");
    QCOMPARE(result->text(), QString());
}

// The three lines must all show inside the label's 732 twips, whatever font
// stands in for 宋体: three bands of orange rows, the last one ending above
// the label's bottom edge rather than cut off by it.
void TestPanels::rollCallResultFitsItsLabel()
{
    showForm();
    count(1, QStringLiteral("++++++++++++"));
    click("Command6");
    auto *result = child<QLabel>("Label15");
    const QImage image = result->grab().toImage();
    // grab() returns device pixels, so the logical height is multiplied by the pixel ratio.
    QCOMPARE(image.height(), toPixels(732) * int(result->devicePixelRatio()));

    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool orange = false;
        for (int x = 0; x < image.width() && !orange; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Ranges rather than one colour, because smoothed glyph edges mix the text colour with
            // the background.
            orange = c.red() > 200 && c.green() > 70 && c.green() < 190 && c.blue() < 110;
        }
        // A band opens at its first orange row and grows with each further one: orange in rows 4
        // to 12 yields {4, 12}.
        if (orange && !inBand)
            bands.append({y, y});
        if (orange)
            bands.last().second = y;
        inBand = orange;
    }
    // A stroke's pale tail below its line, parted from it by a paler row (as
    // some rasterisers draw the foot of 数), is no line of its own: a line
    // of 9 pt text is many rows high.
    bands.removeIf([](const QPair<int, int> &band) { return band.second - band.first + 1 < 3; });
    QCOMPARE(bands.size(), 3);
    // Orange in the bottom row would mean that the text reaches the edge. The count checked above
    // has already ruled out an empty list.
    QVERIFY2(bands.last().second < image.height() - 1, "the last line is cut off");
}

void TestPanels::voteDecisions_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("abstain");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");

    // Rows with this mark expect no entry; expectEntry() compares against the same text, so the
    // two must stay alike.
    const QString none = QStringLiteral("(none)");
    const QString item = QStringLiteral("动议");
    const QString five = QStringLiteral("+++++");
    // Command11 decides by 1/2, Command12 by 2/3.
    const QString half = QStringLiteral("Command11");
    const QString twoThirds = QStringLiteral("Command12");
    QTest::newRow("no item") << QString() << five << QStringLiteral("+") << QString() << half << none;
    // Yes and no alone settle whether a vote was taken: three abstentions by themselves write
    // nothing.
    QTest::newRow("both untouched, abstentions counted")
        << item << QString() << QString() << QStringLiteral("+++") << twoThirds << none;
    // 1/2 passes when yes is at least no, 2/3 when yes is at least twice no. Here 5 >= 5 passes.
    QTest::newRow("5 to 5, 1/2 passes") << item << five << five << QString() << half
                                        << QStringLiteral("\r\n动议 以1/2多数表决通过");
    // 5 is less than 2 x 5 = 10.
    QTest::newRow("5 to 5, 2/3 fails") << item << five << five << QString() << twoThirds
                                       << QStringLiteral("\r\n动议 2/3多数表决未通过！");
    // 10 >= 2 x 5 meets the limit exactly and passes.
    QTest::newRow("10 to 5, 2/3 passes") << item << five + five << five << QString() << twoThirds
                                         << QStringLiteral("\r\n动议 以2/3多数表决通过");
    // "+-" leaves yes touched at 0, and the untouched no counts 0 as well; 0 >= 0 passes.
    QTest::newRow("yes taken to 0, no untouched") << item << QStringLiteral("+-") << QString() << QString() << half
                                                  << QStringLiteral("\r\n动议 以1/2多数表决通过");
    QTest::newRow("abstentions change nothing") << item << QStringLiteral("++") << QStringLiteral("+++") << five + five
                                                << half << QStringLiteral("\r\n动议 1/2多数表决未通过！");
}

// Decisions through the real buttons of the shown vote panel.
void TestPanels::voteDecisions()
{
    QFETCH(QString, item);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, abstain);
    QFETCH(QString, button);
    QFETCH(QString, line);

    showForm();
    trigger("optionVote");
    box("Text6")->setText(item);
    count(3, yes);
    count(4, no);
    count(5, abstain);
    click(button.toLatin1().constData());

    expectEntry(line);
}

// The record after a decision: the entry added and the record marked
// changed, or, for "(none)", both as they were.
void TestPanels::expectEntry(const QString &line)
{
    if (line == QStringLiteral("(none)")) {
        QCOMPARE(record(), initialRecord);
        QCOMPARE(m_form->recordChanged, std::int16_t(0));
    } else {
        // The whole text is compared, so a second entry or a changed heading fails too.
        QCOMPARE(record(), initialRecord + line);
        QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    }
}

void TestPanels::agendaDecisions_data()
{
    // Object name of a topic box to empty first; an empty value leaves both topics as they start.
    QTest::addColumn<QString>("clearTopic");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");

    const QString none = QStringLiteral("(none)");
    const QString half = QStringLiteral("Command13");
    const QString twoThirds = QStringLiteral("Command14");
    QTest::newRow("4 to 4, 1/2: the first") << QString() << QStringLiteral("++++") << QStringLiteral("++++") << half
                                            << QStringLiteral("\r\n进行议题 第一议题");
    // 5 is less than 2 x 3 = 6, so the first topic misses 2/3 and the second is taken. Falling
    // short selects the other topic here, where a vote would write a failure line.
    QTest::newRow("5 to 3, 2/3: the second") << QString() << QStringLiteral("+++++") << QStringLiteral("+++")
                                             << twoThirds << QStringLiteral("\r\n进行议题 第二议题");
    QTest::newRow("6 to 3, 2/3: the first") << QString() << QStringLiteral("++++++") << QStringLiteral("+++")
                                            << twoThirds << QStringLiteral("\r\n进行议题 第一议题");
    QTest::newRow("both untouched") << QString() << QString() << QString() << half << none;
    // An emptied topic box blocks the decision even when votes are in.
    QTest::newRow("first topic cleared") << QStringLiteral("Text7") << QStringLiteral("++") << QString() << half
                                         << none;
    QTest::newRow("second topic cleared")
        << QStringLiteral("Text8") << QStringLiteral("++") << QString() << twoThirds << none;
}

void TestPanels::agendaDecisions()
{
    QFETCH(QString, clearTopic);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, button);
    QFETCH(QString, line);

    showForm();
    trigger("optionTopic");
    if (!clearTopic.isEmpty()) {
        auto *topic = child<QLineEdit>(clearTopic.toLatin1().constData());
        // Deleting by key makes the line edit emit textEdited(), which setText() does not.
        topic->selectAll();
        QTest::keyClick(topic, Qt::Key_Delete);
        QCOMPARE(topic->text(), QString());
    }
    count(6, first);
    count(7, second);
    click(button.toLatin1().constData());

    expectEntry(line);
}

void TestPanels::everyPressAppendsOneMoreLine()
{
    showForm();
    trigger("optionVote");
    box("Text6")->setText(QStringLiteral("议程"));
    // One yes against an untouched no passes both rules: 1 >= 0 and 1 >= 2 x 0.
    count(3, QStringLiteral("+"));
    click("Command11");
    click("Command11");
    click("Command12");
    QCOMPARE(record(),
        initialRecord +
            QStringLiteral("\r\n议程 以1/2多数表决通过\r\n议程 以1/2多数表决通过\r\n议程 以2/3多数表决通过"));
    // No decision resets its counters.
    QCOMPARE(counter(3)->value(), 1.0);
    QCOMPARE(counter(3)->notSet, std::int16_t(0));
}

void TestPanels::voteResetKeepsAbstentionsAndItem()
{
    showForm();
    trigger("optionVote");
    box("Text6")->setText(QStringLiteral("动议"));
    count(3, QStringLiteral("++"));
    count(4, QStringLiteral("+"));
    count(5, QStringLiteral("+++"));
    click("Command10");
    for (int number : {3, 4}) {
        QCOMPARE(counter(number)->textBox()->text(), QString());
        QCOMPARE(counter(number)->notSet, std::int16_t(-1));
    }
    // Pressing plus writes a blank before the number, so the text is " 3" and not "3".
    QCOMPARE(counter(5)->textBox()->text(), QStringLiteral(" 3"));
    QCOMPARE(box("Text6")->text(), QStringLiteral("动议"));

    // Item and abstentions are still there, but yes and no are both untouched, so neither button
    // writes an entry.
    click("Command11");
    click("Command12");
    QCOMPARE(record(), initialRecord);
    // Minus on the empty box touches the no counter at 0. With yes counting 0 too, 0 >= 2 x 0
    // passes and the first entry appears.
    count(4, QStringLiteral("-"));
    click("Command12");
    QCOMPARE(record(), initialRecord + QStringLiteral("\r\n动议 以2/3多数表决通过"));
}

void TestPanels::agendaResetKeepsTheTopics()
{
    showForm();
    trigger("optionTopic");
    // Differs from the starting topic, so the check after the reset can tell a kept text from a
    // restored default.
    box("Text7")->setText(QStringLiteral("裁军"));
    count(6, QStringLiteral("++"));
    count(7, QStringLiteral("+"));
    click("Command15");
    for (int number : {6, 7}) {
        QCOMPARE(counter(number)->textBox()->text(), QString());
        QCOMPARE(counter(number)->notSet, std::int16_t(-1));
    }
    QCOMPARE(box("Text7")->text(), QStringLiteral("裁军"));
    QCOMPARE(box("Text8")->text(), QStringLiteral("第二议题"));
    click("Command13");
    QCOMPARE(record(), initialRecord);
    // The untouched first counter counts 0 against 1. As 0 >= 1 does not hold, the second topic is
    // taken.
    count(7, QStringLiteral("+"));
    click("Command13");
    QCOMPARE(record(), initialRecord + QStringLiteral("\r\n进行议题 第二议题"));
}

// Creates the QApplication that widgets need. The moc output is included next because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
