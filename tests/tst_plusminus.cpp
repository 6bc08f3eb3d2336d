/*
 * Checks a counter widget by three things that can change apart from one another: the text in its
 * box, its notSet flag and its value. For each test, and each row of a table, init() builds a new
 * window with the counter and a second line edit that can take the focus, and cleanup() destroys
 * it. The table of transitions() holds short scripts whose steps run() carries out one by one;
 * other tests call run() to reach a starting state and then act on the box directly. The flag is
 * -1 while the counter is not set and 0 once it is. Focus moves work only in an active window, so
 * the tests wait for activation first.
 */
#include "widgets/PlusMinus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorix;

// Drives the counter as the operator does: real clicks on "+" and "-",
// focus moved into the number box and away, typing while it is unlocked.
class TestPlusMinus : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newCounter();
    void transitions_data();
    void transitions();
    void resetRunsTheChangeRuleFirst();
    void leavingForAnotherWindowIsNotLeaving();
    void focusLentAwayIsNotLeaving_data();
    void focusLentAwayIsNotLeaving();
    void numberBoxFitsTheHostsHeight();

private:
    // A check that fails in here returns from run() alone, so a caller with further steps must ask
    // QTest whether the test has failed.
    void run(const QString &action);

    // Owns everything on screen. The two pointers below belong to its layout's children and are
    // never deleted by hand.
    std::unique_ptr<QWidget> m_window;
    PlusMinus *m_counter = nullptr;
    QLineEdit *m_elsewhere = nullptr;
};

// QTest calls this before every data row too, so no row inherits text, flag or focus from the one
// before.
void TestPlusMinus::init()
{
    m_window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(m_window.get());
    m_counter = new PlusMinus;
    m_counter->setFixedSize(200, 30);
    m_elsewhere = new QLineEdit;
    // Adding a widget to the layout makes it a child of m_window, which takes over its ownership.
    column->addWidget(m_counter);
    column->addWidget(m_elsewhere);
    m_window->show();
    m_window->activateWindow();
    // Without an active window QApplication::focusWidget() would be null and the "leave" step
    // could not work. If this check fails, QTest skips the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Deletes the counter and the line edit with the window. Their pointers dangle until the next
// init() assigns them.
void TestPlusMinus::cleanup()
{
    m_window.reset();
}

// "+", "-", "reset", "leave" (focus into the box, then away), "unlock",
// "type:TEXT" (keys into the box), "set:TEXT" (the program writes the text),
// "notSet=N" (the host writes the flag).
void TestPlusMinus::run(const QString &action)
{
    QLineEdit *box = m_counter->textBox();
    if (action == QStringLiteral("+")) {
        QTest::mouseClick(m_counter->plusButton(), Qt::LeftButton);
    } else if (action == QStringLiteral("-")) {
        QTest::mouseClick(m_counter->minusButton(), Qt::LeftButton);
    } else if (action == QStringLiteral("reset")) {
        m_counter->reset();
    } else if (action == QStringLiteral("leave")) {
        // The box must first hold the focus, otherwise moving it elsewhere would send the box no
        // focus-out event. Both moves are checked, so a refused focus is not mistaken for a wrong
        // text.
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);
        m_elsewhere->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), m_elsewhere);
    } else if (action == QStringLiteral("unlock")) {
        m_counter->setTextReadOnly(0);
        QCOMPARE(m_counter->TextReadOnly(), std::int16_t(0));
    } else if (action.startsWith(QStringLiteral("type:"))) {
        box->setFocus(Qt::MouseFocusReason);
        // Skips the five characters of "type:"; the steps below skip four and seven in the same
        // way. The keys go through the box's own key handling, so a read-only box ignores them.
        // The text cannot hold a blank, because transitions() splits its script at blanks.
        QTest::keyClicks(box, action.mid(5));
    } else if (action.startsWith(QStringLiteral("set:"))) {
        // setText() works on a read-only box as well, so this step needs no "unlock" before it.
        box->setText(action.mid(4));
    } else if (action.startsWith(QStringLiteral("notSet="))) {
        m_counter->notSet = std::int16_t(action.mid(7).toShort());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

void TestPlusMinus::newCounter()
{
    QCOMPARE(m_counter->textBox()->text(), QString());
    QCOMPARE(m_counter->notSet, std::int16_t(-1));
    QCOMPARE(m_counter->value(), 0.0);
    QCOMPARE(m_counter->TextReadOnly(), std::int16_t(-1));
    QVERIFY(m_counter->textBox()->isReadOnly());
    m_counter->setTextReadOnly(0);
    QVERIFY(!m_counter->textBox()->isReadOnly());
    // Any non-zero value locks the box, but it reads back as -1: what was passed in is not kept.
    m_counter->setTextReadOnly(1);
    QCOMPARE(m_counter->TextReadOnly(), std::int16_t(-1));
}

// Each row gives a script and the state after its last step. The blank in " 1" matters: "+" and
// "-" write a number with a leading blank, and leaving the box takes it off, so the text shows
// which rule wrote last.
void TestPlusMinus::transitions_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("notSet");
    QTest::addColumn<double>("value");

    QTest::newRow("+ on empty shows a leading blank") << "+"
                                                      << " 1" << 0 << 1.0;
    QTest::newRow("+ three times") << "+ + +"
                                   << " 3" << 0 << 3.0;
    // The text stays empty, so no change of text can have set the flag: "-" has to set it by
    // itself.
    QTest::newRow("- on empty stays empty but set") << "-"
                                                    << "" << 0 << 0.0;
    QTest::newRow("- on 1 gives 0") << "+ -"
                                    << " 0" << 0 << 0.0;
    QTest::newRow("- never below 0") << "+ - -"
                                     << " 0" << 0 << 0.0;
    QTest::newRow("leaving drops the blank") << "+ + + leave"
                                             << "3" << 0 << 3.0;
    QTest::newRow("+ after leaving brings the blank back") << "+ + + leave +"
                                                           << " 4" << 0 << 4.0;
    // Leaving an empty box writes nothing, not even "0", and so the counter remains not set.
    QTest::newRow("leaving an empty counter") << "leave"
                                              << "" << -1 << 0.0;
    QTest::newRow("reset after 5") << "+ + + + + reset"
                                   << "" << -1 << 0.0;
    QTest::newRow("reset on a new counter") << "reset"
                                            << "" << -1 << 0.0;
    QTest::newRow("- then reset is not set again") << "- reset"
                                                   << "" << -1 << 0.0;
    QTest::newRow("+ after reset") << "+ + reset +"
                                   << " 1" << 0 << 1.0;
    QTest::newRow("locked box takes no typing") << "type:5"
                                                << "" << -1 << 0.0;
    QTest::newRow("typing 12abc, leaving shows 12") << "unlock type:12abc leave"
                                                    << "12" << 0 << 12.0;
    // Text without leading digits counts as 0 and is rewritten as "0", unlike an empty box, which
    // stays empty.
    QTest::newRow("typing abc, leaving shows 0") << "unlock type:abc leave"
                                                 << "0" << 0 << 0.0;
    QTest::newRow("typing marks the counter set") << "unlock type:7"
                                                  << "7" << 0 << 7.0;
    QTest::newRow("any change of the text marks it set") << "set:2"
                                                         << "2" << 0 << 2.0;
    // Leaving turns " 3" into "3". That is a change of text, so the flag goes from -1 back to 0.
    QTest::newRow("host marks it not set, leaving rewrites and sets") << "+ + + notSet=-1 leave"
                                                                      << "3" << 0 << 3.0;
    // The first "leave" has already made the text "3". The second writes the same text, which is
    // no change, so the host's -1 survives.
    QTest::newRow("host marks it not set, leaving an unchanged form keeps it") << "+ + + leave notSet=-1 leave"
                                                                               << "3" << -1 << 3.0;
    QTest::newRow("host marks it not set, + sets it again") << "+ notSet=-1 +"
                                                            << " 2" << 0 << 2.0;
    QTest::newRow("host marks it not set, - at 0 sets it again") << "notSet=-1 -"
                                                                 << "" << 0 << 0.0;
}

void TestPlusMinus::transitions()
{
    QFETCH(QString, actions);
    QFETCH(QString, text);
    QFETCH(int, notSet);
    QFETCH(double, value);

    const QStringList steps = actions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        run(step);
        // Stops at the first failed step; otherwise the later ones would run from a wrong state
        // and bury the real cause.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_counter->textBox()->text(), text);
    QCOMPARE(int(m_counter->notSet), notSet);
    QCOMPARE(m_counter->value(), value);
}

// The flag is set after the text is emptied: the change rule's "set" runs
// inside the assignment and must not win.
void TestPlusMinus::resetRunsTheChangeRuleFirst()
{
    int changesSeen = 0;
    // Starts at 1, which is neither the set nor the not-set value, so a handler that never ran
    // would show.
    std::int16_t flagDuringChange = 1;
    // Slots run in the order they were connected. This one is connected after the counter was
    // built, so it can see the flag as the change rule left it.
    connect(m_counter->textBox(), &QLineEdit::textChanged, this, [&] {
        ++changesSeen;
        flagDuringChange = m_counter->notSet;
    });
    run(QStringLiteral("+"));
    QCOMPARE(changesSeen, 1);
    m_counter->reset();
    // Emptying the text counts as exactly one change.
    QCOMPARE(changesSeen, 2);
    QCOMPARE(flagDuringChange, std::int16_t(0));
    QCOMPARE(m_counter->notSet, std::int16_t(-1));
}

// The blank in " 1" is the witness: had the box treated the loss of focus as leaving, the text
// would read "1".
void TestPlusMinus::leavingForAnotherWindowIsNotLeaving()
{
    run(QStringLiteral("+"));
    m_counter->textBox()->setFocus(Qt::MouseFocusReason);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(m_counter->textBox()->text(), QStringLiteral(" 1"));
}

// The focus lent to a context menu or to the menu bar (Alt) comes back to
// the box; an ordinary move of the focus is leaving it.
void TestPlusMinus::focusLentAwayIsNotLeaving_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("context menu") << Qt::PopupFocusReason << QStringLiteral(" 1");
    QTest::newRow("menu bar") << Qt::MenuBarFocusReason << QStringLiteral(" 1");
    QTest::newRow("tab") << Qt::TabFocusReason << QStringLiteral("1");
}

void TestPlusMinus::focusLentAwayIsNotLeaving()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(QString, text);
    run(QStringLiteral("+"));
    // A hand-made event carries just the reason under test. The focus itself does not move, so no
    // real menu is needed.
    QFocusEvent away(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(m_counter->textBox(), &away);
    QCOMPARE(m_counter->textBox()->text(), text);
}

// The panels give the counter 252 twips (17 pixels); the number box, 264
// twips high, fits inside rather than losing its bottom edge.
void TestPlusMinus::numberBoxFitsTheHostsHeight()
{
    // Stands in no layout, so setGeometry() alone decides its size.
    PlusMinus counter;
    counter.setGeometry(0, 0, 105, 17);
    counter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counter));
    // At 15 twips to the pixel, 252 twips are 16.8 and round to 17, while 264 are 17.6 and round
    // to 18. With 17 pixels on offer the box gives up its last one.
    QCOMPARE(counter.textBox()->geometry(), QRect(0, 0, 41, 17));
    QCOMPARE(counter.plusButton()->geometry(), QRect(56, 0, 17, 17));
    QCOMPARE(counter.minusButton()->geometry(), QRect(80, 0, 17, 17));
    // With room to spare the box takes its own 18 pixels and does not stretch to 30. The counter
    // is visible by now, so it is laid out again within the call.
    counter.setGeometry(0, 0, 105, 30);
    QCOMPARE(counter.textBox()->geometry(), QRect(0, 0, 41, 18));
}

QTEST_MAIN(TestPlusMinus)
#include "tst_plusminus.moc"
