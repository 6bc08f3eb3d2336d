// The speaking statistics: the table read from the record, its CSV file to
// the byte, the window that shows it beside the main window (following the
// record as it is typed, cleared and loaded), and the last section of the
// minutes, as blocks and as the PDF a reader gets.

#include "FakeServices.h"
#include "FileBytes.h"
#include "Form1Fixture.h"
#include "PermissionOverride.h"
#include "PopplerTools.h"
#include "RecordEntries.h"
#include "RecordText.h"

#include "committee/SpeakingStatistics.h"
#include "forms/SpeakingStatisticsWindow.h"
#include "minutes/Minutes.h"
#include "minutes/MinutesExport.h"
#include "minutes/MinutesPrint.h"
#include "record/RecordEntry.h"
#include "record/RecordFile.h"
#include "record/SpeechEntries.h"
#include "storage/FileMessages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace quorix;
using record::SpeakingTotal;
using records::recordOf;
using Kind = MinutesBlock::Kind;
using Order = SpeakingStatisticsWindow::Order;

// QTest::addColumn and QFETCH pass their values through Qt's meta-type system, so the types used
// as data columns are registered here. The macro has to stand at global scope, before the
// anonymous namespace opens.
Q_DECLARE_METATYPE(QList<SpeakingTotal>)
Q_DECLARE_METATYPE(QList<MinutesBlock>)
Q_DECLARE_METATYPE(Order)

namespace {

// Content of a finished speech: the opening text plus the suffix with the time used, so 45 seconds
// ends in "（用时 0:45）". The suffix is what makes it count; the opening text alone stands for a
// speech still running.
QString speech(const QString &delegation, int seconds)
{
    return record::speechContent(delegation) + record::timeUsedSuffix(seconds);
}

// A yield with the time used by the delegation that took the floor. The totals below credit these
// seconds to the receiver, not to the one who yields. The fixed 30 handed to yieldContent turns up
// in none of the expected figures.
QString yieldTo(const QString &from, const QString &to, int seconds)
{
    return record::yieldContent(from, record::YieldTarget::Delegation, to, 30) + record::timeUsedSuffix(seconds);
}

// A session: the roll call of the roster, three delegations' speeches with
// a yield, notes typed by hand, a speech still running.
QString session()
{
    return recordOf({
        QStringLiteral("点名：出席 3 个代表团，无缺席。"),
        speech(QStringLiteral("法国"), 85),
        yieldTo(QStringLiteral("法国"), QStringLiteral("德国"), 20),
        QStringLiteral("中国代表发言"),
        speech(QStringLiteral("中国"), 60),
        speech(QStringLiteral("法国"), 45),
        record::speechContent(QStringLiteral("德国")),
    });
}

// What session() must come to, in the order the delegations first spoke. 法国 has 85 + 45 = 130
// seconds in two speeches, 德国 the 20 seconds yielded to it, 中国 its 60. The roll call, the note
// "中国代表发言" and the running speech of 德国 add nothing. Many tests lean on this list, so a change to
// session() must be carried over here.
const QList<SpeakingTotal> sessionTotals = {
    {QStringLiteral("法国"), 2, 130},
    {QStringLiteral("德国"), 1, 20},
    {QStringLiteral("中国"), 1, 60},
};

// The UTF-8 byte order mark. It stands once, before the header row, and tells a reader of the CSV
// file how the Chinese text is encoded.
const QByteArray bom("\xEF\xBB\xBF");

// From C++20 on, a u8 literal is made of char8_t and no longer converts to const char *, hence the
// cast. The bytes are copied up to the terminating null, so the text must not contain one.
QByteArray utf8(const char8_t *text)
{
    return QByteArray(reinterpret_cast<const char *>(text));
}

} // namespace

namespace QTest {
// QCOMPARE prints this when two totals differ. The specialization has to be in namespace QTest and
// come before the comparisons that use it. The text is made with qstrdup because QTest frees it
// with delete[].
template <> char *toString(const SpeakingTotal &total)
{
    return qstrdup(
        QStringLiteral("(%1 %2 %3)").arg(total.delegation).arg(total.speeches).arg(total.seconds).toUtf8().constData());
}
// As above, for the blocks of the minutes. The kind is printed as its number in the enum.
template <> char *toString(const MinutesBlock &block)
{
    return qstrdup(QStringLiteral("(%1 %2)").arg(int(block.kind)).arg(block.text).toUtf8().constData());
}
} // namespace QTest

// QTest runs the private slots as tests, with init() before and cleanup() after each one and each
// of its data rows. A slot ending in _data supplies the rows for the slot of the same name. The
// fixture is inherited privately and gives access to the main form, its controls and the fake
// services.
class TestSpeakingStatistics : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The table.
    void tableShowsEachDelegation();
    void tableIsResetOnlyWhenTheFiguresChange();
    // The CSV file.
    void csvBytes_data();
    void csvBytes();
    void csvFileIsWrittenWhole();
    void aFailedCsvWriteLeavesNothing_data();
    void aFailedCsvWriteLeavesNothing();
    // The window.
    void menuItemOpensTheWindowBesideTheMainWindow();
    void opensOnTheMainWindowsScreen();
    void windowFollowsTheRecord_data();
    void windowFollowsTheRecord();
    void aHiddenWindowReadsTheRecordWhenShown();
    void speechesOfTheWorkflowAreCounted();
    void ordersAreChosenByListOrHeader_data();
    void ordersAreChosenByListOrHeader();
    void namesSortAsTheRosterSortsThem();
    void windowIsUsableByKeyboardAndScreenReader();
    void exportThroughTheSaveDialog();
    void exportOffersAFileBesideTheRecord();
    void exportAsksBeforeReplacing_data();
    void exportAsksBeforeReplacing();
    void exportFailureSaysWhy();
    void nothingToExport();
    void aHugeRecord();
    // The minutes.
    void minutesWithoutSpeechesAreAsBefore_data();
    void minutesWithoutSpeechesAreAsBefore();
    void minutesEndWithTheStatistics();
    void pdfEndsWithTheStatistics();
    void printedStatisticsAreThePdfs();

private:
    // Null if the window is not found or is not exposed in time, so callers check the result
    // before using it.
    SpeakingStatisticsWindow *openWindow();
    QList<SpeakingTotal> shownTotals(SpeakingStatisticsWindow *window) const;
    QStringList shownNames(SpeakingStatisticsWindow *window) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Made anew for each test and data row, so that tests which list the folder's files see just
    // what they wrote themselves.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSpeakingStatistics::init()
{
    // The folder comes first: if it cannot be made, QVERIFY returns here and no form is built.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeForm();
}

void TestSpeakingStatistics::cleanup()
{
    // The reverse of init(): the form goes while the folder still exists, then resetting the
    // pointer removes the folder with its files.
    dropForm();
    m_dir.reset();
}

SpeakingStatisticsWindow *TestSpeakingStatistics::openWindow()
{
    // Goes through the menu action, as a user would, and then looks the window up by object name
    // among the form's children. A window already open is found the same way.
    trigger("optionSpeakingStatistics");
    auto *window = m_form->findChild<SpeakingStatisticsWindow *>(QStringLiteral("SpeakingStatisticsWindow"));
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// What the window's table shows, row by row, read back from its cells.
QList<SpeakingTotal> TestSpeakingStatistics::shownTotals(SpeakingStatisticsWindow *window) const
{
    // Reads through the model the view has, so the rows come in the order shown, sorting included.
    // Times are turned back into seconds, "2:10" into 130, which lets the result be compared with
    // a list of totals. A time cell must hold a text that parseSpeechTime accepts.
    auto *table = window->findChild<QTableView *>(QStringLiteral("statistics"));
    QList<SpeakingTotal> totals;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        totals.append({model->index(row, 0).data().toString(), model->index(row, 1).data().toInt(),
            *record::parseSpeechTime(model->index(row, 2).data().toString())});
    return totals;
}

QStringList TestSpeakingStatistics::shownNames(SpeakingStatisticsWindow *window) const
{
    QStringList names;
    for (const SpeakingTotal &total : shownTotals(window))
        names.append(total.delegation);
    return names;
}

void TestSpeakingStatistics::tableShowsEachDelegation()
{
    // The model on its own, with no form or view: one call of setRecord fills it from the text of
    // a record.
    committee::SpeakingStatistics table;
    table.setRecord(session());
    QCOMPARE(table.totals(), sessionTotals);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("代表团"));
    QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("发言次数"));
    QCOMPARE(table.headerData(2, Qt::Horizontal).toString(), QStringLiteral("发言总时间"));
    QCOMPARE(table.index(0, 0).data().toString(), QStringLiteral("法国"));
    QCOMPARE(table.index(0, 1).data().toString(), QStringLiteral("2"));
    QCOMPARE(table.index(0, 2).data().toString(), QStringLiteral("2:10"));
    // Figures sort by their numbers, not by their texts.
    QCOMPARE(table.index(0, 2).data(committee::SpeakingStatistics::SortRole).toInt(), 130);
    // The same cell gives the text "2" for display and the number 2 for sorting.
    QCOMPARE(table.index(0, 1).data(committee::SpeakingStatistics::SortRole).toInt(), 2);
    // The sums over all rows: 2 + 1 + 1 = 4 speeches and 130 + 20 + 60 = 210 seconds, written 3:30
    // in the text below. The delegation stays empty because the total belongs to none.
    QCOMPARE(table.sessionTotal(), (SpeakingTotal{QString(), 4, 210}));
    QCOMPARE(committee::sessionTotalText(table.totals()), QStringLiteral("合计：3 个代表团，发言 4 次，共 3:30"));
}

void TestSpeakingStatistics::tableIsResetOnlyWhenTheFiguresChange()
{
    // A reset makes an attached view drop its current row and selection, so one for each key typed
    // into the record would disturb a reader of the table. The count goes to 1 with the first
    // record, stays there when the note "附议" is added, and reaches 2 when the record becomes
    // empty.
    committee::SpeakingStatistics table;
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    table.setRecord(session());
    QCOMPARE(resets.size(), 1);
    // A note typed, a speech still running: the same figures.
    table.setRecord(session() + record::entry(QDateTime(QDate(2027, 1, 4), QTime(11, 0, 0)), QStringLiteral("附议")));
    QCOMPARE(resets.size(), 1);
    table.setRecord(QString());
    QCOMPARE(resets.size(), 2);
    QCOMPARE(table.rowCount(), 0);
}

void TestSpeakingStatistics::csvBytes_data()
{
    QTest::addColumn<QList<SpeakingTotal>>("totals");
    QTest::addColumn<QByteArray>("bytes");

    // Each expected file begins with these bytes, even when there are no totals. Lines end in CR
    // LF, the last one too. The time is written as h:mm:ss, followed by the same time in plain
    // seconds for calculating.
    const QByteArray header = bom + utf8(u8"代表团,发言次数,发言总时间,总秒数\r\n");
    QTest::newRow("none: the header alone") << QList<SpeakingTotal>() << header;
    QTest::newRow("session") << sessionTotals
                             << header + utf8(u8"法国,2,0:02:10,130\r\n德国,1,0:00:20,20\r\n中国,1,0:01:00,60\r\n");
    // 3725 seconds are 1 × 3600 + 2 × 60 + 5, so 1:02:05. The hours are written here even when
    // they are zero, unlike in the window, where 130 seconds read 2:10.
    QTest::newRow("hours") << QList<SpeakingTotal>{{QStringLiteral("法国"), 40, 3725}}
                           << header + utf8(u8"法国,40,1:02:05,3725\r\n");
    // A delegation with speaking time but no speech of its own still gets a row, with a count of
    // 0.
    QTest::newRow("questions only") << QList<SpeakingTotal>{{QStringLiteral("日本"), 0, 12}}
                                    << header + utf8(u8"日本,0,0:00:12,12\r\n");
    // Unquoted, the comma in the name would split it over two columns and push the figures one to
    // the right.
    QTest::newRow("a comma is quoted") << QList<SpeakingTotal>{{QStringLiteral("Korea, Republic of"), 1, 5}}
                                       << header + QByteArray("\"Korea, Republic of\",1,0:00:05,5\r\n");
    // Both quotes in the name are doubled and the field is wrapped in a pair of its own, which is
    // why it ends in three.
    QTest::newRow("a quote is doubled and quoted") << QList<SpeakingTotal>{{QStringLiteral("Côte d\"Ivoire\""), 1, 5}}
                                                   << header + utf8(u8"\"Côte d\"\"Ivoire\"\"\",1,0:00:05,5\r\n");
    // The full-width comma is a different character from the separator, so a Chinese name
    // containing one needs no quotes.
    QTest::newRow("a full-width comma is no comma")
        << QList<SpeakingTotal>{{QStringLiteral("朝鲜，民主"), 1, 5}} << header + utf8(u8"朝鲜，民主,1,0:00:05,5\r\n");
    // A name that begins with =, +, - or @ gets an apostrophe in front, so that a spreadsheet
    // shows it rather than calculating it. The first name also contains quotes, so the apostrophe
    // goes inside the quoted field. In "a=b" the sign is not the first character and the name is
    // left alone.
    QTest::newRow("a formula is kept as text")
        << QList<SpeakingTotal>{{QStringLiteral("=HYPERLINK(\"http://x\")"), 1, 5}, {QStringLiteral("+1"), 1, 5},
               {QStringLiteral("-A1"), 1, 5}, {QStringLiteral("@SUM(A1)"), 1, 5}, {QStringLiteral("a=b"), 1, 5}}
        << header +
            QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\",1,0:00:05,5\r\n'+1,1,0:00:05,5\r\n'-A1,1,0:00:05,5\r\n"
                       "'@SUM(A1),1,0:00:05,5\r\na=b,1,0:00:05,5\r\n");
    // Blanks at either end belong to the name: they are neither trimmed nor a reason to quote.
    QTest::newRow("blanks stay unquoted")
        << QList<SpeakingTotal>{{QStringLiteral(" 法国 "), 1, 5}} << header + utf8(u8" 法国 ,1,0:00:05,5\r\n");
}

void TestSpeakingStatistics::csvBytes()
{
    QFETCH(QList<SpeakingTotal>, totals);
    QFETCH(QByteArray, bytes);
    QCOMPARE(committee::statisticsCsv(totals), bytes);
}

void TestSpeakingStatistics::csvFileIsWrittenWhole()
{
    const QString file = path(QStringLiteral("发言统计.csv"));
    // The file already there is far longer than the new one. Were it overwritten without being
    // replaced or cut, the old x bytes would remain after the last row and the comparison would
    // fail.
    QVERIFY(writeAll(file, QByteArray(100000, 'x')));
    const storage::FileResult written = committee::exportStatisticsCsv(file, sessionTotals);
    QVERIFY(written.ok());
    QCOMPARE(readAll(file), committee::statisticsCsv(sessionTotals));
    // Only the file itself is left in the folder: no temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("发言统计.csv")});
}

void TestSpeakingStatistics::aFailedCsvWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("a folder that is a file") << QStringLiteral("file");
    QTest::newRow("a folder that does not exist") << QStringLiteral("missing");
    QTest::newRow("a folder at the path") << QStringLiteral("folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void TestSpeakingStatistics::aFailedCsvWriteLeavesNothing()
{
    // Each row prepares a different obstacle at the target path. Only the read-only row puts a
    // file there beforehand, and its bytes are kept in old; in the other rows old stays empty,
    // which the checks further down use to tell the cases apart.
    QFETCH(QString, where);
    QString file;
    QByteArray old;
    if (where == QStringLiteral("file")) {
        QVERIFY(writeAll(path(QStringLiteral("plain")), "plain"));
        file = path(QStringLiteral("plain/统计.csv"));
    } else if (where == QStringLiteral("missing")) {
        file = path(QStringLiteral("none/统计.csv"));
    } else if (where == QStringLiteral("folder")) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("统计.csv")));
        file = path(QStringLiteral("统计.csv"));
    } else {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
        file = path(QStringLiteral("locked/统计.csv"));
        old = "old bytes";
        QVERIFY(writeAll(file, old));
        // The folder can be entered and listed but takes no new names, while the file in it keeps
        // its own permissions. The export is expected to fail all the same and leave the old
        // bytes, so overwriting the file in place would break this row.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    }
    storage::FileResult written;
    {
        // Permission bits do not stop a process running as root, and the read-only row could then
        // not fail. The guard covers the write alone: its block ends before the permissions are
        // put back and the results read.
        const WithoutPermissionOverride asAUser;
        written = committee::exportStatisticsCsv(file, sessionTotals);
    }
    // Done before the first check, because a failed QVERIFY returns at once and the temporary
    // folder could not be emptied while "locked" is read-only. In the rows that have no such
    // folder the call merely fails, and its result is not used.
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written.ok());
    QVERIFY(!storage::writeWholeFailure(written).isEmpty());
    // With no earlier file, none may have appeared. The test is isFile() rather than exists(),
    // since in the "folder" row a directory of that name is rightly still there.
    if (old.isEmpty())
        QVERIFY(!QFileInfo(file).isFile());
    else
        QCOMPARE(readAll(file), old);
    // Nothing half-written beside it.
    const QStringList left = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);
    // One file may remain, the old one in the read-only row. In the other rows the list is empty:
    // the parent is a plain file, is missing, or holds just a directory. A second name would be a
    // leftover of the failed write.
    QVERIFY2(left.size() <= 1, qPrintable(left.join(QLatin1Char(' '))));
}

void TestSpeakingStatistics::menuItemOpensTheWindowBesideTheMainWindow()
{
    showForm();
    // The last item of the option menu, after the roster's.
    QAction *item = action("optionSpeakingStatistics");
    QCOMPARE(item->text(), QStringLiteral("发言统计(&T)"));
    // The menu is found by the item it contains, not by its title, so the test does not depend on
    // how the menu is called.
    QMenu *option = nullptr;
    for (QAction *menu : m_form->menuBar()->actions())
        if (menu->menu() && menu->menu()->actions().contains(item))
            option = menu->menu();
    QVERIFY(option);
    QVERIFY(option->actions().contains(action("optionRoster")));
    QCOMPARE(option->actions().last(), item);
    QVERIFY(option->actions().indexOf(action("optionRoster")) < option->actions().indexOf(item));

    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("发言统计"));
    QVERIFY(window->isWindow());
    QCOMPARE(shownTotals(window), sessionTotals);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("total"))->text(),
        QStringLiteral("合计：3 个代表团，发言 4 次，共 3:30"));
    // On the main window's screen, inside its work area.
    QCOMPARE(window->screen(), m_form->screen());
    QVERIFY(m_form->screen()->availableGeometry().contains(window->frameGeometry().topLeft()));
    // Opened again: the same window, brought forward.
    trigger("optionSpeakingStatistics");
    // The count is taken after the second trigger: a new window for each use of the menu item
    // would make it 2.
    QCOMPARE(m_form->findChildren<SpeakingStatisticsWindow *>().size(), 1);
    // The record is left as it was: reading it is no change.
    QCOMPARE(record(), session());
}

void TestSpeakingStatistics::opensOnTheMainWindowsScreen()
{
    // The window opens whole on the main window's screen, never on the
    // projector's.
    checkOpensOnTheMainWindowsScreen([this] { return openWindow(); });
}

void TestSpeakingStatistics::windowFollowsTheRecord_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<SpeakingTotal>>("expected");

    // A delegation new to the record goes to the end, since rows stand in the order of the first
    // speech.
    QTest::newRow("a speech submitted") << QStringLiteral("submit")
                                        << QList<SpeakingTotal>{sessionTotals[0], sessionTotals[1], sessionTotals[2],
                                               {QStringLiteral("日本"), 1, 15}};
    // The second speech of 法国 is changed from 45 to 60 seconds, so its total becomes 85 + 60 = 145
    // while the count stays 2.
    QTest::newRow("the time corrected by hand")
        << QStringLiteral("edit")
        << QList<SpeakingTotal>{{QStringLiteral("法国"), 2, 145}, sessionTotals[1], sessionTotals[2]};
    QTest::newRow("record cleared") << QStringLiteral("clear") << QList<SpeakingTotal>();
    QTest::newRow("record file loaded") << QStringLiteral("load")
                                        << QList<SpeakingTotal>{{QStringLiteral("英国"), 1, 90}};
    QTest::newRow("roll call entries only") << QStringLiteral("roll call") << QList<SpeakingTotal>();
}

void TestSpeakingStatistics::windowFollowsTheRecord()
{
    QFETCH(QString, how);
    QFETCH(QList<SpeakingTotal>, expected);
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // The window must show the first record before it is changed; otherwise a row expecting an
    // empty table could pass with a window that never read anything.
    QCOMPARE(shownTotals(window), sessionTotals);

    if (how == QStringLiteral("submit")) {
        m_fake->clock.moment = QDateTime(QDate(2027, 1, 4), QTime(10, 0, 0));
        box("Text5")->setText(speech(QStringLiteral("日本"), 15));
        click("Command7");
    } else if (how == QStringLiteral("edit")) {
        // "0:45" occurs once in session(), in the second speech of 法国, so the replacement touches
        // no other entry.
        box("Text4")->setText(record().replace(QStringLiteral("（用时 0:45）"), QStringLiteral("（用时 1:00）")));
    } else if (how == QStringLiteral("clear")) {
        trigger("editCleanRecord");
    } else if (how == QStringLiteral("load")) {
        const QString file = path(QStringLiteral("record.txt"));
        QVERIFY(writeAll(file,
            record::recordFileBytes(record::speakersListPlaceholder, recordOf({speech(QStringLiteral("英国"), 90)}))));
        // Loading asks first whether to keep the unsaved record: no.
        m_fake->messages.answers.append(MessageAnswer::No);
        // The answer and the file are both queued before the menu item is triggered, because the
        // fakes are asked while the command is still running.
        m_fake->fileDialogs.choose(file);
        trigger("fileOpen");
        QCOMPARE(record(), recordOf({speech(QStringLiteral("英国"), 90)}));
    } else {
        box("Text4")->setText(recordOf({QStringLiteral("点名：出席 3 个代表团，无缺席。"),
            QStringLiteral("点名：出席 2 个代表团，缺席 1 个：法国。")}));
    }
    // A moment after the change.
    QTRY_COMPARE(shownTotals(window), expected);
    // The wait above polls the cells of the view, because the window catches up some time after
    // the text changes. This compares the model behind them, which must hold the same figures in
    // the same order.
    QCOMPARE(window->statistics().totals(), expected);
    // With no rows, the line for the total says that there is nothing yet instead of giving a sum
    // of zeros.
    if (expected.isEmpty())
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("total"))->text().contains(QStringLiteral("还没有")));
}

void TestSpeakingStatistics::aHiddenWindowReadsTheRecordWhenShown()
{
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // Closing only hides the window: the same pointer is used again below, after the menu item has
    // brought it back.
    window->close();
    box("Text4")->setText(recordOf({speech(QStringLiteral("英国"), 90)}));
    // Shown again, it holds the record's figures at once.
    trigger("optionSpeakingStatistics");
    // Compared without waiting, unlike the changes made while the window is open: old figures must
    // not be seen even for a moment when it is shown.
    QCOMPARE(shownTotals(window), (QList<SpeakingTotal>{{QStringLiteral("英国"), 1, 90}}));
}

void TestSpeakingStatistics::speechesOfTheWorkflowAreCounted()
{
    // Next speaker three times from the speakers list, the countdown's
    // ticks given by hand, the last speech ended by 停止: the window counts
    // what the workflow wrote, and so do the minutes.
    child<QTimer>("Timer1")->stop();
    // One call is one second of the countdown. It emits the timer's timeout by name, then delivers
    // slot calls that are waiting in the event queue, so that a tick is fully dealt with before
    // the next step of the test.
    const auto tick = [this] {
        QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    showForm();
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n法国\r\n"));
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // Calling the next speaker ends the speech before it. 法国 speaks for 3 ticks, 德国 for 2, 法国
    // again for 1, and Command3 ends that last speech. This gives 法国 2 speeches with 3 + 1 = 4
    // seconds and 德国 1 with 2.
    trigger("optionNextSpeaker");
    for (int i = 0; i < 3; ++i)
        tick();
    trigger("optionNextSpeaker");
    for (int i = 0; i < 2; ++i)
        tick();
    trigger("optionNextSpeaker");
    tick();
    click("Command3");
    const QList<SpeakingTotal> expected{{QStringLiteral("法国"), 2, 4}, {QStringLiteral("德国"), 1, 2}};
    QTRY_COMPARE(shownTotals(window), expected);
    // The minutes are built from the same two text boxes and must agree with the window: 3
    // speeches and 4 + 2 = 6 seconds.
    const QList<MinutesBlock> blocks = minutesBlocks(list(), record());
    QCOMPARE(blocks.last(), (MinutesBlock{Kind::TableHead, QStringLiteral("合计（2 个代表团）\t3\t0:06")}));
}

void TestSpeakingStatistics::ordersAreChosenByListOrHeader_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QStringList>("names");

    // The names are placed so that the four orders give lists that cannot all come from one
    // sorting: B spoke first, C most often, A longest.
    QTest::newRow("first speech") << Order::FirstSpeech
                                  << QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")};
    QTest::newRow("name") << Order::Delegation
                          << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("most speeches first") << Order::Speeches
                                         << QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    // 10:00 before 9:59: by the seconds, not by the text.
    QTest::newRow("most time first") << Order::Time
                                     << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
}

void TestSpeakingStatistics::ordersAreChosenByListOrHeader()
{
    QFETCH(Order, order);
    QFETCH(QStringList, names);
    showForm();
    // This makes B one speech of 599 seconds (9:59), A two with 600 + 0 (10:00), and C three with
    // 15. The speech of 0 seconds still counts, which puts A ahead of B by speeches.
    box("Text4")->setText(
        recordOf({speech(QStringLiteral("B"), 599), speech(QStringLiteral("A"), 600), speech(QStringLiteral("C"), 5),
            speech(QStringLiteral("C"), 5), speech(QStringLiteral("A"), 0), speech(QStringLiteral("C"), 5)}));
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    auto *list = window->findChild<QComboBox *>(QStringLiteral("order"));
    // Chosen from the list by keyboard.
    list->setFocus();
    // Four steps up reach the first entry from wherever the list stood, as the highest index used
    // is 3. The values of Order double as the indexes of the list, so int(order) steps down arrive
    // at the one wanted.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    for (int i = 0; i < int(order); ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), int(order));
    QCOMPARE(shownNames(window), names);
    // The order stays when the figures change.
    box("Text4")->setText(
        record() + record::entry(QDateTime(QDate(2027, 1, 4), QTime(11, 0, 0)), QStringLiteral("附议")));
    QCOMPARE(shownNames(window), names);

    // From the header: a click on a column's title, the list follows.
    window->sortBy(Order::FirstSpeech);
    // The order was just set back to that of the first speech, so the click has something to
    // change and cannot pass on the choice made from the list before.
    auto *table = window->findChild<QTableView *>(QStringLiteral("statistics"));
    if (order != Order::FirstSpeech) {
        QHeaderView *header = table->horizontalHeader();
        // Order has one value more than the table has columns: FirstSpeech, 0, belongs to no
        // column and is skipped. Delegation 1, Speeches 2 and Time 3 map to columns 0, 1 and 2.
        const int column = int(order) - 1;
        // A header takes its mouse events on its viewport, so the click goes there, to the middle
        // of the section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QCOMPARE(list->currentIndex(), int(order));
        QCOMPARE(header->sortIndicatorSection(), column);
    }
}

void TestSpeakingStatistics::namesSortAsTheRosterSortsThem()
{
    // By pinyin, and numbers in names by their value, as 按名称排序 sorts the
    // roster.
    showForm();
    box("Text4")->setText(recordOf(
        {speech(QStringLiteral("中国"), 1), speech(QStringLiteral("美国"), 1), speech(QStringLiteral("阿根廷"), 1),
            speech(QStringLiteral("观察员 10"), 1), speech(QStringLiteral("观察员 9"), 1)}));
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // In pinyin the names begin with A, G, M and Zh. The two observers share their text and differ
    // in the number: 9 comes before 10, where a comparison by characters would put "10" first.
    window->sortBy(Order::Delegation);
    QCOMPARE(shownNames(window),
        (QStringList{QStringLiteral("阿根廷"), QStringLiteral("观察员 9"), QStringLiteral("观察员 10"),
            QStringLiteral("美国"), QStringLiteral("中国")}));
}

void TestSpeakingStatistics::windowIsUsableByKeyboardAndScreenReader()
{
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // Focus is given only in an active window; without this wait focusWidget() could still be null
    // or belong to the main window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *table = window->findChild<QTableView *>(QStringLiteral("statistics"));
    QCOMPARE(QApplication::focusWidget(), table);
    // The first row is current from the start, so the arrow keys work without a click or a Tab
    // first.
    QCOMPARE(table->currentIndex().row(), 0);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    // Every control says what it is.
    QVERIFY(!table->accessibleName().isEmpty());
    QVERIFY(!window->findChild<QComboBox *>(QStringLiteral("order"))->accessibleName().isEmpty());
    QCOMPARE(
        window->findChild<QPushButton *>(QStringLiteral("exportCsv"))->accessibleName(), QStringLiteral("导出CSV"));
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("close"))->accessibleName(), QStringLiteral("关闭"));
    // Alt+S reaches the order list, Esc closes the window.
    QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QComboBox *>(QStringLiteral("order")));
    // The key goes to the order list, which has the focus, and not to the window itself. So Esc
    // has to work from inside a control as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
}

void TestSpeakingStatistics::exportThroughTheSaveDialog()
{
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // Typed without its extension: ".csv" is added.
    m_fake->fileDialogs.choose(path(QStringLiteral("第一天")));
    click("exportCsv");
    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    // The fake keeps a copy of each request, which allows checking what the user would have been
    // offered: title, filter, extension and suggested name.
    const FileDialogRequest request = m_fake->fileDialogs.requests.first();
    QCOMPARE(int(request.kind), int(FileDialogRequest::Kind::Save));
    QCOMPARE(request.title, QStringLiteral("导出CSV"));
    QCOMPARE(request.defaultExtension, QStringLiteral("csv"));
    QCOMPARE(
        request.filter, ModuleAddIn2::prepareFilter(QStringLiteral("CSV 文件（*.csv）|*.csv|所有文件（*.*）|*.*")));
    // No record file has been opened or saved here, so the suggestion is a bare name with no
    // folder.
    QCOMPARE(request.initialFileName, QStringLiteral("发言统计.csv"));
    // The dialog belongs to the statistics window, not to the main window, so it opens over the
    // window it was called from.
    QCOMPARE(m_fake->fileDialogs.owners.first(), window);
    // The path was free, so there was no question about replacing a file, and success is told in
    // the status line rather than in a message box.
    QVERIFY(m_fake->messages.shown.isEmpty());
    QCOMPARE(readAll(path(QStringLiteral("第一天.csv"))),
        bom +
            utf8(u8"代表团,发言次数,发言总时间,总秒数\r\n法国,2,0:02:10,130\r\n德国,1,0:00:20,20\r\n中国,1,0:01:00,"
                 u8"60\r\n"));
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("status"))->text().contains(QStringLiteral("第一天.csv")));
    // The record just changed: the file has the figures of now, not of the
    // window's last reading. The next dialog starts at the last file.
    box("Text4")->setText(recordOf({speech(QStringLiteral("英国"), 90)}));
    m_fake->fileDialogs.choose(path(QStringLiteral("第二天.csv")));
    click("exportCsv");
    QCOMPARE(m_fake->fileDialogs.requests.last().initialFileName, path(QStringLiteral("第一天.csv")));
    QCOMPARE(readAll(path(QStringLiteral("第二天.csv"))),
        bom + utf8(u8"代表团,发言次数,发言总时间,总秒数\r\n英国,1,0:01:30,90\r\n"));
    // Cancelled: nothing written, nothing said.
    m_fake->fileDialogs.cancel();
    click("exportCsv");
    QVERIFY(m_fake->messages.shown.isEmpty());
    // The two files of the first two exports and nothing from the cancelled one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestSpeakingStatistics::exportOffersAFileBesideTheRecord()
{
    showForm();
    const QString file = path(QStringLiteral("第一天.txt"));
    // The record is written to a file and opened through the menu, as the program learns the
    // record's path only by opening or saving it.
    QVERIFY(writeAll(file, record::recordFileBytes(record::speakersListPlaceholder, session())));
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(record(), session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    QCOMPARE(shownTotals(window), sessionTotals);
    // Only the request matters here, so the dialog is cancelled and no CSV file is written.
    m_fake->fileDialogs.cancel();
    click("exportCsv");
    // One request from opening the record, one from the export.
    QCOMPARE(m_fake->fileDialogs.requests.size(), 2);
    // The name is the record's without its extension, a blank, and "发言统计.csv": 第一天.txt gives 第一天
    // 发言统计.csv in the same folder. cleanPath on both sides keeps differences in the form of the
    // path out of the comparison.
    QCOMPARE(QDir::cleanPath(m_fake->fileDialogs.requests.last().initialFileName),
        QDir::cleanPath(path(QStringLiteral("第一天 发言统计.csv"))));
    QCOMPARE(QDir::cleanPath(m_fake->fileDialogs.requests.last().lastFolder), QDir::cleanPath(m_dir->path()));
}

void TestSpeakingStatistics::exportAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(MessageAnswer::Yes);
    QTest::newRow("no") << int(MessageAnswer::No);
}

void TestSpeakingStatistics::exportAsksBeforeReplacing()
{
    QFETCH(int, answer);
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    const QString file = path(QStringLiteral("old.csv"));
    QVERIFY(writeAll(file, "old"));
    m_fake->fileDialogs.choose(file);
    // Queued before the click, since the question is asked and answered while the click is being
    // handled.
    m_fake->messages.answers.append(answer);
    click("exportCsv");
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage asked = m_fake->messages.shown.first();
    QCOMPARE(asked.title, QStringLiteral("导出CSV"));
    // The style is a sum of flags: the question icon plus the Yes and No buttons.
    QCOMPARE(asked.style, MessageStyle::Question + MessageStyle::YesNo);
    QVERIFY(asked.text.contains(QDir::toNativeSeparators(file)));
    QCOMPARE(asked.owner, window);
    // Only Yes replaces the file. After No the three old bytes must still be there, so nothing may
    // be written before the answer is known.
    QCOMPARE(readAll(file), answer == MessageAnswer::Yes ? committee::statisticsCsv(sessionTotals) : QByteArray("old"));
}

void TestSpeakingStatistics::exportFailureSaysWhy()
{
    showForm();
    box("Text4")->setText(session());
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // The folder "none" is not there, and the export is not to create it: the path must still not
    // exist at the end.
    const QString file = path(QStringLiteral("none/统计.csv"));
    m_fake->fileDialogs.choose(file);
    click("exportCsv");
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage told = m_fake->messages.shown.first();
    QVERIFY2(told.text.startsWith(
                 QStringLiteral("无法导出发言统计，文件：") + QDir::toNativeSeparators(file) + QStringLiteral("\r\n")),
        qPrintable(told.text));
    // The message is the fixed text, the path, a line break, and then the reason. Being longer
    // than the first three together shows that a reason was given, without tying the test to the
    // system's wording.
    QVERIFY(told.text.size() > QStringLiteral("无法导出发言统计，文件：\r\n").size() + file.size());
    QCOMPARE(told.style, MessageStyle::Exclamation);
    QCOMPARE(told.owner, window);
    QVERIFY(!QFileInfo::exists(file));
    // The status line tells of a file that was written, so after a failure it must stay hidden.
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("status"))->isHidden());
}

void TestSpeakingStatistics::nothingToExport()
{
    showForm();
    box("Text4")->setText(recordOf({QStringLiteral("中国代表发言"), record::speechContent(QStringLiteral("法国"))}));
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    // A note that merely reads like a speech and a speech without its time both give no row.
    QCOMPARE(shownTotals(window), QList<SpeakingTotal>());
    click("exportCsv");
    // The export stops before the save dialog, so nobody is asked to choose a name for a file that
    // will not be written.
    QVERIFY(m_fake->fileDialogs.requests.isEmpty());
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.first().title, QStringLiteral("发言统计"));
    QCOMPARE(m_fake->messages.shown.first().style, MessageStyle::Exclamation);
}

void TestSpeakingStatistics::aHugeRecord()
{
    // A long session's record of about 5 MB, the workflow's speeches among
    // its notes: every one is counted, in the window and the CSV file.
    QString text = records::recordText(5 * 1024 * 1024);
    // The speeches last 0 to 199 seconds, so the sum ends at 19900. The first, with 0 seconds,
    // still counts, which makes 200 speeches and not 199.
    int seconds = 0;
    for (int i = 0; i < 200; ++i) {
        text += record::entry(QDateTime(QDate(2027, 1, 4), QTime(12, 0, 0)), speech(QStringLiteral("法国"), i));
        seconds += i;
    }
    showForm();
    box("Text4")->setText(text);
    SpeakingStatisticsWindow *window = openWindow();
    QVERIFY(window);
    const QList<SpeakingTotal> expected{{QStringLiteral("法国"), 200, seconds}};
    // 法国 is the only row expected, so the generated notes must not be taken for speeches however
    // many there are.
    QCOMPARE(shownTotals(window), expected);
    m_fake->fileDialogs.choose(path(QStringLiteral("huge.csv")));
    click("exportCsv");
    QCOMPARE(readAll(path(QStringLiteral("huge.csv"))), committee::statisticsCsv(expected));
}

void TestSpeakingStatistics::minutesWithoutSpeechesAreAsBefore_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<MinutesBlock>>("tail");

    // Each tail lists the last blocks expected: the heading of the record, then a stamp and a text
    // for its one entry. Were a section of statistics added, these would no longer be the last.
    QTest::newRow("notes typed by hand") << recordOf({QStringLiteral("中国代表发言")})
                                         << QList<MinutesBlock>{{Kind::Heading, QStringLiteral("会议记录")},
                                                {Kind::Stamp, QStringLiteral("01-04-2027  09:00:00")},
                                                {Kind::Text, QStringLiteral("中国代表发言")}};
    QTest::newRow("a speech still running")
        << recordOf({record::speechContent(QStringLiteral("法国"))})
        << QList<MinutesBlock>{{Kind::Heading, QStringLiteral("会议记录")},
               {Kind::Stamp, QStringLiteral("01-04-2027  09:00:00")}, {Kind::Text, QStringLiteral("法国发言")}};
    // The end of a caucus carries a time used just as a speech does, here 600 seconds as 10:00,
    // but it has no delegation and must not be counted.
    QTest::newRow("a caucus") << recordOf({record::caucusEndContent(record::CaucusKind::Unmoderated, 600)})
                              << QList<MinutesBlock>{{Kind::Heading, QStringLiteral("会议记录")},
                                     {Kind::Stamp, QStringLiteral("01-04-2027  09:00:00")},
                                     {Kind::Text, QStringLiteral("自由磋商结束（用时 10:00）")}};
    // An empty record leaves its heading as the last block.
    QTest::newRow("empty") << QString() << QList<MinutesBlock>{{Kind::Heading, QStringLiteral("会议记录")}};
}

void TestSpeakingStatistics::minutesWithoutSpeechesAreAsBefore()
{
    QFETCH(QString, record);
    QFETCH(QList<MinutesBlock>, tail);
    const QList<MinutesBlock> blocks = minutesBlocks(QString(), record);
    QCOMPARE(blocks.mid(blocks.size() - tail.size()), tail);
    // The tail covers the end alone; this makes sure that no table stands anywhere else in the
    // minutes either.
    for (const MinutesBlock &block : blocks)
        QVERIFY(block.kind != Kind::TableHead && block.kind != Kind::TableRow);
}

void TestSpeakingStatistics::minutesEndWithTheStatistics()
{
    const QList<MinutesBlock> blocks = minutesBlocks(QStringLiteral("<发言名单>\r\n英国\r\n"), session());
    // A table row is one block with its cells separated by tabs. The sum is a TableHead like the
    // titles, not a TableRow, so the table is framed by two blocks of that kind.
    const QList<MinutesBlock> section = {
        {Kind::Heading, QStringLiteral("发言统计")},
        {Kind::TableHead, QStringLiteral("代表团\t发言次数\t发言总时间")},
        {Kind::TableRow, QStringLiteral("法国\t2\t2:10")},
        {Kind::TableRow, QStringLiteral("德国\t1\t0:20")},
        {Kind::TableRow, QStringLiteral("中国\t1\t1:00")},
        {Kind::TableHead, QStringLiteral("合计（3 个代表团）\t4\t3:30")},
    };
    QCOMPARE(blocks.mid(blocks.size() - section.size()), section);
    // Before it, the record's last line.
    QCOMPARE(blocks.at(blocks.size() - section.size() - 1), (MinutesBlock{Kind::Text, QStringLiteral("德国发言")}));
    // Finding the section at the end does not rule out a second one further up, so its headings
    // are counted.
    QCOMPARE(std::count(blocks.begin(), blocks.end(), MinutesBlock{Kind::Heading, QStringLiteral("发言统计")}), 1);
}

void TestSpeakingStatistics::pdfEndsWithTheStatistics()
{
    // A record of several pages: the section comes after its last entry, on
    // the last page, each row on a line of its own with its figures.
    QString text = records::recordText(60 * 1024) + session();
    const QString pdf = path(QStringLiteral("纪要.pdf"));
    const MinutesExport written = exportMinutesPdf(pdf, QString(), text);
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Written));
    // The generated notes must fill several pages, or the check that earlier pages are free of the
    // section would prove little.
    QVERIFY(written.pages > 2);
    const QList<poppler::Page> pages = poppler::words(pdf);
    QCOMPARE(pages.size(), written.pages);
    const QList<poppler::Word> &last = pages.last().words;
    // -1 stands for not found. The loop runs through the whole page and keeps the last match.
    qsizetype heading = -1;
    for (qsizetype i = 0; i < last.size(); ++i)
        if (last.at(i).text == QStringLiteral("发言统计"))
            heading = i;
    QVERIFY(heading >= 0);
    // Nothing of the record below the heading; the footer is last.
    qsizetype lastEntry = -1;
    // "德国发言" as a word of its own is the running speech that closes session(). It must be on this
    // page and above the heading; yMin grows towards the foot of the page, so above means smaller.
    for (qsizetype i = 0; i < last.size(); ++i)
        if (last.at(i).text == QStringLiteral("德国发言"))
            lastEntry = i;
    QVERIFY(lastEntry >= 0 && last.at(lastEntry).yMin < last.at(heading).yMin);
    // Stops short of the last page, where the heading belongs.
    for (int p = 0; p + 1 < pages.size(); ++p)
        for (const poppler::Word &word : pages.at(p).words)
            QVERIFY(word.text != QStringLiteral("发言统计"));

    // Each row: its words on one line, left to right.
    const auto lineOf = [&](const QString &first) {
        // Collects the words on the same line as the first word equal to the given one. The search
        // starts at the heading, so a name in the record's entries above is not picked up; an
        // empty list means no match. Centres may differ by less than 3 units, since the sums of
        // top and bottom compared here are twice the centre. Sorting by the left edge makes the
        // order independent of how the PDF lists its words.
        QList<poppler::Word> same;
        for (qsizetype i = heading; i < last.size(); ++i) {
            if (last.at(i).text != first)
                continue;
            for (const poppler::Word &word : last)
                // Digits come in a face of their own, with a box of its own.
                if (std::abs(word.yMin + word.yMax - last.at(i).yMin - last.at(i).yMax) < 6)
                    same.append(word);
            break;
        }
        std::sort(same.begin(), same.end(), [](const auto &a, const auto &b) { return a.xMin < b.xMin; });
        return same;
    };
    const auto texts = [](const QList<poppler::Word> &words) {
        QStringList line;
        for (const poppler::Word &word : words)
            line.append(word.text);
        return line;
    };
    const QList<poppler::Word> head = lineOf(QStringLiteral("代表团"));
    QCOMPARE(
        texts(head), (QStringList{QStringLiteral("代表团"), QStringLiteral("发言次数"), QStringLiteral("发言总时间")}));
    QCOMPARE(texts(lineOf(QStringLiteral("法国"))),
        (QStringList{QStringLiteral("法国"), QStringLiteral("2"), QStringLiteral("2:10")}));
    QCOMPARE(texts(lineOf(QStringLiteral("德国"))),
        (QStringList{QStringLiteral("德国"), QStringLiteral("1"), QStringLiteral("0:20")}));
    QCOMPARE(texts(lineOf(QStringLiteral("中国"))),
        (QStringList{QStringLiteral("中国"), QStringLiteral("1"), QStringLiteral("1:00")}));
    // The figures stand at the right of their columns, under the ends of
    // their titles; the names at the left, under theirs.
    const QList<poppler::Word> france = lineOf(QStringLiteral("法国"));
    // Index 0 is the name and compares left edges; 1 and 2 are figures and compare right edges.
    // Less than one unit of difference is allowed for rounding.
    QVERIFY(std::abs(france.at(0).xMin - head.at(0).xMin) < 1);
    QVERIFY(std::abs(france.at(1).xMax - head.at(1).xMax) < 1);
    QVERIFY(std::abs(france.at(2).xMax - head.at(2).xMax) < 1);
    // The titles of the figures begin no further left than the middle of the page, which leaves
    // the left half to the names.
    QVERIFY(head.at(1).xMin > (pages.last().width / 2) - 1);
    // The label of the sum contains blanks and so comes apart into several words, which lineOf
    // could not find by its whole text. The page's text, with its white space evened out, is
    // searched instead.
    const QString lastText = poppler::squeezed(poppler::text(pdf, written.pages, written.pages));
    QVERIFY2(lastText.contains(QStringLiteral("合计（3 个代表团） 4 3:30")), qPrintable(lastText));
}

void TestSpeakingStatistics::printedStatisticsAreThePdfs()
{
    // Printing lays the minutes out as the PDF does: the same section on the
    // same last page.
    const QString text = records::recordText(60 * 1024) + session();
    const QString pdf = path(QStringLiteral("纪要.pdf"));
    const MinutesExport written = exportMinutesPdf(pdf, QString(), text);
    QCOMPARE(int(written.outcome), int(MinutesExport::Outcome::Written));
    const QString printedPath = path(QStringLiteral("printed.pdf"));
    // The printer writes to a PDF file, so the test needs no device and the result can be read
    // back like the exported one.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printedPath);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(600);
    // Comes before painting starts, because a QPrinter does not take most changes to its page once
    // a painter is active on it.
    setUpMinutesPrinter(printer);
    // Built from the same empty speakers list and the same record as the export above, so a
    // difference can come only from the way the pages are laid out or painted.
    const MinutesResult printed = paintMinutes(printer, minutesBlocks(QString(), text));
    QVERIFY(printed.done);
    QCOMPARE(printed.pages, written.pages);
    const QString lastPage = poppler::squeezed(poppler::text(printedPath, printed.pages, printed.pages));
    QCOMPARE(lastPage, poppler::squeezed(poppler::text(pdf, written.pages, written.pages)));
    // Two pages without any text would also be equal; this shows that the section really is on the
    // page compared.
    QVERIFY2(lastPage.contains(QStringLiteral("发言统计")), qPrintable(lastPage));
}

// Makes main() with the application object that the windows need. The moc file is included after
// the class because Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_MAIN(TestSpeakingStatistics)
#include "tst_speakingstatistics.moc"
