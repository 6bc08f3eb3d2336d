#pragma once

#include "platform/Services.h"

#include <QFont>
#include <QMessageBox>

#include <functional>

namespace quorix {

// What a style code asks of a message box.
struct MessageBoxLayout {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escapeButton = QMessageBox::Ok;
    // The one Enter presses.
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

MessageBoxLayout messageBoxLayout(int style);

// The text as QMessageBox should show it: the program's texts break lines
// with CR LF or with a lone CR, which QMessageBox shows as a blank in some
// styles.
QString messageBoxText(const QString &text);

// Maps the pressed button to the classic answer code.
int messageAnswer(QMessageBox::StandardButton button);

// The font a window manager draws a box's title in, as far as the program
// can know it: the desktop's title font in bold, at least 12 points (window
// managers draw titles at 8 to 12 points).
QFont messageBoxTitleFont();

// How wide a box must be for the window manager to show its whole title:
// the title in the title font, and room for the title bar's icon and
// buttons beside it.
int messageBoxWidthForTitle(const QString &title, const QFont &titleFont);

// The caption of a standard button: the one a Chinese system gives its own
// message boxes, or the English one where `draws` (whether the box's font
// has a glyph for a character) says that the Chinese would show as boxes.
QString messageBoxCaption(QMessageBox::StandardButton button, const std::function<bool(char32_t)> &draws);

// Builds the box a style code describes; the caller runs it.
QMessageBox *createMessageBox(QWidget *owner, const QString &text, const QString &title, int style);

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(QWidget *owner, const QString &text, const QString &title, int style) override;
};

} // namespace quorix
