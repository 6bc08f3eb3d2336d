#pragma once

#include <QObject>

class QWidget;

namespace quorix {

// Enter and keypad Enter press the focused button of a window, as Space
// does, the way the chair's keyboard works on the classic desktop. No
// button becomes the window's default, and keys that a text box takes
// (Enter in the record, the input box, the fields) stay the box's.
class EnterPressesButtons final : public QObject {
public:
    // Watches the window for the whole of its life; buttons added later
    // are covered too.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterPressesButtons(QWidget *window);
    QWidget *m_window;
};

} // namespace quorix
