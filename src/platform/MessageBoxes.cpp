#include "platform/MessageBoxes.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include <algorithm>
#include <memory>
#include <tuple>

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
    // The buttons in the order the style code's default button counts them.
    QList<QMessageBox::StandardButton> order;
    switch (style & 0x0F) {
    case MessageStyle::OkCancel:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        layout.escapeButton = QMessageBox::Cancel;
        break;
    case MessageStyle::YesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        layout.escapeButton = QMessageBox::Cancel;
        break;
    case MessageStyle::YesNo:
        // Without a Cancel button the box cannot be dismissed without an answer.
        order = {QMessageBox::Yes, QMessageBox::No};
        layout.escapeButton = QMessageBox::NoButton;
        break;
    default:
        order = {QMessageBox::Ok};
        layout.escapeButton = QMessageBox::Ok;
        break;
    }
    layout.buttons = QMessageBox::NoButton;
    for (const QMessageBox::StandardButton button : order)
        layout.buttons |= button;
    // A default beyond the last button falls back to the first.
    const qsizetype defaultIndex = (style & 0x300) >> 8;
    layout.defaultButton = order.at(defaultIndex < order.size() ? defaultIndex : 0);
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

QFont messageBoxTitleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (font.pointSizeF() < 12)
        font.setPointSizeF(12);
    return font;
}

int messageBoxWidthForTitle(const QString &title, const QFont &titleFont)
{
    const QFontMetrics metrics(titleFont);
    // Title bar buttons are about as wide as the bar is high: the icon and
    // minimise, maximise and close (some window managers draw them all, also
    // for a box), one more for the gaps, and a margin at either end.
    const int square = metrics.height() + 8;
    return metrics.horizontalAdvance(title) + 5 * square + 2 * 16;
}

QString messageBoxCaption(QMessageBox::StandardButton button, const std::function<bool(char32_t)> &draws)
{
    // The captions a Chinese system gives its own message boxes, and those
    // every Latin font draws.
    const QList<std::tuple<QMessageBox::StandardButton, QString, QString>> captions = {
        {QMessageBox::Ok, QStringLiteral("确定"), QStringLiteral("OK")},
        {QMessageBox::Yes, QStringLiteral("是(&Y)"), QStringLiteral("&Yes")},
        {QMessageBox::No, QStringLiteral("否(&N)"), QStringLiteral("&No")},
        {QMessageBox::Cancel, QStringLiteral("取消"), QStringLiteral("Cancel")},
    };
    for (const auto &[standard, chinese, english] : captions) {
        if (standard != button)
            continue;
        const QList<uint> characters = chinese.toUcs4();
        const bool drawn =
            std::all_of(characters.cbegin(), characters.cend(), [&](uint c) { return c < 0x80 || draws(c); });
        return drawn ? chinese : english;
    }
    return QString();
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
    for (const QMessageBox::StandardButton button :
        {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        if (QAbstractButton *shown = box->button(button)) {
            const QFontMetrics metrics(shown->font());
            shown->setText(messageBoxCaption(button, [&metrics](char32_t c) { return metrics.inFontUcs4(c); }));
        }
    }
    box->setDefaultButton(layout.defaultButton);
    if (layout.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(box->button(layout.escapeButton));
    // Workaround: QMessageBox sizes itself for its text and allows its title
    // only 50 pixels beside it, so a window manager cut "警告！" to "…". A
    // row of that width in the box's own layout makes it wide enough.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const int width = messageBoxWidthForTitle(box->windowTitle(), messageBoxTitleFont()) -
            grid->contentsMargins().left() - grid->contentsMargins().right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
            grid->columnCount());
    }
    return box;
}

int QtMessageBoxes::show(QWidget *owner, const QString &text, const QString &title, int style)
{
    std::unique_ptr<QMessageBox> box(createMessageBox(owner, text, title, style));
    box->exec();
    return messageAnswer(box->standardButton(box->clickedButton()));
}

} // namespace quorix
