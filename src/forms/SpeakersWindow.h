#pragma once

#include "committee/SpeakersWorkflow.h"
#include "platform/Services.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorix {

// What of the main window the speakers' window works on.
class SpeakersMainWindow {
public:
    virtual ~SpeakersMainWindow() = default;
    virtual QWidget *mainWindow() = 0;
    // The roster's delegations, to yield to.
    virtual QStringList delegations() const = 0;
    // The record, for the values of its last caucus template.
    virtual QString recordText() const = 0;
    // The speakers list, to show who is next.
    virtual QString speakersList() const = 0;
    // The main window's 下一位发言 (F9), which works in this window too.
    virtual QAction *nextSpeakerAction() = 0;
};

// The two questions the window asks; the tests script the answers.
class SpeakersDialogs {
public:
    virtual ~SpeakersDialogs() = default;
    // A delegation from `names` (or typed); no value when cancelled.
    virtual std::optional<QString> chooseDelegation(QWidget *owner, const QStringList &names) = 0;
    // The caucus to start, from the values given; no value when cancelled.
    virtual std::optional<committee::CaucusSettings> askCaucus(
        QWidget *owner, const committee::CaucusSettings &values) = 0;
};

// The Qt dialogs behind SpeakersDialogs.
class QtSpeakersDialogs final : public SpeakersDialogs {
public:
    std::optional<QString> chooseDelegation(QWidget *owner, const QStringList &names) override;
    std::optional<committee::CaucusSettings> askCaucus(
        QWidget *owner, const committee::CaucusSettings &values) override;
};

// 发言流程: the speaking time, 下一位发言, who speaks and the time used, the
// yields and the caucus, in a window of its own beside the main window.
// It shows what the workflow holds and takes the keyboard only when the
// chair opens it.
class SpeakersWindow final : public QWidget {
    Q_OBJECT

public:
    SpeakersWindow(
        committee::SpeakersWorkflow &workflow, SpeakersMainWindow &main, const Services &services, QWidget *parent);
    ~SpeakersWindow() override;

    // Shown (or brought forward) on the main window's screen.
    void showBesideMainWindow();
    // The speakers list changed: who is next, shown afresh.
    void speakersListChanged();
    // Where the tests answer the window's questions; null for Qt's own.
    void setDialogs(SpeakersDialogs *dialogs);

    // The commands, also behind the buttons and keys.
    void nextSpeaker();
    void endSpeech();
    void yieldToChair();
    void yieldToDelegation();
    void yieldToQuestions();
    void startCaucus();
    void toggleCaucusPause();
    void endCaucus();
    // The speaking time as typed; false (the chair told) when it is not a time.
    bool applySpeakingTime();

    // The values the caucus dialog starts from: the record's last caucus
    // template, else the last caucus, else ten minutes of one-minute speeches.
    committee::CaucusSettings caucusValues() const;

private:
    // The keyboard back in this window after one of its boxes or dialogs.
    void keyboardBack();
    void createControls();
    void refresh();
    void refreshQueue();
    SpeakersDialogs &dialogs();

    committee::SpeakersWorkflow &m_workflow;
    SpeakersMainWindow &m_main;
    Services m_services;
    QtSpeakersDialogs m_qtDialogs;
    SpeakersDialogs *m_dialogs = nullptr;
    bool m_placed = false;

    QLineEdit *m_speakingTime = nullptr;
    QCheckBox *m_runOver = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_end = nullptr;
    QLabel *m_queue = nullptr;
    QLabel *m_speech = nullptr;
    QLabel *m_caucus = nullptr;
    QPushButton *m_yieldChair = nullptr;
    QPushButton *m_yieldDelegation = nullptr;
    QPushButton *m_yieldQuestions = nullptr;
    QPushButton *m_startCaucus = nullptr;
    QPushButton *m_pauseCaucus = nullptr;
    QPushButton *m_endCaucus = nullptr;
};

} // namespace quorix
