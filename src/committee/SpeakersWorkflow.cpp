/*
 * Runs one speech at a time from the speakers' list, and a caucus beside it, on a list, record and
 * countdown that the host provides. A speech's entry is submitted when it starts, tick() counts
 * its seconds, and finishPart() adds the time used when the speech ends, is yielded or gives way
 * to the next. m_speech is moved out before the countdown is stopped, because the stop calls back
 * into endSpeech(). A caucus has a countdown of its own, ticked here, and ending it ends the
 * speech first. stateText() and restoreState() carry both over to a later run.
 */
#include "committee/SpeakersWorkflow.h"

#include "common/Numbers.h"
#include "record/RecordEntry.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace quorix::committee {

namespace {

using Kind = record::SpokenTime::Kind;

const QString crlf = QStringLiteral("\r\n");

// The fields' texts for a number of seconds: "01" and "30" for 90.
QString minutesField(int seconds)
{
    return timer::padNumber(std::int16_t(seconds / 60), 2);
}
QString secondsField(int seconds)
{
    return timer::padNumber(std::int16_t(seconds % 60), 2);
}

// Reads the two fields as seconds: "01" and "30" give 90. The test is written as !(total > 0) so
// that a value that is not a number gives 0 too, and the cap comes before the cast, so that a huge
// entry cannot overflow int.
int fieldsSeconds(const QString &minutes, const QString &seconds)
{
    const double total = textValue(minutes) * 60 + textValue(seconds);
    if (!(total > 0))
        return 0;
    return int(std::min(total, double(SpeakersWorkflow::longestTime)));
}

// These words go into the saved state; restoreState() compares with the same ones and takes an
// unknown word for a speech.
const char *kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Speech:
        return "speech";
    case Kind::Yielded:
        return "yielded";
    case Kind::Questions:
        return "questions";
    }
    return "speech";
}

bool inTimeRange(int seconds)
{
    return seconds >= 1 && seconds <= SpeakersWorkflow::longestTime;
}

} // namespace

const QString SpeakersWorkflow::emptyListText = QStringLiteral("发言名单中没有下一位发言者。");
const QString SpeakersWorkflow::emptyListTitle = QStringLiteral("提示");
const QString SpeakersWorkflow::caucusTimeUpText = QStringLiteral("磋商时间到！");

// Goes line by line, with CR LF, CR or LF as a break, past blank lines and the placeholder. The
// length covers the line's own break, so that cutting it leaves no empty line behind. For CR LF, "
// 法国 ", CR LF, the blank line takes indexes 0 and 1, and the result is 法国 with start 2 and length
// 6: four characters and the break.
std::optional<QueuedSpeaker> nextInList(QStringView list)
{
    qsizetype at = 0;
    while (at < list.size()) {
        qsizetype end = at;
        while (end < list.size() && list[end] != u'\r' && list[end] != u'\n')
            ++end;
        qsizetype next = end;
        if (next < list.size() && list[next] == u'\r')
            ++next;
        if (next < list.size() && list[next] == u'\n' && (next == end || list[next - 1] == u'\r'))
            ++next;
        const QString name = list.mid(at, end - at).trimmed().toString();
        if (!name.isEmpty() && name != record::speakersListPlaceholder)
            return QueuedSpeaker{name, at, next - at};
        at = next;
    }
    return std::nullopt;
}

// Finds where the time used goes: right after the content of the entry with this stamp, as an
// index into `record`. If the record is CR LF, S, CR LF, C, the needle is 4 long and found at 2,
// so the place is 6. Nothing is returned when the entry is gone or was edited, and finishPart()
// then writes a new one.
std::optional<qsizetype> suffixPlace(QStringView record, QStringView stampLine, QStringView content)
{
    // The content may not hold a line break: the entries here never do.
    if (stampLine.isEmpty() || content.isEmpty())
        return std::nullopt;
    const QString needle = stampLine.toString() + crlf + content.toString();
    for (qsizetype from = 0;;) {
        const qsizetype found = record.indexOf(needle, from);
        if (found < 0)
            return std::nullopt;
        from = found + 1;
        // The stamp's line stands on a line of its own.
        if (found > 0 && record[found - 1] != u'\n')
            continue;
        const qsizetype end = found + needle.size();
        const QStringView rest = record.mid(end);
        if (rest.isEmpty() || rest.startsWith(crlf + crlf) || rest == crlf)
            return end;
        // Edited: text after the content on its line, or a second line.
        return std::nullopt;
    }
}

QString caucusKindText(record::CaucusKind kind)
{
    return kind == record::CaucusKind::Moderated ? QStringLiteral("有主持核心磋商") : QStringLiteral("自由磋商");
}

// One part of a turn on the floor: a yield finishes one and may open the next, and `used` counts
// the seconds of this part alone. `stamp` and `content` must stay as submitted, since finishPart()
// searches the record for exactly those.
struct SpeakersWorkflow::Speech {
    Kind kind = Kind::Speech;
    QString delegation; // who speaks; for questions, the one who yielded
    QString from; // who had the floor first
    QString content;
    // Empty when submitMarked() could not find the entry; suffixPlace() then gives no place.
    QString stamp;
    int used = 0;
    int speakingTime = 0;
};

struct SpeakersWorkflow::Caucus {
    CaucusSettings settings;
    int used = 0;
    // The total ran out: ended already, its box still to come.
    bool over = false;
};

// The caucus's countdown keeps its fields here; it has no buttons and no
// display of its own, and it does not beep at thirty seconds (the speech's
// countdown does).
class SpeakersWorkflow::CaucusPanel final : public timer::CountdownPanel {
public:
    explicit CaucusPanel(SpeakersHost &host)
        : m_host(host)
    {
    }
    QString minutesText() const override { return minutes; }
    void setMinutesText(const QString &text) override { minutes = text; }
    QString secondsText() const override { return seconds; }
    void setSecondsText(const QString &text) override { seconds = text; }
    std::int16_t timerRunning() const override { return running; }
    void setTimerRunning(std::int16_t value) override { running = value; }
    QString pauseCaption() const override { return caption; }
    void setPauseCaption(const QString &text) override { caption = text; }
    void setButtons(const timer::Buttons &) override { }
    void setDisplayVisible(bool) override { }
    void showMessage(const QString &text, const QString &title, int style) override
    {
        m_host.showMessage(text, title, style);
    }
    void afterTick(std::function<void()> work) override { m_host.later(std::move(work)); }
    void beep(unsigned) override { }
    void restoreMainWindow() override { m_host.restoreMainWindow(); }

    QString minutes = timer::zeroText;
    QString seconds = timer::zeroText;
    // -1 while the countdown runs; caucusPaused() takes any other value for paused.
    std::int16_t running = 0;
    QString caption = timer::pauseCaption;

private:
    SpeakersHost &m_host;
};

SpeakersWorkflow::SpeakersWorkflow(SpeakersHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_caucusPanel(std::make_unique<CaucusPanel>(host))
    , m_caucusCountdown(std::make_unique<timer::Countdown>(*m_caucusPanel, caucusTimeUpText))
{
    m_host.speechCountdown().setStopListener([this] { speechCountdownStopped(); });
}

// Defined here because the private types held by unique_ptr are complete only in this file. The
// listener captured `this`, so it must be taken off before the object goes, as the countdown
// belongs to the host.
SpeakersWorkflow::~SpeakersWorkflow()
{
    m_host.speechCountdown().setStopListener(nullptr);
}

// Takes effect at the next speech; the one in progress keeps its time. A value out of range goes
// to the nearest limit, 0 to 1 for example, and no signal is sent when nothing changes.
void SpeakersWorkflow::setSpeakingTime(int seconds)
{
    seconds = std::clamp(seconds, 1, longestTime);
    if (seconds == m_speakingTime)
        return;
    m_speakingTime = seconds;
    emit settingsChanged();
}

void SpeakersWorkflow::setRunOver(bool on)
{
    if (on == m_runOver)
        return;
    m_runOver = on;
    // The speech in progress runs over too, or stops at zero after all.
    if (m_speech)
        m_host.speechCountdown().setRunOver(on);
    emit settingsChanged();
    emit changed();
}

// False when nobody is left in the list. That is found out before the current speech is touched,
// so the speech then goes on.
bool SpeakersWorkflow::nextSpeaker()
{
    const std::optional<QueuedSpeaker> next = nextInList(m_host.speakersList());
    if (!next) {
        m_host.showMessage(emptyListText, emptyListTitle, 64);
        return false;
    }
    // From one speech straight to the next: the countdown is not stopped in
    // between, so the large display stays as it is (full screen on the
    // projector) rather than vanish for a moment.
    if (m_speech) {
        // Must be finished before startSpeech() sets the mark anew, since finishPart() searches
        // from the mark.
        const std::unique_ptr<Speech> speech = std::move(m_speech);
        finishPart(*speech);
    }
    m_host.cutFromSpeakersList(next->start, next->length);
    // A moderated caucus sets the time of each speech; otherwise m_speakingTime holds. A caucus
    // that is `over` no longer counts, though m_caucus stays set while endCaucus() ends the
    // speech.
    const bool moderated = m_caucus && !m_caucus->over && m_caucus->settings.kind == record::CaucusKind::Moderated;
    startSpeech(next->name, moderated ? m_caucus->settings.speakingSeconds : m_speakingTime);
    return true;
}

// Submits an entry and returns its stamp line, which the host writes, by reading the entry back
// from a mark set just before. In CR LF, S, CR LF, C the break before the content is at 3 and the
// one before the stamp at 0, so the result is one character from index 2: S. It is empty when the
// content is not found as submitted.
QString SpeakersWorkflow::submitMarked(const QString &content)
{
    m_host.markRecordEnd();
    m_host.submitEntry(content);
    // The stamp's line: the entry begins with an empty line, then the stamp.
    const QString entry = m_host.recordFromMark();
    const qsizetype stampEnd = entry.indexOf(crlf + content);
    if (stampEnd < 0)
        return QString();
    const qsizetype stampStart = entry.lastIndexOf(crlf, stampEnd - 1);
    return entry.mid(stampStart < 0 ? 0 : stampStart + 2, stampStart < 0 ? stampEnd : stampEnd - stampStart - 2);
}

void SpeakersWorkflow::startSpeech(const QString &delegation, int seconds)
{
    auto speech = std::make_unique<Speech>();
    speech->delegation = delegation;
    speech->from = delegation;
    speech->content = record::speechContent(delegation);
    speech->speakingTime = seconds;
    speech->stamp = submitMarked(speech->content);
    m_speech = std::move(speech);
    // The fields hold the countdown's time, so they are filled before it starts.
    m_host.setCountdownFields(minutesField(seconds), secondsField(seconds));
    timer::Countdown &countdown = m_host.speechCountdown();
    countdown.startAfresh();
    // Set for each speech, because one restored from an earlier run may have left its own choice
    // on the countdown.
    countdown.setRunOver(m_runOver);
    emit stateChanged();
    emit changed();
}

// Writes to the record and leaves the countdown alone, so that a yield or the next speaker can go
// on without a stop. Callers move the speech out of m_speech first, so that a callback cannot
// finish it twice.
void SpeakersWorkflow::finishPart(const Speech &speech)
{
    const QString suffix = record::timeUsedSuffix(speech.used);
    // The search begins at the mark, and the place found counts from there, not from the record's
    // start.
    const std::optional<qsizetype> place = suffixPlace(m_host.recordFromMark(), speech.stamp, speech.content);
    if (place)
        m_host.insertInRecord(*place, suffix);
    else
        // Edited away: a new entry with the whole content, so that it
        // counts once.
        m_host.submitEntry(speech.content + suffix);
}

void SpeakersWorkflow::endSpeech()
{
    // The stop listener also leads here, so there may be no speech; then nothing is written or
    // signalled.
    if (!m_speech)
        return;
    // Taken first: the stop below tells speechCountdownStopped() again.
    const std::unique_ptr<Speech> speech = std::move(m_speech);
    finishPart(*speech);
    m_host.speechCountdown().stopTimer();
    emit stateChanged();
    emit changed();
}

void SpeakersWorkflow::speechCountdownStopped()
{
    // 停止, time up, or an invalid field: the speech ends with its countdown.
    endSpeech();
}

void SpeakersWorkflow::stop()
{
    if (m_speech)
        endSpeech();
}

// To be called after the speech countdown's own tick, because lastTickCounted() tells of the
// latest one; the caucus's countdown is ticked in here. While a caucus is on, each call signals a
// change, even during a pause, so that the display is kept up to date.
void SpeakersWorkflow::tick()
{
    bool shown = false;
    // The seconds the countdown counted: not those while its box at zero
    // is open.
    if (m_speech && m_host.speechCountdown().lastTickCounted()) {
        ++m_speech->used;
        shown = true;
    }
    if (m_caucus && !m_caucus->over) {
        m_caucusCountdown->tick();
        if (m_caucusCountdown->lastTickCounted())
            ++m_caucus->used;
        shown = true;
        if (m_caucusPanel->running == -1 && timer::isTimeUp(m_caucusPanel->minutes, m_caucusPanel->seconds)) {
            // The total ran out: the speech ends with it, and the caucus's
            // end goes into the record now; the box follows, once.
            m_caucus->over = true;
            // This empties m_caucus, so that later ticks, while the box is open, cannot end the
            // caucus again. It sends the signals too, hence the return.
            endCaucus();
            return;
        }
    }
    if (shown)
        emit changed();
}

// Time already yielded, to a delegation or to questions, cannot be yielded again.
bool SpeakersWorkflow::canYield() const
{
    return m_speech && m_speech->kind == Kind::Speech;
}

// Closes the current part and, unless the time goes to the chair, opens another on the same
// countdown, which is not reset. With 90 seconds given and 50 counted, the first part is recorded
// with 50 used and the new one begins at 0 used with 40 left. On false nothing has changed.
bool SpeakersWorkflow::yieldTo(record::YieldTarget target, const QString &delegation)
{
    if (!canYield())
        return false;
    const QString to = delegation.trimmed();
    if (target == record::YieldTarget::Delegation && (to.isEmpty() || to == m_speech->delegation))
        return false;
    const int left = speechSecondsLeft();
    const std::unique_ptr<Speech> speech = std::move(m_speech);
    // Goes before the yield's entry, because submitMarked() moves the mark past the entry of this
    // part.
    finishPart(*speech);
    const QString content = record::yieldContent(speech->delegation, target, to, left);
    if (target == record::YieldTarget::Chair) {
        // The floor goes back to the chair: the yield's entry is the end.
        m_host.submitEntry(content);
        // m_speech is already empty, so the listener that this stop calls finds nothing to end.
        m_host.speechCountdown().stopTimer();
        emit stateChanged();
        emit changed();
        return true;
    }
    auto part = std::make_unique<Speech>();
    part->kind = target == record::YieldTarget::Delegation ? Kind::Yielded : Kind::Questions;
    part->delegation = target == record::YieldTarget::Delegation ? to : speech->delegation;
    part->from = speech->delegation;
    part->content = content;
    part->speakingTime = speech->speakingTime;
    part->stamp = submitMarked(content);
    m_speech = std::move(part);
    emit stateChanged();
    emit changed();
    return true;
}

bool SpeakersWorkflow::caucusPaused() const
{
    return m_caucus && m_caucusPanel->running != -1;
}

// The checks all come before endSpeech(), so that a refused caucus leaves the current speech
// running. A second caucus is refused until the first has ended.
bool SpeakersWorkflow::startCaucus(const CaucusSettings &settings)
{
    if (m_caucus || !inTimeRange(settings.totalSeconds))
        return false;
    const bool moderated = settings.kind == record::CaucusKind::Moderated;
    if (moderated && !inTimeRange(settings.speakingSeconds))
        return false;
    CaucusSettings kept = settings;
    kept.topic = kept.topic.trimmed();
    if (!moderated)
        kept.speakingSeconds = 0;
    // Puts the speech's time used into the record before the caucus's opening entry.
    endSpeech();
    m_host.submitEntry(record::caucusStartContent(kept.kind, kept.topic, kept.totalSeconds, kept.speakingSeconds));
    m_caucus = std::make_unique<Caucus>();
    m_caucus->settings = kept;
    m_lastCaucus = kept;
    m_caucusPanel->minutes = minutesField(kept.totalSeconds);
    m_caucusPanel->seconds = secondsField(kept.totalSeconds);
    m_caucusCountdown->startAfresh();
    emit stateChanged();
    emit changed();
    return true;
}

// Acts on the caucus's clock alone; a speech's countdown is not touched.
void SpeakersWorkflow::toggleCaucusPause()
{
    if (!m_caucus || m_caucus->over)
        return;
    m_caucusCountdown->togglePause();
    emit changed();
}

void SpeakersWorkflow::endCaucus()
{
    if (!m_caucus)
        return;
    // The speech has to be finished first, so that a new entry for its time, if one is needed,
    // stands before the caucus's closing entry.
    endSpeech();
    const std::unique_ptr<Caucus> caucus = std::move(m_caucus);
    m_host.submitEntry(record::caucusEndContent(caucus->settings.kind, caucus->used));
    // At zero the countdown's own box is still to come, and it stops the
    // countdown itself once closed.
    if (!caucus->over)
        m_caucusCountdown->stopTimer();
    emit stateChanged();
    emit changed();
}

int SpeakersWorkflow::caucusSecondsLeft() const
{
    return m_caucus ? fieldsSeconds(m_caucusPanel->minutes, m_caucusPanel->seconds) : 0;
}

int SpeakersWorkflow::caucusSecondsUsed() const
{
    return m_caucus ? m_caucus->used : 0;
}

QString SpeakersWorkflow::speaker() const
{
    return m_speech ? m_speech->delegation : QString();
}

// Gives Kind::Speech also when nobody speaks; an empty speaker() tells the two apart.
record::SpokenTime::Kind SpeakersWorkflow::speechKind() const
{
    return m_speech ? m_speech->kind : Kind::Speech;
}

int SpeakersWorkflow::speechSecondsUsed() const
{
    return m_speech ? m_speech->used : 0;
}

// Reads the host's fields even without a speech, and then gives whatever time they show.
int SpeakersWorkflow::speechSecondsLeft() const
{
    return fieldsSeconds(m_host.minutesText(), m_host.secondsText());
}

bool SpeakersWorkflow::speechPastZero() const
{
    return m_speech && m_host.speechCountdown().pastZero();
}

WorkflowDisplay SpeakersWorkflow::display() const
{
    WorkflowDisplay view;
    if (m_speech) {
        view.speaker = m_speech->kind == Kind::Questions ? m_speech->delegation + QStringLiteral("（回答提问）")
                                                         : m_speech->delegation;
        const timer::Countdown &countdown = m_host.speechCountdown();
        // Past zero goes before the other warning, which begins at 30 seconds left: 31 gives none.
        if (countdown.pastZero()) {
            view.warning = DisplayWarning::PastZero;
            view.overrunSeconds = countdown.overrunSeconds();
        } else if (speechSecondsLeft() <= 30) {
            view.warning = DisplayWarning::LastThirtySeconds;
        }
    }
    if (m_caucus)
        view.caucus = caucusKindText(m_caucus->settings.kind) + QStringLiteral(" 剩余 ") +
            record::speechTimeText(caucusSecondsLeft());
    return view;
}

// Empty when nothing is in progress, a text that restoreState() refuses. The keys and the words
// for the kinds must match those read there.
QString SpeakersWorkflow::stateText() const
{
    if (!m_speech && !m_caucus)
        return QString();
    QJsonObject state;
    if (m_speech) {
        state.insert(QStringLiteral("speech"),
            QJsonObject{
                {QStringLiteral("kind"), QLatin1String(kindWord(m_speech->kind))},
                {QStringLiteral("delegation"), m_speech->delegation},
                {QStringLiteral("from"), m_speech->from},
                {QStringLiteral("stamp"), m_speech->stamp},
                {QStringLiteral("content"), m_speech->content},
                {QStringLiteral("used"), m_speech->used},
                {QStringLiteral("left"), speechSecondsLeft()},
                {QStringLiteral("speakingTime"), m_speech->speakingTime},
                {QStringLiteral("runOver"), m_host.speechCountdown().runOver()},
            });
    }
    if (m_caucus) {
        const CaucusSettings &c = m_caucus->settings;
        state.insert(QStringLiteral("caucus"),
            QJsonObject{
                {QStringLiteral("kind"),
                    c.kind == record::CaucusKind::Moderated ? QStringLiteral("moderated")
                                                            : QStringLiteral("unmoderated")},
                {QStringLiteral("topic"), c.topic},
                {QStringLiteral("total"), c.totalSeconds},
                {QStringLiteral("left"), caucusSecondsLeft()},
                {QStringLiteral("used"), m_caucus->used},
                {QStringLiteral("speakingTime"), c.speakingSeconds},
            });
    }
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

// Takes up what stateText() wrote, without starting either clock. On false, neither this object
// nor the host has been changed. It also refuses while a speech or a caucus is in progress, so
// that neither is overwritten.
bool SpeakersWorkflow::restoreState(const QString &text)
{
    if (text.isEmpty() || m_speech || m_caucus)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject state = document.object();
    const QJsonObject speechState = state.value(QStringLiteral("speech")).toObject();
    const QJsonObject caucusState = state.value(QStringLiteral("caucus")).toObject();

    // Read whole before anything changes.
    std::unique_ptr<Speech> speech;
    int speechLeft = 0;
    bool speechRunOver = false;
    if (!speechState.isEmpty()) {
        speech = std::make_unique<Speech>();
        const QString kind = speechState.value(QStringLiteral("kind")).toString();
        speech->kind = kind == QStringLiteral("yielded") ? Kind::Yielded
            : kind == QStringLiteral("questions")        ? Kind::Questions
                                                         : Kind::Speech;
        speech->delegation = speechState.value(QStringLiteral("delegation")).toString();
        speech->from = speechState.value(QStringLiteral("from")).toString();
        speech->stamp = speechState.value(QStringLiteral("stamp")).toString();
        speech->content = speechState.value(QStringLiteral("content")).toString();
        speech->used = std::max(0, speechState.value(QStringLiteral("used")).toInt());
        speech->speakingTime = speechState.value(QStringLiteral("speakingTime")).toInt();
        speechLeft = std::clamp(speechState.value(QStringLiteral("left")).toInt(), 0, longestTime);
        speechRunOver = speechState.value(QStringLiteral("runOver")).toBool();
        // finishPart() needs the stamp and the content to find the entry again. A speech that
        // fails here refuses the whole text, the caucus included.
        if (speech->delegation.isEmpty() || speech->content.isEmpty() || !record::isEntryStamp(speech->stamp))
            return false;
    }
    std::unique_ptr<Caucus> caucus;
    int caucusLeft = 0;
    if (!caucusState.isEmpty()) {
        caucus = std::make_unique<Caucus>();
        CaucusSettings &c = caucus->settings;
        c.kind = caucusState.value(QStringLiteral("kind")).toString() == QStringLiteral("unmoderated")
            ? record::CaucusKind::Unmoderated
            : record::CaucusKind::Moderated;
        c.topic = caucusState.value(QStringLiteral("topic")).toString();
        c.totalSeconds = caucusState.value(QStringLiteral("total")).toInt();
        c.speakingSeconds = caucusState.value(QStringLiteral("speakingTime")).toInt();
        caucus->used = std::max(0, caucusState.value(QStringLiteral("used")).toInt());
        caucusLeft = std::clamp(caucusState.value(QStringLiteral("left")).toInt(), 0, longestTime);
        // A caucus with no time left has nothing to resume, whereas a speech may come back at
        // zero.
        if (!inTimeRange(c.totalSeconds) || caucusLeft == 0)
            return false;
    }
    if (!speech && !caucus)
        return false;

    if (speech) {
        const QString record = m_host.recordText();
        // Of several matches the latest counts. The index is that of the line break before the
        // stamp, so the text from the mark begins as it did after submitMarked(). Without a match
        // the mark goes to the end, where finishPart() does not find the old entry and writes a
        // new one.
        const qsizetype at = record.lastIndexOf(crlf + speech->stamp + crlf + speech->content);
        if (at >= 0)
            m_host.markRecordAt(at);
        else
            m_host.markRecordEnd();
        // Stopped at the time left: 开始 goes on, 下一位发言 ends it.
        m_host.setCountdownFields(minutesField(speechLeft), secondsField(speechLeft));
        // The countdown alone gets the saved choice; m_runOver, which later speeches use, stays as
        // it is.
        m_host.speechCountdown().setRunOver(speechRunOver);
        m_speech = std::move(speech);
    }
    if (caucus) {
        m_lastCaucus = caucus->settings;
        m_caucusPanel->minutes = minutesField(caucusLeft);
        m_caucusPanel->seconds = secondsField(caucusLeft);
        // Paused: 继续磋商 goes on.
        m_caucusPanel->running = 0;
        m_caucusPanel->caption = timer::resumeCaption;
        m_caucus = std::move(caucus);
    }
    // Sent once both are in place, so that a listener sees the speech and the caucus together.
    emit stateChanged();
    emit changed();
    return true;
}

} // namespace quorix::committee
