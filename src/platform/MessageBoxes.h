#pragma once

#include "platform/Services.h"

#include <QMessageBox>

namespace quorix {

// What a style code asks of a message box.
struct MessageBoxLayout {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escapeButton = QMessageBox::Ok;
};

MessageBoxLayout messageBoxLayout(int style);

// The text as QMessageBox should show it: the program's texts break lines
// with CR LF or with a lone CR, which QMessageBox shows as a blank in some
// styles.
QString messageBoxText(const QString &text);

// Maps the pressed button to the classic answer code.
int messageAnswer(QMessageBox::StandardButton button);

// Builds the box a style code describes; the caller runs it.
QMessageBox *createMessageBox(QWidget *owner, const QString &text, const QString &title, int style);

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(QWidget *owner, const QString &text, const QString &title, int style) override;
};

} // namespace quorix
