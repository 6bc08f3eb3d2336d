#pragma once

// The speakers' workflow: 下一位发言 takes the first name off the speakers
// list, writes "‹name›发言" into the record and starts the speech countdown
// at the speaking time; when the speech ends (time up, 停止, the next
// speaker, a yield, the caucus's end) the time it used goes at the end of
// that entry. Yields, and the caucus's total on a second countdown beside
// the speech's.
//
// The queue is the speakers list's text and the record is the record's
// text, both the main window's (SpeakersHost); the speech countdown is the
// main window's own timer::Countdown, the caucus's a second instance on a
// panel of the workflow's own. The entries are those of record/SpeechEntries,
// so that the statistics read them back from the record alone.
//
//     SpeakersWorkflow workflow(host);
//     workflow.setSpeakingTime(90);
//     workflow.nextSpeaker();      // "法国发言", the countdown at 01:30, started
//     ...each second, after the speech countdown's tick: workflow.tick();
//     workflow.yieldTo(record::YieldTarget::Delegation, QStringLiteral("德国"));
//     workflow.stop();             // "（用时 0:52）" after the yield's entry

#include "record/SpeechEntries.h"
#include "timer/Countdown.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quorix::committee {

// The first name in a speakers list: the first line that is neither blank
// nor the placeholder "<发言名单>", without the blanks at its ends. `start`
// and `length` are the part of the list's text to cut: the line with the
// line break after it, or the last line alone.
struct QueuedSpeaker {
    QString name;
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const QueuedSpeaker &, const QueuedSpeaker &) = default;
};
std::optional<QueuedSpeaker> nextInList(QStringView list);

// Where the time-used suffix of an entry goes: the end of its content line,
// found in `record` (which begins at or before the entry) as the stamp's
// line followed by exactly `content` on the next line, that line ending the
// text or followed by an empty line, as the statistics read it. No value
// when the chair has edited the entry (or removed it).
std::optional<qsizetype> suffixPlace(QStringView record, QStringView stampLine, QStringView content);

// What the workflow works on in the main window. Texts use CR LF breaks, as
// the window's texts do.
class SpeakersHost {
public:
    virtual ~SpeakersHost() = default;
    virtual QString speakersList() const = 0;
    // One edit of the list's document, which the chair's Ctrl+Z takes back.
    virtual void cutFromSpeakersList(qsizetype start, qsizetype length) = 0;
    // A stamped entry, as the input box's submit makes one.
    virtual void submitEntry(const QString &content) = 0;
    // One place in the record that moves with the chair's edits before it:
    // set at the record's end (just before an entry goes in), or at a
    // position of recordText().
    virtual void markRecordEnd() = 0;
    virtual void markRecordAt(qsizetype position) = 0;
    // The record from the place on; `text` goes in at `offset` of that.
    virtual QString recordFromMark() const = 0;
    virtual void insertInRecord(qsizetype offset, const QString &text) = 0;
    virtual QString recordText() const = 0;
    // The main window's speech countdown and its fields.
    virtual timer::Countdown &speechCountdown() = 0;
    virtual QString minutesText() const = 0;
    virtual QString secondsText() const = 0;
    virtual void setCountdownFields(const QString &minutes, const QString &seconds) = 0;
    // Modal; returns when closed.
    virtual void showMessage(const QString &text, const QString &title, int style) = 0;
    // At the event loop's next turn (a box opened inside a tick holds the
    // timer back).
    virtual void later(std::function<void()> work) = 0;
    virtual void restoreMainWindow() = 0;
};

// What the large display shows of the workflow; the default is nothing.
enum class DisplayWarning { None, LastThirtySeconds, PastZero };
struct WorkflowDisplay {
    QString speaker;
    QString caucus;
    DisplayWarning warning = DisplayWarning::None;
    std::optional<int> overrunSeconds;
    friend bool operator==(const WorkflowDisplay &, const WorkflowDisplay &) = default;
};

struct CaucusSettings {
    record::CaucusKind kind = record::CaucusKind::Moderated;
    QString topic;
    int totalSeconds = 0;
    int speakingSeconds = 0; // 0 for 自由磋商
    friend bool operator==(const CaucusSettings &, const CaucusSettings &) = default;
};

// "有主持核心磋商", "自由磋商".
QString caucusKindText(record::CaucusKind kind);

class SpeakersWorkflow final : public QObject {
    Q_OBJECT

public:
    // The texts of its messages.
    static const QString emptyListText; // "发言名单中没有下一位发言者。"
    static const QString emptyListTitle; // "提示"
    static const QString caucusTimeUpText; // "磋商时间到！"
    static constexpr int defaultSpeakingTime = 90;
    // The longest speaking time and caucus total the countdown's fields hold
    // well: 999 minutes.
    static constexpr int longestTime = 999 * 60 + 59;

    explicit SpeakersWorkflow(SpeakersHost &host, QObject *parent = nullptr);
    ~SpeakersWorkflow() override;

    // The speaking time, in seconds (1 to longestTime), and whether a speech
    // started here runs on past zero.
    int speakingTime() const { return m_speakingTime; }
    void setSpeakingTime(int seconds);
    bool runOver() const { return m_runOver; }
    void setRunOver(bool on);

    // 下一位发言: false, with the chair told, when the list holds no name.
    bool nextSpeaker();
    // Each second, after the speech countdown's tick.
    void tick();
    // Ends the speech in progress, its countdown stopped, as 停止 does.
    void stop();

    // Only from a delegation's own speech (time yielded is not yielded
    // again); a delegation must be named, and not the speaker.
    bool canYield() const;
    bool yieldTo(record::YieldTarget target, const QString &delegation = QString());

    bool caucusRunning() const { return bool(m_caucus); }
    bool caucusPaused() const;
    // Refused (false) while one runs, or with a total or a moderated
    // caucus's speaking time outside 1..longestTime.
    bool startCaucus(const CaucusSettings &settings);
    void toggleCaucusPause();
    void endCaucus();
    // The settings of the caucus running or last started.
    std::optional<CaucusSettings> lastCaucus() const { return m_lastCaucus; }
    int caucusSecondsLeft() const;
    int caucusSecondsUsed() const;

    // The speech in progress (also one that is paused or put back).
    bool speechInProgress() const { return bool(m_speech); }
    // Who has the floor, the yielding delegation for questions.
    QString speaker() const;
    record::SpokenTime::Kind speechKind() const;
    int speechSecondsUsed() const;
    // The speech countdown's fields as seconds, 0 below zero.
    int speechSecondsLeft() const;
    bool speechPastZero() const;

    WorkflowDisplay display() const;

    // For crash recovery: the speech and the caucus in progress as JSON
    // text, empty when neither is; restoreState() puts them back paused
    // (the speech countdown stopped at the time left, the caucus paused) and
    // finds the speech's entry in the record, which must be back already.
    QString stateText() const;
    bool restoreState(const QString &text);

signals:
    // Anything shown changed, each tick of a speech or caucus included.
    void changed();
    // A speech or caucus started or ended, or a yield: what stateText() holds
    // changed beyond its seconds.
    void stateChanged();
    // The speaking time or the run-over choice changed.
    void settingsChanged();

private:
    struct Speech;
    struct Caucus;
    class CaucusPanel;

    void startSpeech(const QString &delegation, int seconds);
    // The entry, marked; its stamp line read back.
    QString submitMarked(const QString &content);
    void finishPart(const Speech &speech);
    void endSpeech();
    void speechCountdownStopped();

    SpeakersHost &m_host;
    std::unique_ptr<CaucusPanel> m_caucusPanel;
    std::unique_ptr<timer::Countdown> m_caucusCountdown;
    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<Caucus> m_caucus;
    std::optional<CaucusSettings> m_lastCaucus;
    int m_speakingTime = defaultSpeakingTime;
    bool m_runOver = false;
};

} // namespace quorix::committee
