#include "platform/MessageBoxes.h"

#include <QAbstractButton>

#include <memory>

namespace quorix {

MessageBoxLayout messageBoxLayout(int style)
{
    MessageBoxLayout layout;
    switch (style & 0x70) {
    case MessageStyle::Critical:
        layout.icon = QMessageBox::Critical;
        break;
    case MessageStyle::Question:
        layout.icon = QMessageBox::Question;
        break;
    case MessageStyle::Exclamation:
        layout.icon = QMessageBox::Warning;
        break;
    case MessageStyle::Information:
        layout.icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    switch (style & 0x0F) {
    case MessageStyle::OkCancel:
        layout.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        layout.escapeButton = QMessageBox::Cancel;
        break;
    case MessageStyle::YesNoCancel:
        layout.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        layout.escapeButton = QMessageBox::Cancel;
        break;
    case MessageStyle::YesNo:
        // Without a Cancel button the box cannot be dismissed without an answer.
        layout.buttons = QMessageBox::Yes | QMessageBox::No;
        layout.escapeButton = QMessageBox::NoButton;
        break;
    default:
        layout.buttons = QMessageBox::Ok;
        layout.escapeButton = QMessageBox::Ok;
        break;
    }
    return layout;
}

QString messageBoxText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int messageAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Cancel;
    }
}

QMessageBox *createMessageBox(QWidget *owner, const QString &text, const QString &title, int style)
{
    const MessageBoxLayout layout = messageBoxLayout(style);
    auto *box = new QMessageBox(
        layout.icon, title.isEmpty() ? programTitle : title, messageBoxText(text), layout.buttons, owner);
    box->setTextFormat(Qt::PlainText);
    // The large time display stays above every other window; a box under it
    // would hide its button, and the modal box would block the program.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The captions a Chinese system gives its own message boxes.
    const QList<QPair<QMessageBox::StandardButton, QString>> captions = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
    };
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *shown = box->button(button))
            shown->setText(caption);
    }
    box->setDefaultButton(layout.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
    if (layout.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(box->button(layout.escapeButton));
    return box;
}

int QtMessageBoxes::show(QWidget *owner, const QString &text, const QString &title, int style)
{
    std::unique_ptr<QMessageBox> box(createMessageBox(owner, text, title, style));
    box->exec();
    return messageAnswer(box->standardButton(box->clickedButton()));
}

} // namespace quorix
