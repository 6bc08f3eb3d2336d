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

#include <cmath>

namespace quorix {

namespace {

const QColor digitBlue(0, 0, 255);
// The digits in the last 30 seconds and past zero: clearly not the blue,
// nor each other, and dark enough for 3 : 1 on the display's light face.
const QColor lastSecondsOrange(0xc8, 0x50, 0x00);
const QColor pastZeroRed(0xcc, 0x00, 0x00);

// The Part's texts at the display's own size, in twips.
const QRect captionTwips(480, 240, 1812, 852);
const QRect minutesTwips(2760, 0, 2292, 1332);
const QRect colonTwips(5520, 360, 372, 732);
const QRect secondsTwips(7080, 0, 2772, 1332);
const QSize ownSizeTwips(10740, 1380);
// The rows keep the heading's distance from the window's sides.
constexpr int rowMarginTwips = 480;

// The speaker's name half as tall as the digits, the caucus's time a
// little smaller: both read from the back of the room.
QFont speakerFont()
{
    return songti(36, FontStyle::Bold);
}

QFont caucusFont()
{
    return songti(28, FontStyle::Bold);
}

// Tall enough for any name or time at the row's font: the same whatever it
// shows, so that the window keeps its size while the texts change.
int rowHeight(const QFont &font)
{
    return int(std::ceil(textNeed(font, QStringLiteral("国gÅ:0")).height)) + 2;
}

QColor warningColour(TimeWarning warning)
{
    switch (warning) {
    case TimeWarning::LastThirtySeconds:
        return lastSecondsOrange;
    case TimeWarning::PastZero:
        return pastZeroRed;
    case TimeWarning::None:
        break;
    }
    return QColor();
}

// The font of a row made `scale` times smaller, and smaller still where the
// font engine's rounding would leave the text wider than its box.
QFont rowFont(const QFont &base, double scale, const QString &text, int width)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * scale);
    for (int i = 0; i < 20 && textNeed(font, text).width > width; ++i)
        font.setPointSizeF(font.pointSizeF() * 0.98);
    return font;
}

QLabel *makeRow(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setFont(font);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_NoMousePropagation);
    label->hide();
    fitLabelText(label);
    return label;
}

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
    setFixedSize(toPixels(ownSizeTwips.width()), toPixels(ownSizeTwips.height()));

    Label4 = makeLabel(this, "Label4", QStringLiteral("时间"), 42, captionTwips);
    Label1 = makeLabel(this, "Label1", QStringLiteral("00"), 72, minutesTwips);
    announceShownValue(Label1, QStringLiteral("分钟"));
    Label2 = makeLabel(this, "Label2", QStringLiteral(":"), 42, colonTwips);
    Label3 = makeLabel(this, "Label3", QStringLiteral("00"), 72, secondsTwips);
    announceShownValue(Label3, QStringLiteral("秒"));
    m_speaker = makeRow(this, "speakerName", speakerFont());
    announceShownValue(m_speaker, QStringLiteral("发言代表"));
    m_caucus = makeRow(this, "caucusTime", caucusFont());
    announceShownValue(m_caucus, QStringLiteral("磋商"));
    // The button face behind the blue digits, or where a dark palette's face
    // cannot carry them, the light face they were chosen for.
    m_colours = keepDisplayReadable(this, {Label1, Label2, Label3}, digitBlue, {Label4, m_speaker, m_caucus});

    centreOnScreen();
    EnterPressesButtons::install(this);
    m_fullScreen = new DisplayFullScreen(this, Label4, Label1, Label2, Label3,
        DisplayRows{m_speaker, speakerFont(), m_caucus, caucusFont(), [this] { return layOutOwnSize(); }});
}

void Form2::setWorkflowView(const DisplayWorkflowView &view)
{
    if (view == m_view)
        return;
    const bool rowsChanged = view.speaker != m_view.speaker || view.caucus != m_view.caucus;
    m_view = view;
    m_speaker->setText(view.speaker);
    m_speaker->setVisible(!view.speaker.isEmpty());
    m_caucus->setText(view.caucus);
    m_caucus->setVisible(!view.caucus.isEmpty());
    m_colours->setDigitColour(warningColour(view.warning));
    showDigits();
    if (m_fullScreen->isFullScreen()) {
        m_fullScreen->textsChanged();
        return;
    }
    if (!rowsChanged)
        return;
    const int timeTop = Label1->y();
    const QSize size = layOutOwnSize();
    if (size == this->size())
        return;
    // The time stays where it stands on the screen: a name's row grows the
    // window upwards, a caucus's downwards, as far as the screen allows.
    QPoint place = pos() - QPoint(0, Label1->y() - timeTop);
    setFixedSize(size);
    if (m_centring) {
        centreOnScreen();
        return;
    }
    if (const QScreen *screen = QGuiApplication::screenAt(frameGeometry().center())) {
        const QRect area = screen->availableGeometry();
        const QMargins frame = frameMargins(this);
        place.setY(std::max(
            area.top(), std::min(place.y(), area.bottom() + 1 - size.height() - frame.top() - frame.bottom())));
    }
    move(place);
}

QSize Form2::layOutOwnSize()
{
    const QSize part(toPixels(ownSizeTwips.width()), toPixels(ownSizeTwips.height()));
    const auto need = [](const QFont &font, const QString &text) {
        return text.isEmpty() ? layout::TextNeed{} : textNeed(font, text);
    };
    const layout::OwnSizePlaces places =
        layout::ownSizePlaces(part, toPixels(rowMarginTwips), need(speakerFont(), m_view.speaker),
            rowHeight(speakerFont()), need(caucusFont(), m_view.caucus), rowHeight(caucusFont()));
    const QPoint down(0, places.timeTop);
    const std::pair<QLabel *, QRect> partLabels[] = {
        {Label4, captionTwips}, {Label1, minutesTwips}, {Label2, colonTwips}, {Label3, secondsTwips}};
    for (const auto &[label, twips] : partLabels)
        label->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()).translated(down));
    if (!m_view.speaker.isEmpty()) {
        m_speaker->setFont(rowFont(speakerFont(), places.speakerScale, m_view.speaker, places.speaker.width()));
        m_speaker->setGeometry(places.speaker);
    }
    if (!m_view.caucus.isEmpty()) {
        m_caucus->setFont(rowFont(caucusFont(), places.caucusScale, m_view.caucus, places.caucus.width()));
        m_caucus->setGeometry(places.caucus);
    }
    return places.client;
}

void Form2::showDigits()
{
    if (m_view.overrunSeconds) {
        // Past zero the time counts up: "+0:12".
        const int over = std::max(0, *m_view.overrunSeconds);
        Label1->setText(QStringLiteral("+%1").arg(over / 60));
        Label3->setText(QStringLiteral("%1").arg(over % 60, 2, 10, QLatin1Char('0')));
    } else {
        Label1->setText(m_minutes);
        Label3->setText(m_seconds);
    }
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
    // Sent to fill a screen before the window manager framed it (a double
    // click at once after it showed): that screen is its place now, and
    // centring it on the main screen would fill the chair's own.
    if (m_fullScreen && m_fullScreen->isFullScreen()) {
        m_centring = false;
        return;
    }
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
    m_minutes = text;
    if (m_view.overrunSeconds)
        return;
    Label1->setText(text);
    m_fullScreen->textsChanged();
}

void Form2::setSeconds(const QString &text)
{
    m_seconds = text;
    if (m_view.overrunSeconds)
        return;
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
