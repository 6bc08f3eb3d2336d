#pragma once

#include <QMargins>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace quorix {
class DisplayFullScreen;
}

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

    // Shows the window where it was, also when the window manager, a
    // taskbar or a shortcut has minimised it (and hiding kept that state).
    void showOnScreen();

    // F11: full screen or back to its own size, as a double click does.
    void toggleFullScreen();
    // The window the program's dialogs belong to now: this one while it
    // fills a screen, otherwise `otherwise`.
    QWidget *dialogOwner(QWidget *otherwise) const;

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
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();
    void centreOnceFramed();

    // The frame the centring counted; the window manager tells the real one
    // only once the window is on the screen, and the window is centred anew.
    QMargins m_centredWithFrame;
    bool m_centring = true;

    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;

    // Filling a screen on a double click or from its menu.
    DisplayFullScreen *m_fullScreen = nullptr;
};

} // namespace quorix
