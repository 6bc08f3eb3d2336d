#include "widgets/PlusMinus.h"

#include "layout/Twips.h"
#include "procedure/Counter.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace quorix {

PlusMinus::PlusMinus(QWidget *parent)
    : QWidget(parent)
    , Text(new QLineEdit(this))
    , plus(new QPushButton(QStringLiteral("+"), this))
    , minus(new QPushButton(QStringLiteral("-"), this))
{
    Text->setObjectName(QStringLiteral("Text"));
    plus->setObjectName(QStringLiteral("plus"));
    minus->setObjectName(QStringLiteral("minus"));

    // The inner controls keep their places whatever size the host gives.
    resize(toPixels(1575), toPixels(285));
    Text->setGeometry(twipsRect(0, 0, 612, 264));
    plus->setGeometry(twipsRect(840, 0, 252, 252));
    minus->setGeometry(twipsRect(1200, 0, 252, 252));

    plus->setAccessibleName(QStringLiteral("加一"));
    minus->setAccessibleName(QStringLiteral("减一"));
    plus->setAutoDefault(false);
    minus->setAutoDefault(false);

    // The change rule runs inside every assignment to the text, before it
    // returns, and on every keystroke when the box is unlocked.
    connect(Text, &QLineEdit::textChanged, this, [this] { notSet = 0; });
    connect(plus, &QPushButton::clicked, this, &PlusMinus::plusClicked);
    connect(minus, &QPushButton::clicked, this, &PlusMinus::minusClicked);
    Text->installEventFilter(this);

    setTextReadOnly(-1);
    reset();
}

double PlusMinus::value() const
{
    return procedure::counterValue(Text->text());
}

void PlusMinus::reset()
{
    Text->setText(QString());
    notSet = -1;
}

std::int16_t PlusMinus::TextReadOnly() const
{
    return Text->isReadOnly() ? -1 : 0;
}

void PlusMinus::setTextReadOnly(std::int16_t locked)
{
    Text->setReadOnly(locked != 0);
}

void PlusMinus::plusClicked()
{
    notSet = 0;
    Text->setText(procedure::counterAfterPlus(Text->text()));
}

void PlusMinus::minusClicked()
{
    // Every press marks the counter set, also one that changes nothing.
    notSet = 0;
    if (const auto text = procedure::counterAfterMinus(Text->text()))
        Text->setText(*text);
}

void PlusMinus::textLeft()
{
    if (const auto text = procedure::counterAfterLeaving(Text->text()))
        Text->setText(*text);
}

void PlusMinus::resizeEvent(QResizeEvent *event)
{
    // The panels give the counter 252 or 255 twips, a pixel less than its
    // number box: the box is made to fit rather than lose its bottom edge.
    // Its place and width, and the buttons, stay as they are.
    QWidget::resizeEvent(event);
    Text->resize(Text->width(), std::min(toPixels(264), height()));
}

bool PlusMinus::eventFilter(QObject *watched, QEvent *event)
{
    // Switching to another window, opening the box's context menu or Alt
    // lending the focus to the menu bar is not leaving the box.
    if (watched == Text && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            textLeft();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorix
