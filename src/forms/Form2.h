#pragma once

#include <QMargins>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;

namespace quorix {
class DisplayColours;
class DisplayFullScreen;
} // namespace quorix

namespace quorix {

// How the digits warn that a speech's time runs out.
enum class TimeWarning { None, LastThirtySeconds, PastZero };

// What the speakers' workflow shows on the large display besides the time.
// The default view is the display as it has always been.
struct DisplayWorkflowView {
    QString speaker; // empty: no name row
    QString caucus; // e.g. "有主持核心磋商 剩余 2:15"; empty: no row
    TimeWarning warning = TimeWarning::None;
    std::optional<int> overrunSeconds; // set: the digits show "+0:12" instead of the fields' copies
    friend bool operator==(const DisplayWorkflowView &, const DisplayWorkflowView &) = default;
};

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

    // The speaker's name above the time, the caucus's time below it, the
    // digits' warning colour and the time past zero. The copies of the
    // fields are kept meanwhile and come back when the time past zero goes.
    void setWorkflowView(const DisplayWorkflowView &view);
    const DisplayWorkflowView &workflowView() const { return m_view; }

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
    void showDigits();
    // Places and fonts of every text at the display's own size, for the
    // rows shown now; returns the window's size.
    QSize layOutOwnSize();

    // The frame the centring counted; the window manager tells the real one
    // only once the window is on the screen, and the window is centred anew.
    QMargins m_centredWithFrame;
    bool m_centring = true;

    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    // The workflow's rows, hidden while they have nothing to show.
    QLabel *m_speaker = nullptr;
    QLabel *m_caucus = nullptr;

    DisplayWorkflowView m_view;
    // What the fields last gave, shown again when the time past zero goes.
    QString m_minutes = QStringLiteral("00");
    QString m_seconds = QStringLiteral("00");
    DisplayColours *m_colours = nullptr;

    // Filling a screen on a double click or from its menu.
    DisplayFullScreen *m_fullScreen = nullptr;
};

} // namespace quorix
