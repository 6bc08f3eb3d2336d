/*
 * Lets the chair keep the list of delegations, take the roll call and run a vote by name, working
 * on the models of a RosterSession that lives apart from this window. Buttons and keys end in a
 * change to the roster or the vote, and their changed signals bring the counts, the search and the
 * vote page up to date. Results go through RosterMainWindow into its panels and the record. A vote
 * runs from startVote() through answer() to completeVote(). The name box serves two ends:
 * m_renaming, a row or -1, says whether it renames or adds.
 */
#include "forms/RosterWindow.h"

#include "committee/MemberStates.h"
#include "committee/RosterFile.h"
#include "forms/RosterSession.h"
#include "look/Fonts.h"
#include "storage/FileMessages.h"
#include "widgets/Accessibility.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/Frame.h"
#include "widgets/OnScreen.h"
#include "widgets/ReadableColours.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorix {

using namespace committee;

namespace {

const QString rosterTitle = QStringLiteral("代表团名单");
const QString listFilter = QStringLiteral("文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");

// A row shows the delegation's name, and its state or answer at the right.
class StateDelegate final : public QStyledItemDelegate {
public:
    StateDelegate(int role, QString none, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_role(role)
        , m_none(std::move(none))
    {
    }

    // The base class draws the row with the name first; the state is then drawn over it, one
    // average character in from the right edge. save() and restore() keep the pen and font from
    // reaching the next row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        QString state = index.data(m_role).toString();
        if (state.isEmpty())
            state = m_none;
        if (state.isEmpty())
            return;
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup group =
            option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(0, 0, -option.fontMetrics.averageCharWidth(), 0);
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, state);
        painter->restore();
    }

private:
    int m_role;
    QString m_none;
};

// Pass `role` where the caption carries a key hint: “出席 1” is then announced as “出席”. Without it
// the caption serves, less its mnemonic sign, so “添加(&D)” becomes “添加(D)”. The button has no
// parent until the caller puts it into a layout.
QPushButton *makeButton(const char *name, const QString &caption, const QString &role = QString())
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    QString accessible = role.isEmpty() ? caption : role;
    accessible.remove(QLatin1Char('&'));
    button->setAccessibleName(accessible);
    button->setAutoDefault(false);
    return button;
}

QListView *makeList(const char *name, const QString &role)
{
    auto *list = new QListView;
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(role);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    return list;
}

QLabel *makeValueLabel(const char *name, const QString &role)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // Plain text, because names and vote items typed by the chair are shown here: a QLabel left to
    // itself would take text that looks like HTML for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    announceShownValue(label, role);
    return label;
}

// Keys for a state or an answer: a digit, or the letter of its word.
bool plainKey(const QKeyEvent *event)
{
    // The keypad's digits count like the others, and Shift may be held for a capital letter. Ctrl,
    // Alt and Meta rule a key out, so Ctrl+A does not mark a delegation absent.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
}

} // namespace

// The controls must exist before connectControls() uses them, and the two refreshes come last to
// fill labels that later change by signals. The session is kept by reference and must outlive the
// window.
RosterWindow::RosterWindow(RosterSession &session, RosterMainWindow &main, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_main(main)
    , m_services(services)
    , m_listDialogs(services)
{
    setObjectName(QStringLiteral("RosterWindow"));
    setWindowTitle(rosterTitle);
    setAccessibleName(rosterTitle);
    setFont(defaultFont());
    if (parent)
        setWindowIcon(parent->windowIcon());
    m_listDialogs.setDialogFilter(listFilter);
    m_listDialogs.setDialogDefaultExt(QStringLiteral("txt"));
    createControls();
    connectControls();
    EnterPressesButtons::install(this);
    keepFocusVisible(this);
    refreshCounts();
    refreshVote();
}

RosterWindow::~RosterWindow()
{
    delete m_stateFilter;
    delete m_rosterFilter;
}

void RosterWindow::createControls()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_pages);

    // The roster and the roll call.
    auto *rosterPage = new QWidget;
    rosterPage->setObjectName(QStringLiteral("rosterPage"));
    auto *rosterGrid = new QGridLayout(rosterPage);

    auto *left = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    m_nameLabel = new QLabel(QStringLiteral("名称(&N)："));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAccessibleName(QStringLiteral("代表团名称"));
    m_name->setMaxLength(longestName + 20);
    m_nameLabel->setBuddy(m_name);
    m_add = makeButton("add", QStringLiteral("添加(&D)"));
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_add);
    left->addLayout(nameRow);

    // Finding a delegation in a long roster: a late arrival, say.
    auto *findRow = new QHBoxLayout;
    auto *findLabel = new QLabel(QStringLiteral("查找(&K)："));
    m_find = new QLineEdit;
    m_find->setObjectName(QStringLiteral("find"));
    m_find->setAccessibleName(QStringLiteral("在名单中查找（中文、英文或拼音首字母）"));
    m_find->setPlaceholderText(QStringLiteral("中文、English、拼音首字母；Enter 回到名单"));
    findLabel->setBuddy(m_find);
    findRow->addWidget(findLabel);
    findRow->addWidget(m_find, 1);
    left->addLayout(findRow);

    m_list = makeList("roster", QStringLiteral("代表团名单"));
    // The list works on the session's roster itself, not on a copy: a row of the view is the
    // roster's row number, even while a search hides some rows. The row numbers handed to the
    // roster rest on this.
    m_list->setModel(&m_session.roster());
    m_list->setItemDelegate(
        new StateDelegate(Roster::AttendanceTextRole, attendanceText(Attendance::NotCalled), m_list));
    left->addWidget(m_list, 1);

    auto *editRow = new QGridLayout;
    m_rename = makeButton("rename", QStringLiteral("改名(&R)"));
    m_remove = makeButton("remove", QStringLiteral("删除(&E)"));
    m_up = makeButton("moveUp", QStringLiteral("上移(&U)"));
    m_down = makeButton("moveDown", QStringLiteral("下移(&W)"));
    m_sort = makeButton("sort", QStringLiteral("按名称排序(&S)"));
    m_import = makeButton("import", QStringLiteral("导入(&I)…"));
    m_export = makeButton("export", QStringLiteral("导出(&X)…"));
    // Two rows, so that the window fits a small laptop screen.
    int place = 0;
    // Four to a row: the import button is number 5 counted from 0, so it lands in row 5 / 4 = 1,
    // column 5 % 4 = 1.
    for (QPushButton *button : {m_rename, m_remove, m_up, m_down, m_sort, m_import, m_export}) {
        editRow->addWidget(button, place / 4, place % 4);
        ++place;
    }
    left->addLayout(editRow);

    auto *rollCall = new Frame(QStringLiteral("点名"));
    rollCall->setObjectName(QStringLiteral("rollCallBox"));
    auto *rollGrid = new QGridLayout(rollCall);
    m_present = makeButton("present", QStringLiteral("出席 1"), QStringLiteral("出席"));
    m_presentVoting = makeButton("presentVoting", QStringLiteral("出席并投票 2"), QStringLiteral("出席并投票"));
    m_absent = makeButton("absent", QStringLiteral("缺席 3"), QStringLiteral("缺席"));
    m_notCalled = makeButton("notCalled", QStringLiteral("未点名 0"), QStringLiteral("未点名"));
    m_allPresent = makeButton("allPresent", QStringLiteral("全部出席(&Q)"));
    m_newRollCall = makeButton("newRollCall", QStringLiteral("重新点名(&C)"));
    m_completeRollCall = makeButton("completeRollCall", QStringLiteral("完成点名(&F)"));
    rollGrid->addWidget(m_present, 0, 0);
    rollGrid->addWidget(m_presentVoting, 0, 1);
    rollGrid->addWidget(m_absent, 0, 2);
    rollGrid->addWidget(m_notCalled, 0, 3);
    rollGrid->addWidget(m_allPresent, 1, 0);
    rollGrid->addWidget(m_newRollCall, 1, 1);
    rollGrid->addWidget(m_completeRollCall, 1, 2);
    // The vote by name starts from here too, with the roll call just taken.
    m_startVoteHere = makeButton("startVoteHere", QStringLiteral("唱名表决(&B)…"), QStringLiteral("开始唱名表决"));
    rollGrid->addWidget(m_startVoteHere, 1, 3);
    m_counts = makeValueLabel("counts", QStringLiteral("点名人数"));
    rollGrid->addWidget(m_counts, 2, 0, 1, 4);
    left->addWidget(rollCall);
    rosterGrid->addLayout(left, 0, 0);

    // The member states to pick from.
    auto *states = new Frame(QStringLiteral("联合国会员国"));
    states->setObjectName(QStringLiteral("statesBox"));
    auto *statesLayout = new QVBoxLayout(states);
    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("筛选(&L)："));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setAccessibleName(QStringLiteral("筛选会员国（中文、英文或拼音首字母）"));
    m_filter->setPlaceholderText(QStringLiteral("中文、English、拼音首字母"));
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    statesLayout->addLayout(filterRow);
    m_states = new QListWidget;
    m_states->setObjectName(QStringLiteral("memberStates"));
    m_states->setAccessibleName(QStringLiteral("联合国会员国"));
    m_states->setUniformItemSizes(true);
    // The rows stand in the order of memberStates(), the list m_stateFilter is made from, because
    // filterMemberStates() uses the positions the filter finds as rows. Sorting this widget would
    // break that. The item's text shows both names, while its data holds the Chinese one alone,
    // which goes into the roster.
    for (const MemberState &state : memberStates()) {
        auto *item = new QListWidgetItem(state.chinese + QStringLiteral("　") + state.english, m_states);
        item->setData(Qt::UserRole, state.chinese);
    }
    m_stateFilter = new NameFilter(memberStates());
    statesLayout->addWidget(m_states, 1);
    m_addState = makeButton("addState", QStringLiteral("加入名单(&J)"));
    statesLayout->addWidget(m_addState);
    rosterGrid->addWidget(states, 0, 1);
    rosterGrid->setColumnStretch(0, 5);
    rosterGrid->setColumnStretch(1, 4);
    m_pages->addTab(rosterPage, QStringLiteral("名单与点名(&M)"));

    // The vote by name.
    auto *votePage = new QWidget;
    votePage->setObjectName(QStringLiteral("votePage"));
    auto *voteLayout = new QVBoxLayout(votePage);
    auto *itemRow = new QHBoxLayout;
    m_voteItem = makeValueLabel("voteItem", QStringLiteral("表决项目"));
    m_startVote = makeButton("startVote", QStringLiteral("开始唱名表决(&B)"));
    itemRow->addWidget(m_voteItem, 1);
    itemRow->addWidget(m_startVote);
    voteLayout->addLayout(itemRow);
    m_voters = makeList("voters", QStringLiteral("唱名表决"));
    m_voters->setItemDelegate(new StateDelegate(RollCallVote::AnswerTextRole, QString(), m_voters));
    voteLayout->addWidget(m_voters, 1);
    m_called = makeValueLabel("called", QStringLiteral("正在唱名"));
    m_called->setFont(songti(12, FontStyle::Bold));
    voteLayout->addWidget(m_called);
    auto *answerRow = new QHBoxLayout;
    m_yes = makeButton("yes", QStringLiteral("赞成 Y"), QStringLiteral("赞成"));
    m_no = makeButton("no", QStringLiteral("反对 N"), QStringLiteral("反对"));
    m_abstain = makeButton("abstain", QStringLiteral("弃权 A"), QStringLiteral("弃权"));
    m_pass = makeButton("pass", QStringLiteral("过 P"), QStringLiteral("过"));
    m_completeVote = makeButton("completeVote", QStringLiteral("完成表决(&T)"));
    for (QPushButton *button : {m_yes, m_no, m_abstain, m_pass, m_completeVote})
        answerRow->addWidget(button);
    voteLayout->addLayout(answerRow);
    m_tally = makeValueLabel("tally", QStringLiteral("唱名表决票数"));
    voteLayout->addWidget(m_tally);
    m_pages->addTab(votePage, QStringLiteral("唱名表决(&V)"));

    // The keys of a list are the chair's: states and answers by one key.
    m_list->installEventFilter(this);
    m_voters->installEventFilter(this);
    m_name->installEventFilter(this);
    m_filter->installEventFilter(this);
    m_states->installEventFilter(this);
    m_find->installEventFilter(this);
    setFocusProxy(m_list);
}

void RosterWindow::connectControls()
{
    Roster &roster = m_session.roster();
    connect(&roster, &Roster::changed, this, &RosterWindow::refreshCounts);
    // An added or renamed delegation must be measured against the search that still stands in the
    // box. With an empty box no row is hidden, so there is nothing to do.
    connect(&roster, &Roster::changed, this, [this] {
        if (!m_find->text().isEmpty())
            findInRoster();
    });
    connect(m_find, &QLineEdit::textChanged, this, &RosterWindow::findInRoster);
    connect(m_find, &QLineEdit::returnPressed, this, [this] { m_list->setFocus(); });
    connect(&m_session, &RosterSession::voteReplaced, this, &RosterWindow::refreshVote);
    connect(m_name, &QLineEdit::returnPressed, this, &RosterWindow::addTyped);
    connect(m_add, &QPushButton::clicked, this, &RosterWindow::addTyped);
    // One button, two steps: the first press puts the chosen name into the box, the second takes
    // the new name, as 确定改名 does.
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (m_renaming >= 0)
            addTyped();
        else
            startRenaming();
    });
    connect(m_remove, &QPushButton::clicked, this, &RosterWindow::removeSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(m_sort, &QPushButton::clicked, this, &RosterWindow::sortByName);
    connect(m_import, &QPushButton::clicked, this, &RosterWindow::importList);
    connect(m_export, &QPushButton::clicked, this, &RosterWindow::exportList);
    connect(m_present, &QPushButton::clicked, this, [this] { setSelectedAttendance(int(Attendance::Present)); });
    connect(m_presentVoting, &QPushButton::clicked, this,
        [this] { setSelectedAttendance(int(Attendance::PresentAndVoting)); });
    connect(m_absent, &QPushButton::clicked, this, [this] { setSelectedAttendance(int(Attendance::Absent)); });
    connect(m_notCalled, &QPushButton::clicked, this, [this] { setSelectedAttendance(int(Attendance::NotCalled)); });
    connect(m_allPresent, &QPushButton::clicked, this, &RosterWindow::setAllPresent);
    connect(m_newRollCall, &QPushButton::clicked, this, &RosterWindow::newRollCall);
    connect(m_completeRollCall, &QPushButton::clicked, this, &RosterWindow::completeRollCall);
    connect(m_filter, &QLineEdit::textChanged, this, &RosterWindow::filterMemberStates);
    connect(m_filter, &QLineEdit::returnPressed, this, &RosterWindow::addChosenMemberState);
    connect(m_states, &QListWidget::itemActivated, this, &RosterWindow::addChosenMemberState);
    connect(m_addState, &QPushButton::clicked, this, &RosterWindow::addChosenMemberState);
    connect(m_startVote, &QPushButton::clicked, this, &RosterWindow::startVote);
    connect(m_startVoteHere, &QPushButton::clicked, this, &RosterWindow::startVote);
    connect(m_yes, &QPushButton::clicked, this, [this] { answer(int(VoteAnswer::Yes)); });
    connect(m_no, &QPushButton::clicked, this, [this] { answer(int(VoteAnswer::No)); });
    connect(m_abstain, &QPushButton::clicked, this, [this] { answer(int(VoteAnswer::Abstain)); });
    connect(m_pass, &QPushButton::clicked, this, [this] { answer(int(VoteAnswer::Passed)); });
    connect(m_completeVote, &QPushButton::clicked, this, &RosterWindow::completeVote);
    // The item follows the vote panel's box whenever the chair looks here.
    connect(m_pages, &QTabWidget::currentChanged, this, &RosterWindow::refreshVote);
}

// The window keeps the place the chair gave it as long as it is on the main window's screen.
// Without a main window there is no screen to go by, and the placing is skipped.
void RosterWindow::showBesideMainWindow()
{
    QWidget *main = m_main.mainWindow();
    QScreen *screen = main ? main->screen() : nullptr;
    // Placed on first showing, and again when it was left on another screen:
    // over the record, leaving the main window's right-hand column (the
    // countdown, the roll call and vote panels, the clock) in sight.
    if (screen && (!m_placed || this->screen() != screen)) {
        placeOverRecord(this, *screen, QSize(900, 640));
        m_placed = true;
    }
    // The item in the vote panel may have changed while this window was out of sight, and no
    // signal connected here tells of that.
    refreshVote();
    bringBack(this);
    m_list->setFocus();
    if (selectedRow() < 0 && m_session.roster().count() > 0)
        selectRow(m_list, 0);
}

int RosterWindow::selectedRow() const
{
    const QModelIndex index = m_list->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// A row out of range, or a view without a model, leaves the current choice as it is. Callers count
// on this: nextShownRow() gives -1 at the end of the list, and removing the sole delegation makes
// the wanted row -1.
void RosterWindow::selectRow(QListView *view, int row)
{
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    const QModelIndex index = view->model()->index(row, 0);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

void RosterWindow::refuse(const QString &reason, QWidget *backTo)
{
    m_services.messages->show(this, reason, rosterTitle, MessageStyle::Exclamation);
    if (backTo)
        backTo->setFocus();
}

void RosterWindow::tell(const QString &text)
{
    m_services.messages->show(this, text, rosterTitle, MessageStyle::Information);
}

// Serves both adding and a rename under way. On a refusal the typed text and the mode stay, so the
// chair can correct the name and press again.
void RosterWindow::addTyped()
{
    Roster &roster = m_session.roster();
    const QString name = m_name->text();
    if (m_renaming >= 0) {
        const int row = m_renaming;
        const Outcome outcome = roster.rename(row, name);
        if (!outcome.ok()) {
            refuse(outcome.refusal, m_name);
            return;
        }
        stopRenaming();
        selectRow(m_list, row);
        m_list->setFocus();
        return;
    }
    const Outcome outcome = roster.add(name);
    if (!outcome.ok()) {
        refuse(outcome.refusal, m_name);
        return;
    }
    m_name->clear();
    // Relies on Roster::add putting the new delegation at the end.
    selectRow(m_list, roster.count() - 1);
}

// Changes no name yet: it notes the row in m_renaming and turns the name box and the add button
// over to the rename, which addTyped() carries out. Called again during a rename, it starts afresh
// with the row then selected.
void RosterWindow::startRenaming()
{
    const int row = selectedRow();
    if (row < 0) {
        refuse(QStringLiteral("请先在名单中选中要改名的代表团。"), m_list);
        return;
    }
    m_renaming = row;
    m_nameLabel->setText(QStringLiteral("新名称(&N)："));
    m_add->setText(QStringLiteral("确定改名(&D)"));
    m_add->setAccessibleName(QStringLiteral("确定改名"));
    m_name->setText(m_session.roster().at(row).name);
    m_name->selectAll();
    m_name->setFocus();
}

// Puts back what startRenaming() set, so a caption changed there needs its counterpart here. It
// runs after a rename, on Esc in the name box and before a removal.
void RosterWindow::stopRenaming()
{
    m_renaming = -1;
    m_nameLabel->setText(QStringLiteral("名称(&N)："));
    m_add->setText(QStringLiteral("添加(&D)"));
    m_add->setAccessibleName(QStringLiteral("添加"));
    m_name->clear();
}

void RosterWindow::renameSelected()
{
    startRenaming();
}

void RosterWindow::removeSelected()
{
    const int row = selectedRow();
    if (row < 0) {
        refuse(QStringLiteral("请先在名单中选中要删除的代表团。"), m_list);
        return;
    }
    // m_renaming is a row number; after the removal it could point at another delegation, so the
    // rename is given up first.
    if (m_renaming >= 0)
        stopRenaming();
    m_session.roster().remove(row);
    // The next delegation has moved up into this row, so the row stays; at the end the one before
    // is taken. Of 5, removing row 4 gives min(4, 3) = 3, and removing row 1 leaves the choice at
    // 1.
    selectRow(m_list, qMin(row, m_session.roster().count() - 1));
}

void RosterWindow::moveSelected(int step)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    Roster &roster = m_session.roster();
    // The choice goes along only when the roster reports a move, so that repeated presses carry
    // the same delegation.
    if (step < 0 ? roster.moveUp(row) : roster.moveDown(row))
        selectRow(m_list, row + step);
}

void RosterWindow::sortByName()
{
    Roster &roster = m_session.roster();
    const int row = selectedRow();
    // The name is kept from before the sort, because the row number may mean another delegation
    // afterwards.
    const QString name = row >= 0 ? roster.at(row).name : QString();
    roster.sortByName();
    if (!name.isEmpty())
        selectRow(m_list, roster.indexOf(name));
}

void RosterWindow::importList()
{
    if (!m_listDialogs.showOpenDialog(this))
        return;
    const QString path = m_listDialogs.dialogFileName();
    storage::FileResult file;
    // importFile() fills the roster itself; `file` tells whether the file could be read, and
    // `result` what came of it.
    const ImportResult result = importFile(m_session.roster(), path, &file);
    if (!file.ok()) {
        refuse(QStringLiteral("无法导入名单，文件：") + path + QStringLiteral("\r\n") + storage::readFailure(file),
            m_list);
        return;
    }
    tell(result.summary());
    if (selectedRow() < 0)
        selectRow(m_list, 0);
    m_list->setFocus();
}

void RosterWindow::exportList()
{
    // Refused before the dialog opens, so that the chair does not choose a file for nothing. A
    // successful export later passes without a message.
    if (m_session.roster().count() == 0) {
        refuse(QStringLiteral("名单中没有代表团，没有可以导出的内容。"), m_list);
        return;
    }
    if (!m_listDialogs.showSaveDialog(this))
        return;
    const QString path = m_listDialogs.dialogFileName();
    const storage::FileResult written = exportFile(m_session.roster(), path);
    if (!written.ok())
        refuse(QStringLiteral("无法导出名单，文件：") + path + QStringLiteral("\r\n") +
                storage::writeWholeFailure(written),
            m_list);
}

// The filter's answer is a list of row numbers, turned into one flag a row. Were rows 3 and 7
// found, all others would be hidden and 3 made current, ready for Enter. With nothing found the
// current row stays but is hidden, which addChosenMemberState() checks before it adds.
void RosterWindow::filterMemberStates(const QString &text)
{
    const std::vector<int> found = m_stateFilter->matching(text);
    // Rows are shown or hidden, never rebuilt: typing stays quick.
    std::vector<bool> shown(size_t(m_states->count()), false);
    for (int row : found)
        shown[size_t(row)] = true;
    int first = -1;
    for (int row = 0; row < m_states->count(); ++row) {
        m_states->setRowHidden(row, !shown[size_t(row)]);
        if (first < 0 && shown[size_t(row)])
            first = row;
    }
    if (first >= 0)
        m_states->setCurrentRow(first);
}

// Runs on each change of the search text and, while there is one, on each change of the roster. A
// blank text marks every row as shown from the start, without asking the filter.
void RosterWindow::findInRoster()
{
    const Roster &roster = m_session.roster();
    const QString text = m_find->text();
    std::vector<bool> shown(size_t(roster.count()), text.trimmed().isEmpty());
    if (!text.trimmed().isEmpty()) {
        const QStringList names = roster.names();
        // Roster::changed also comes for things other than names, such as attendance, and typing
        // changes the search text alone; comparing the names keeps the filter until it is out of
        // date.
        if (!m_rosterFilter || names != m_filteredNames) {
            delete m_rosterFilter;
            m_rosterFilter = new NameFilter(names);
            m_filteredNames = names;
        }
        for (int row : m_rosterFilter->matching(text))
            shown[size_t(row)] = true;
    }
    for (int row = 0; row < roster.count(); ++row) {
        // Hidden equal to shown means the row is in the wrong state: a hidden row that should show
        // (true, true) or a visible one that should not (false, false). Rows already right are
        // left alone.
        if (m_list->isRowHidden(row) == shown[size_t(row)])
            m_list->setRowHidden(row, !shown[size_t(row)]);
    }
    // When the current row went out of sight, the first shown one, if any, takes over, so that the
    // next key marks a delegation the chair can see. The -1 starts the look at row 0.
    const int current = selectedRow();
    if (current < 0 || m_list->isRowHidden(current))
        selectRow(m_list, nextShownRow(-1));
}

// Gives -1 when no shown row follows; there is no wrap to the top. With rows 2 and 3 hidden out of
// 5, row 1 leads to 4, and 4 to -1.
int RosterWindow::nextShownRow(int row) const
{
    const int count = m_session.roster().count();
    for (int next = row + 1; next < count; ++next) {
        if (!m_list->isRowHidden(next))
            return next;
    }
    return -1;
}

void RosterWindow::addChosenMemberState()
{
    QListWidgetItem *item = m_states->currentItem();
    if (!item || item->isHidden()) {
        refuse(QStringLiteral("没有符合筛选条件的会员国。"), m_filter);
        return;
    }
    Roster &roster = m_session.roster();
    const Outcome outcome = roster.add(item->data(Qt::UserRole).toString());
    if (!outcome.ok()) {
        // The focus goes back to where the state was picked, asked before the message takes it
        // away. The cast gives both branches one pointer type.
        refuse(outcome.refusal, m_filter->hasFocus() ? static_cast<QWidget *>(m_filter) : m_states);
        return;
    }
    selectRow(m_list, roster.count() - 1);
    // The next state is picked the same way.
    m_filter->selectAll();
}

// One key a delegation is enough to go down the roll. At the last shown row the choice stays put,
// since nextShownRow() gives -1.
void RosterWindow::setSelectedAttendance(int attendance)
{
    const int row = selectedRow();
    if (row < 0) {
        refuse(QStringLiteral("请先在名单中选中一个代表团。"), m_list);
        return;
    }
    m_session.roster().setAttendance(row, Attendance(attendance));
    // On to the next delegation shown, as the roll goes.
    selectRow(m_list, nextShownRow(row));
    m_list->setFocus();
}

void RosterWindow::setAllPresent()
{
    m_session.roster().setAllPresent();
}

void RosterWindow::newRollCall()
{
    // Nothing is there to clear when no one has been called, so no question is put; an empty
    // roster returns here too, 0 being equal to 0.
    if (m_session.roster().counts().notCalled == m_session.roster().count())
        return;
    // No is the default button, so a hasty Enter does not wipe the roll.
    if (m_services.messages->show(this, QStringLiteral("重新点名会清除每个代表团现在的出席情况。要重新点名吗？"),
            rosterTitle,
            MessageStyle::Question + MessageStyle::YesNo + MessageStyle::DefaultButton2) != MessageAnswer::Yes)
        return;
    m_session.roster().resetAttendance();
    selectRow(m_list, 0);
    m_list->setFocus();
}

// The roll need not be complete: 3 called out of 40 is enough, and the other 37 are passed on as
// neither present nor absent. The figures go to the main window's panel, the entry to the record.
void RosterWindow::completeRollCall()
{
    const Roster &roster = m_session.roster();
    const Counts counts = roster.counts();
    // Tested first, because with no delegations the next test would hold as well, 0 against 0, and
    // give a reason that does not help.
    if (roster.count() == 0) {
        refuse(QStringLiteral("名单中还没有代表团：请先添加或导入代表团。"), m_name);
        return;
    }
    if (counts.notCalled == counts.total()) {
        refuse(QStringLiteral("还没有点到任何代表团。"), m_list);
        return;
    }
    m_main.fillRollCall(counts.presentInAll(), counts.absent);
    m_main.submitEntry(roster.rollCallEntry());
}

void RosterWindow::refreshCounts()
{
    // Those present and voting are part of presentInAll(), so %2 is not to be added to %1.
    const Counts counts = m_session.roster().counts();
    m_counts->setText(QStringLiteral("出席 %1（其中出席并投票 %2），缺席 %3，未点名 %4；共 %5 个代表团")
                          .arg(counts.presentInAll())
                          .arg(counts.presentAndVoting)
                          .arg(counts.absent)
                          .arg(counts.notCalled)
                          .arg(counts.total()));
}

// A vote needs an item in the main window's vote panel, at least one delegation present, and
// consent to drop a vote still open. A completed vote is replaced without a question.
void RosterWindow::startVote()
{
    const QString item = m_main.voteItem();
    if (item.trimmed().isEmpty()) {
        m_main.showVotePanel();
        refuse(QStringLiteral("请先在主窗口投票区的“项目：”中写明表决的项目。"), m_startVote);
        return;
    }
    if (m_session.roster().counts().presentInAll() == 0) {
        refuse(QStringLiteral("没有出席的代表团：请先点名。"), m_list);
        return;
    }
    const RollCallVote *vote = m_session.vote();
    if (vote && !m_session.voteCompleted()) {
        const QString question =
            QStringLiteral("“%1”的唱名表决还没有完成。要放弃它，重新开始唱名表决吗？").arg(vote->item());
        if (m_services.messages->show(this, question, rosterTitle,
                MessageStyle::Question + MessageStyle::YesNo + MessageStyle::DefaultButton2) != MessageAnswer::Yes)
            return;
    }
    // The session frees the old vote here, so `vote` must not be used below. The voteReplaced
    // signal it sends has refreshVote() put the new vote into the list before the page is turned.
    m_session.startVote(item);
    m_pages->setCurrentIndex(1);
    m_voters->setFocus();
}

void RosterWindow::answer(int voteAnswer)
{
    RollCallVote *vote = m_session.vote();
    if (!vote || m_session.voteCompleted()) {
        refuse(QStringLiteral("请先开始唱名表决。"), m_startVote);
        return;
    }
    const auto given = VoteAnswer(voteAnswer);
    const QModelIndex chosen = m_voters->currentIndex();
    const int row = chosen.isValid() ? chosen.row() : -1;
    Outcome outcome;
    // A delegation chosen that has answered already changes its answer; any
    // other key answers for the delegation being called.
    const bool correction = row >= 0 && row != vote->current() && given != VoteAnswer::Passed &&
        vote->voters().at(size_t(row)).answer != VoteAnswer::None &&
        vote->voters().at(size_t(row)).answer != VoteAnswer::Passed;
    // With row 5 being called and row 2 chosen, which has said yes, N changes row 2 to no. With
    // row 7 chosen, not yet asked, the answer goes to row 5; so does P, whichever row is chosen.
    // Once all have answered, current() is negative and the buttons are off, but a chosen row can
    // still be changed by key.
    if (correction)
        outcome = vote->setAnswer(row, given);
    else
        outcome = vote->answer(given);
    if (!outcome.ok()) {
        refuse(outcome.refusal, m_voters);
        return;
    }
    // Puts the choice back on the delegation being called, so that after a correction the next key
    // answers for that one again.
    refreshVote();
    m_voters->setFocus();
}

// The tally goes to the vote panel and the entry to the record before the session marks the vote
// completed. From then on answer() refuses and this method returns at once, so one vote is not
// entered twice.
void RosterWindow::completeVote()
{
    RollCallVote *vote = m_session.vote();
    if (!vote || m_session.voteCompleted())
        return;
    const Tally tally = vote->tally();
    // On a yes the vote closes unfinished, and the waiting delegations are left out of the three
    // figures passed to the panel.
    if (tally.waiting > 0) {
        const QString question = QStringLiteral("还有 %1 个代表团没有表决。仍要结束唱名表决吗？").arg(tally.waiting);
        if (m_services.messages->show(this, question, rosterTitle,
                MessageStyle::Question + MessageStyle::YesNo + MessageStyle::DefaultButton2) != MessageAnswer::Yes)
            return;
    }
    m_main.fillVote(tally.yes, tally.no, tally.abstain);
    m_main.submitEntry(vote->entry());
    m_session.completeVote();
    m_main.showVotePanel();
}

// Sets the whole vote page anew from the session, so it can follow an answer, a new or completed
// vote, a change of page or the showing of the window alike. It knows three states: no vote yet,
// one open, and one completed, which stays in the list to be read.
void RosterWindow::refreshVote()
{
    RollCallVote *vote = m_session.vote();
    const bool open = vote && !m_session.voteCompleted();
    // A new vote is a new model, to be set and listened to once; the old one took its connections
    // with it when it was freed.
    if (m_voters->model() != vote) {
        m_voters->setModel(vote);
        if (vote)
            connect(vote, &RollCallVote::changed, this, &RosterWindow::refreshVote, Qt::UniqueConnection);
    }
    const QString panelItem = m_main.voteItem();
    // An open vote shows the item it was started on, whatever the panel says by now; otherwise the
    // panel's item is shown, as the next vote would take it.
    if (open)
        m_voteItem->setText(QStringLiteral("表决项目：") + vote->item());
    else if (panelItem.trimmed().isEmpty())
        m_voteItem->setText(QStringLiteral("表决项目：（请在主窗口投票区的“项目：”中填写）"));
    else
        m_voteItem->setText(QStringLiteral("表决项目：") + panelItem);
    // Without a vote `open` is false, so finished() is not asked of a null pointer.
    for (QPushButton *button : {m_yes, m_no, m_abstain, m_pass})
        button->setEnabled(open && !vote->finished());
    m_completeVote->setEnabled(open);
    if (!vote) {
        m_called->setText(QStringLiteral("尚未开始唱名表决。"));
        m_tally->clear();
        return;
    }
    const int current = vote->current();
    if (!open)
        m_called->setText(QStringLiteral("唱名表决已计入投票区和会议记录。"));
    else if (current < 0)
        m_called->setText(QStringLiteral("全部代表团已表决：请按“完成表决”。"));
    else
        m_called->setText(QStringLiteral("正在唱名：") + vote->voters().at(size_t(current)).name +
            (vote->calledAgain() ? QStringLiteral("（再次唱名）") : QString()));
    // The choice follows the call: answer() does not take the row being called for a correction.
    if (open && current >= 0)
        selectRow(m_voters, current);
    const Tally tally = vote->tally();
    m_tally->setText(QStringLiteral("赞成 %1，反对 %2，弃权 %3，未表决 %4")
                         .arg(tally.yes)
                         .arg(tally.no)
                         .arg(tally.abstain)
                         .arg(tally.waiting));
}

// True means the key was used and goes no further; false leaves it to the list, whose plain arrow
// keys still move the choice. Ctrl+Up and Ctrl+Down are tested before plainKey(), which turns Ctrl
// away.
bool RosterWindow::rosterKey(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers().testFlag(Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        moveSelected(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (key == Qt::Key_Delete && plainKey(event)) {
        removeSelected();
        return true;
    }
    if (key == Qt::Key_F2) {
        startRenaming();
        return true;
    }
    if (!plainKey(event))
        return false;
    switch (key) {
    case Qt::Key_1:
    case Qt::Key_P:
        setSelectedAttendance(int(Attendance::Present));
        return true;
    case Qt::Key_2:
    case Qt::Key_V:
        setSelectedAttendance(int(Attendance::PresentAndVoting));
        return true;
    case Qt::Key_3:
    case Qt::Key_A:
        setSelectedAttendance(int(Attendance::Absent));
        return true;
    case Qt::Key_0:
        setSelectedAttendance(int(Attendance::NotCalled));
        return true;
    default:
        return false;
    }
}

// A and P mean other things here than in rosterKey(): abstain and pass, not absent and present.
// Which list has the focus decides between them.
bool RosterWindow::voteKey(QKeyEvent *event)
{
    if (!plainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_1:
    case Qt::Key_Y:
        answer(int(VoteAnswer::Yes));
        return true;
    case Qt::Key_2:
    case Qt::Key_N:
        answer(int(VoteAnswer::No));
        return true;
    case Qt::Key_3:
    case Qt::Key_A:
        answer(int(VoteAnswer::Abstain));
        return true;
    case Qt::Key_0:
    case Qt::Key_P:
        answer(int(VoteAnswer::Passed));
        return true;
    default:
        return false;
    }
}

// Events other than key presses go to the base class. The roster and the voters decide through
// rosterKey() and voteKey(); in the text boxes a few keys are taken and the rest are typed as
// usual.
bool RosterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_list)
        return rosterKey(key);
    if (watched == m_voters)
        return voteKey(key);
    if (watched == m_name && key->key() == Qt::Key_Escape && m_renaming >= 0) {
        stopRenaming();
        m_list->setFocus();
        return true;
    }
    // Esc shows the whole roster again; Down goes into the rows found.
    if (watched == m_find && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Down)) {
        // Clearing the box runs findInRoster() through textChanged, so the hidden rows are back
        // before the list gets the focus.
        if (key->key() == Qt::Key_Escape)
            m_find->clear();
        m_list->setFocus();
        return true;
    }
    // From the filter down into the states it found, and back.
    if (watched == m_filter && key->key() == Qt::Key_Down) {
        m_states->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorix
