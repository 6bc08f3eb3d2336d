/*
 * Runs the chair's tool window for the flow of speeches: it sets the speaking time, starts and
 * ends speeches, yields the rest of a speech and runs a caucus. The controls hold no state of
 * their own: each command goes to the SpeakersWorkflow, whose signals call refresh, and refresh
 * reads the workflow again to set texts and enabled buttons. The main window supplies the speakers
 * list, the delegations, the record's text and the F9 action. Questions to the chair go through a
 * replaceable SpeakersDialogs, with the Qt dialogs here as the fallback. Those dialogs are modal
 * and let events run, so the workflow can change while one is open.
 */
#include "forms/SpeakersWindow.h"

#include "layout/Twips.h"
#include "look/Fonts.h"
#include "record/SpeechEntries.h"
#include "widgets/Accessibility.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/Frame.h"
#include "widgets/OnScreen.h"
#include "widgets/ReadableColours.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorix {

using namespace committee;

namespace {

const QString speakersTitle = QStringLiteral("发言流程");

// The speaking time as typed, with an input method's full-width digits and
// colon read as the plain ones: "1：30" is what a chair typing Chinese gets.
QString plainTimeText(const QString &typed)
{
    // Works on a trimmed copy, one character at a time. The full-width digits are consecutive from
    // U+FF10, so the offset from there gives the plain digit: U+FF13 is 3 past the start and
    // becomes '3'. Other characters stay as they are, for the parser to accept or refuse.
    QString text = typed.trimmed();
    for (QChar &c : text) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == u'\uFF1A')
            c = u':';
    }
    return text;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Only the ampersand goes, so "结束发言(&S)" is announced as "结束发言(S)". A caption holding more
    // than the name, such as the F9 button's, needs its accessible name set again afterwards.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    return button;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    // The box belongs to the dialog and is deleted with it. The captions are set by hand so that
    // they stay Chinese whatever translation Qt has loaded. Its two signals end exec() with
    // Accepted or Rejected, which is what both dialogs below test.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Typing in the find box moves through the list with the arrow keys, as a
// list does; Enter takes the current row.
class PickerKeys final : public QObject {
public:
    // The list is only borrowed. Filter and list are both children of the same dialog, so neither
    // is used after the other has gone.
    explicit PickerKeys(QListWidget *list, QObject *parent)
        : QObject(parent)
        , m_list(list)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Everything but the Up and Down presses passes on to the line edit, so typing, Left,
        // Right and Enter work there as usual.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // Steps at least once, then on over the rows the find text has hidden. With rows 1 and 2
        // hidden, Down from row 0 passes 1 and 2 and stops at 3. With no current row (-1), Down
        // starts at row 0.
        int row = m_list->currentRow();
        do
            row += key == Qt::Key_Down ? 1 : -1;
        while (row >= 0 && row < m_list->count() && m_list->item(row)->isHidden());
        // Running off either end leaves the current row where it was. The key counts as handled
        // even then, so the line edit doesn't act on it as well.
        if (row >= 0 && row < m_list->count())
            m_list->setCurrentRow(row);
        return true;
    }

private:
    QListWidget *m_list;
};

} // namespace

// Returns nothing both when the dialog is cancelled and when it is confirmed without a name, so a
// caller never gets an empty name.
std::optional<QString> QtSpeakersDialogs::chooseDelegation(QWidget *owner, const QStringList &names)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("yieldDialog"));
    dialog.setWindowTitle(QStringLiteral("让渡给代表团"));
    auto *layout = new QVBoxLayout(&dialog);
    // With no roster yet the chair types the name.
    auto *label = new QLabel(
        names.isEmpty() ? QStringLiteral("代表团名单中还没有代表团，请输入名称(&N)：") : QStringLiteral("代表团(&N)："),
        &dialog);
    auto *find = new QLineEdit(&dialog);
    find->setAccessibleName(QStringLiteral("代表团"));
    label->setBuddy(find);
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(QStringLiteral("代表团名单"));
    list->setVisible(!names.isEmpty());
    list->addItems(names);
    // The first row is current from the start, so confirming at once takes the first delegation.
    if (!names.isEmpty())
        list->setCurrentRow(0);
    layout->addWidget(label);
    layout->addWidget(find);
    layout->addWidget(list);
    layout->addWidget(okCancel(&dialog));
    // The keyboard stays in the find box, and the filter lets the arrow keys reach the list from
    // there.
    find->installEventFilter(new PickerKeys(list, &dialog));
    // Hides the rows that don't contain the text, ignoring case, and makes the first shown one
    // current. With France, Ghana and Japan, typing "gh" leaves Ghana, row 1, as the current row.
    // An emptied box matches every row and goes back to row 0.
    QObject::connect(find, &QLineEdit::textChanged, &dialog, [list](const QString &text) {
        const QString wanted = text.trimmed();
        int first = -1;
        for (int row = 0; row < list->count(); ++row) {
            const bool shown = list->item(row)->text().contains(wanted, Qt::CaseInsensitive);
            list->item(row)->setHidden(!shown);
            if (shown && first < 0)
                first = row;
        }
        // With no match, first is still -1, which clears the current row. The dialog then returns
        // the typed text instead of a row that is out of sight.
        list->setCurrentRow(first);
    });
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // Without names the list is hidden; a height of 0 then lets the layout's minimum decide how
    // tall the dialog is.
    dialog.resize(toPixels(4800), names.isEmpty() ? 0 : toPixels(5400));
    find->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A name picked from the roster, or typed where the roster has none.
    const QListWidgetItem *current = list->currentItem();
    // A current, visible row wins over the text, so a part of a name is enough to pick it. The
    // typed text counts only when there is no such row.
    const QString name = current && !current->isHidden() ? current->text() : find->text().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<CaucusSettings> QtSpeakersDialogs::askCaucus(QWidget *owner, const CaucusSettings &values)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("caucusDialog"));
    dialog.setWindowTitle(QStringLiteral("开始磋商"));
    auto *form = new QFormLayout(&dialog);
    auto *kind = new QComboBox(&dialog);
    // The order matters: index 0 is read as the moderated kind when the box is preset, when the
    // speaking time is enabled and when the answer is taken.
    kind->addItems({caucusKindText(record::CaucusKind::Moderated), caucusKindText(record::CaucusKind::Unmoderated)});
    kind->setCurrentIndex(values.kind == record::CaucusKind::Moderated ? 0 : 1);
    auto *topic = new QLineEdit(values.topic, &dialog);
    auto *total = new QSpinBox(&dialog);
    // The range comes before the value, because a spin box clamps to the range it has at that
    // moment and starts with 0 to 99.
    total->setRange(1, 999);
    total->setSuffix(QStringLiteral(" 分钟"));
    // Seconds are rounded up to whole minutes: 90 gives (90 + 59) / 60 = 2, and 600 stays 10. A
    // total of 0 would give 0 and is raised to 1.
    total->setValue(std::max(1, (values.totalSeconds + 59) / 60));
    auto *speaking = new QSpinBox(&dialog);
    speaking->setRange(1, SpeakersWorkflow::longestTime);
    speaking->setSuffix(QStringLiteral(" 秒"));
    // An unmoderated caucus carries 0 here; 60 is offered instead, ready for a switch to the
    // moderated kind.
    speaking->setValue(values.speakingSeconds > 0 ? values.speakingSeconds : 60);
    // Adds one captioned field. The buddy lets the caption's Alt key reach the field, and the
    // accessible name is the caption without ampersand and colon: "议题(&T)：" becomes "议题(T)".
    const auto row = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, &dialog);
        label->setBuddy(field);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QChar(u'：')));
        form->addRow(label, field);
    };
    row(QStringLiteral("类型(&K)："), kind);
    row(QStringLiteral("议题(&T)："), topic);
    row(QStringLiteral("总时间(&L)："), total);
    row(QStringLiteral("每位代表发言时间(&S)："), speaking);
    const auto moderatedOnly = [kind, speaking] { speaking->setEnabled(kind->currentIndex() == 0); };
    QObject::connect(kind, &QComboBox::currentIndexChanged, &dialog, moderatedOnly);
    // The kind was preset before the signal was connected, so the first state has to be set by a
    // direct call.
    moderatedOnly();
    form->addRow(okCancel(&dialog));
    kind->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    CaucusSettings chosen;
    chosen.kind = kind->currentIndex() == 0 ? record::CaucusKind::Moderated : record::CaucusKind::Unmoderated;
    chosen.topic = topic->text().trimmed();
    chosen.totalSeconds = total->value() * 60;
    // The disabled spin box still holds a number of at least 1, so the unmoderated kind has to set
    // 0 itself.
    chosen.speakingSeconds = chosen.kind == record::CaucusKind::Moderated ? speaking->value() : 0;
    return chosen;
}

SpeakersWindow::SpeakersWindow(
    SpeakersWorkflow &workflow, SpeakersMainWindow &main, const Services &services, QWidget *parent)
    // A tool window of the main window: it stays above it, also when time
    // up's box or the chair's click brings the main window forward.
    : QWidget(parent, Qt::Tool)
    , m_workflow(workflow)
    , m_main(main)
    , m_services(services)
{
    setObjectName(QStringLiteral("SpeakersWindow"));
    setWindowTitle(speakersTitle);
    setAccessibleName(speakersTitle);
    setFont(defaultFont());
    if (parent)
        setWindowIcon(parent->windowIcon());
    // Has to come before the connections and the first refresh, since refresh uses the labels,
    // fields and buttons made here.
    createControls();
    EnterPressesButtons::install(this);
    keepFocusVisible(this);
    connect(&m_workflow, &SpeakersWorkflow::changed, this, &SpeakersWindow::refresh);
    connect(&m_workflow, &SpeakersWorkflow::settingsChanged, this, &SpeakersWindow::refresh);
    refresh();
}

SpeakersWindow::~SpeakersWindow() = default;

void SpeakersWindow::createControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *timeRow = new QHBoxLayout;
    auto *timeLabel = new QLabel(QStringLiteral("发言时间(&T)："), this);
    m_speakingTime = new QLineEdit(this);
    m_speakingTime->setObjectName(QStringLiteral("speakingTime"));
    m_speakingTime->setAccessibleName(QStringLiteral("发言时间"));
    m_speakingTime->setAccessibleDescription(QStringLiteral("分:秒，例如 1:30"));
    m_speakingTime->setMaximumWidth(toPixels(1200));
    timeLabel->setBuddy(m_speakingTime);
    m_runOver = new QCheckBox(QStringLiteral("超时继续计时(&R)"), this);
    m_runOver->setObjectName(QStringLiteral("runOver"));
    m_runOver->setAccessibleName(QStringLiteral("超时继续计时"));
    timeRow->addWidget(timeLabel);
    timeRow->addWidget(m_speakingTime);
    timeRow->addSpacing(toPixels(240));
    timeRow->addWidget(m_runOver);
    timeRow->addStretch();
    layout->addLayout(timeRow);

    m_next = makeButton(this, "nextSpeaker", QStringLiteral("下一位发言(&N)  F9"));
    // Replaces the name taken from the caption, which would include the mnemonic and the key. The
    // F9 in the caption is only text; the key works through the action added at the end of this
    // method.
    m_next->setAccessibleName(QStringLiteral("下一位发言"));
    m_next->setFont(songti(12, FontStyle::Bold));
    // Ends the speech as the main window's 停止 does, from here.
    m_end = makeButton(this, "endSpeech", QStringLiteral("结束发言(&S)"));
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_next, 3);
    commands->addWidget(m_end, 1);
    layout->addLayout(commands);
    m_queue = new QLabel(this);
    m_queue->setObjectName(QStringLiteral("nextInList"));
    // Delegation names are shown literally, even if one contains characters that look like markup.
    m_queue->setTextFormat(Qt::PlainText);
    m_queue->setWordWrap(true);
    announceShownValue(m_queue, QStringLiteral("下一位"));
    layout->addWidget(m_queue);

    // Who speaks and the time used, with the caucus's time left beside it.
    auto *state = new QHBoxLayout;
    m_speech = new QLabel(this);
    m_speech->setObjectName(QStringLiteral("speechState"));
    m_caucus = new QLabel(this);
    m_caucus->setObjectName(QStringLiteral("caucusState"));
    for (QLabel *label : {m_speech, m_caucus}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(songti(12));
        label->setFrameShape(QFrame::StyledPanel);
        // A longer text wraps rather than widening the window while it ticks.
        label->setWordWrap(true);
        label->setMinimumHeight(toPixels(480));
        state->addWidget(label, label == m_speech ? 3 : 2);
    }
    announceShownValue(m_speech, QStringLiteral("发言"));
    announceShownValue(m_caucus, QStringLiteral("磋商"));
    layout->addLayout(state);

    auto *yields = new Frame(QStringLiteral("让渡"), this);
    auto *yieldRow = new QHBoxLayout(yields);
    m_yieldChair = makeButton(yields, "yieldToChair", QStringLiteral("让渡给主席(&C)"));
    m_yieldDelegation = makeButton(yields, "yieldToDelegation", QStringLiteral("让渡给代表团…(&D)"));
    m_yieldQuestions = makeButton(yields, "yieldToQuestions", QStringLiteral("让渡给提问(&Q)"));
    for (QPushButton *button : {m_yieldChair, m_yieldDelegation, m_yieldQuestions})
        yieldRow->addWidget(button);
    layout->addWidget(yields);

    auto *caucus = new Frame(QStringLiteral("磋商"), this);
    auto *caucusRow = new QHBoxLayout(caucus);
    m_startCaucus = makeButton(caucus, "startCaucus", QStringLiteral("开始磋商…(&M)"));
    m_pauseCaucus = makeButton(caucus, "pauseCaucus", QStringLiteral("暂停磋商(&P)"));
    m_endCaucus = makeButton(caucus, "endCaucus", QStringLiteral("结束磋商(&X)"));
    for (QPushButton *button : {m_startCaucus, m_pauseCaucus, m_endCaucus})
        caucusRow->addWidget(button);
    layout->addWidget(caucus);
    layout->addStretch();

    // Fires on Enter and when the field loses the keyboard, so a typed time is normally applied
    // without a button.
    connect(m_speakingTime, &QLineEdit::editingFinished, this, &SpeakersWindow::applySpeakingTime);
    // Meant for the chair's own clicks: refresh blocks this signal when it sets the box from the
    // workflow.
    connect(m_runOver, &QCheckBox::toggled, this, [this](bool on) { m_workflow.setRunOver(on); });
    connect(m_next, &QPushButton::clicked, this, &SpeakersWindow::nextSpeaker);
    connect(m_end, &QPushButton::clicked, this, &SpeakersWindow::endSpeech);
    connect(m_yieldChair, &QPushButton::clicked, this, &SpeakersWindow::yieldToChair);
    connect(m_yieldDelegation, &QPushButton::clicked, this, &SpeakersWindow::yieldToDelegation);
    connect(m_yieldQuestions, &QPushButton::clicked, this, &SpeakersWindow::yieldToQuestions);
    connect(m_startCaucus, &QPushButton::clicked, this, &SpeakersWindow::startCaucus);
    connect(m_pauseCaucus, &QPushButton::clicked, this, &SpeakersWindow::toggleCaucusPause);
    connect(m_endCaucus, &QPushButton::clicked, this, &SpeakersWindow::endCaucus);

    // F9 here too: the main window's own command, so that the key has one
    // action wherever the keyboard is.
    if (QAction *next = m_main.nextSpeakerAction())
        addAction(next);
    // Esc puts the window away; the workflow goes on without it.
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::hide);
}

void SpeakersWindow::showBesideMainWindow()
{
    QWidget *main = m_main.mainWindow();
    // Without a main window there is no screen to choose, and the window is shown without being
    // placed. Otherwise it is placed the first time and whenever it is on a different screen from
    // the main window, so a spot the chair has moved it to on the same screen is kept.
    QScreen *screen = main ? main->screen() : nullptr;
    // High on the main window's screen, over the record's right-hand side
    // beside the countdown, leaving the input box, the speakers list and
    // the centred display in sight.
    if (screen && (!m_placed || this->screen() != screen)) {
        const QRect area = screen->availableGeometry();
        // The size hint is widened to a minimum width, then cut to the free area, so that a small
        // screen can still hold it.
        resize(sizeHint().expandedTo(QSize(toPixels(8400), 0)).boundedTo(area.size()));
        const int rightColumn = toPixels(2532 + 400);
        // Counts back from the right edge by the right column, the window's own width and a
        // fortieth of the area. For an area from 0 to 1919, a column of 195 and a width of 560,
        // that is 1919 - 195 - 560 - 48 = 1116. qMax keeps the left edge on the screen when there
        // is less room.
        const int left = qMax(area.left(), area.right() - rightColumn - width() - area.width() / 40);
        const int top = qMax(area.top(), area.top() + area.height() / 12);
        move(left, top);
        m_placed = true;
    }
    // The queue line isn't kept up to date while the window is hidden, so it is read again before
    // the window appears.
    refresh();
    bringBack(this);
    m_next->setFocus();
}

void SpeakersWindow::setDialogs(SpeakersDialogs *dialogs)
{
    // The window keeps the pointer as given, so the object has to live as long as it is set. Null
    // brings back the Qt dialogs.
    m_dialogs = dialogs;
}

SpeakersDialogs &SpeakersWindow::dialogs()
{
    return m_dialogs ? *m_dialogs : m_qtDialogs;
}

// Takes the typed time into the workflow and returns whether it was accepted. It runs from the
// field's end of editing and again from nextSpeaker, so it has to cope with being called twice for
// one text.
bool SpeakersWindow::applySpeakingTime()
{
    // The parser gives nothing for a text in the wrong form. A readable time can still be out of
    // range, which is why the two cases get different messages below: "1:30" is 90 and passes,
    // "0:00" is 0 and fails the lower bound.
    const std::optional<int> seconds = record::parseSpeechTime(plainTimeText(m_speakingTime->text()));
    if (seconds && *seconds >= 1 && *seconds <= SpeakersWorkflow::longestTime) {
        m_workflow.setSpeakingTime(*seconds);
        refresh();
        return true;
    }
    // Set back first: the box takes the focus, and the field tells its end
    // of editing again.
    m_speakingTime->setText(record::speechTimeText(m_workflow.speakingTime()));
    // "0:00" is in the form asked for: say what is wrong with it.
    const QString message = seconds
        ? QStringLiteral("发言时间须在 0:01 到 %1 之间。").arg(record::speechTimeText(SpeakersWorkflow::longestTime))
        : QStringLiteral("发言时间请按“分:秒”填写，例如 1:30。");
    m_services.messages->show(this, message, QStringLiteral("错误！"), MessageStyle::Exclamation);
    // The window has to be active again before the field gets the focus. The selected text then
    // lets the chair type straight over it.
    keyboardBack();
    m_speakingTime->setFocus();
    m_speakingTime->selectAll();
    return false;
}

void SpeakersWindow::keyboardBack()
{
    // A box or dialog of this window closed: the window manager may give
    // the keyboard to the main window (this one is its tool window), where
    // the chair's next keys would go into the speakers list.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

// F9 and the button can come while the field is still being edited. A modified text is applied
// first, and a refused one stops here, so no speech starts with a time the chair didn't mean.
void SpeakersWindow::nextSpeaker()
{
    // A time typed but not yet confirmed counts.
    if (m_speakingTime->isModified() && !applySpeakingTime())
        return;
    m_workflow.nextSpeaker();
}

void SpeakersWindow::endSpeech()
{
    m_workflow.stop();
}

void SpeakersWindow::yieldToChair()
{
    m_workflow.yieldTo(record::YieldTarget::Chair);
}

void SpeakersWindow::yieldToDelegation()
{
    // The check comes before the dialog, so the chair isn't asked for a name that can't be used.
    if (!m_workflow.canYield())
        return;
    QStringList names = m_main.delegations();
    // A speaker can't yield to themselves, so each entry with that name is taken out. If no other
    // delegation is left, the dialog asks for a typed name instead.
    names.removeAll(m_workflow.speaker());
    const std::optional<QString> chosen = dialogs().chooseDelegation(this, names);
    // Done for a cancelled dialog as well, since that can lose the keyboard too.
    keyboardBack();
    // The speech may have ended while the dialog was open (time up).
    if (chosen && m_workflow.canYield())
        m_workflow.yieldTo(record::YieldTarget::Delegation, *chosen);
}

void SpeakersWindow::yieldToQuestions()
{
    m_workflow.yieldTo(record::YieldTarget::Questions);
}

// Picks the values the dialog opens with: first a caucus template filled in in the record, then
// the settings of the last caucus, then a moderated one of 10 minutes with 60 seconds for each
// speaker.
CaucusSettings SpeakersWindow::caucusValues() const
{
    // The braces fill CaucusSettings by position, so its fields have to stay in the order kind,
    // topic, total and speaking time.
    if (const std::optional<record::CaucusTemplateValues> filled = record::lastCaucusTemplate(m_main.recordText()))
        return {filled->kind, filled->topic, filled->totalSeconds, filled->speakingSeconds};
    if (const std::optional<CaucusSettings> last = m_workflow.lastCaucus())
        return *last;
    return {record::CaucusKind::Moderated, QString(), 10 * 60, 60};
}

void SpeakersWindow::startCaucus()
{
    // One caucus at a time: while one runs, the dialog isn't opened.
    if (m_workflow.caucusRunning())
        return;
    const std::optional<CaucusSettings> chosen = dialogs().askCaucus(this, caucusValues());
    keyboardBack();
    if (chosen)
        m_workflow.startCaucus(*chosen);
}

void SpeakersWindow::toggleCaucusPause()
{
    m_workflow.toggleCaucusPause();
}

void SpeakersWindow::endCaucus()
{
    m_workflow.endCaucus();
}

void SpeakersWindow::speakersListChanged()
{
    // A hidden window skips the work; showBesideMainWindow refreshes the line before the window is
    // seen again.
    if (isVisible())
        refreshQueue();
}

void SpeakersWindow::refreshQueue()
{
    // The list is read afresh each time and nothing is cached, so the line follows whatever the
    // main window holds now.
    const std::optional<QueuedSpeaker> next = nextInList(m_main.speakersList());
    m_queue->setText(next ? QStringLiteral("下一位：") + next->name : QStringLiteral("发言名单中没有下一位发言者"));
}

// Sets the whole window from the workflow without changing the workflow, so it can be called at
// any time and more than once.
void SpeakersWindow::refresh()
{
    refreshQueue();
    // A text being typed is left alone, or a refresh in the middle of it would overwrite it. Once
    // the field has lost the focus, or was never changed, it shows the workflow's time.
    if (!m_speakingTime->hasFocus() || !m_speakingTime->isModified()) {
        m_speakingTime->setText(record::speechTimeText(m_workflow.speakingTime()));
        m_speakingTime->setModified(false);
    }
    if (m_runOver->isChecked() != m_workflow.runOver()) {
        // Without the blocker, setChecked would emit toggled and send the value back to the
        // workflow it just came from.
        const QSignalBlocker quiet(m_runOver);
        m_runOver->setChecked(m_workflow.runOver());
    }

    QString speech = QStringLiteral("没有进行中的发言");
    if (m_workflow.speechInProgress()) {
        // While questions are answered the line still names the speaker, with a note that it is
        // the answering time.
        const QString who = m_workflow.speechKind() == record::SpokenTime::Kind::Questions
            ? m_workflow.speaker() + QStringLiteral("（回答提问）")
            : m_workflow.speaker();
        // Past zero the time over the limit is shown with a plus, so 5 seconds over reads "超时
        // +0:05". Before that it is the time left.
        const QString left = m_workflow.speechPastZero()
            ? QStringLiteral("超时 +") + record::speechTimeText(m_workflow.display().overrunSeconds.value_or(0))
            : QStringLiteral("剩余 ") + record::speechTimeText(m_workflow.speechSecondsLeft());
        // The three texts go in with a single arg call, which replaces the markers in one pass.
        // Chained calls would also replace a "%2" that happened to be in a speaker's name.
        speech = QStringLiteral("发言：%1　用时 %2　%3")
                     .arg(who, record::speechTimeText(m_workflow.speechSecondsUsed()), left);
    }
    m_speech->setText(speech);

    QString caucus = QStringLiteral("没有进行中的磋商");
    if (m_workflow.caucusRunning()) {
        // Relies on the workflow having a last caucus whenever one is running; the value is used
        // without a check.
        caucus = caucusKindText(m_workflow.lastCaucus()->kind) + QStringLiteral("　剩余 ") +
            record::speechTimeText(m_workflow.caucusSecondsLeft());
        if (m_workflow.caucusPaused())
            caucus += QStringLiteral("（已暂停）");
    }
    m_caucus->setText(caucus);

    // The buttons follow what the workflow allows now. Starting a caucus and pausing or ending one
    // exclude each other, while the next speaker's button isn't touched and stays available.
    m_end->setEnabled(m_workflow.speechInProgress());
    const bool yieldable = m_workflow.canYield();
    m_yieldChair->setEnabled(yieldable);
    m_yieldDelegation->setEnabled(yieldable);
    m_yieldQuestions->setEnabled(yieldable);
    const bool caucusRunning = m_workflow.caucusRunning();
    m_startCaucus->setEnabled(!caucusRunning);
    m_pauseCaucus->setEnabled(caucusRunning);
    m_endCaucus->setEnabled(caucusRunning);
    const QString pause = m_workflow.caucusPaused() ? QStringLiteral("继续磋商(&P)") : QStringLiteral("暂停磋商(&P)");
    // The caption changes only when the state does, not on each refresh. The accessible name
    // changes with it, and here the whole "(&P)" is dropped: "继续磋商(&P)" is announced as "继续磋商".
    if (m_pauseCaucus->text() != pause) {
        m_pauseCaucus->setText(pause);
        m_pauseCaucus->setAccessibleName(QString(pause).remove(QStringLiteral("(&P)")));
    }
}

} // namespace quorix
