#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace quorix {

// The counter control of the roll call, vote and agenda panels: a read-only
// number box with "+" and "-" buttons beside it. It remembers whether anyone
// has touched it since it was created or last reset, so that a decision can
// tell a count nobody took from a count of zero.
class PlusMinus : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 TextReadOnly READ TextReadOnly WRITE setTextReadOnly)

public:
    explicit PlusMinus(QWidget *parent = nullptr);

    // True (-1) while the counter is untouched since creation or the last
    // reset. Every change of the text clears it; the host may write it.
    std::int16_t notSet = -1;

    // The count; an empty counter gives 0.
    double value() const;
    // Empties the counter and marks it not set.
    void reset();

    // Whether the number box is locked against typing (-1) or not (0).
    std::int16_t TextReadOnly() const;
    void setTextReadOnly(std::int16_t locked);

    QLineEdit *textBox() const { return Text; }
    QPushButton *plusButton() const { return plus; }
    QPushButton *minusButton() const { return minus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void plusClicked();
    void minusClicked();
    void textLeft();

    QLineEdit *Text;
    QPushButton *plus;
    QPushButton *minus;
};

} // namespace quorix
