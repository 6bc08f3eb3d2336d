// The main window's layout on every resize, its minimum size, and the three
// commands that show the side panels.

#include "forms/Form1.h"

#include "layout/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorix {

namespace {

// Under X11 the new size and the new window state arrive as separate
// events, in either order, so a resize can still see the old state. A change
// of state lays the window out again, as a resize does, once the state is
// known; the layout gives the same result when run twice. Showing the
// window again (from the tray) lays it out too, as its restore always has.
// A window not yet shown keeps its design places until it is shown.
class ShowAndStateWatcher : public QObject {
public:
    ShowAndStateWatcher(QWidget *window, std::function<void()> onChange)
        : QObject(window)
        , m_onChange(std::move(onChange))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(parent());
        if (watched != window)
            return false;
        if (event->type() == QEvent::Show)
            m_onChange();
        if (event->type() == QEvent::WindowStateChange && window->isVisible()) {
            constexpr Qt::WindowStates sizing = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
            const auto oldState = static_cast<QWindowStateChangeEvent *>(event)->oldState();
            const auto newState = window->windowState();
            if ((oldState & sizing) != (newState & sizing))
                m_onChange();
        }
        return false;
    }

private:
    std::function<void()> m_onChange;
};

int pixelsAtLeast(int twips)
{
    return int(std::ceil(double(twips) / twipsPerPixel));
}

void place(QWidget *control, const layout::Place &twips)
{
    control->setGeometry(twipsRect(twips.left, twips.top, twips.width, twips.height));
}

} // namespace

void Form1::connectLayoutAndPanels()
{
    new ShowAndStateWatcher(this, [this] { layoutWindow(); });
    connect(optionName, &QAction::triggered, this, [this] {
        layout::toggleRollCall(m_layout);
        applyLayout();
    });
    connect(optionTopic, &QAction::triggered, this, [this] {
        layout::showAgenda(m_layout);
        applyLayout();
    });
    connect(optionVote, &QAction::triggered, this, [this] {
        layout::showVote(m_layout);
        applyLayout();
    });

    connectPanels();
    updateMinimumSize();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

void Form1::layoutWindow()
{
    // A minimised window goes to the tray; its controls stay where they are.
    // Shown before its controls are built, there is nothing to lay out yet.
    if (isMinimized() || !Frame1)
        return;
    updateMinimumSize();
    const QRect outer = frameGeometry();
    const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    layout::arrange(m_layout, toTwips(outer.width()), toTwips(outer.height()),
        maximised ? layout::WindowState::Maximised : layout::WindowState::Normal);
    applyLayout();
}

void Form1::updateMinimumSize()
{
    // The minimum is an outer size, while Qt's minimum leaves out the
    // window manager's frame. The frame is known once the window is shown;
    // until then the whole minimum goes to the window itself. The minimum
    // changes only when the frame does, so a window manager that refuses a
    // size (a maximised window on a very small screen) is never asked again.
    const QSize frame = frameGeometry().size() - size();
    setMinimumSize(std::max(0, pixelsAtLeast(layout::minimumOuterWidth) - frame.width()),
        std::max(0, pixelsAtLeast(layout::minimumOuterHeight) - frame.height()));
}

void Form1::applyLayout()
{
    const layout::WindowLayout &l = m_layout;
    place(Frame1, l.Frame1);
    place(Frame2, l.Frame2);
    place(Frame3, l.Frame3);
    place(Frame4, l.Frame4);
    place(Frame5, l.Frame5);
    place(Frame6, l.Frame6);
    place(Frame7, l.Frame7);
    place(Frame8, l.Frame8);
    place(Text1, l.Text1);
    place(Text4, l.Text4);
    place(Text5, l.Text5);
    place(Label11, l.Label11);
    place(Label12, l.Label12);
    place(Combo2, l.Combo2);
    place(Command7, l.Command7);
    place(Command8, l.Command8);
    Frame6->setVisible(l.Frame6Visible != 0);
    Frame7->setVisible(l.Frame7Visible != 0);
    Frame8->setVisible(l.Frame8Visible != 0);
}

} // namespace quorix
