/*
 * Lays out a number box and two buttons but connects no clicks, so the counting is left to code
 * that uses the accessors.
 */
#include "forms/PlusMinus.h"

#include "forms/Twips.h"

#include <QLineEdit>
#include <QPushButton>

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
    // In twips, "+" spans 840 to 1092 and "-" 1200 to 1452, within the width of 1575.
    plus->setGeometry(twipsRect(840, 0, 252, 252));
    minus->setGeometry(twipsRect(1200, 0, 252, 252));

    // Blocks typing only; setText still changes the number.
    Text->setReadOnly(true);
    // Gives screen readers words instead of a bare sign.
    plus->setAccessibleName(QStringLiteral("加一"));
    minus->setAccessibleName(QStringLiteral("减一"));
}

} // namespace quorix
