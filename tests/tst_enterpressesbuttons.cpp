// Enter and keypad Enter press the focused button, in the main window and in
// the large display, with no default button and with Enter in the text
// boxes unchanged.

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "forms/Form2.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quorix;

namespace {

QString nameOf(const QWidget *button)
{
    QString name = button->objectName();
    if (const QWidget *parent = button->parentWidget();
        parent && parent->objectName().startsWith(QLatin1String("PlusMinus")))
        name.prepend(parent->objectName() + QLatin1Char('.'));
    return name.isEmpty() ? button->property("text").toString() : name;
}

// Every button of the window that the chair can reach now.
QList<QPushButton *> reachableButtons(QWidget *window)
{
    QList<QPushButton *> buttons;
    const auto all = window->findChildren<QPushButton *>();
    for (QPushButton *button : all) {
        if (button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
            buttons << button;
    }
    return buttons;
}

} // namespace

class TestEnterPressesButtons : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterPressesEveryFocusedButton_data();
    void enterPressesEveryFocusedButton();
    void noButtonIsTheDefault();
    void enterInTheTextBoxesPressesNoButton_data();
    void enterInTheTextBoxesPressesNoButton();
    void aHeldEnterPressesOnce();
    void enterInTheLargeDisplay();
};

void TestEnterPressesButtons::init()
{
    makeForm();
    child<QTimer>("Timer1")->stop();
    showForm();
}

void TestEnterPressesButtons::cleanup()
{
    dropForm();
    QTRY_VERIFY(!findDisplay());
}

void TestEnterPressesButtons::enterPressesEveryFocusedButton_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const QList<QPair<const char *, int>> keys = {{"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}};
    for (const auto &[keyName, key] : keys) {
        const int modifiers = key == Qt::Key_Enter ? int(Qt::KeypadModifier) : 0;
        QTest::addRow("roll call shown, %s", keyName) << QStringLiteral("optionName") << key << modifiers;
        QTest::addRow("vote shown, %s", keyName) << QStringLiteral("optionVote") << key << modifiers;
        QTest::addRow("agenda shown, %s", keyName) << QStringLiteral("optionTopic") << key << modifiers;
    }
}

void TestEnterPressesButtons::enterPressesEveryFocusedButton()
{
    QFETCH(QString, panel);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    // The roll call panel shows after start-up; the others by their command.
    if (panel != QStringLiteral("optionName"))
        trigger(qPrintable(panel));
    const QList<QPushButton *> buttons = reachableButtons(m_form.get());
    // The timer's, the record's, the roll call's, and the shown panel's.
    QVERIFY2(buttons.size() >= 11, qPrintable(QString::number(buttons.size())));
    QStringList pressed;
    for (QPushButton *button : buttons) {
        if (!button->isVisible() || !button->isEnabled())
            continue; // a click before may have turned it off (开始 shows the display)
        QSignalSpy clicks(button, &QPushButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(
            clicks.count() == 1, qPrintable(nameOf(button) + QStringLiteral(" clicked %1 times").arg(clicks.count())));
        pressed << nameOf(button);
        // A box the click opened answers at once; the window keeps the focus.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // The panel the command showed was among them.
    const QString inPanel = panel == QStringLiteral("optionVote") ? QStringLiteral("Command11")
        : panel == QStringLiteral("optionTopic")                  ? QStringLiteral("Command13")
                                                                  : QStringLiteral("Command6");
    QVERIFY2(pressed.contains(inPanel), qPrintable(pressed.join(QLatin1Char(' '))));
    QVERIFY(pressed.contains(QStringLiteral("Command7")));
    QVERIFY(pressed.contains(QStringLiteral("Command5")));
}

void TestEnterPressesButtons::noButtonIsTheDefault()
{
    trigger("optionVote");
    const auto buttons = m_form->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QPushButton *button : buttons) {
        QVERIFY2(!button->isDefault(), qPrintable(nameOf(button)));
        QVERIFY2(!button->autoDefault(), qPrintable(nameOf(button)));
    }
}

void TestEnterPressesButtons::enterInTheTextBoxesPressesNoButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("key");
    QTest::newRow("minutes") << QStringLiteral("Text2") << QStringLiteral("05") << QStringLiteral("05")
                             << int(Qt::Key_Return);
    QTest::newRow("seconds, keypad") << QStringLiteral("Text3") << QStringLiteral("30") << QStringLiteral("30")
                                     << int(Qt::Key_Enter);
    QTest::newRow("vote item") << QStringLiteral("Text6") << QStringLiteral("motion") << QStringLiteral("motion")
                               << int(Qt::Key_Return);
    QTest::newRow("first topic") << QStringLiteral("Text7") << QStringLiteral("topic") << QStringLiteral("topic")
                                 << int(Qt::Key_Return);
    // The input box submits, and is emptied, as before.
    QTest::newRow("input box") << QStringLiteral("Text5") << QStringLiteral("speech") << QString()
                               << int(Qt::Key_Return);
    // The speakers list takes a line break.
    QTest::newRow("speakers list") << QStringLiteral("Text1") << QStringLiteral("China")
                                   << QStringLiteral("<发言名单>\r\nChina\r\n") << int(Qt::Key_Return);
}

void TestEnterPressesButtons::enterInTheTextBoxesPressesNoButton()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, key);

    trigger(name == QStringLiteral("Text7") ? "optionTopic" : "optionVote");
    auto *widget = child<QWidget>(qPrintable(name));
    QVERIFY(widget->isVisible());
    widget->setFocus(Qt::TabFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->selectAll();
    else
        static_cast<QPlainTextEdit *>(widget)->moveCursor(QTextCursor::End);
    QTest::keyClicks(widget, typed);

    QList<std::shared_ptr<QSignalSpy>> spies;
    const auto buttons = m_form->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        spies << std::make_shared<QSignalSpy>(button, &QPushButton::clicked);
    const QString recordBefore = record();
    QTest::keyClick(widget, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    for (qsizetype i = 0; i < buttons.size(); ++i)
        QVERIFY2(spies.at(i)->isEmpty(), qPrintable(nameOf(buttons.at(i))));
    QCOMPARE(box(qPrintable(name))->text(), after);
    QCOMPARE(QApplication::focusWidget(), widget);
    // Only the input box's Enter adds to the record.
    QCOMPARE(record() != recordBefore, name == QStringLiteral("Text5"));
}

// A key held down repeats its presses; the button is pressed once.
void TestEnterPressesButtons::aHeldEnterPressesOnce()
{
    auto *plus = child<QWidget>("PlusMinus1")->findChild<QPushButton *>(QStringLiteral("plus"));
    QVERIFY(plus);
    QSignalSpy clicks(plus, &QPushButton::clicked);
    plus->setFocus(Qt::TabFocusReason);
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QApplication::sendEvent(plus, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(plus, &release);
    QCOMPARE(clicks.count(), 1);
}

// The large display has no button of its own; one that is added to it
// (a later control) is pressed by Enter as in the main window.
void TestEnterPressesButtons::enterInTheLargeDisplay()
{
    click("Command5");
    QPointer<Form2> display = findDisplay();
    QVERIFY(display);
    auto *button = new QPushButton(QStringLiteral("按钮"), display);
    button->setObjectName(QStringLiteral("added"));
    button->show();
    display->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(display));
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!button->isDefault());
}

QTEST_MAIN(TestEnterPressesButtons)
#include "tst_enterpressesbuttons.moc"
