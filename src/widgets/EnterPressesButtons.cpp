#include "widgets/EnterPressesButtons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace quorix {

EnterPressesButtons::EnterPressesButtons(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void EnterPressesButtons::install(QWidget *window)
{
    window->installEventFilter(new EnterPressesButtons(window));
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    // A push button that is not a default button leaves Enter unused, and Qt
    // hands the key on to its parents up to the window, where it is seen here.
    // A text box that uses Enter keeps it and nothing arrives.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
    if (!button || button->window() != m_window || !button->isEnabled())
        return false;
    // One press, one click: a held key does not repeat it.
    if (!key->isAutoRepeat())
        button->click();
    key->accept();
    return true;
}

} // namespace quorix
