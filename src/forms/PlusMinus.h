#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quorix {

// The counter control of the roll call, vote and agenda panels: a read-only
// number box with "+" and "-" buttons beside it.
class PlusMinus : public QWidget {
    Q_OBJECT

public:
    explicit PlusMinus(QWidget *parent = nullptr);

    QLineEdit *textBox() const { return Text; }
    QPushButton *plusButton() const { return plus; }
    QPushButton *minusButton() const { return minus; }

private:
    QLineEdit *Text;
    QPushButton *plus;
    QPushButton *minus;
};

} // namespace quorix
