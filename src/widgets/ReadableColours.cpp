#include "widgets/ReadableColours.h"

#include "look/Contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace quorix {

namespace {

// Sets only what differs: a palette set on a widget tells it, and this
// helper, of a change.
void setColours(QWidget *widget, const QColor &text, const QColor &background)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == text && palette.color(QPalette::Window) == background &&
        palette.isBrushSet(QPalette::Active, QPalette::WindowText) &&
        palette.isBrushSet(QPalette::Active, QPalette::Window))
        return;
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
}

// Applies the colours now and after every change of the palette around the
// widget: the desktop's (a switch to dark mode), its parent's, the style.
// A change reaches the widgets one by one, so the colours are worked out
// once all of them have their new palettes.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget *watched, std::function<void()> apply)
        : QObject(watched)
        , m_apply(std::move(apply))
    {
        watched->installEventFilter(this);
        m_apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
        case QEvent::ParentChange:
            if (!m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, [this] {
                    m_pending = false;
                    m_apply();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_apply;
    bool m_pending = false;
};

// Draws a ring round the focused control where the style's focus outline
// cannot be seen. The control paints itself first, then the ring goes on
// top along its edge, where the style draws its own outline.
class FocusRing : public QObject {
public:
    explicit FocusRing(QWidget *window)
        : QObject(window)
    {
        setObjectName(QStringLiteral("FocusRing"));
        const auto controls = window->findChildren<QWidget *>();
        for (QWidget *control : controls)
            if (control->focusPolicy() != Qt::NoFocus)
                control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *control = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A text box's frame is not repainted for the focus by itself.
            control->update();
            return false;
        case QEvent::Paint:
            break;
        default:
            return false;
        }
        // The style shows the focus only after a key moved it, and so does
        // the ring.
        if (!control->hasFocus() || !control->window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return false;
        const bool buttonFace = qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control);
        const QPalette &palette = control->palette();
        const QColor ring = focusRingColour(
            palette, palette.color(buttonFace ? QPalette::Button : QPalette::Base), shownBehind(control));
        if (!ring.isValid())
            return false;
        // QObject::event is public: the control's own painting, as Qt would
        // have delivered it.
        static_cast<QObject *>(control)->event(event);
        QPainter painter(control);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        const QRect edge = control->rect();
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
        painter.drawRect(edge.adjusted(1, 1, -2, -2));
        return true;
    }
};

} // namespace

QColor focusRingColour(const QPalette &palette, const QColor &face, const QColor &behind)
{
    constexpr double needed = 3.0;
    const auto standsOut = [&](const QColor &colour) {
        return std::min(contrast::ratio(colour, face), contrast::ratio(colour, behind));
    };
    // Fusion's outline of a focused control: the highlight a quarter darker,
    // no lighter than lightness 160.
    QColor outline = palette.color(QPalette::Active, QPalette::Highlight).darker(125);
    if (outline.value() > 160)
        outline.setHsl(outline.hue(), outline.saturation(), 160);
    if (standsOut(outline) >= needed)
        return QColor();
    QColor best;
    for (const QColor &candidate : {palette.color(QPalette::Active, QPalette::Highlight),
             palette.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white), QColor(Qt::black)}) {
        if (standsOut(candidate) >= needed)
            return candidate;
        if (!best.isValid() || standsOut(candidate) > standsOut(best))
            best = candidate;
    }
    return best;
}

void keepFocusVisible(QWidget *window)
{
    new FocusRing(window);
}

QColor shownBehind(const QWidget *widget)
{
    for (const QWidget *around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (around->autoFillBackground() || around->isWindow())
            return around->palette().color(around->backgroundRole());
    }
    return QApplication::palette(widget).color(QPalette::Window);
}

void keepReadable(QLabel *label, TextColour colour, contrast::Origin origin)
{
    new PaletteFollower(label, [label, colour = std::move(colour), origin] {
        const QWidget *parent = label->parentWidget();
        const QColor text = colour(parent ? parent->palette() : QApplication::palette(label));
        const QColor behind = shownBehind(label);
        const QColor background = contrast::readableBackground(text, behind, contrast::isLarge(label->font()), origin);
        setColours(label, text, background);
        // Transparent, as the window was made, wherever the palette allows.
        if (label->autoFillBackground() != (background != behind))
            label->setAutoFillBackground(background != behind);
    });
}

DisplayColours::DisplayColours(
    QWidget *display, const QList<QLabel *> &digits, const QColor &digitColour, const QList<QLabel *> &texts)
    : QObject(display)
    , m_display(display)
    , m_digits(digits)
    , m_own(digitColour)
    , m_texts(texts)
{
    new PaletteFollower(display, [this] { apply(); });
}

void DisplayColours::setDigitColour(const QColor &colour)
{
    if (colour == m_warning)
        return;
    m_warning = colour;
    apply();
}

QColor DisplayColours::digitColour() const
{
    return m_shown;
}

void DisplayColours::apply()
{
    QWidget *display = m_display;
    const QPalette system = QApplication::palette(display);
    const bool large = std::all_of(
        m_digits.cbegin(), m_digits.cend(), [](const QLabel *label) { return contrast::isLarge(label->font()); });
    // The inactive caption text colour has no role in Qt's palette; on the
    // classic desktop it is the face colour of buttons.
    const QColor face = system.color(QPalette::Active, QPalette::Button);
    // Chosen for the digits' own colour, so that it stays while their
    // colour changes.
    const QColor background = contrast::readableBackground(m_own, face, large, contrast::Origin::ChosenOnLightFace);
    if (display->palette().color(QPalette::Window) != background ||
        !display->palette().isBrushSet(QPalette::Active, QPalette::Window)) {
        QPalette palette = display->palette();
        palette.setColor(QPalette::Window, background);
        display->setPalette(palette);
    }
    display->setAutoFillBackground(true);
    m_shown = m_warning.isValid() ? contrast::darkenedToRead(m_warning, background, large) : m_own;
    for (QLabel *digit : std::as_const(m_digits))
        setColours(digit, m_shown, background);
    for (QLabel *text : std::as_const(m_texts)) {
        const QColor shown = contrast::readableText(
            system.color(QPalette::Active, QPalette::WindowText), background, contrast::isLarge(text->font()));
        setColours(text, shown, background);
    }
}

DisplayColours *keepDisplayReadable(
    QWidget *display, const QList<QLabel *> &digits, const QColor &digitColour, const QList<QLabel *> &texts)
{
    return new DisplayColours(display, digits, digitColour, texts);
}

} // namespace quorix
