// The large display's full-screen mode, through the main window as the
// chair uses it. The program runs it twice: on one 1920 x 1080 screen, and
// on two screens (a laptop and a projector) given to Qt's offscreen platform
// as a list; the tests about several screens need the second run.

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "forms/DisplayFullScreen.h"
#include "forms/Form1.h"
#include "forms/Form2.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <qpa/qplatformnativeinterface.h>

using namespace quorix;

namespace {

const char *const labelNames[] = {"Label4", "Label1", "Label2", "Label3"};

// A place on the display's background, right of the seconds.
const QPoint background(700, 46);

// What a label shows and how, apart from its place and size.
struct LabelLook {
    QRect geometry;
    QFont font;
    QColor colour;
    QString text;
};

LabelLook lookOf(const Form2 *display, const char *name)
{
    auto *label = display->findChild<QLabel *>(QLatin1String(name));
    if (!label)
        qFatal("no label %s", name);
    return {label->geometry(), label->font(), label->palette().color(QPalette::WindowText), label->text()};
}

// The offscreen platform's own way to change its screens while the program
// runs, as a projector plugged in or out does.
using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);

bool setScreens(const QJsonArray &screens)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return false;
    auto *set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    if (!set)
        return false;
    set(QJsonObject{{QStringLiteral("screens"), screens}}, native);
    return true;
}

QJsonObject screenEntry(const QString &name, const QRect &place)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("x"), place.x()}, {QStringLiteral("y"), place.y()},
        {QStringLiteral("width"), place.width()}, {QStringLiteral("height"), place.height()}};
}

} // namespace

// Counts the times a widget is hidden.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class TestDisplayFullScreen : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickTogglesIt();
    void doubleClickIsNoDrag();
    void doubleClickOnALabel_data();
    void doubleClickOnALabel();
    void f11InTheMainWindow_data();
    void f11InTheMainWindow();
    void windowsOpenAboveTheFullDisplay_data();
    void windowsOpenAboveTheFullDisplay();
    void fileDialogsBelongToTheFullDisplay_data();
    void fileDialogsBelongToTheFullDisplay();
    void escapeLeaves();
    void menuOnOneScreen();
    void menuOnALabel();
    void textsThatGrowStillFit_data();
    void textsThatGrowStillFit();
    void hiddenByStopShownAgainFullScreen();
    void closedComesBackAtItsOwnSize();
    void staysOnTopWithoutTheFocus();
    void staysShownThroughTheModes_data();
    void staysShownThroughTheModes();
    void workflowRowsFullScreen();

    void menuListsEveryScreen();
    void doubleClickNeverCoversTheMainWindow_data();
    void doubleClickNeverCoversTheMainWindow();
    void doubleClickAfterTheProjectorCameBack();
    void menuMovesItToAnotherScreen();
    void fileDialogsBelongToTheMainWindowWhileTheTimeIsOnTheProjector_data();
    void fileDialogsBelongToTheMainWindowWhileTheTimeIsOnTheProjector();
    void hiddenOnTheProjectorShownThereAgain();
    void projectorSetToAnotherResolution();
    void projectorUnplugged_data();
    void projectorUnplugged();
    void timeUpOpensOnTheMainWindowsScreen_data();
    void timeUpOpensOnTheMainWindowsScreen();

private:
    Form2 *showDisplay();
    DisplayFullScreen *modeOf(Form2 *display) const;
    void doubleClick(QWidget *target, QPoint at);
    QMenu *openMenu(QWidget *target);
    void choose(QMenu *menu, const char *item);
    QStringList menuTexts(QMenu *menu) const;
    void checkOwnSize(Form2 *display, QPoint place, const QList<LabelLook> &looks);
    void checkFills(Form2 *display, QScreen *screen, const QList<LabelLook> &looks);
    QList<LabelLook> looks(const Form2 *display) const;

    QJsonArray m_screens;
};

void TestDisplayFullScreen::initTestCase()
{
    // Run without a screen file (as CTest gives one), the offscreen
    // platform has one small screen of its own: the projector of
    // one-screen.json takes its place, so that the tests run alone too.
    // Qt takes "-platform offscreen:configfile=…" out of the arguments, so
    // the screens themselves tell whether a file gave more than one.
    if (QGuiApplication::screens().size() > 1 ||
        qEnvironmentVariable("QT_QPA_PLATFORM").contains(QStringLiteral("configfile=")))
        return;
    QFile file(QStringLiteral(QUORIX_TEST_DATA "/one-screen.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray screens =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("screens")).toArray();
    QCOMPARE(screens.size(), 1);
    QVERIFY(setScreens(screens));
    const QJsonObject projector = screens.first().toObject();
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(),
        QRect(projector.value(QStringLiteral("x")).toInt(), projector.value(QStringLiteral("y")).toInt(),
            projector.value(QStringLiteral("width")).toInt(), projector.value(QStringLiteral("height")).toInt()));
}

void TestDisplayFullScreen::init()
{
    if (m_screens.isEmpty()) {
        for (const QScreen *screen : QGuiApplication::screens())
            m_screens.append(screenEntry(screen->name(), screen->geometry()));
    }
    makeForm();
    child<QTimer>("Timer1")->stop();
    showForm();
}

void TestDisplayFullScreen::cleanup()
{
    dropForm();
    QTRY_VERIFY(!findDisplay());
    // A test that unplugged a screen puts it back.
    if (QGuiApplication::screens().size() != m_screens.size())
        QVERIFY(setScreens(m_screens));
    QTRY_COMPARE(QGuiApplication::screens().size(), m_screens.size());
}

Form2 *TestDisplayFullScreen::showDisplay()
{
    click("Command5");
    Form2 *display = findDisplay();
    if (display && !QTest::qWaitForWindowExposed(display))
        return nullptr;
    return display;
}

DisplayFullScreen *TestDisplayFullScreen::modeOf(Form2 *display) const
{
    auto *mode = display->findChild<DisplayFullScreen *>();
    if (!mode)
        qFatal("the display has no full-screen mode");
    return mode;
}

QList<LabelLook> TestDisplayFullScreen::looks(const Form2 *display) const
{
    QList<LabelLook> found;
    for (const char *name : labelNames)
        found.append(lookOf(display, name));
    return found;
}

// As a window system gives it: press, release, a second press that is a
// double click, and its release.
void TestDisplayFullScreen::doubleClick(QWidget *target, QPoint at)
{
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
}

QMenu *TestDisplayFullScreen::openMenu(QWidget *target)
{
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    auto *menu = target->window()->findChild<QMenu *>(QStringLiteral("fullScreenMenu"));
    if (menu && !menu->isVisible())
        return nullptr;
    return menu;
}

void TestDisplayFullScreen::choose(QMenu *menu, const char *item)
{
    auto *action = menu->findChild<QAction *>(QLatin1String(item));
    QVERIFY2(action, item);
    QVERIFY2(menu->actions().contains(action) && action->isEnabled(), item);
    menu->close();
    action->trigger();
}

QStringList TestDisplayFullScreen::menuTexts(QMenu *menu) const
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

// Places are the inside's. The frame Qt keeps for a window (its pos()) is
// refreshed only when the window system reports a move or a size: on the
// offscreen platform, which reports the way back from the full screen before
// the frame comes back, it still lacks the frame then.
void TestDisplayFullScreen::checkOwnSize(Form2 *display, QPoint place, const QList<LabelLook> &before)
{
    QVERIFY(!modeOf(display)->isFullScreen());
    QVERIFY(!display->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(display->size(), QSize(716, 92));
    QCOMPARE(display->minimumSize(), display->maximumSize());
    QCOMPARE(display->geometry().topLeft(), place);
    QVERIFY(!display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(display->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window system's window has the flags the display shows.
    if (QWindow *window = display->windowHandle()) {
        QVERIFY(!window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
    const QList<LabelLook> now = looks(display);
    for (int i = 0; i < now.size(); ++i) {
        QCOMPARE(now.at(i).geometry, before.at(i).geometry);
        QCOMPARE(now.at(i).font, before.at(i).font);
        QCOMPARE(now.at(i).colour, before.at(i).colour);
    }
}

void TestDisplayFullScreen::checkFills(Form2 *display, QScreen *screen, const QList<LabelLook> &before)
{
    DisplayFullScreen *mode = modeOf(display);
    QVERIFY(mode->isFullScreen());
    QCOMPARE(mode->screen(), screen);
    QVERIFY(display->isVisible());
    QVERIFY(display->windowState().testFlag(Qt::WindowFullScreen));
    QTRY_COMPARE(display->geometry(), screen->geometry());
    QVERIFY(display->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // Every font grows by one factor; the colours stay; the texts keep
    // their order and stand on the screen.
    const QList<LabelLook> now = looks(display);
    const double scale = now.at(1).font.pointSizeF() / before.at(1).font.pointSizeF();
    QVERIFY2(scale > 4, qPrintable(QString::number(scale)));
    QRect previous;
    for (int i = 0; i < now.size(); ++i) {
        QVERIFY(qAbs(now.at(i).font.pointSizeF() - before.at(i).font.pointSizeF() * scale) < 0.01);
        QCOMPARE(now.at(i).font.family(), before.at(i).font.family());
        QCOMPARE(now.at(i).font.bold(), before.at(i).font.bold());
        QCOMPARE(now.at(i).colour, before.at(i).colour);
        QVERIFY(QRect(QPoint(), screen->size()).contains(now.at(i).geometry));
        // The heading stands left of or above the minutes, the rest in a row.
        if (i >= 2)
            QVERIFY(previous.right() < now.at(i).geometry.left());
        else if (i == 1)
            QVERIFY(previous.right() < now.at(i).geometry.left() || previous.top() < now.at(i).geometry.top());
        previous = now.at(i).geometry;
    }
    QCOMPARE(display->palette().color(QPalette::Window), m_form->palette().color(QPalette::Button));
}

void TestDisplayFullScreen::doubleClickTogglesIt()
{
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);

    doubleClick(display, background);
    checkFills(display, display->screen(), before);

    doubleClick(display, background);
    checkOwnSize(display, place, before);

    // And once more: the mode can be taken up again and again.
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    doubleClick(display, background);
    checkOwnSize(display, place, before);
}

// On a real screen the release that ends the double click arrives after the
// window has changed its size and place, so the pointer's place in the window
// differs from the press: that must not move the window as a drag.
void TestDisplayFullScreen::doubleClickIsNoDrag()
{
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    const QPoint global = display->mapToGlobal(background);

    const auto doubleClickEndingAt = [&](QPoint releaseInWindow) {
        QTest::mousePress(display, Qt::LeftButton, {}, display->mapFromGlobal(global));
        QTest::mouseRelease(display, Qt::LeftButton, {}, display->mapFromGlobal(global));
        QTest::mousePress(display, Qt::LeftButton, {}, display->mapFromGlobal(global));
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(display->mapFromGlobal(global)), QPointF(global),
            Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(display, &second);
        QTest::mouseRelease(display, Qt::LeftButton, {}, releaseInWindow);
    };

    // The release comes where the same place on the screen now is.
    doubleClickEndingAt(global - display->screen()->geometry().topLeft());
    checkFills(display, display->screen(), before);
    doubleClickEndingAt(global - place);
    checkOwnSize(display, place, before);

    // A drag still moves it at its own size.
    QTest::mousePress(display, Qt::LeftButton, {}, QPoint(20, 80));
    QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(display->geometry().topLeft(), place + QPoint(100, -50));
}

void TestDisplayFullScreen::doubleClickOnALabel_data()
{
    QTest::addColumn<QString>("label");
    for (const char *name : labelNames)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The time itself takes a double click as the background does; a press on
// a label still moves nothing, and the next drag of the background moves
// the window as far as it is dragged.
void TestDisplayFullScreen::doubleClickOnALabel()
{
    QFETCH(QString, label);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    auto *target = display->findChild<QLabel *>(label);
    QVERIFY(target);

    doubleClick(target, QPoint(5, 20));
    checkFills(display, modeOf(display)->screen(), before);
    QVERIFY(display->screen() == modeOf(display)->screen());
    doubleClick(target, target->rect().center());
    checkOwnSize(display, place, before);

    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 20));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(display->geometry().topLeft(), place);
    QTest::mousePress(display, Qt::LeftButton, {}, QPoint(20, 80));
    QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(display->geometry().topLeft(), place + QPoint(100, -50));
}

void TestDisplayFullScreen::f11InTheMainWindow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the speakers list") << QStringLiteral("Text1");
    QTest::newRow("the input box") << QStringLiteral("Text5");
    QTest::newRow("the record") << QStringLiteral("Text4");
    QTest::newRow("the minutes") << QStringLiteral("Text2");
    QTest::newRow("a button") << QStringLiteral("Command1");
}

// Wherever the keyboard is in the main window, F11 takes the shown display
// to full screen and back; a hidden one stays hidden and at its own size.
void TestDisplayFullScreen::f11InTheMainWindow()
{
    QFETCH(QString, focus);
    // One key for it in the whole window.
    int f11 = 0;
    for (const QAction *action : m_form->findChildren<QAction *>()) {
        if (action->shortcuts().contains(QKeySequence(Qt::Key_F11)))
            ++f11;
    }
    QCOMPARE(f11, 1);

    auto *target = m_form->findChild<QWidget *>(focus);
    QVERIFY(target);
    const auto pressF11 = [&] {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F11);
    };
    pressF11();
    QVERIFY(!findDisplay() || !findDisplay()->isVisible());

    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    // The offscreen platform activates the display it shows; the chair's
    // keys go to the main window.
    showForm();
    pressF11();
    checkFills(display, modeOf(display)->screen(), before);
    showForm();
    pressF11();
    checkOwnSize(display, place, before);

    // Hidden by 停止, it stays as it was.
    auto *seconds = child<QLineEdit>("Text3");
    seconds->setFocus();
    seconds->selectAll();
    QTest::keyClicks(seconds, QStringLiteral("30"));
    click("Command1");
    click("Command3");
    QVERIFY(!display->isVisible());
    showForm();
    pressF11();
    QVERIFY(!display->isVisible());
    QVERIFY(!modeOf(display)->isFullScreen());

    // The menu names the key beside its captions.
    click("Command5");
    QVERIFY(QTest::qWaitForWindowExposed(display));
    for (const QString &caption : {QStringLiteral("全屏显示"), QStringLiteral("退出全屏")}) {
        QMenu *menu = openMenu(display);
        QVERIFY(menu);
        auto *item = menu->findChild<QAction *>(QStringLiteral("fullScreenToggle"));
        QVERIFY(item && menu->actions().contains(item));
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F11));
        choose(menu, "fullScreenToggle");
    }
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::windowsOpenAboveTheFullDisplay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("openBefore");
    for (const char *kind : {"dialog of the main window", "dialog of the display", "window of its own", "progress",
             "message box", "window without a frame"}) {
        QTest::addRow("%s, opened while full", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, open before", kind) << QString::fromLatin1(kind) << true;
    }
}

// The window manager stacks a window with the one it belongs to: every
// window the program opens while the time fills a screen belongs to the
// display, and so stands above it. Menus and the main window do not.
void TestDisplayFullScreen::windowsOpenAboveTheFullDisplay()
{
    QFETCH(QString, kind);
    QFETCH(bool, openBefore);
    Form2 *display = showDisplay();
    QVERIFY(display);

    std::unique_ptr<QWidget> window;
    if (kind == QLatin1String("dialog of the main window"))
        window = std::make_unique<QDialog>(m_form.get());
    else if (kind == QLatin1String("dialog of the display"))
        window = std::make_unique<QDialog>(display);
    else if (kind == QLatin1String("window of its own"))
        window = std::make_unique<QDialog>();
    else if (kind == QLatin1String("window without a frame"))
        window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    else if (kind == QLatin1String("progress"))
        window =
            std::make_unique<QProgressDialog>(QStringLiteral("正在生成"), QStringLiteral("取消"), 0, 5, m_form.get());
    else
        window = std::make_unique<QMessageBox>(
            QMessageBox::Warning, QString(), QStringLiteral("文字"), QMessageBox::Ok, m_form.get());
    if (openBefore) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    if (!openBefore) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QVERIFY(window->windowHandle());
    if (kind == QLatin1String("window without a frame")) {
        // Such as the tray icon's: no dialog, left as it is.
        QCOMPARE(window->windowHandle()->transientParent(), nullptr);
        return;
    }
    QCOMPARE(window->windowHandle()->transientParent(), display->windowHandle());

    // A question over that window stays with it, above it.
    // The window it belongs to deletes it.
    auto *question =
        new QMessageBox(QMessageBox::Question, QString(), QStringLiteral("问题"), QMessageBox::Ok, window.get());
    question->show();
    QVERIFY(QTest::qWaitForWindowExposed(question));
    QCOMPARE(question->windowHandle()->transientParent(), window->windowHandle());
    question->hide();

    // Closed, it leaves the keyboard with the main window, not with the
    // display, which takes none.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->hide();
    QTRY_COMPARE(QApplication::activeWindow(), m_form.get());

    // The main window shown again stays under the time.
    showForm();
    QVERIFY(m_form->windowHandle()->transientParent() != display->windowHandle());
    window.reset();
    doubleClick(display, background);
    QVERIFY(!modeOf(display)->isFullScreen());
}

void TestDisplayFullScreen::fileDialogsBelongToTheFullDisplay_data()
{
    QTest::addColumn<QString>("way");
    for (const char *way : {"fileOpen", "fileSaveAs", "fileExportPdf", "closing question"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

// The system's file dialogs stand above the window they belong to and no
// other: while the time fills the main window's screen, which it covers
// above every other window, they belong to the display; otherwise to the
// main window.
void TestDisplayFullScreen::fileDialogsBelongToTheFullDisplay()
{
    QFETCH(QString, way);
    auto &dialogs = m_fake->fileDialogs;
    const auto openDialog = [&] {
        if (way == QLatin1String("closing question")) {
            box("Text1")->setText(QStringLiteral("changed"));
            m_fake->messages.answers = {MessageAnswer::Yes};
            dialogs.cancel();
            QVERIFY(!m_form->close());
        } else {
            dialogs.cancel();
            trigger(way.toLatin1().constData());
        }
    };

    openDialog(); // the display not yet shown
    Form2 *display = showDisplay();
    QVERIFY(display);
    openDialog(); // shown at its own size
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    openDialog();
    display->hide(); // full screen still, but out of sight
    openDialog();
    display->showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    openDialog();
    doubleClick(display, background);
    QVERIFY(!modeOf(display)->isFullScreen());
    openDialog();

    // With two screens the double click fills the one the main window is
    // not on, and the dialogs open over the main window.
    QWidget *main = m_form.get();
    QWidget *whileFull = QGuiApplication::screens().size() > 1 ? main : display;
    const QList<QWidget *> expected{main, main, whileFull, main, whileFull, main};
    QCOMPARE(dialogs.owners, expected);
}

void TestDisplayFullScreen::escapeLeaves()
{
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);

    // At its own size Esc in the main window is nobody's.
    auto *minutes = child<QLineEdit>("Text2");
    minutes->setFocus();
    QTest::keyClick(minutes, Qt::Key_Escape);
    checkOwnSize(display, place, before);

    // Full screen, Esc where the chair types brings it back.
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    QTest::keyClick(minutes, Qt::Key_Escape);
    checkOwnSize(display, place, before);
    QCOMPARE(minutes->text(), QStringLiteral("00"));

    // With a modifier, or shown to the display itself.
    doubleClick(display, background);
    QTest::keyClick(minutes, Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(modeOf(display)->isFullScreen());
    QTest::keyClick(display, Qt::Key_Escape);
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::menuOnOneScreen()
{
    if (QGuiApplication::screens().size() != 1)
        QSKIP("one screen only");
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);

    QMenu *menu = openMenu(display);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), QStringList{QStringLiteral("全屏显示")});
    choose(menu, "fullScreenToggle");
    checkFills(display, QGuiApplication::primaryScreen(), before);

    menu = openMenu(display);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), QStringList{QStringLiteral("退出全屏")});
    choose(menu, "fullScreenToggle");
    checkOwnSize(display, place, before);
}

// The labels keep the pointer's presses to themselves; the menu opens on
// them all the same.
void TestDisplayFullScreen::menuOnALabel()
{
    Form2 *display = showDisplay();
    QVERIFY(display);
    for (const char *name : labelNames) {
        QMenu *menu = openMenu(display->findChild<QLabel *>(QLatin1String(name)));
        QVERIFY2(menu, name);
        QCOMPARE(menuTexts(menu).first(), QStringLiteral("全屏显示"));
        menu->close();
    }
}

void TestDisplayFullScreen::textsThatGrowStillFit_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::newRow("three-digit minutes") << QStringLiteral("119") << QStringLiteral("59");
    QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("-59");
    QTest::newRow("typed as one digit") << QStringLiteral("5") << QStringLiteral("00");
}

void TestDisplayFullScreen::textsThatGrowStillFit()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);

    Form2 *display = showDisplay();
    QVERIFY(display);
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    const double twoDigits = lookOf(display, "Label1").font.pointSizeF();

    auto *minutesBox = child<QLineEdit>("Text2");
    minutesBox->setFocus();
    minutesBox->selectAll();
    QTest::keyClicks(minutesBox, minutes);
    auto *secondsBox = child<QLineEdit>("Text3");
    secondsBox->setFocus();
    secondsBox->selectAll();
    QTest::keyClicks(secondsBox, seconds);

    const QRect screen(QPoint(), display->screen()->size());
    QRect previous;
    for (const char *name : labelNames) {
        const LabelLook look = lookOf(display, name);
        const QFontMetrics metrics(look.font);
        QVERIFY2(metrics.horizontalAdvance(look.text) <= look.geometry.width(), name);
        QVERIFY2(screen.contains(look.geometry), name);
        if (previous.isValid() && qstrcmp(name, "Label1") != 0)
            QVERIFY2(previous.right() < look.geometry.left(), name);
        previous = look.geometry;
    }
    QCOMPARE(lookOf(display, "Label1").text, minutes);
    QCOMPARE(lookOf(display, "Label3").text, seconds);
    // Wider texts take smaller digits; one digit stands as large as two.
    const double now = lookOf(display, "Label1").font.pointSizeF();
    if (minutes.size() > 2 || seconds.size() > 2)
        QVERIFY(now < twoDigits);
    else
        QVERIFY(qAbs(now - twoDigits) < 0.5);
}

// "停止" hides the display; the next show brings it back full screen.
void TestDisplayFullScreen::hiddenByStopShownAgainFullScreen()
{
    auto *seconds = child<QLineEdit>("Text3");
    seconds->setFocus();
    seconds->selectAll();
    QTest::keyClicks(seconds, QStringLiteral("30"));
    click("Command1");
    Form2 *display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    const QList<LabelLook> before = looks(display);
    doubleClick(display, background);
    QScreen *screen = modeOf(display)->screen();
    QVERIFY(screen);

    click("Command3");
    QVERIFY(!display->isVisible());
    QVERIFY(modeOf(display)->isFullScreen());

    // Both ways of showing it: "以大标题显示时间" and "开始".
    click("Command5");
    QVERIFY(QTest::qWaitForWindowExposed(display));
    checkFills(display, screen, before);
    click("Command1");
    click("Command3");
    click("Command1");
    QVERIFY(QTest::qWaitForWindowExposed(display));
    checkFills(display, screen, before);
}

void TestDisplayFullScreen::closedComesBackAtItsOwnSize()
{
    Form2 *first = showDisplay();
    QVERIFY(first);
    const QPoint place = first->geometry().topLeft();
    const QList<LabelLook> before = looks(first);
    doubleClick(first, background);
    QVERIFY(modeOf(first)->isFullScreen());

    QPointer<Form2> closed = first;
    QVERIFY(first->close());
    QTRY_VERIFY(closed.isNull());

    Form2 *second = showDisplay();
    QVERIFY(second);
    checkOwnSize(second, place, before);
}

void TestDisplayFullScreen::staysShownThroughTheModes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("double click") << QStringLiteral("double click");
    QTest::newRow("menu") << QStringLiteral("menu");
}

// Filling a screen and leaving it, the display is never hidden: hidden and
// shown again at once, the window manager, still letting go of the hidden
// window, dropped the full screen or the place asked of the shown one. Its
// native window stays the same one and takes the keyboard or not as the
// display's flags say.
void TestDisplayFullScreen::staysShownThroughTheModes()
{
    QFETCH(QString, way);
    Form2 *display = showDisplay();
    QVERIFY(display);
    QVERIFY(display->windowHandle());
    const WId native = display->winId();
    HideCounter hides(display);
    const auto toggle = [&] {
        if (way == QLatin1String("menu")) {
            QMenu *menu = openMenu(display);
            QVERIFY(menu);
            choose(menu, "fullScreenToggle");
        } else {
            doubleClick(display, background);
        }
    };
    const auto nativeFlagsAre = [&](bool takesNoKeyboard) {
        return display->windowHandle()->flags() == display->windowFlags() &&
            display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == takesNoKeyboard;
    };

    toggle();
    QVERIFY(modeOf(display)->isFullScreen());
    QVERIFY(nativeFlagsAre(true));
    toggle();
    QVERIFY(!modeOf(display)->isFullScreen());
    QVERIFY(nativeFlagsAre(false));
    QCOMPARE(hides.count, 0);
    QCOMPARE(display->winId(), native);
    QVERIFY(display->isVisible());
}

void TestDisplayFullScreen::staysOnTopWithoutTheFocus()
{
    auto *minutes = child<QLineEdit>("Text2");
    minutes->setFocus();
    Form2 *display = showDisplay();
    QVERIFY(display);
    // The chair works in the main window again.
    showForm();
    minutes->setFocus();
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    QVERIFY(display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(display->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(display->testAttribute(Qt::WA_ShowWithoutActivating));
    // Which window has the keyboard cannot be seen here: the offscreen
    // platform activates every window it shows, whatever its flags. The
    // end-to-end run checks it on a real X server. The chair goes on typing
    // in the main window.
    minutes->selectAll();
    QTest::keyClicks(minutes, QStringLiteral("7"));
    QCOMPARE(lookOf(display, "Label1").text, QStringLiteral("7"));
}

void TestDisplayFullScreen::menuListsEveryScreen()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    Form2 *display = showDisplay();
    QVERIFY(display);
    QMenu *menu = openMenu(display);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu),
        QStringList({QStringLiteral("全屏显示"), QStringLiteral("在屏幕 1 上全屏显示 (1366 × 768)"),
            QStringLiteral("在屏幕 2 上全屏显示 (1920 × 1080)")}));
    menu->close();
}

void TestDisplayFullScreen::doubleClickNeverCoversTheMainWindow_data()
{
    QTest::addColumn<int>("mainWindowOn");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("main window on the laptop, double click") << 0 << false;
    QTest::newRow("main window on the laptop, menu") << 0 << true;
    QTest::newRow("main window on the projector, double click") << 1 << false;
    QTest::newRow("main window on the projector, menu") << 1 << true;
}

// With two screens a double click (or 全屏显示) fills the one the main window
// is not on, every time, also after the menu once chose the main window's.
void TestDisplayFullScreen::doubleClickNeverCoversTheMainWindow()
{
    QFETCH(int, mainWindowOn);
    QFETCH(bool, byMenu);
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");

    QScreen *chair = QGuiApplication::screens().at(mainWindowOn);
    QScreen *other = QGuiApplication::screens().at(1 - mainWindowOn);
    m_form->setWindowState(Qt::WindowNoState);
    m_form->setGeometry(QRect(chair->geometry().topLeft() + QPoint(40, 40), QSize(800, 600)));
    QTRY_COMPARE(m_form->screen(), chair);

    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    QCOMPARE(QGuiApplication::screenAt(display->geometry().center()), QGuiApplication::primaryScreen());
    const auto request = [&] {
        if (byMenu) {
            QMenu *menu = openMenu(display);
            QVERIFY(menu);
            choose(menu, "fullScreenToggle");
        } else {
            doubleClick(display, background);
        }
    };
    request();
    checkFills(display, other, before);
    QCOMPARE(display->screen(), other);
    doubleClick(display, background);
    checkOwnSize(display, place, before);
    request();
    checkFills(display, other, before);

    // The menu may put it over the main window; the next request does not.
    QMenu *menu = openMenu(display);
    QVERIFY(menu);
    choose(menu, qPrintable(QStringLiteral("fullScreenOn%1").arg(mainWindowOn + 1)));
    checkFills(display, chair, before);
    doubleClick(display, background);
    checkOwnSize(display, place, before);
    request();
    checkFills(display, other, before);
}

// Unplugged and plugged in again, the projector is a new screen: the next
// double click finds it all the same.
void TestDisplayFullScreen::doubleClickAfterTheProjectorCameBack()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *laptop = QGuiApplication::screens().at(0);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    doubleClick(display, background);
    QPointer<QScreen> projector = modeOf(display)->screen();
    QVERIFY(projector && projector != laptop);

    QVERIFY(setScreens(QJsonArray{m_screens.at(0)}));
    QTRY_VERIFY(projector.isNull());
    QTRY_VERIFY(!modeOf(display)->isFullScreen());
    checkOwnSize(display, place, before);
    // On the laptop alone it fills the laptop.
    doubleClick(display, background);
    checkFills(display, laptop, before);
    doubleClick(display, background);
    checkOwnSize(display, place, before);

    QVERIFY(setScreens(m_screens));
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    QScreen *again = QGuiApplication::screens().at(1);
    QVERIFY(again != laptop);
    doubleClick(display, background);
    checkFills(display, again, before);
    doubleClick(display, background);
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::menuMovesItToAnotherScreen()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *laptop = QGuiApplication::screens().at(0);
    QScreen *projector = QGuiApplication::screens().at(1);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);

    QMenu *menu = openMenu(display);
    QVERIFY(menu);
    choose(menu, "fullScreenOn1");
    checkFills(display, laptop, before);

    menu = openMenu(display);
    QVERIFY(menu);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("fullScreenOn1"))->isChecked());
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("fullScreenOn2"))->isChecked());
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("退出全屏"));
    choose(menu, "fullScreenOn2");
    checkFills(display, projector, before);
    const double onProjector = lookOf(display, "Label1").font.pointSizeF();

    // The projector's bigger screen takes bigger digits.
    menu = openMenu(display);
    choose(menu, "fullScreenOn1");
    checkFills(display, laptop, before);
    QVERIFY(lookOf(display, "Label1").font.pointSizeF() < onProjector);

    menu = openMenu(display);
    choose(menu, "fullScreenToggle");
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::hiddenOnTheProjectorShownThereAgain()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *projector = QGuiApplication::screens().at(1);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QList<LabelLook> before = looks(display);
    doubleClick(display, background);
    checkFills(display, projector, before);
    display->hide();
    click("Command5");
    QVERIFY(QTest::qWaitForWindowExposed(display));
    checkFills(display, projector, before);
}

void TestDisplayFullScreen::projectorSetToAnotherResolution()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *projector = QGuiApplication::screens().at(1);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QList<LabelLook> before = looks(display);
    doubleClick(display, background);
    checkFills(display, projector, before);
    const double at1080 = lookOf(display, "Label1").font.pointSizeF();

    QJsonObject smaller = m_screens.at(1).toObject();
    smaller[QStringLiteral("width")] = 1280;
    smaller[QStringLiteral("height")] = 720;
    QVERIFY(setScreens(QJsonArray{m_screens.at(0), smaller}));
    QTRY_COMPARE(projector->geometry().size(), QSize(1280, 720));
    // The window system fills the smaller screen; the texts follow it.
    display->setGeometry(projector->geometry());
    const double at720 = lookOf(display, "Label1").font.pointSizeF();
    QVERIFY(qAbs(at720 / at1080 - 720.0 / 1080.0) < 0.02);
    for (const char *name : labelNames)
        QVERIFY2(QRect(QPoint(), projector->size()).contains(lookOf(display, name).geometry), name);

    QVERIFY(setScreens(m_screens));
    QTRY_COMPARE(projector->geometry().size(), QSize(1920, 1080));
}

void TestDisplayFullScreen::projectorUnplugged_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("shown");
    // Each step is "double click" or the name of a menu item; the last one
    // leaves the display full on the projector.
    const QStringList doubleClicked{QStringLiteral("double click")};
    const QStringList fromItsOwnSize{QStringLiteral("fullScreenOn2")};
    const QStringList fromFullScreen{QStringLiteral("fullScreenOn1"), QStringLiteral("fullScreenOn2")};
    const QStringList changedTwice{
        QStringLiteral("double click"), QStringLiteral("fullScreenOn1"), QStringLiteral("fullScreenOn2")};
    QTest::newRow("double click, while shown") << doubleClicked << true;
    QTest::newRow("double click, while hidden by 停止") << doubleClicked << false;
    QTest::newRow("menu at its own size, while shown") << fromItsOwnSize << true;
    QTest::newRow("menu at its own size, while hidden") << fromItsOwnSize << false;
    QTest::newRow("menu while full screen, while shown") << fromFullScreen << true;
    QTest::newRow("menu while full screen, while hidden") << fromFullScreen << false;
    QTest::newRow("screen changed twice, while shown") << changedTwice << true;
    QTest::newRow("screen changed twice, while hidden") << changedTwice << false;
}

// The projector goes away under the full display: it comes back at its own
// size on the laptop, where it stood before, and fills the laptop on the
// next double click.
void TestDisplayFullScreen::projectorUnplugged()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, shown);
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *laptop = QGuiApplication::screens().at(0);
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("double click")) {
            doubleClick(display, background);
        } else {
            QMenu *menu = openMenu(display);
            QVERIFY(menu);
            choose(menu, qPrintable(step));
        }
    }
    QPointer<QScreen> projector = modeOf(display)->screen();
    QVERIFY(projector && projector != laptop);
    checkFills(display, projector, before);
    if (!shown)
        display->hide();

    QVERIFY(setScreens(QJsonArray{m_screens.at(0)}));
    QTRY_VERIFY(projector.isNull());
    QTRY_VERIFY(!modeOf(display)->isFullScreen());
    QCOMPARE(display->isVisible(), shown);
    if (!shown) {
        click("Command5");
        QVERIFY(QTest::qWaitForWindowExposed(display));
    }
    checkOwnSize(display, place, before);
    QCOMPARE(QGuiApplication::screenAt(display->geometry().center()), laptop);
    QCOMPARE(modeOf(display)->screen(), nullptr);
    QCOMPARE(display->screen(), laptop);

    // The one screen left takes the next full screen, and gives it back.
    doubleClick(display, background);
    checkFills(display, laptop, before);
    doubleClick(display, background);
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::fileDialogsBelongToTheMainWindowWhileTheTimeIsOnTheProjector_data()
{
    QTest::addColumn<QString>("way");
    for (const char *way : {"fileOpen", "fileSaveAs", "fileExportPdf", "closing question"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

// The system's file dialogs open over the window they belong to. With the
// time full on the projector they belong to the main window, and open on
// the chair's screen; with the time full over the main window, to the
// display, above which they must stand.
void TestDisplayFullScreen::fileDialogsBelongToTheMainWindowWhileTheTimeIsOnTheProjector()
{
    QFETCH(QString, way);
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *laptop = QGuiApplication::screens().at(0);
    QScreen *projector = QGuiApplication::screens().at(1);
    m_form->setWindowState(Qt::WindowNoState);
    m_form->setGeometry(QRect(laptop->geometry().topLeft() + QPoint(40, 40), QSize(800, 600)));
    QTRY_COMPARE(m_form->screen(), laptop);
    auto &dialogs = m_fake->fileDialogs;
    const auto openDialog = [&] {
        if (way == QLatin1String("closing question")) {
            box("Text1")->setText(QStringLiteral("changed"));
            m_fake->messages.answers = {MessageAnswer::Yes};
            dialogs.cancel();
            QVERIFY(!m_form->close());
        } else {
            dialogs.cancel();
            trigger(way.toLatin1().constData());
        }
    };

    Form2 *display = showDisplay();
    QVERIFY(display);
    QMenu *menu = openMenu(display);
    QVERIFY(menu);
    choose(menu, "fullScreenOn2");
    QCOMPARE(modeOf(display)->screen(), projector);
    openDialog();
    menu = openMenu(display);
    QVERIFY(menu);
    choose(menu, "fullScreenOn1");
    QCOMPARE(modeOf(display)->screen(), laptop);
    openDialog();

    QWidget *main = m_form.get();
    const QList<QWidget *> expected{main, display};
    QCOMPARE(dialogs.owners, expected);
}

// The name and the caucus full screen: above and below the time, on the
// screen, the digits smaller for them but larger than at the display's own
// size; their coming and going while full shows at the way back.
void TestDisplayFullScreen::workflowRowsFullScreen()
{
    Form2 *display = showDisplay();
    QVERIFY(display);
    const QPoint place = display->geometry().topLeft();
    const QList<LabelLook> before = looks(display);
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    QScreen *screen = modeOf(display)->screen();
    QTRY_COMPARE(display->geometry(), screen->geometry());
    const double alone = lookOf(display, "Label1").font.pointSizeF();

    DisplayWorkflowView view;
    view.speaker = QStringLiteral("大不列颠及北爱尔兰联合王国");
    view.caucus = QStringLiteral("有主持核心磋商 剩余 2:15");
    view.warning = TimeWarning::LastThirtySeconds;
    m_form->showWorkflowOnDisplay(view);
    auto *name = display->findChild<QLabel *>(QStringLiteral("speakerName"));
    auto *caucus = display->findChild<QLabel *>(QStringLiteral("caucusTime"));
    QVERIFY(name && caucus);
    QVERIFY(name->isVisible() && caucus->isVisible());
    const double withRows = lookOf(display, "Label1").font.pointSizeF();
    QVERIFY2(withRows < alone && withRows > 72 * 2, qPrintable(QStringLiteral("%1 of %2").arg(withRows).arg(alone)));
    const QRect onScreen(QPoint(), screen->size());
    for (QLabel *row : {name, caucus}) {
        QVERIFY(onScreen.contains(row->geometry()));
        QVERIFY(QFontMetricsF(row->font()).horizontalAdvance(row->text()) <= row->width());
        QVERIFY(row->font().pointSizeF() > 28);
    }
    const QRect time = lookOf(display, "Label1").geometry | lookOf(display, "Label4").geometry;
    QVERIFY(name->geometry().center().y() < time.top());
    QVERIFY(caucus->geometry().center().y() > time.bottom());

    // Back at its own size with the rows, where it stood.
    doubleClick(display, background);
    QVERIFY(!modeOf(display)->isFullScreen());
    QCOMPARE(display->width(), 716);
    QCOMPARE(display->height(), 92 + name->height() + caucus->height());
    QCOMPARE(display->geometry().topLeft(), place);
    for (QLabel *row : {name, caucus}) {
        QVERIFY(row->font().pointSizeF() <= 36);
        QVERIFY(display->rect().contains(row->geometry()));
        QVERIFY(QFontMetricsF(row->font()).horizontalAdvance(row->text()) <= row->width());
    }

    // Gone while full: the way back is to the display's own look.
    doubleClick(display, background);
    QVERIFY(modeOf(display)->isFullScreen());
    m_form->showWorkflowOnDisplay(DisplayWorkflowView{});
    QVERIFY(!name->isVisible());
    QVERIFY(qAbs(lookOf(display, "Label1").font.pointSizeF() - alone) < 0.01);
    doubleClick(display, background);
    checkOwnSize(display, place, before);
}

void TestDisplayFullScreen::timeUpOpensOnTheMainWindowsScreen_data()
{
    QTest::addColumn<QString>("mainWindow");
    QTest::addColumn<bool>("fullScreen");
    for (const char *main : {"shown", "minimised", "in the tray"}) {
        QTest::addRow("%s, the display at its own size on the projector", main) << QString::fromLatin1(main) << false;
        QTest::addRow("%s, the display full on the projector", main) << QString::fromLatin1(main) << true;
    }
}

// 时间到！ opens on the chair's screen, over the main window where it is
// shown, never on the projector over the time; also when the main window
// is out of sight and the pointer was last on the projector.
void TestDisplayFullScreen::timeUpOpensOnTheMainWindowsScreen()
{
    QFETCH(QString, mainWindow);
    QFETCH(bool, fullScreen);
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens: -platform offscreen:configfile=tests/data/two-screens.json");
    QScreen *laptop = QGuiApplication::screens().at(0);
    QScreen *projector = QGuiApplication::screens().at(1);
    m_form->setWindowState(Qt::WindowNoState);
    m_form->setGeometry(QRect(laptop->geometry().topLeft() + QPoint(60, 50), QSize(900, 640)));
    QTRY_COMPARE(m_form->screen(), laptop);

    auto *seconds = child<QLineEdit>("Text3");
    seconds->setFocus();
    seconds->selectAll();
    QTest::keyClicks(seconds, QStringLiteral("01"));
    click("Command1");
    Form2 *display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    if (fullScreen) {
        QMenu *menu = openMenu(display);
        QVERIFY(menu);
        choose(menu, "fullScreenOn2");
        QTRY_COMPARE(display->geometry(), projector->geometry());
    } else {
        display->move(projector->geometry().center() - QPoint(display->width() / 2, display->height() / 2));
        QTRY_COMPARE(QGuiApplication::screenAt(display->geometry().center()), projector);
    }
    if (mainWindow == QLatin1String("minimised"))
        m_form->setWindowState(Qt::WindowMinimized);
    else if (mainWindow == QLatin1String("in the tray"))
        m_form->hideToTray();
    QCursor::setPos(projector->geometry().center());
    QTRY_COMPARE(QGuiApplication::screenAt(QCursor::pos()), projector);
    const QRect mainPlace = m_form->frameGeometry();

    // The box the program would show, made and shown for real while the
    // scripted one stands open.
    QRect boxPlace;
    QWidget *owner = nullptr;
    m_fake->messages.whileOpen = [&](const ShownMessage &shown) {
        owner = shown.owner;
        std::unique_ptr<QMessageBox> box(createMessageBox(shown.owner, shown.text, shown.title, shown.style));
        box->show();
        if (!QTest::qWaitForWindowExposed(box.get()))
            return;
        boxPlace = box->frameGeometry();
        box->close();
    };
    QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("时间到！"));
    QVERIFY(boxPlace.isValid());
    QVERIFY2(laptop->geometry().contains(boxPlace),
        qPrintable(QStringLiteral("the box at %1,%2 %3x%4")
                       .arg(boxPlace.x())
                       .arg(boxPlace.y())
                       .arg(boxPlace.width())
                       .arg(boxPlace.height())));
    QVERIFY(!boxPlace.intersects(projector->geometry()));
    if (mainWindow == QLatin1String("shown")) {
        QCOMPARE(owner, m_form.get());
        QVERIFY((boxPlace.center() - mainPlace.center()).manhattanLength() <= 4);
    } else {
        QVERIFY(!owner);
        QVERIFY((boxPlace.center() - laptop->availableGeometry().center()).manhattanLength() <= 4);
    }
    QVERIFY(m_form->isVisible() && !m_form->isMinimized());
}

QTEST_MAIN(TestDisplayFullScreen)
#include "tst_displayfullscreen.moc"
