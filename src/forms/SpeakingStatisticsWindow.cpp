/*
 * Shows how often and how long each delegation has spoken, worked out from the text of the
 * session's record, and writes those figures to a CSV file. The record comes through a callback: a
 * refresh hands its text to the statistics model, a sorting proxy orders the rows for the table,
 * and the line below the table sums them up. Showing the window and exporting read the record at
 * once, while edits made when it is visible only start a short timer. The order can be chosen from
 * the list or by a click on a column header, and each of the two is kept in step with the other.
 */
#include "forms/SpeakingStatisticsWindow.h"

#include "look/Fonts.h"
#include "platform/FileDialogs.h"
#include "platform/ModuleAddIn2.h"
#include "storage/FileMessages.h"
#include "widgets/Accessibility.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/OnScreen.h"
#include "widgets/ReadableColours.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace quorix {

namespace {

const QString statisticsTitle = QStringLiteral("发言统计");
const QString exportTitle = QStringLiteral("导出CSV");
const QString csvFilter = QStringLiteral("CSV 文件（*.csv）|*.csv|所有文件（*.*）|*.*");
const QString csvExtension = QStringLiteral("csv");

// Waiting this long after the record's last change before reading it again
// keeps typing into a long record as quick as without the window.
constexpr int refreshDelayMs = 400;

// The button has no parent here; it gets one when the layout holding it is added to the window's
// own layout.
QPushButton *makeButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Read out without its access key "(&E)" and its "…".
    QString accessible = caption;
    const qsizetype key = accessible.indexOf(QStringLiteral("(&"));
    // The bracket is looked for exactly three places after "(&", so only a one-letter key is cut
    // out. In "导出CSV(&E)…" the key starts at 5 and ")" stands at 8, so four characters go and,
    // once "…" is removed below, "导出CSV" is left.
    if (key >= 0 && key + 3 < accessible.size() && accessible.at(key + 3) == u')')
        accessible.remove(key, 4);
    accessible.remove(QLatin1Char('&'));
    accessible.remove(QStringLiteral("…"));
    button->setAccessibleName(accessible);
    button->setAutoDefault(false);
    return button;
}

// Names in the order the roster's 按名称排序 gives them (pinyin, numbers by
// their value); the figures by their numbers.
class StatisticsOrder final : public QSortFilterProxyModel {
public:
    explicit StatisticsOrder(QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_collator(QLocale(QLocale::Chinese, QLocale::China))
    {
        // Digits inside names compare as numbers, so "第2组" comes before "第10组".
        m_collator.setNumericMode(true);
        setSortRole(committee::SpeakingStatistics::SortRole);
    }

protected:
    // Only the name column needs the collator; the base class compares the other columns by the
    // same sort role.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        if (left.column() != committee::SpeakingStatistics::DelegationColumn)
            return QSortFilterProxyModel::lessThan(left, right);
        const QString a = left.data(sortRole()).toString();
        const QString b = right.data(sortRole()).toString();
        const int order = m_collator.compare(a, b);
        // Two different names can be equal to the collator. Plain string order then decides, so
        // such a pair still has a fixed order.
        return order != 0 ? order < 0 : a < b;
    }

private:
    QCollator m_collator;
};

} // namespace

// Both callbacks are kept and called again later, so whatever they capture must live as long as
// this window. Either may be empty. The main window is also the parent and deletes this window
// with itself, so the stored pointer doesn't outlive it. The record isn't read here but at the
// first refresh.
SpeakingStatisticsWindow::SpeakingStatisticsWindow(
    const Services &services, std::function<QString()> record, std::function<QString()> recordFile, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_services(services)
    , m_record(std::move(record))
    , m_recordFile(std::move(recordFile))
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("SpeakingStatisticsWindow"));
    setWindowTitle(statisticsTitle);
    setAccessibleName(statisticsTitle);
    setFont(defaultFont());
    if (mainWindow)
        setWindowIcon(mainWindow->windowIcon());

    auto *outer = new QVBoxLayout(this);
    auto *orderRow = new QHBoxLayout;
    auto *orderLabel = new QLabel(QStringLiteral("排序(&S)："));
    m_order = new QComboBox;
    m_order->setObjectName(QStringLiteral("order"));
    m_order->setAccessibleName(QStringLiteral("排序方式"));
    // The position of each entry is cast straight to Order and back, so these entries must stay in
    // the order of that enum's values.
    m_order->addItems({QStringLiteral("按首次发言"), QStringLiteral("按代表团名称"), QStringLiteral("按发言次数"),
        QStringLiteral("按发言总时间")});
    orderLabel->setBuddy(m_order);
    orderRow->addWidget(orderLabel);
    orderRow->addWidget(m_order, 1);
    outer->addLayout(orderRow);

    m_sorted = new StatisticsOrder(this);
    // The proxy only rearranges its own view of the rows; the model beneath keeps its order, which
    // is what sorting by column -1 returns to.
    m_sorted->setSourceModel(&m_statistics);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("statistics"));
    m_table->setAccessibleName(QStringLiteral("各代表团的发言次数和发言总时间"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of from cell to cell, so the keyboard can leave the
    // table.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(
        committee::SpeakingStatistics::DelegationColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(
        committee::SpeakingStatistics::SpeechesColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(
        committee::SpeakingStatistics::TimeColumn, QHeaderView::ResizeToContents);
    // No order until one is chosen: the rows come in the order of each
    // delegation's first speech.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's current indicator, so the indicator has
    // to be cleared before this line.
    m_table->setSortingEnabled(true);
    outer->addWidget(m_table, 1);

    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("total"));
    m_total->setTextFormat(Qt::PlainText);
    m_total->setWordWrap(true);
    announceShownValue(m_total, QStringLiteral("发言统计合计"));
    outer->addWidget(m_total);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    // Plain text, because the label shows a file path, and characters in it could otherwise be
    // taken for rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    announceShownValue(m_status, QStringLiteral("导出结果"));
    m_status->hide();
    outer->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    m_export = makeButton("exportCsv", QStringLiteral("导出CSV(&E)…"));
    m_close = makeButton("close", QStringLiteral("关闭(&C)"));
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);
    outer->addLayout(buttons);

    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(refreshDelayMs);
    connect(&m_refreshSoon, &QTimer::timeout, this, &SpeakingStatisticsWindow::refresh);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex, so the
    // list can be set from code without sorting again.
    connect(m_order, &QComboBox::activated, this, [this](int index) { sortBy(Order(index)); });
    connect(
        m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &SpeakingStatisticsWindow::headerSorted);
    connect(m_export, &QPushButton::clicked, this, &SpeakingStatisticsWindow::exportCsv);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    EnterPressesButtons::install(this);
    keepFocusVisible(this);
    showFigures();
}

void SpeakingStatisticsWindow::showBesideMainWindow()
{
    QScreen *screen = m_mainWindow ? m_mainWindow->screen() : nullptr;
    // Placed on first showing, and again when it was left on another screen:
    // over the record's left part, leaving the main window's right-hand
    // column (the countdown, the panels, the clock) in sight.
    if (screen && (!m_placed || this->screen() != screen)) {
        placeOverRecord(this, *screen, QSize(520, 560));
        m_placed = true;
    }
    // Changes made while the window was hidden were ignored, so the record is read afresh before
    // the window comes forward.
    refresh();
    bringBack(this);
    m_table->setFocus();
    if (!m_table->currentIndex().isValid() && m_sorted->rowCount() > 0)
        m_table->setCurrentIndex(m_sorted->index(0, 0));
}

// Each call restarts the running timer: with changes at 0 and 300 ms, the record is read once, at
// 700 ms. A hidden window needs no timer, since showing it refreshes.
void SpeakingStatisticsWindow::recordChanged()
{
    if (isVisible())
        m_refreshSoon.start();
}

void SpeakingStatisticsWindow::refresh()
{
    // A reading still waiting on the timer would only repeat this one. Without a record callback
    // the figures are those of an empty text.
    m_refreshSoon.stop();
    m_statistics.setRecord(m_record ? m_record() : QString());
    showFigures();
}

void SpeakingStatisticsWindow::showFigures()
{
    const QList<record::SpeakingTotal> &totals = m_statistics.totals();
    m_total->setText(totals.isEmpty() ? QStringLiteral("会议记录中还没有由“下一位发言”记下并已结束的发言。")
                                      : committee::sessionTotalText(totals));
}

void SpeakingStatisticsWindow::sortBy(Order order)
{
    QHeaderView *header = m_table->horizontalHeader();
    switch (order) {
    case Order::FirstSpeech:
        header->setSortIndicator(-1, Qt::AscendingOrder);
        // Column -1 puts the proxy's rows back into the model's order.
        m_sorted->sort(-1);
        break;
    case Order::Delegation:
        m_table->sortByColumn(committee::SpeakingStatistics::DelegationColumn, Qt::AscendingOrder);
        break;
    case Order::Speeches:
        // Counts and times start with the largest, names with the first in the alphabet.
        m_table->sortByColumn(committee::SpeakingStatistics::SpeechesColumn, Qt::DescendingOrder);
        break;
    case Order::Time:
        m_table->sortByColumn(committee::SpeakingStatistics::TimeColumn, Qt::DescendingOrder);
        break;
    }
    // The list may already show this order, when the choice came from it; a call from elsewhere
    // has to move it.
    if (m_order->currentIndex() != int(order))
        m_order->setCurrentIndex(int(order));
}

void SpeakingStatisticsWindow::headerSorted(int column, Qt::SortOrder)
{
    // A click on a column's header: the list names that order.
    const int index = column < 0 ? int(Order::FirstSpeech) : column + 1;
    // The list has "first speech" ahead of the columns, so column 0 is entry 1 and column 2 is
    // entry 3. This holds only while the columns are numbered in the order of the list's entries.
    if (m_order->currentIndex() != index)
        m_order->setCurrentIndex(index);
}

void SpeakingStatisticsWindow::exportCsv()
{
    // The figures of the record as it stands, not as it stood a moment ago.
    refresh();
    // Checked after the refresh, so a speech just recorded counts and no file is asked for when
    // there is nothing to write.
    if (m_statistics.totals().isEmpty()) {
        m_services.messages->show(this, QStringLiteral("会议记录中还没有发言统计，没有可以导出的内容。"),
            statisticsTitle, MessageStyle::Exclamation);
        return;
    }
    if (!m_services.fileDialogs)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = exportTitle;
    request.filter = ModuleAddIn2::prepareFilter(csvFilter);
    request.defaultExtension = csvExtension;
    // The last CSV file again; else one named after the record file, in its
    // folder, where the session's files already are.
    const QString recordFile = m_recordFile ? m_recordFile() : QString();
    if (!m_lastCsvPath.isEmpty()) {
        request.initialFileName = m_lastCsvPath;
    } else if (!recordFile.isEmpty()) {
        // Only the last suffix is dropped: a record "/s/day.1.txt" gives "/s/day.1 发言统计.csv".
        const QFileInfo record(recordFile);
        request.initialFileName = record.absoluteDir().filePath(
            record.completeBaseName() + QStringLiteral(" ") + statisticsTitle + QStringLiteral(".csv"));
    } else {
        request.initialFileName = statisticsTitle + QStringLiteral(".csv");
    }
    // A bare file name has no folder of its own, and absolutePath would turn it into the working
    // directory, so the dialog's folder is then left unset.
    if (request.initialFileName.contains(u'/'))
        request.lastFolder = QFileInfo(request.initialFileName).absolutePath();
    const FileDialogResult answer = m_services.fileDialogs->show(this, request);
    if (answer.result != 1 || answer.fileName.isEmpty())
        return;
    const QString path = ModuleAddIn2::withDefaultExtension(answer.fileName, csvExtension);
    const QString shownPath = QDir::toNativeSeparators(path);
    // Tested on the path with its extension added, which can differ from the name the dialog gave
    // back. Any answer but Yes ends the export with nothing written.
    if (QFileInfo(path).isFile()) {
        const int replace = m_services.messages->show(this,
            QStringLiteral("文件已存在：\r\n") + shownPath + QStringLiteral("\r\n\r\n要用导出的发言统计替换它吗？"),
            exportTitle, MessageStyle::Question + MessageStyle::YesNo);
        if (replace != MessageAnswer::Yes)
            return;
    }
    // Remembered before writing, so after a failed write the next export proposes the same file
    // again.
    m_lastCsvPath = path;
    // The totals come from the model and not from the sorted table, so the order chosen on screen
    // has no effect on the file.
    const storage::FileResult written = committee::exportStatisticsCsv(path, m_statistics.totals());
    if (!written.ok()) {
        m_services.messages->show(this,
            QStringLiteral("无法导出发言统计，文件：") + shownPath + QStringLiteral("\r\n") +
                storage::writeWholeFailure(written),
            exportTitle, MessageStyle::Exclamation);
        return;
    }
    m_status->setText(QStringLiteral("已导出：") + shownPath);
    m_status->show();
}

void SpeakingStatisticsWindow::keyPressEvent(QKeyEvent *event)
{
    // A plain window, unlike a QDialog, doesn't close on Escape by itself. The key gets here only
    // if the focused control leaves it unhandled, and Escape with a modifier goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorix
