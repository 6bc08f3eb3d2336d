#include "forms/DisplayFullScreen.h"

#include "widgets/OnScreen.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorix {

namespace {

enum { Caption, Minutes, Colon, Seconds, Speaker, Caucus };

// A row keeps room for a whole ideograph's height, so that its size does
// not change with the text.
const QString rowLeast = QStringLiteral("国");

// Marks a window that was made to belong to the display while it filled a
// screen.
const char *const adoptedProperty = "quorixAboveDisplay";

// The room a number takes at least, so that "5" stands as large as "05".
const QString twoDigits = QStringLiteral("00");

// How long after it is shown the display keeps to its place against late
// reports of the full screen's, in milliseconds.
constexpr int settleTime = 1000;

// The screen's size in device pixels, as the chair knows it from the
// system's display settings.
QSize devicePixels(const QScreen *screen)
{
    const double ratio = screen->devicePixelRatio();
    return QSize(qRound(screen->geometry().width() * ratio), qRound(screen->geometry().height() * ratio));
}

bool whollyOnAScreen(const QRect &frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(),
        [&frame](const QScreen *screen) { return screen->geometry().contains(frame); });
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
        frame.bottom() - inside.bottom()};
}

} // namespace

layout::TextNeed textNeed(const QFont &font, const QString &text, const QString &least)
{
    const QFontMetricsF metrics(font);
    layout::TextNeed need;
    need.width = std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(least));
    const QRectF ink = metrics.tightBoundingRect(text + least);
    // The label centres the line (ascent above the baseline, descent below)
    // in its box; the box must reach the ink above and below the baseline.
    const double line = metrics.ascent() + metrics.descent();
    const double above = line - 2 * (metrics.ascent() + ink.top());
    const double below = 2 * (metrics.ascent() + ink.bottom()) - line;
    need.height = std::max({above, below, 0.0});
    const double baseline = (need.height - line) / 2 + metrics.ascent();
    need.inkTop = baseline + ink.top();
    need.inkBottom = baseline + ink.bottom();
    return need;
}

layout::DisplayPlaces fittedFullScreenPlaces(
    QSize screen, const std::array<ShownText, 4> &shown, const std::array<ShownText, 2> &rows)
{
    const ShownText all[6] = {shown[0], shown[1], shown[2], shown[3], rows[0], rows[1]};
    const auto present = [&all](int i) { return i < Speaker || !all[i].text.isEmpty(); };
    const auto need = [&all, &present](int i, double scale) {
        if (!present(i))
            return layout::TextNeed{};
        QFont font = all[i].font;
        font.setPointSizeF(all[i].font.pointSizeF() * scale);
        return textNeed(font, all[i].text, all[i].least);
    };
    layout::TextNeed base[6];
    for (int i = 0; i < 6; ++i)
        base[i] = need(i, 1);
    const double digitPixels = QFontInfo(shown[Minutes].font).pixelSize();
    // The room each text gets, as a share of what it needs at the display's
    // own size grown by the scale.
    double room = 1;
    layout::DisplayPlaces places;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto grown = [room](layout::TextNeed n) {
            return layout::TextNeed{n.width * room, n.height * room, n.inkTop * room, n.inkBottom * room};
        };
        layout::DisplayTexts texts;
        texts.caption = grown(base[Caption]);
        texts.minutes = grown(base[Minutes]);
        texts.colon = grown(base[Colon]);
        texts.seconds = grown(base[Seconds]);
        texts.speaker = grown(base[Speaker]);
        texts.caucus = grown(base[Caucus]);
        texts.digitPixels = digitPixels * room;
        places = layout::fullScreenPlaces(screen, texts);
        const QRect boxes[6] = {
            places.caption, places.minutes, places.colon, places.seconds, places.speaker, places.caucus};
        const double scales[6] = {
            places.scale, places.scale, places.scale, places.scale, places.speakerScale, places.caucusScale};
        double over = 1;
        for (int i = 0; i < 6; ++i) {
            if (!present(i))
                continue;
            const layout::TextNeed needed = need(i, scales[i]);
            if (boxes[i].width() > 0 && boxes[i].height() > 0)
                over = std::max({over, needed.width / boxes[i].width(), needed.height / boxes[i].height()});
        }
        if (over <= 1)
            break;
        room *= over * 1.002;
    }
    return places;
}

DisplayFullScreen::DisplayFullScreen(
    QWidget *display, QLabel *caption, QLabel *minutes, QLabel *colon, QLabel *seconds, DisplayRows rows)
    : QObject(display)
    , m_display(display)
    , m_labels{caption, minutes, colon, seconds, rows.speaker, rows.caucus}
    , m_rows(std::move(rows))
{
    display->installEventFilter(this);
    // A right click on a label opens the menu too; the labels keep their
    // mouse to themselves, so the menu is asked for here.
    for (QLabel *label : m_labels) {
        if (label)
            label->installEventFilter(this);
    }
    connect(qApp, &QGuiApplication::screenRemoved, this, &DisplayFullScreen::screenRemoved);
}

QScreen *DisplayFullScreen::standsOn() const
{
    if (QScreen *screen = QGuiApplication::screenAt(m_display->frameGeometry().center()))
        return screen;
    return m_display->screen();
}

QScreen *DisplayFullScreen::mainWindowScreen() const
{
    QWidget *window = mainWindow();
    return window ? window->screen() : nullptr;
}

void DisplayFullScreen::enter()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *target = standsOn();
    QScreen *chair = mainWindowScreen();
    if (screens.size() > 1 && chair && target == chair) {
        // The chair keeps the main window on one screen and shows the time
        // on another, the projector: the one filled last if it is still
        // there, else the first other one. Only the menu puts the time over
        // the main window.
        target = nullptr;
        if (m_lastFilled && m_lastFilled != chair && screens.contains(m_lastFilled.data()))
            target = m_lastFilled;
        for (auto it = screens.cbegin(); !target && it != screens.cend(); ++it) {
            if (*it != chair)
                target = *it;
        }
    }
    enter(target);
}

void DisplayFullScreen::enter(QScreen *screen)
{
    if (!screen)
        return;
    if (m_fullScreen && screen == m_screen)
        return;
    const bool wasFullScreen = m_fullScreen;
    if (!m_fullScreen) {
        // The place of its inside: a frame the system adds comes around it
        // again, whatever the frame was while the screen was full.
        m_partPlace = m_display->geometry().topLeft();
        m_partSize = m_display->size();
        const QRect frame = m_display->frameGeometry();
        const QRect inside = m_display->geometry();
        m_partFrame = QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom());
        m_partMinimum = m_display->minimumSize();
        m_partMaximum = m_display->maximumSize();
        for (int i = 0; i < 4; ++i) {
            m_partGeometry[i] = m_labels[i]->geometry();
            m_partFont[i] = m_labels[i]->font();
        }
        // Esc leaves full screen from the main window too, which keeps the
        // keyboard while the display fills a screen.
        qApp->installEventFilter(this);
    }
    m_fullScreen = true;
    m_screen = screen;
    m_lastFilled = screen;
    // A screen set to another resolution takes the texts laid out afresh.
    disconnect(m_screenResized);
    m_screenResized = connect(screen, &QScreen::geometryChanged, this, &DisplayFullScreen::layOut);

    if (!wasFullScreen) {
        takeNoKeyboard(true);
        // Clicked on, the display has the keyboard, and keeps it until it
        // is handed back: the window manager lets a window that no longer
        // takes the keyboard keep what it has.
        if (QApplication::activeWindow() == m_display)
            QMetaObject::invokeMethod(this, &DisplayFullScreen::returnKeyboard, Qt::QueuedConnection);
    }
    m_display->setWindowState(m_display->windowState() & ~Qt::WindowFullScreen);
    m_display->setMinimumSize(0, 0);
    m_display->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Into the middle of that screen at its own size first: the window
    // system fills the screen a window stands on, and keeps that place as
    // the one to go back to.
    assignScreen(screen);
    QRect middle(QPoint(), m_partSize);
    middle.moveCenter(screen->geometry().center());
    m_display->setGeometry(middle);
    m_display->setWindowState(m_display->windowState() | Qt::WindowFullScreen);
    layOut();
    m_keepFullScreen.setRemainingTime(settleTime);
    // Windows already open stand above the time, as those opened later do.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            keepAbove(window);
    }
}

void DisplayFullScreen::leave()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    m_screen = nullptr;
    disconnect(m_screenResized);
    qApp->removeEventFilter(this);
    handBackWindows();

    for (int i = 0; i < 4; ++i) {
        m_labels[i]->setFont(m_partFont[i]);
        m_labels[i]->setGeometry(m_partGeometry[i]);
    }
    // The rows may have come or gone meanwhile: the display lays itself out
    // at its own size for what it shows now.
    if (m_rows.layOutOwnSize) {
        const QSize own = m_rows.layOutOwnSize();
        if (own != m_partSize) {
            m_partSize = own;
            m_partMinimum = own;
            m_partMaximum = own;
        }
    }
    // Back where it stood, unless that is no longer wholly on a screen (the
    // projector has gone): then in the middle of the main window's screen,
    // as when it is created (its frame centred).
    if (!whollyOnAScreen(QRect(m_partPlace, m_partSize).marginsAdded(m_partFrame))) {
        if (QScreen *home = homeScreen())
            m_partPlace = layout::centredFramePlace(m_partSize, m_partFrame, home->geometry()) +
                QPoint(m_partFrame.left(), m_partFrame.top());
    }
    if (m_display->isMinimized()) {
        // Minimised it stays so, taking no keyboard, until the chair shows
        // it: told to leave the full screen now, the window system shows
        // it again.
        m_ownSizePending = true;
        return;
    }
    takeNoKeyboard(false);
    m_keyboardOnPress = false;
    m_display->setWindowState(m_display->windowState() & ~Qt::WindowFullScreen);
    showOwnSize();
}

void DisplayFullScreen::showOwnSize()
{
    m_display->setMinimumSize(m_partMinimum);
    m_display->setMaximumSize(m_partMaximum);
    m_display->resize(m_partSize);
    if (QScreen *home = QGuiApplication::screenAt(QRect(m_partPlace, m_partSize).center()))
        assignScreen(home);
    m_display->setGeometry(QRect(m_partPlace, m_partSize));
    // Workaround: the window system's report of the full screen's place can
    // come in after the display has been put back, and Qt then takes it for
    // the display's place. Until the chair touches it, or a moment after it
    // is shown, the display goes back where it stood whenever it is moved.
    m_placePending = true;
    if (m_display->isVisible())
        settlePlace();
}

void DisplayFullScreen::finishLeaving()
{
    if (!m_ownSizePending)
        return;
    m_ownSizePending = false;
    m_display->setWindowState(m_display->windowState() & ~Qt::WindowFullScreen);
    showOwnSize();
}

QScreen *DisplayFullScreen::homeScreen() const
{
    QScreen *home = mainWindowScreen();
    if (!home || !QGuiApplication::screens().contains(home))
        home = QGuiApplication::primaryScreen();
    return home;
}

void DisplayFullScreen::keepOnAScreen()
{
    // At its own size, shown or not; a display still to leave the full
    // screen has its place chosen already.
    if (m_fullScreen || m_ownSizePending || whollyOnAScreen(m_display->frameGeometry()))
        return;
    QScreen *home = homeScreen();
    if (!home)
        return;
    const QMargins frame = frameMargins(m_display);
    m_partPlace =
        layout::centredFramePlace(m_display->size(), frame, home->geometry()) + QPoint(frame.left(), frame.top());
    assignScreen(home);
    m_display->setGeometry(QRect(m_partPlace, m_display->size()));
}

void DisplayFullScreen::handBackWindows()
{
    // The windows that belonged to the full display belong to the main
    // window again: closed, they give the keyboard back to it, not to the
    // display, which takes the keyboard again at its own size.
    QWidget *main = mainWindow();
    QWindow *display = m_display->windowHandle();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->property(adoptedProperty).toBool() || window->parentWidget() == m_display)
            continue;
        if (QWindow *own = window->windowHandle(); own && display && own->transientParent() == display)
            own->setTransientParent(main ? main->windowHandle() : nullptr);
    }
}

void DisplayFullScreen::takeNoKeyboard(bool none)
{
    // Given to the window itself, not through the widget, which would hide
    // the window to change them and show it again: the window manager, still
    // letting go of the hidden window when it takes the shown one, then
    // dropped the full-screen state, the place or the stay on top asked for.
    const Qt::WindowFlags flags = m_display->windowFlags().setFlag(Qt::WindowDoesNotAcceptFocus, none);
    m_display->overrideWindowFlags(flags);
    if (QWindow *window = m_display->windowHandle())
        window->setFlags(flags);
}

void DisplayFullScreen::restoreMinimised()
{
    // Restored from the taskbar's state the window system makes it the
    // active window and takes the keyboard from the chair's record.
    const bool visible = m_display->isVisible();
    if (visible && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // On X11 it is restored where it is, taking no keyboard until it is
        // back on the screen. Hidden and shown afresh, it could come back
        // faster than the window manager let go of it, and stay minimised.
        if (!m_fullScreen) {
            takeNoKeyboard(true);
            m_keyboardOnceExposed = true;
            if (QWindow *window = m_display->windowHandle())
                window->installEventFilter(this);
        }
    } else if (visible) {
        // Shown afresh it comes up without the focus, as on its first show.
        m_display->hide();
        if (m_ownSizePending)
            takeNoKeyboard(false);
    }
    Qt::WindowStates state = m_display->windowState() & ~Qt::WindowMinimized;
    if (m_ownSizePending)
        state &= ~Qt::WindowFullScreen;
    m_display->setWindowState(state);
    if (m_ownSizePending) {
        m_ownSizePending = false;
        showOwnSize();
    }
}

void DisplayFullScreen::showingWithoutKeyboard()
{
    // Workaround: Wine gives the keyboard to a window shown without
    // activation (SW_SHOWNOACTIVATE) as soon as the window manager frames
    // it, which Windows never does; a plain Win32 program's window does the
    // same. One that takes no keyboard (WS_EX_NOACTIVATE) is left alone.
    // X11 window managers honour Qt's request already.
    if (m_fullScreen || m_display->isVisible() || QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    takeNoKeyboard(true);
    m_keyboardOnPress = true;
}

void DisplayFullScreen::keepFullScreen()
{
    if (m_fullScreen && m_display->isVisible() && !m_display->windowState().testFlag(Qt::WindowFullScreen))
        m_display->setWindowState(m_display->windowState() | Qt::WindowFullScreen);
}

void DisplayFullScreen::settlePlace()
{
    QTimer::singleShot(settleTime, this, [this] { m_placePending = false; });
}

void DisplayFullScreen::toggle()
{
    if (m_fullScreen)
        leave();
    else
        enter();
}

void DisplayFullScreen::textsChanged()
{
    if (m_fullScreen)
        layOut();
}

void DisplayFullScreen::layOut()
{
    if (!m_screen)
        return;
    const auto rowText = [](const QLabel *row) { return row && !row->isHidden() ? row->text() : QString(); };
    const layout::DisplayPlaces places = fittedFullScreenPlaces(m_screen->geometry().size(),
        {ShownText{m_partFont[Caption], m_labels[Caption]->text(), QString()},
            ShownText{m_partFont[Minutes], m_labels[Minutes]->text(), twoDigits},
            ShownText{m_partFont[Colon], m_labels[Colon]->text(), QString()},
            ShownText{m_partFont[Seconds], m_labels[Seconds]->text(), twoDigits}},
        {ShownText{m_rows.speakerFont, rowText(m_labels[Speaker]), rowLeast},
            ShownText{m_rows.caucusFont, rowText(m_labels[Caucus]), rowLeast}});

    const QRect rects[4] = {places.caption, places.minutes, places.colon, places.seconds};
    for (int i = 0; i < 4; ++i) {
        QFont font = m_partFont[i];
        font.setPointSizeF(m_partFont[i].pointSizeF() * places.scale);
        m_labels[i]->setFont(font);
        m_labels[i]->setGeometry(rects[i]);
    }
    const std::tuple<QLabel *, QFont, QRect, double> rows[] = {
        {m_labels[Speaker], m_rows.speakerFont, places.speaker, places.speakerScale},
        {m_labels[Caucus], m_rows.caucusFont, places.caucus, places.caucusScale}};
    for (const auto &[label, base, rect, scale] : rows) {
        if (!label || rect.isEmpty())
            continue;
        QFont font = base;
        font.setPointSizeF(base.pointSizeF() * scale);
        label->setFont(font);
        label->setGeometry(rect);
    }
}

bool DisplayFullScreen::isOurLabel(const QObject *watched) const
{
    return watched && std::find(std::begin(m_labels), std::end(m_labels), watched) != std::end(m_labels);
}

void DisplayFullScreen::openMenu(const QPoint &globalPos)
{
    if (!m_menu) {
        m_menu = new QMenu(m_display);
        m_menu->setObjectName(QStringLiteral("fullScreenMenu"));
    }
    m_menu->clear();
    QAction *toggleItem = m_menu->addAction(m_fullScreen ? QStringLiteral("退出全屏") : QStringLiteral("全屏显示"));
    toggleItem->setObjectName(QStringLiteral("fullScreenToggle"));
    // The main window's key for it, shown beside the item; while the menu
    // is open the key chooses the item.
    toggleItem->setShortcut(QKeySequence(Qt::Key_F11));
    toggleItem->setShortcutContext(Qt::WidgetShortcut);
    connect(toggleItem, &QAction::triggered, this, &DisplayFullScreen::toggle);
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() > 1) {
        m_menu->addSeparator();
        for (int i = 0; i < screens.size(); ++i) {
            QScreen *screen = screens.at(i);
            const QSize size = devicePixels(screen);
            QAction *item = m_menu->addAction(
                QStringLiteral("在屏幕 %1 上全屏显示 (%2 × %3)").arg(i + 1).arg(size.width()).arg(size.height()));
            item->setObjectName(QStringLiteral("fullScreenOn%1").arg(i + 1));
            item->setCheckable(true);
            item->setChecked(m_fullScreen && screen == m_screen);
            QPointer<QScreen> target = screen;
            connect(item, &QAction::triggered, this, [this, target] {
                if (target)
                    enter(target);
            });
        }
    }
    m_menu->popup(globalPos);
}

void DisplayFullScreen::assignScreen(QScreen *screen)
{
    m_display->setScreen(screen);
    m_assignedScreen = screen;
}

void DisplayFullScreen::screenRemoved(QScreen *screen)
{
    // The window keeps the screen it was last given and makes its native
    // window there again whenever its flags or state change, also after
    // that screen has gone. Now, while the screen still exists and the
    // window still stands on it, it is given one that stays.
    QScreen *left = QGuiApplication::primaryScreen();
    if (left == screen) {
        left = nullptr;
        for (QScreen *other : QGuiApplication::screens()) {
            if (other != screen) {
                left = other;
                break;
            }
        }
    }
    if (left && (m_assignedScreen == screen || m_display->screen() == screen)) {
        // The window only takes a screen other than the one it reports.
        if (m_display->screen() != screen)
            m_display->setScreen(screen);
        assignScreen(left);
    }
    const bool filled = m_fullScreen && (!m_screen || screen == m_screen);
    // After Qt has finished moving the windows off the screen that went.
    QMetaObject::invokeMethod(
        this,
        [this, filled] {
            if (filled)
                leave();
            else
                keepOnAScreen();
        },
        Qt::QueuedConnection);
}

QWidget *DisplayFullScreen::dialogOwner(QWidget *otherwise) const
{
    if (!m_fullScreen || !m_display->isVisible() || m_display->isMinimized())
        return otherwise;
    // On another screen than the main window's (the projector), the time
    // covers nothing of the chair's: the dialog opens over the main window,
    // and the room keeps seeing the time.
    if (otherwise && m_screen != screenOf(otherwise))
        return otherwise;
    return m_display;
}

QScreen *DisplayFullScreen::screenOf(const QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}

void DisplayFullScreen::keepAbove(QWidget *window)
{
    // Dialogs, the print preview, progress and the questions: every window
    // of the program but the main window and menus, tips and the like.
    if (window == m_display || !window->isWindow() || window == mainWindow())
        return;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool)
        return;
    // Nor windows without a frame, such as the tray icon's: they are no
    // dialogs, and the tray keeps its own.
    if (window->windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint))
        return;
    // The window manager stacks a window above the one it belongs to, in
    // that one's layer: the full screen's, above the others that stay on
    // top. A dialog that belonged to the main window would open under the
    // time, where the chair cannot see it, and hold the keyboard there.
    // One that belongs to another of these windows stands above that one
    // already.
    QWindow *own = window->windowHandle();
    QWindow *display = m_display->windowHandle();
    if (!own || !display)
        return;
    // One opened for the display itself (a file dialog) hands the keyboard
    // back on closing as an adopted one does.
    // Watched on its own too, so that its closing is seen after the full
    // screen has ended (the projector unplugged under it).
    if (own->transientParent() == display) {
        window->setProperty(adoptedProperty, true);
        window->installEventFilter(this);
        return;
    }
    QWidget *main = mainWindow();
    if (own->transientParent() && (!main || own->transientParent() != main->windowHandle()))
        return;
    own->setTransientParent(display);
    window->setProperty(adoptedProperty, true);
    window->installEventFilter(this);
}

QWidget *DisplayFullScreen::mainWindow() const
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("Form1"))
            return window;
    }
    return nullptr;
}

void DisplayFullScreen::returnKeyboard()
{
    // Closed, such a window gives the keyboard back to the window it belongs
    // to, the display, which takes none: the next one open, or the main
    // window, has it again.
    if (QApplication::activePopupWidget())
        return;
    QWidget *next = QApplication::activeModalWidget();
    if (!next) {
        next = mainWindow();
        if (!next || !next->isVisible() || next->isMinimized())
            return;
    }
    next->activateWindow();
}

bool DisplayFullScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
        if (m_keyboardOnceExposed && watched == m_display->windowHandle() && m_display->windowHandle()->isExposed()) {
            m_keyboardOnceExposed = false;
            if (!m_fullScreen)
                takeNoKeyboard(false);
        }
        break;
    case QEvent::Show:
        if (watched == m_display && m_placePending && !m_fullScreen) {
            m_display->setGeometry(QRect(m_partPlace, m_partSize));
            settlePlace();
        }
        // Before the window system shows it: the window it belongs to is
        // part of how it is first stacked.
        if (m_fullScreen && watched != m_display && watched->isWidgetType())
            keepAbove(static_cast<QWidget *>(watched));
        break;
    case QEvent::Hide:
        if (watched->isWidgetType() && watched->property(adoptedProperty).toBool() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            watched->setProperty(adoptedProperty, QVariant());
            QMetaObject::invokeMethod(this, &DisplayFullScreen::returnKeyboard, Qt::QueuedConnection);
        }
        break;
    case QEvent::ChildAdded:
        // The display's own message boxes (时间到！) and file dialogs open
        // where the chair is, over the main window, even while the time
        // fills the projector.
        if (watched == m_display) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(child);
                const Qt::WindowType type = widget->windowType();
                if (widget->isWindow() && (type == Qt::Dialog || type == Qt::Sheet)) {
                    if (QWidget *main = mainWindow())
                        openOver(widget, main);
                }
            }
        }
        break;
    case QEvent::WindowStateChange:
        // Shown again by the window system (its taskbar) after the screen
        // it filled went while it was minimised.
        if (watched == m_display && m_ownSizePending && !m_display->isMinimized())
            QMetaObject::invokeMethod(this, &DisplayFullScreen::finishLeaving, Qt::QueuedConnection);
        // Workaround: a report of the window manager's that is older than
        // the last request (out of the full screen, on the way from one
        // screen to another) takes the full-screen state from the window,
        // which then stays at its own size. Asked again, it fills the
        // screen.
        if (watched == m_display && m_fullScreen && !m_keepFullScreen.hasExpired())
            QMetaObject::invokeMethod(this, &DisplayFullScreen::keepFullScreen, Qt::QueuedConnection);
        break;
    case QEvent::Move:
        if (watched == m_display && m_placePending && !m_fullScreen && m_display->geometry().topLeft() != m_partPlace)
            m_display->setGeometry(QRect(m_partPlace, m_partSize));
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // F11 where the display itself has the keyboard, as in the main
        // window, whose own shortcut has it there.
        if (key->key() == Qt::Key_F11 && key->modifiers() == Qt::NoModifier && watched == m_display &&
            m_display->isVisible()) {
            toggle();
            return true;
        }
        if (!m_fullScreen || !m_display->isVisible())
            break;
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            break;
        // Not from a message box, a menu or a list that is open: Esc is
        // theirs.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            break;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (widget->window()->windowType() & Qt::Dialog) == Qt::Dialog)
            break;
        leave();
        return true;
    }
    case QEvent::ContextMenu:
        if (watched == m_display || isOurLabel(watched)) {
            openMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // On the background or on a label: the chair double clicks the time
        // itself as often as the space around it.
        if ((watched == m_display || isOurLabel(watched)) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            toggle();
            // The release that ends the double click is no drag. A label
            // keeps its release to itself, so only the background's waits.
            m_swallowRelease = watched == m_display;
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (m_keyboardOnPress && !m_fullScreen && (watched == m_display || isOurLabel(watched))) {
            m_keyboardOnPress = false;
            takeNoKeyboard(false);
            m_display->activateWindow();
        }
        if (watched == m_display) {
            m_placePending = false;
            // A new click: a release the last double click left is none of its.
            m_swallowRelease = false;
        }
        // Full screen there is nothing to drag.
        if (watched == m_display && m_fullScreen && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_display && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            (m_swallowRelease || m_fullScreen)) {
            m_swallowRelease = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorix
