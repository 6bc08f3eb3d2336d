#include "forms/Form2.h"

#include "common/Numbers.h"
#include "forms/DisplayFullScreen.h"
#include "layout/DisplayScale.h"
#include "layout/Twips.h"
#include "look/Fonts.h"
#include "widgets/Accessibility.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/LabelFit.h"
#include "widgets/ProgramPictures.h"
#include "widgets/ReadableColours.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>

namespace quorix {

namespace {

const QColor digitBlue(0, 0, 255);

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, double points, QRect twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    // Centred up and down: the CJK fonts that stand in for SimSun have a
    // taller ascent, which would cut the digits' feet at the label's edge.
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(songti(points, FontStyle::Bold));
    label->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Transparent: the window's background shows through.
    label->setAutoFillBackground(false);
    // Qt hands a label's unused mouse events on to its parent; a press on a
    // label must not start a drag of the window.
    label->setAttribute(Qt::WA_NoMousePropagation);
    fitLabelText(label);
    return label;
}

// The pointer's place in client twips.
QPointF twipsOf(const QMouseEvent *event)
{
    return event->position() * twipsPerPixel;
}

// The window manager's frame around the last display, so that a display
// created again is centred right from the start.
QMargins lastFrame;

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()};
}

} // namespace

Form2::Form2(QWidget *parent)
    : QWidget(parent,
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
              Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    // The flags are set here, before the window is first shown: changing
    // them later would hide it.
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the main window's closing, with its offer to save, ends the
    // program: closing the display while the main window hides in the tray
    // must not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Showing it must not take the keyboard from the chair's record.
    setAttribute(Qt::WA_ShowWithoutActivating);
    exposeAsWindow(this, QStringLiteral("时间"));
    setAccessibleDescription(QStringLiteral("倒计时的大标题显示"));
    // Workaround: Qt puts the program's name in a title bar given no text;
    // one blank shows as none.
    setWindowTitle(QStringLiteral(" "));
    // Its own taskbar entry shows the program's icon, not the toolkit's.
    setWindowIcon(programIcon());
    setFixedSize(toPixels(10740), toPixels(1380));

    Label4 = makeLabel(this, "Label4", QStringLiteral("时间"), 42, {480, 240, 1812, 852});
    Label1 = makeLabel(this, "Label1", QStringLiteral("00"), 72, {2760, 0, 2292, 1332});
    announceShownValue(Label1, QStringLiteral("分钟"));
    Label2 = makeLabel(this, "Label2", QStringLiteral(":"), 42, {5520, 360, 372, 732});
    Label3 = makeLabel(this, "Label3", QStringLiteral("00"), 72, {7080, 0, 2772, 1332});
    announceShownValue(Label3, QStringLiteral("秒"));
    // The button face behind the blue digits, or where a dark palette's face
    // cannot carry them, the light face they were chosen for.
    keepDisplayReadable(this, {Label1, Label2, Label3}, digitBlue, Label4);

    centreOnScreen();
    EnterPressesButtons::install(this);
    m_fullScreen = new DisplayFullScreen(this, Label4, Label1, Label2, Label3);
}

void Form2::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_centredWithFrame = isVisible() ? frameMargins(this) : lastFrame;
    // A top-level window's place is its frame's.
    move(layout::centredFramePlace(size(), m_centredWithFrame, screen->geometry()));
}

void Form2::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    centreOnceFramed();
}

void Form2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    centreOnceFramed();
}

void Form2::centreOnceFramed()
{
    // The window manager has framed the window: centre the frame it drew,
    // once, right after the window first shows.
    if (!m_centring || !isVisible())
        return;
    const QMargins frame = frameMargins(this);
    if (frame.isNull())
        return;
    m_centring = false;
    lastFrame = frame;
    if (frame != m_centredWithFrame)
        centreOnScreen();
}

void Form2::showOnScreen()
{
    if (windowState().testFlag(Qt::WindowMinimized))
        m_fullScreen->restoreMinimised();
    m_fullScreen->showingWithoutKeyboard();
    show();
}

void Form2::toggleFullScreen()
{
    m_fullScreen->toggle();
}

QWidget *Form2::dialogOwner(QWidget *otherwise) const
{
    return m_fullScreen->dialogOwner(otherwise);
}

void Form2::setMinutes(const QString &text)
{
    Label1->setText(text);
    m_fullScreen->textsChanged();
}

void Form2::setSeconds(const QString &text)
{
    Label3->setText(text);
    m_fullScreen->textsChanged();
}

void Form2::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}

void Form2::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = twipsOf(event);
    // Inside the window, so always within 16 bits; out of range keeps the
    // last place rather than wrapping.
    const std::optional<std::int16_t> x = toInt16(at.x());
    const std::optional<std::int16_t> y = toInt16(at.y());
    if (x && y) {
        pressX = *x;
        pressY = *y;
    }
    event->accept();
}

void Form2::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = twipsOf(event);
    // Compared in single precision, as the places were measured.
    if (float(at.x()) != float(pressX) || float(at.y()) != float(pressY)) {
        const double dx = at.x() - pressX;
        const double dy = at.y() - pressY;
        move(pos() + QPoint(qRound(dx / twipsPerPixel), qRound(dy / twipsPerPixel)));
    }
    event->accept();
}

} // namespace quorix
