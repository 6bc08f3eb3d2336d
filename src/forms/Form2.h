#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;

namespace quorix {

// The large time display: "时间", the minutes, ":" and the seconds in big
// blue digits, in a fixed-size window that stays above all others. It copies
// what the main window's countdown fields hold and has no logic of its own.
// Its close box destroys it.
class Form2 : public QWidget {
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);

    void setMinutes(const QString &text);
    void setSeconds(const QString &text);

    // The pointer's place, in client twips, at the last left press on the
    // window's background.
    std::int16_t pressX = 0;
    std::int16_t pressY = 0;

signals:
    // The close box was used; the window deletes itself.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void centreOnScreen();

    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
};

} // namespace quorix
