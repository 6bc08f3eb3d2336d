#pragma once

#include "platform/ModuleAddIn2.h"
#include "platform/Services.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace quorix {

namespace committee {
class NameFilter;
}

class RosterSession;

// What of the main window the roster works on: the roll call and vote
// panels, used through their own counters and buttons, and the record's
// submit path.
class RosterMainWindow {
public:
    virtual ~RosterMainWindow() = default;
    virtual QWidget *mainWindow() = 0;
    // The counts go into the roll call panel's counters as the chair would
    // click them there, and the panel's own 确定 works out the thresholds.
    virtual void fillRollCall(int present, int absent) = 0;
    // The item the vote panel names.
    virtual QString voteItem() const = 0;
    // The vote panel shown, as its menu command shows it.
    virtual void showVotePanel() = 0;
    // The tallies go into the vote panel's counters as the chair would
    // click them there; the chair then decides with its own buttons.
    virtual void fillVote(int yes, int no, int abstain) = 0;
    // One entry stamped as typed into the input box and submitted.
    virtual void submitEntry(const QString &text) = 0;
};

// 代表团名单: the committee's delegations, the roll call by name and the vote
// by name (唱名表决), in a window of its own beside the main window.
class RosterWindow final : public QWidget {
    Q_OBJECT

public:
    RosterWindow(RosterSession &session, RosterMainWindow &main, const Services &services, QWidget *parent);
    ~RosterWindow() override;

    // Shown (or brought forward) on the main window's screen, beside it;
    // never on another screen such as the projector's.
    void showBesideMainWindow();

    // The commands, also behind the buttons, keys and tests.
    void addTyped();
    void renameSelected();
    void removeSelected();
    void moveSelected(int step);
    void sortByName();
    void importList();
    void exportList();
    void addChosenMemberState();
    void setSelectedAttendance(int attendance);
    void setAllPresent();
    void newRollCall();
    void completeRollCall();
    void startVote();
    void answer(int voteAnswer);
    void completeVote();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectControls();
    void refreshCounts();
    void refreshVote();
    void filterMemberStates(const QString &text);
    // Shows only the delegations that the find box matches.
    void findInRoster();
    int nextShownRow(int row) const;
    void refuse(const QString &reason, QWidget *backTo);
    void tell(const QString &text);
    int selectedRow() const;
    void selectRow(QListView *view, int row);
    void startRenaming();
    void stopRenaming();
    bool rosterKey(QKeyEvent *event);
    bool voteKey(QKeyEvent *event);

    RosterSession &m_session;
    RosterMainWindow &m_main;
    Services m_services;
    ModuleAddIn2 m_listDialogs;
    bool m_placed = false;
    int m_renaming = -1;

    QTabWidget *m_pages = nullptr;
    // The roster and its roll call.
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_add = nullptr;
    QLineEdit *m_find = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_sort = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_present = nullptr;
    QPushButton *m_presentVoting = nullptr;
    QPushButton *m_absent = nullptr;
    QPushButton *m_notCalled = nullptr;
    QPushButton *m_allPresent = nullptr;
    QPushButton *m_newRollCall = nullptr;
    QPushButton *m_completeRollCall = nullptr;
    QPushButton *m_startVoteHere = nullptr;
    QLabel *m_counts = nullptr;
    // The member states to pick from.
    QLineEdit *m_filter = nullptr;
    QListWidget *m_states = nullptr;
    QPushButton *m_addState = nullptr;
    committee::NameFilter *m_stateFilter = nullptr;
    // Made again when the names or their order changed.
    committee::NameFilter *m_rosterFilter = nullptr;
    QStringList m_filteredNames;
    // The vote by name.
    QLabel *m_voteItem = nullptr;
    QPushButton *m_startVote = nullptr;
    QListView *m_voters = nullptr;
    QLabel *m_called = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_abstain = nullptr;
    QPushButton *m_pass = nullptr;
    QPushButton *m_completeVote = nullptr;
    QLabel *m_tally = nullptr;
};

} // namespace quorix
