#pragma once

#include "layout/WindowLayout.h"
#include "platform/Module1.h"
#include "platform/ModuleAddIn2.h"
#include "platform/Services.h"
#include "procedure/Decisions.h"
#include "record/RecordEntry.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace quorix {

class PlusMinus;
class TextBox;
class Form1TimerPanel;
class Form1Recovery;
class Form1RosterPanel;
class SpeakingStatisticsWindow;
class Form1SpeakersPanel;

namespace timer {
class Countdown;
}
struct DisplayWorkflowView;

// The main window: the title block, the speakers list, the meeting record
// with its input box, the countdown and clock, and the side panels.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // Shown at once, maximised, the window goes to the window manager before
    // its controls are built, and they are built while it frames the
    // window: the start-up does not wait for the window manager's answer.
    enum class Showing { Later, AtOnce };
    explicit Form1(const Services &services, QWidget *parent = nullptr, Showing showing = Showing::Later);
    ~Form1() override;

    // 16-bit flags: true is -1, false is 0.
    std::int16_t timerRunning = 0;
    std::int16_t recordChanged = 0;

    // The About box's text, as its message box is given it.
    static QString aboutText();

    // What the speakers' workflow shows on the large display besides the
    // time (the speaker, the caucus, the warning, the time past zero): kept,
    // shown on the display now and on every display made after a close box.
    // A default view leaves the display as it always was.
    void showWorkflowOnDisplay(const DisplayWorkflowView &view);

    // Loads a record named on the command line as 加载记录 loads the file
    // chosen in its dialog, warnings included; the dialogs then start with
    // that file, as after choosing it.
    void openRecordFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void applyTabOrder();
    void connectHandlers();
    void load();
    bool isMenuShortcut(const QKeySequence &keys) const;
    void placeControl(QWidget *control, QWidget *container, int tab, QRect twips);

    // The meeting record and the speakers list.
    void submit();
    // Appends `text` under a stamp, as submit does with the input box's.
    void submitEntry(const QString &text);
    void insertTemplate(record::Template kind);
    void input5Changed();
    void markRecordChanged();
    void textSizeChosen(QComboBox *list, QPlainTextEdit *edit);
    void toggleListSizeChooser();
    bool handleInputKey(QKeyEvent *event);

    void showAbout();

private slots:
    // Procedures that other parts of the window call by name.
    void appendToRecord(const QString &text);
    void restoreMainWindow();

    // Window layout and side panels (Form1Layout.cpp); the roll call, vote
    // and agenda panels (Form1Panels.cpp).
protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectLayoutAndPanels();
    void layoutWindow();
    void updateMinimumSize();
    void applyLayout();
    void connectPanels();
    void rollCallConfirmed();
    void rollCallCleared();
    void voteDecided(procedure::Majority majority);
    void voteCleared();
    void agendaDecided(procedure::Majority majority);
    void agendaCleared();
    // The places of the laid-out controls, in twips.
    layout::WindowLayout m_layout = layout::WindowLayout::design();

private:
    // The countdown, the clock and the large time display (Form1Timer.cpp).
    void connectTimer();
    void timer1Tick();
    Form1TimerPanel *m_timerPanel = nullptr;

private:
    Services m_services;
    QList<QPair<int, QWidget *>> m_tabOrder;
    QList<QKeySequence> m_menuShortcuts;

    // Frames.
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame6 = nullptr;
    QGroupBox *Frame7 = nullptr;
    QGroupBox *Frame8 = nullptr;

    // Title block.
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

    // Speakers list, record and input.
    QLabel *Label4 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPlainTextEdit *Text4 = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *Label11 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPlainTextEdit *Text5 = nullptr;

    // Countdown.
    QLabel *Label8 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;

    // Clock.
    QLabel *Label5 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label6 = nullptr;

    // Roll call.
    QLabel *Label13 = nullptr;
    PlusMinus *PlusMinus1 = nullptr;
    QLabel *Label14 = nullptr;
    PlusMinus *PlusMinus2 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command9 = nullptr;
    QLabel *Label15 = nullptr;

    // Vote.
    QLabel *Label18 = nullptr;
    QLineEdit *Text6 = nullptr;
    QLabel *Label17 = nullptr;
    PlusMinus *PlusMinus3 = nullptr;
    QLabel *Label19 = nullptr;
    PlusMinus *PlusMinus4 = nullptr;
    QLabel *Label16 = nullptr;
    PlusMinus *PlusMinus5 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command12 = nullptr;
    QPushButton *Command10 = nullptr;

    // Agenda.
    QLabel *Label20 = nullptr;
    QLineEdit *Text7 = nullptr;
    PlusMinus *PlusMinus6 = nullptr;
    QLabel *Label21 = nullptr;
    QLineEdit *Text8 = nullptr;
    PlusMinus *PlusMinus7 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *Command14 = nullptr;
    QPushButton *Command15 = nullptr;

    QTimer *Timer1 = nullptr;

    // Every read and write of a text goes through its box.
    TextBox *m_text1 = nullptr;
    TextBox *m_text2 = nullptr;
    TextBox *m_text3 = nullptr;
    TextBox *m_text4 = nullptr;
    TextBox *m_text5 = nullptr;
    TextBox *m_text6 = nullptr;
    TextBox *m_text7 = nullptr;
    TextBox *m_text8 = nullptr;

    // Menus.
    QMenu *file = nullptr;
    QAction *fileOpen = nullptr;
    QAction *fileSaveAs = nullptr;
    QAction *l2 = nullptr;
    QAction *fileExit = nullptr;
    QMenu *edit = nullptr;
    QMenu *editModule = nullptr;
    QAction *editMoudleTalking = nullptr;
    QAction *editMoudleTopicTaking = nullptr;
    QAction *editMoudleFreeTalking = nullptr;
    QAction *editMoudleFile = nullptr;
    QAction *editMoudleDraftDecision = nullptr;
    QAction *editCleanNameList = nullptr;
    QAction *editCleanRecord = nullptr;
    QMenu *option = nullptr;
    QAction *optionName = nullptr;
    QAction *optionTopic = nullptr;
    QAction *optionVote = nullptr;
    QMenu *help = nullptr;
    QAction *helpAbout = nullptr;
    QMenu *tray = nullptr;
    QAction *showMainWindow = nullptr;
    QAction *l1 = nullptr;
    QAction *exit = nullptr;

    // The tray icon (Form1Tray.cpp).
public:
    // Puts the icon in the notification area and hides the window; where
    // no icon can show, the window stays minimised in the taskbar.
    void hideToTray();

protected:
    void changeEvent(QEvent *event) override;

private:
    void connectTray();
    void trayNotified(TrayNotification notification);
    void showMainWindowClicked();
    void watchNotificationArea();

    TrayIconData trayIconData;
    bool m_trayIconShown = false;
    // The chair's own windows (发言流程, 代表团名单, 发言统计) open when the
    // main window went into the tray are on the screen again with it.
    void hideOwnWindows();
    void showOwnWindowsAgain();
    QList<QPointer<QWidget>> m_windowsInTray;

    // Record files: the two commands, the file itself and the save offered
    // on closing (Form1Files.cpp).
    void connectFileCommands();
    void configureFileDialogs();
    // The window the file dialogs belong to: the large display while it
    // fills a screen above this one, otherwise this window.
    QWidget *dialogOwner();
    void fileOpenClicked();
    void fileSaveAsClicked();
    // True when the file was written (or read) whole.
    bool saveRecordFile(const QString &path);
    bool loadRecordFile(const QString &path);
    // True when the window must stay open.
    bool saveOnClosingCancels();
    // A message naming the file: what happened, the path, then why.
    void reportFile(const QString &title, const QString &what, const QString &path, const QString &reason);
    void reportFileFailure(const QString &what, const QString &path, const QString &reason);
    void warnIfQuotesCutTheRecord(
        const QString &path, const QByteArray &bytes, const QString &list, const QString &text);

    ModuleAddIn2 m_dialogModule{m_services};
    bool m_closingCheckRunning = false;

    // The minutes: 导出PDF and 打印 in the file menu (Form1Minutes.cpp).
    void createMinutesCommands();
    void fileExportPdfClicked();
    void filePrintClicked();
    // True when the whole PDF was written.
    bool exportMinutes(const QString &path);
    QAction *fileExportPdf = nullptr;
    QAction *filePrint = nullptr;
    QString m_lastPdfPath;
    // The record file now loaded or last saved; empty before either.
    QString m_recordFile;
    // Crash recovery: the snapshot of unsaved texts in the program's data
    // folder, and the offer to bring one back after a run that did not end
    // cleanly (Form1Snapshots.cpp).
public:
    // Once, after the window shows: offers a snapshot left by such a run,
    // then keeps this run's own while the texts hold unsaved changes.
    void startRecovery();

private:
    // After a save or a load that succeeded; after the window agreed to close.
    void recoveryRecordSaved(const QString &path);
    void recoveryRecordLoaded(const QString &path);
    // A speech or a caucus started or ended: kept even where no text changed.
    void recoverySpeakersChanged();
    void endRecovery();
    Form1Recovery *m_recovery = nullptr;

    // The roster of delegations, its roll call and vote by name, in a window
    // of its own (Form1Roster.cpp).
public:
    // Once, after the window shows: reads the roster kept by an earlier run.
    void startRoster();

private:
    void connectRoster();
    void endRoster();
    QAction *optionRoster = nullptr;
    Form1RosterPanel *m_rosterPanel = nullptr;
    // The roster's names, in its order.
    QStringList rosterNames() const;

    // The speakers' workflow: next speaker (F9), yields and the caucus's
    // countdown, in a window of its own (Form1Speakers.cpp).
public:
    // The speech and caucus in progress, for crash recovery (empty when
    // none is), and putting them back, paused, once the record is back.
    QString speakersState() const;
    bool restoreSpeakersState(const QString &text);

private:
    void connectSpeakers();
    void endSpeakers();
    // After the speech countdown's step, each tick.
    void speakersTicked();
    // Saving on closing: the speech in progress ends first, so that the
    // file holds its time used (the statistics would miss it).
    void endSpeechBeforeClosingSave();
    // The speech countdown (Form1Timer.cpp).
    timer::Countdown &speechCountdown();
    // Both fields copied to the display as they stand, which a copy makes
    // (hidden) if there is none: a speech set to what the fields already
    // held changes neither, and a display made again after its close box
    // would show "00" until they change (Form1Timer.cpp).
    void copyCountdownToDisplay();
    QAction *optionSpeakers = nullptr;
    QAction *optionNextSpeaker = nullptr;
    Form1SpeakersPanel *m_speakersPanel = nullptr;

    // The speaking statistics read from the record, in a window of their
    // own (Form1Statistics.cpp).
    void connectStatistics();
    void showSpeakingStatistics();
    QAction *optionSpeakingStatistics = nullptr;
    SpeakingStatisticsWindow *m_statisticsWindow = nullptr;
};

} // namespace quorix
