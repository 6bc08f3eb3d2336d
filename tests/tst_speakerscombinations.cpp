// The speakers' workflow where it meets the rest of the main window: the
// countdown's own buttons and fields, the record's commands and files, the
// display's close box, the tray, crash recovery, the roster's entries. Each
// case is something a chair does in the middle of a speech.

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "committee/Roster.h"
#include "common/CodePage936.h"
#include "forms/RosterWindow.h"
#include "forms/SpeakersWindow.h"
#include "record/SpeechEntries.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace quorix;

namespace {

const QString crlf = QStringLiteral("\r\n");

class ScriptedSpeakersDialogs final : public SpeakersDialogs {
public:
    std::optional<QString> chooseDelegation(QWidget *, const QStringList &) override { return delegation; }
    std::optional<committee::CaucusSettings> askCaucus(QWidget *, const committee::CaucusSettings &) override
    {
        return caucus;
    }

    std::optional<QString> delegation;
    std::optional<committee::CaucusSettings> caucus;
};

// The record's entries' contents, without the stamps.
QStringList contents(const QString &record)
{
    QStringList found;
    const QStringList lines = record.split(crlf);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (record::isEntryStamp(lines.at(i)))
            found << lines.at(i + 1);
    }
    return found;
}

QString spoken(const QString &name, int seconds)
{
    return record::speechContent(name) + record::timeUsedSuffix(seconds);
}

QList<record::SpeakingTotal> totals(std::initializer_list<record::SpeakingTotal> list)
{
    return QList<record::SpeakingTotal>(list);
}

} // namespace

class TestSpeakersCombinations : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextFromEveryStateOfTheCountdown_data();
    void nextFromEveryStateOfTheCountdown();
    void recordCommandsMidSpeech_data();
    void recordCommandsMidSpeech();
    void closingMidSpeech_data();
    void closingMidSpeech();
    void recordLoadedMidSpeech_data();
    void recordLoadedMidSpeech();
    void entriesOfOtherCommandsMidSpeech_data();
    void entriesOfOtherCommandsMidSpeech();
    void codePage936KeepsTheStatistics_data();
    void codePage936KeepsTheStatistics();
    void undoAfterTwoSpeakersTyped();
    void displayClosedMidSpeech_data();
    void displayClosedMidSpeech();
    void speakingTimeTypedOddly_data();
    void speakingTimeTypedOddly();
    void beepAndTimeUpRunningOver();
    void nextBeforeTheTimeUpBoxCloses_data();
    void nextBeforeTheTimeUpBoxCloses();
    void f9TakesTheTimeTypedInTheWindow();
    void timeUpWhileInTheTray_data();
    void timeUpWhileInTheTray();
    void windowsComeBackFromTheTray_data();
    void windowsComeBackFromTheTray();
    void recoveryMidYield();
    void recoveryMidCaucus();

private:
    void tick(int times = 1);
    void setList(const QString &names);
    SpeakersWindow *openSpeakers();
    QPushButton *windowButton(const char *name) const;
    QString speechState() const;
    QString caucusState() const;
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void restart();

    ScriptedSpeakersDialogs m_dialogs;
    QTemporaryDir m_dir;
};

void TestSpeakersCombinations::init()
{
    QVERIFY(m_dir.isValid());
    m_dialogs = ScriptedSpeakersDialogs();
    makeForm();
    child<QTimer>("Timer1")->stop();
}

void TestSpeakersCombinations::cleanup()
{
    dropForm();
}

void TestSpeakersCombinations::restart()
{
    dropForm();
    makeForm();
    child<QTimer>("Timer1")->stop();
}

void TestSpeakersCombinations::tick(int times)
{
    for (int i = 0; i < times; ++i) {
        QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

void TestSpeakersCombinations::setList(const QString &names)
{
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n") + names);
}

SpeakersWindow *TestSpeakersCombinations::openSpeakers()
{
    trigger("optionSpeakers");
    auto *window = m_form->findChild<SpeakersWindow *>(QStringLiteral("SpeakersWindow"));
    if (window)
        window->setDialogs(&m_dialogs);
    return window;
}

QPushButton *TestSpeakersCombinations::windowButton(const char *name) const
{
    auto *window = m_form->findChild<SpeakersWindow *>(QStringLiteral("SpeakersWindow"));
    auto *button = window ? window->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    if (!button)
        qFatal("no button %s", name);
    return button;
}

QString TestSpeakersCombinations::speechState() const
{
    return child<QLabel>("speechState")->text();
}

QString TestSpeakersCombinations::caucusState() const
{
    return child<QLabel>("caucusState")->text();
}

// 下一位发言 from whatever the countdown was doing: the speech before gets
// the seconds its countdown ran, the next starts afresh at the speaking time.
void TestSpeakersCombinations::nextFromEveryStateOfTheCountdown_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("running") << QStringLiteral("running")
                             << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("paused") << QStringLiteral("paused")
                            << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("stopped by hand") << QStringLiteral("stopped")
                                     << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("stopped while paused") << QStringLiteral("stopped paused")
                                          << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("fields typed while running")
        << QStringLiteral("typed") << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("a plain countdown after the speech")
        << QStringLiteral("plain") << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
    QTest::newRow("reset after the speech")
        << QStringLiteral("reset") << QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")};
}

void TestSpeakersCombinations::nextFromEveryStateOfTheCountdown()
{
    QFETCH(QString, state);
    QFETCH(QStringList, expected);
    showForm();
    setList(QStringLiteral("法国\r\n德国\r\n"));
    trigger("optionNextSpeaker");
    tick(3);
    if (state == QStringLiteral("paused")) {
        click("Command2");
        tick(2);
    } else if (state == QStringLiteral("stopped")) {
        click("Command3");
    } else if (state == QStringLiteral("stopped paused")) {
        click("Command2");
        click("Command3");
        QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("恢复"));
    } else if (state == QStringLiteral("typed")) {
        box("Text2")->setText(QStringLiteral("5"));
        box("Text3")->setText(QStringLiteral("abc"));
    } else if (state == QStringLiteral("plain")) {
        click("Command3");
        box("Text2")->setText(QStringLiteral("00"));
        box("Text3")->setText(QStringLiteral("20"));
        click("Command1");
        tick(2);
    } else if (state == QStringLiteral("reset")) {
        click("Command3");
        click("Command4");
    }
    trigger("optionNextSpeaker");
    QCOMPARE(contents(record()), expected);
    QCOMPARE(box("Text2")->text(), QStringLiteral("01"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("30"));
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("暂停"));
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    QVERIFY(child<QPushButton>("Command3")->isEnabled());
    Form2 *display = findDisplay();
    QVERIFY(display && display->isVisible());
    QCOMPARE(display->workflowView().speaker, QStringLiteral("德国"));
    QVERIFY(m_fake->messages.shown.isEmpty());
    // The new speech counts from its own start.
    tick(2);
    click("Command3");
    QCOMPARE(contents(record()).constLast(), spoken(QStringLiteral("德国"), 2));
    QCOMPARE(
        record::speakingStatistics(record()), totals({{QStringLiteral("法国"), 1, 3}, {QStringLiteral("德国"), 1, 2}}));
}

// 清空会议记录 and 清空发言名单 while a speech runs.
void TestSpeakersCombinations::recordCommandsMidSpeech_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("listAfter");
    // The speech's entry went with the record: its whole entry comes back
    // at the end, once.
    QTest::newRow("清空会议记录") << QStringLiteral("editCleanRecord")
                                  << QStringList{spoken(QStringLiteral("法国"), 4), QStringLiteral("德国发言")}
                                  << QString();
    // No one is left to call: the chair is told, the speech goes on.
    QTest::newRow("清空发言名单") << QStringLiteral("editCleanNameList")
                                  << QStringList{spoken(QStringLiteral("法国"), 4)} << QString();
}

void TestSpeakersCombinations::recordCommandsMidSpeech()
{
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    QFETCH(QString, listAfter);
    showForm();
    setList(QStringLiteral("法国\r\n德国\r\n"));
    trigger("optionNextSpeaker");
    tick(2);
    trigger(command.toLatin1().constData());
    tick(2);
    trigger("optionNextSpeaker");
    if (command == QStringLiteral("editCleanNameList")) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("发言名单中没有下一位发言者。"));
        QCOMPARE(m_form->timerRunning, std::int16_t(-1));
        QVERIFY(openSpeakers());
        QVERIFY(speechState().startsWith(QStringLiteral("发言：法国")));
        click("Command3");
    } else {
        QVERIFY(m_fake->messages.shown.isEmpty());
    }
    QCOMPARE(contents(record()), expected);
    QCOMPARE(list(), listAfter.isNull() ? list() : listAfter);
    QCOMPARE(record::speakingStatistics(record()).constFirst(), (record::SpeakingTotal{QStringLiteral("法国"), 1, 4}));
}

// The main window closed while a speech runs: saved on closing, the file
// holds the speech with its time; 否 closes without a change; 取消 (the
// close box by mistake) leaves the speech running as it was.
void TestSpeakersCombinations::closingMidSpeech_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("是: saved") << int(MessageAnswer::Yes);
    QTest::newRow("否: not saved") << int(MessageAnswer::No);
    QTest::newRow("取消: kept open") << int(MessageAnswer::Cancel);
}

void TestSpeakersCombinations::closingMidSpeech()
{
    QFETCH(int, answer);
    showForm();
    setList(QStringLiteral("法国\r\n"));
    trigger("optionNextSpeaker");
    tick(3);
    const QString path = filePath(QString::number(answer) + QStringLiteral("-closing.txt"));
    m_fake->messages.answers = {answer};
    m_fake->fileDialogs.choose(path);
    m_form->close();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("会议记录已经更改。是否保存？"));
    if (answer == MessageAnswer::Cancel) {
        QCOMPARE(m_fake->program.ended, 0);
        QCOMPARE(m_form->timerRunning, std::int16_t(-1));
        QVERIFY(findDisplay()->isVisible());
        QCOMPARE(contents(record()), QStringList{QStringLiteral("法国发言")});
        tick(1);
        click("Command3");
        QCOMPARE(contents(record()), QStringList{spoken(QStringLiteral("法国"), 4)});
        return;
    }
    QCOMPARE(m_fake->program.ended, 1);
    QCOMPARE(QFileInfo::exists(path), answer == MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = cp936::decode(file.readAll());
        QVERIFY2(saved.contains(QStringLiteral("\r\n法国发言（用时 0:03）\"")), qPrintable(saved));
    }
}

// A record saved in the middle of a speech and loaded again: the time used
// goes on the speech's own entry when it is the same record, and once.
void TestSpeakersCombinations::recordLoadedMidSpeech_data()
{
    QTest::addColumn<bool>("sameRecord");
    QTest::newRow("the record saved mid-speech") << true;
    QTest::newRow("another record") << false;
}

void TestSpeakersCombinations::recordLoadedMidSpeech()
{
    QFETCH(bool, sameRecord);
    showForm();
    const QString other = filePath(QStringLiteral("other.txt"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp936::encode(QStringLiteral("\"<发言名单>\r\n日本\r\n\"\r\n\"<会议记录>\r\n\r\n\r\n01-04-2027  "
                                                "09:00:00\r\n开幕\"\r\n")));
    }
    setList(QStringLiteral("法国\r\n德国\r\n"));
    trigger("optionNextSpeaker");
    tick(2);
    const QString saved = filePath(QStringLiteral("session.txt"));
    m_fake->fileDialogs.choose(saved);
    trigger("fileSaveAs");
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    tick(3);
    m_fake->fileDialogs.choose(sameRecord ? saved : other);
    trigger("fileOpen");
    QVERIFY(m_fake->messages.shown.isEmpty());
    tick(1);
    trigger("optionNextSpeaker");
    if (sameRecord) {
        // The list as saved: 法国 had been called already.
        QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 6), QStringLiteral("德国发言")}));
    } else {
        QCOMPARE(contents(record()),
            (QStringList{QStringLiteral("开幕"), spoken(QStringLiteral("法国"), 6), QStringLiteral("日本发言")}));
    }
    QCOMPARE(record::speakingStatistics(record()).constFirst(), (record::SpeakingTotal{QStringLiteral("法国"), 1, 6}));
}

// Entries that other commands write while a speech runs: the roll call by
// name (a stamped entry), the vote panel's decision (a line of
// its own under the last entry). The speech is counted once, with all its
// seconds.
void TestSpeakersCombinations::entriesOfOtherCommandsMidSpeech_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("suffixOnTheEntry");
    QTest::newRow("the roll call by name") << QStringLiteral("roll call") << true;
    QTest::newRow("an entry submitted") << QStringLiteral("submit") << true;
    QTest::newRow("a template") << QStringLiteral("template") << true;
    QTest::newRow("the vote panel's decision") << QStringLiteral("vote") << false;
}

void TestSpeakersCombinations::entriesOfOtherCommandsMidSpeech()
{
    QFETCH(QString, command);
    QFETCH(bool, suffixOnTheEntry);
    showForm();
    trigger("optionRoster");
    auto *rosterList = m_form->findChild<QListView *>(QStringLiteral("roster"));
    QVERIFY(rosterList);
    auto *roster = qobject_cast<committee::Roster *>(rosterList->model());
    QVERIFY(roster);
    for (const QString &name : {QStringLiteral("法国"), QStringLiteral("德国")})
        QVERIFY(roster->add(name).ok());
    auto *rosterWindow = m_form->findChild<RosterWindow *>(QStringLiteral("RosterWindow"));
    QVERIFY(rosterWindow);
    setList(QStringLiteral("法国\r\n德国\r\n"));
    showForm();
    trigger("optionNextSpeaker");
    tick(2);
    const QString before = record();
    if (command == QStringLiteral("roll call")) {
        rosterWindow->setAllPresent();
        rosterWindow->completeRollCall();
    } else if (command == QStringLiteral("submit")) {
        box("Text5")->setText(QStringLiteral("法国代表提到粮食安全"));
        click("Command7");
    } else if (command == QStringLiteral("template")) {
        trigger("editMoudleTalking");
    } else {
        trigger("optionVote");
        box("Text6")->setText(QStringLiteral("第一号决议草案"));
        QTest::mouseClick(
            child<QWidget>("PlusMinus3")->findChild<QPushButton *>(QStringLiteral("plus")), Qt::LeftButton);
        click("Command11");
    }
    QVERIFY2(record() != before, qPrintable(command));
    tick(2);
    trigger("optionNextSpeaker");
    const QStringList entries = contents(record());
    QCOMPARE(entries.count(spoken(QStringLiteral("法国"), 4)), 1);
    QCOMPARE(entries.contains(QStringLiteral("法国发言")), !suffixOnTheEntry);
    QCOMPARE(entries.constLast(), QStringLiteral("德国发言"));
    QCOMPARE(record::speakingStatistics(record()), totals({{QStringLiteral("法国"), 1, 4}}));
}

// A session saved as code page 936 and read back gives the same figures:
// the full-width parentheses and comma, 让渡, the yields' words.
void TestSpeakersCombinations::codePage936KeepsTheStatistics_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Chinese names") << QStringList{
        QStringLiteral("法国"), QStringLiteral("日本"), QStringLiteral("德国")};
    // Letters beyond code page 936 go out as GB18030 and come back whole.
    QTest::newRow("names beyond code page 936") << QStringList{
        QStringLiteral("Côte d'Ivoire"), QStringLiteral("São Tomé and Príncipe"), QStringLiteral("Türkiye")};
}

void TestSpeakersCombinations::codePage936KeepsTheStatistics()
{
    QFETCH(QStringList, names);
    showForm();
    trigger("optionRoster");
    auto *roster = qobject_cast<committee::Roster *>(m_form->findChild<QListView *>(QStringLiteral("roster"))->model());
    for (const QString &name : std::as_const(names))
        QVERIFY(roster->add(name).ok());
    setList(names.at(0) + crlf + names.at(1) + crlf + names.at(2) + crlf);
    SpeakersWindow *window = openSpeakers();
    QVERIFY(window);
    trigger("optionNextSpeaker");
    tick(2);
    m_dialogs.delegation = names.at(2);
    windowButton("yieldToDelegation")->click();
    tick(3);
    trigger("optionNextSpeaker");
    tick(4);
    windowButton("yieldToQuestions")->click();
    tick(5);
    trigger("optionNextSpeaker");
    tick(1);
    windowButton("yieldToChair")->click();
    const QList<record::SpeakingTotal> before = record::speakingStatistics(record());
    QCOMPARE(before, totals({{names.at(0), 1, 2}, {names.at(2), 2, 4}, {names.at(1), 1, 9}}));

    const QString path = filePath(QStringLiteral("session936.txt"));
    m_fake->fileDialogs.choose(path);
    trigger("fileSaveAs");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // Code page 936, not UTF-8: "（用时 0:02）" and "让渡给" as GBK bytes.
    QVERIFY(bytes.contains(QByteArray("\xA3\xA8\xD3\xC3\xCA\xB1 0:02\xA3\xA9")));
    QVERIFY(bytes.contains(QByteArray("\xC8\xC3\xB6\xC9\xB8\xF8")));
    QVERIFY(!bytes.startsWith(QByteArray("\xEF\xBB\xBF")));

    restart();
    m_fake->fileDialogs.choose(path);
    trigger("fileOpen");
    QCOMPARE(record::speakingStatistics(record()), before);
}

// Names typed into the speakers list, then two speakers: each Ctrl+Z in the
// box brings back one name, the last first, and leaves the typing alone.
void TestSpeakersCombinations::undoAfterTwoSpeakersTyped()
{
    showForm();
    auto *list1 = child<QPlainTextEdit>("Text1");
    list1->setFocus();
    list1->moveCursor(QTextCursor::End);
    QTest::keyClicks(list1, QStringLiteral("France"));
    QTest::keyClick(list1, Qt::Key_Return);
    QTest::keyClicks(list1, QStringLiteral("Chile"));
    QTest::keyClick(list1, Qt::Key_Return);
    QTest::keyClicks(list1, QStringLiteral("Peru"));
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\nFrance\r\nChile\r\nPeru"));
    QTest::keyClick(list1, Qt::Key_F9);
    QTest::keyClick(list1, Qt::Key_F9);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\nPeru"));
    QTest::keyClick(list1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\nChile\r\nPeru"));
    QTest::keyClick(list1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\nFrance\r\nChile\r\nPeru"));
    // The next F9 takes the name that came back.
    QTest::keyClick(list1, Qt::Key_F9);
    QCOMPARE(contents(record()).constLast(), QStringLiteral("France发言"));
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\nChile\r\nPeru"));
}

// The display closed with its close box during a speech: 下一位发言 brings
// it back with the new speaker and the time as the fields hold it.
void TestSpeakersCombinations::displayClosedMidSpeech_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("closed after some seconds") << 5;
    QTest::newRow("closed at once") << 0;
}

void TestSpeakersCombinations::displayClosedMidSpeech()
{
    QFETCH(int, ticks);
    showForm();
    setList(QStringLiteral("法国\r\n德国\r\n"));
    trigger("optionNextSpeaker");
    tick(ticks);
    Form2 *display = findDisplay();
    QVERIFY(display && display->isVisible());
    QVERIFY(display->close());
    QTRY_VERIFY(!findDisplay());
    tick();
    trigger("optionNextSpeaker");
    display = findDisplay();
    QVERIFY(display && display->isVisible());
    QCOMPARE(display->workflowView().speaker, QStringLiteral("德国"));
    QCOMPARE(display->findChild<QLabel *>(QStringLiteral("Label1"))->text(), box("Text2")->text());
    QCOMPARE(display->findChild<QLabel *>(QStringLiteral("Label3"))->text(), box("Text3")->text());
    QCOMPARE(box("Text2")->text(), QStringLiteral("01"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("30"));
}

// The speaking time as a chair may type it: refused with a message that
// names the form, the time kept, and no countdown of 0 ever starts.
void TestSpeakersCombinations::speakingTimeTypedOddly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    const QString form = QStringLiteral("发言时间请按“分:秒”填写，例如 1:30。");
    const QString range = QStringLiteral("发言时间须在 0:01 到 999:59 之间。");
    QTest::newRow("0:00") << QStringLiteral("0:00") << QStringLiteral("1:30") << range;
    QTest::newRow("00:00") << QStringLiteral("00:00") << QStringLiteral("1:30") << range;
    QTest::newRow("99:99") << QStringLiteral("99:99") << QStringLiteral("1:30") << form;
    QTest::newRow("1:60") << QStringLiteral("1:60") << QStringLiteral("1:30") << form;
    QTest::newRow("letters") << QStringLiteral("ab:cd") << QStringLiteral("1:30") << form;
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("1:30") << form;
    QTest::newRow("empty") << QString() << QStringLiteral("1:30") << form;
    QTest::newRow("minus") << QStringLiteral("-1:30") << QStringLiteral("1:30") << form;
    QTest::newRow("hours") << QStringLiteral("1:30:00") << QStringLiteral("1:30") << form;
    QTest::newRow("one digit of seconds") << QStringLiteral("1:5") << QStringLiteral("1:30") << form;
    QTest::newRow("beyond 999 minutes") << QStringLiteral("1000:00") << QStringLiteral("1:30") << range;
    // What an input method types: the full-width colon and digits.
    QTest::newRow("full-width colon") << QStringLiteral("2：15") << QStringLiteral("2:15") << QString();
    QTest::newRow("full-width digits") << QStringLiteral("２:１５") << QStringLiteral("2:15") << QString();
    QTest::newRow("blanks around") << QStringLiteral(" 2:15 ") << QStringLiteral("2:15") << QString();
    QTest::newRow("leading zero") << QStringLiteral("02:15") << QStringLiteral("2:15") << QString();
}

void TestSpeakersCombinations::speakingTimeTypedOddly()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    showForm();
    setList(QStringLiteral("法国\r\n"));
    SpeakersWindow *window = openSpeakers();
    QVERIFY(window);
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setText(typed);
    time->setModified(true);
    const bool accepted = window->applySpeakingTime();
    QCOMPARE(time->text(), kept);
    QCOMPARE(accepted, kept != QStringLiteral("1:30"));
    if (!accepted) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("错误！"));
        QCOMPARE(m_fake->messages.shown.at(0).style, 48);
        // It says what is wrong: the form, or the time it may be.
        QCOMPARE(m_fake->messages.shown.at(0).text, message);
    } else {
        QVERIFY(m_fake->messages.shown.isEmpty());
    }
    // Typed and not confirmed, then 下一位发言: the same.
    m_fake->messages.shown.clear();
    time->setText(typed);
    time->setModified(true);
    windowButton("nextSpeaker")->click();
    if (!accepted) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(contents(record()), QStringList());
        QCOMPARE(m_form->timerRunning, std::int16_t(0));
        return;
    }
    QCOMPARE(contents(record()), QStringList{QStringLiteral("法国发言")});
    QCOMPARE(box("Text2")->text(), QStringLiteral("02"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("15"));
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
}

// 超时继续计时: the beep at thirty seconds once, 时间到！ once, the seconds
// past zero counted into the time used; 停止 ends it.
void TestSpeakersCombinations::beepAndTimeUpRunningOver()
{
    showForm();
    setList(QStringLiteral("法国\r\n"));
    SpeakersWindow *window = openSpeakers();
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setText(QStringLiteral("0:32"));
    QVERIFY(window->applySpeakingTime());
    window->findChild<QCheckBox *>(QStringLiteral("runOver"))->click();
    QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("runOver"))->isChecked());
    trigger("optionNextSpeaker");
    tick(2);
    QCOMPARE(m_fake->beeper.beeps, QList<unsigned>{64});
    tick(30);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("时间到！"));
    tick(7);
    QCOMPARE(m_fake->beeper.beeps, QList<unsigned>{64});
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(box("Text2")->text(), QStringLiteral("00"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("00"));
    QCOMPARE(findDisplay()->workflowView().overrunSeconds, std::optional<int>(7));
    QVERIFY2(speechState().contains(QStringLiteral("超时")), qPrintable(speechState()));
    click("Command3");
    QCOMPARE(contents(record()), QStringList{spoken(QStringLiteral("法国"), 39)});
    QVERIFY(!findDisplay()->isVisible());
    // Off again: the next speech stops at zero as the countdown always did.
    window->findChild<QCheckBox *>(QStringLiteral("runOver"))->click();
    setList(QStringLiteral("德国\r\n"));
    trigger("optionNextSpeaker");
    tick(32);
    QCOMPARE(m_fake->messages.shown.size(), 2);
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(contents(record()).constLast(), spoken(QStringLiteral("德国"), 32));
    QCOMPARE(m_fake->beeper.beeps, (QList<unsigned>{64, 64}));
}

// 下一位发言 that comes after the tick that found the time up but before
// its box closed (a key pressed at that second, or the chair's command from
// the box's moment): the box belongs to the speech that ran out, the new
// speech goes on.
void TestSpeakersCombinations::nextBeforeTheTimeUpBoxCloses_data()
{
    QTest::addColumn<bool>("caucus");
    QTest::newRow("the speech's time up") << false;
    QTest::newRow("the caucus's end, then a caucus again") << true;
}

void TestSpeakersCombinations::nextBeforeTheTimeUpBoxCloses()
{
    QFETCH(bool, caucus);
    showForm();
    setList(QStringLiteral("法国\r\n德国\r\n"));
    SpeakersWindow *window = openSpeakers();
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setText(QStringLiteral("0:03"));
    QVERIFY(window->applySpeakingTime());
    const committee::CaucusSettings settings{record::CaucusKind::Unmoderated, QString(), 60, 0};
    if (caucus) {
        m_dialogs.caucus = settings;
        window->startCaucus();
        tick(59);
        m_fake->messages.whileOpen = [&](const ShownMessage &shown) {
            if (shown.text == QStringLiteral("磋商时间到！"))
                window->startCaucus();
        };
        tick(1);
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QVERIFY2(caucusState().startsWith(QStringLiteral("自由磋商　剩余 1:00")), qPrintable(caucusState()));
        QVERIFY(!caucusState().contains(QStringLiteral("已暂停")));
        tick(2);
        QVERIFY2(caucusState().startsWith(QStringLiteral("自由磋商　剩余 0:58")), qPrintable(caucusState()));
        return;
    }
    trigger("optionNextSpeaker");
    m_fake->messages.whileOpen = [&](const ShownMessage &shown) {
        if (shown.text == QStringLiteral("时间到！"))
            trigger("optionNextSpeaker");
    };
    tick(3);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    m_fake->messages.whileOpen = nullptr;
    QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("德国发言")}));
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    QVERIFY(findDisplay()->isVisible());
    QVERIFY(speechState().startsWith(QStringLiteral("发言：德国")));
    tick(1);
    QCOMPARE(box("Text3")->text(), QStringLiteral("02"));
    tick(2);
    QCOMPARE(contents(record()).constLast(), spoken(QStringLiteral("德国"), 3));
    QCOMPARE(m_fake->messages.shown.size(), 2);
}

// F9 while the speaking time is typed and not yet confirmed in 发言流程:
// the speech gets the time typed, as 下一位发言 there gives it.
void TestSpeakersCombinations::f9TakesTheTimeTypedInTheWindow()
{
    showForm();
    setList(QStringLiteral("法国\r\n"));
    SpeakersWindow *window = openSpeakers();
    QTRY_VERIFY(window->isActiveWindow());
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("2:05"));
    QTest::keyClick(time, Qt::Key_F9);
    QTRY_COMPARE(contents(record()), QStringList{QStringLiteral("法国发言")});
    QCOMPARE(box("Text2")->text(), QStringLiteral("02"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("05"));
}

// Time up, or the caucus's end, while the main window is in the tray: the
// box opens on its own (not for a hidden window), the main window comes
// back, and the speech gets its time.
void TestSpeakersCombinations::timeUpWhileInTheTray_data()
{
    QTest::addColumn<bool>("caucus");
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("time up") << false << false;
    QTest::newRow("time up, 发言流程 open") << false << true;
    QTest::newRow("the caucus's end") << true << false;
    QTest::newRow("the caucus's end, 发言流程 open") << true << true;
}

void TestSpeakersCombinations::timeUpWhileInTheTray()
{
    QFETCH(bool, caucus);
    QFETCH(bool, windowOpen);
    showForm();
    setList(QStringLiteral("法国\r\n"));
    SpeakersWindow *window = openSpeakers();
    QVERIFY(window);
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setText(QStringLiteral("0:05"));
    QVERIFY(window->applySpeakingTime());
    if (caucus) {
        m_dialogs.caucus = committee::CaucusSettings{record::CaucusKind::Unmoderated, QString(), 60, 0};
        window->startCaucus();
        QVERIFY(caucusState().startsWith(QStringLiteral("自由磋商")));
        tick(57);
    }
    if (!windowOpen)
        window->hide();
    trigger("optionNextSpeaker");
    m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(m_form->isHidden());
    QVERIFY(m_fake->tray.shown);
    QList<QWidget *> ownersWhileOpen;
    m_fake->messages.whileOpen = [&](const ShownMessage &shown) {
        ownersWhileOpen << shown.owner;
        // The box stands where the chair sees it: not for a hidden window.
        QVERIFY(!shown.owner || shown.owner->isVisible());
    };
    tick(5);
    QTRY_COMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, caucus ? QStringLiteral("磋商时间到！") : QStringLiteral("时间到！"));
    QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("警告！"));
    QCOMPARE(m_fake->messages.shown.at(0).style, 48);
    QCOMPARE(ownersWhileOpen, QList<QWidget *>{nullptr});
    QTRY_VERIFY(m_form->isVisible());
    QVERIFY(m_form->isMaximized());
    if (caucus) {
        QCOMPARE(contents(record()).mid(1),
            (QStringList{spoken(QStringLiteral("法国"), 3), QStringLiteral("自由磋商结束（用时 1:00）")}));
    } else {
        QCOMPARE(contents(record()), QStringList{spoken(QStringLiteral("法国"), 5)});
    }
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
}

// The chair's own windows (发言流程, 代表团名单, 发言统计) open when the main
// window goes into the tray are there when it comes back, whether the chair
// brings it back or time up does; those that were closed stay closed. (A
// window manager that takes them off the screen is the end-to-end tray
// run's.)
void TestSpeakersCombinations::windowsComeBackFromTheTray_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<bool>("byTimeUp");
    const QStringList all{
        QStringLiteral("SpeakersWindow"), QStringLiteral("RosterWindow"), QStringLiteral("SpeakingStatisticsWindow")};
    QTest::newRow("all three, by the icon") << all << false;
    QTest::newRow("all three, by time up") << all << true;
    QTest::newRow("发言流程 alone, by time up") << QStringList{QStringLiteral("SpeakersWindow")} << true;
    QTest::newRow("none") << QStringList() << false;
}

void TestSpeakersCombinations::windowsComeBackFromTheTray()
{
    QFETCH(QStringList, open);
    QFETCH(bool, byTimeUp);
    showForm();
    const QMap<QString, const char *> items{{QStringLiteral("SpeakersWindow"), "optionSpeakers"},
        {QStringLiteral("RosterWindow"), "optionRoster"},
        {QStringLiteral("SpeakingStatisticsWindow"), "optionSpeakingStatistics"}};
    // Each made once, then the ones not wanted closed again.
    for (auto item = items.cbegin(); item != items.cend(); ++item)
        trigger(item.value());
    QMap<QString, QWidget *> windows;
    for (auto item = items.cbegin(); item != items.cend(); ++item) {
        QWidget *window = m_form->findChild<QWidget *>(item.key());
        QVERIFY2(window && window->isVisible(), qPrintable(item.key()));
        if (!open.contains(item.key()))
            window->close();
        windows.insert(item.key(), window);
    }
    if (byTimeUp) {
        setList(QStringLiteral("法国\r\n"));
        trigger("optionNextSpeaker");
        // The chair set the time by hand during the speech.
        box("Text2")->setText(QStringLiteral("00"));
        box("Text3")->setText(QStringLiteral("02"));
    }
    m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(m_form->isHidden());
    if (byTimeUp)
        tick(2);
    else
        m_fake->tray.send(TrayNotification::DoubleClick);
    QTRY_VERIFY(m_form->isVisible());
    for (auto window = windows.cbegin(); window != windows.cend(); ++window)
        QVERIFY2(window.value()->isVisible() == open.contains(window.key()), qPrintable(window.key()));
    // The next time, only those open then.
    if (!open.isEmpty())
        windows.value(open.constFirst())->close();
    m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(m_form->isHidden());
    m_fake->tray.send(TrayNotification::DoubleClick);
    QTRY_VERIFY(m_form->isVisible());
    for (auto window = windows.cbegin(); window != windows.cend(); ++window)
        QVERIFY2(window.value()->isVisible() == open.mid(1).contains(window.key()), qPrintable(window.key()));
}

// Crash recovery in the middle of a yield: the yield's entry is the one
// that gets the time, the speech's own entry keeps its own.
void TestSpeakersCombinations::recoveryMidYield()
{
    showForm();
    setList(QStringLiteral("法国\r\n日本\r\n"));
    SpeakersWindow *window = openSpeakers();
    trigger("optionNextSpeaker");
    tick(2);
    m_dialogs.delegation = QStringLiteral("德国");
    windowButton("yieldToDelegation")->click();
    tick(3);
    const QString state = m_form->speakersState();
    QVERIFY(!state.isEmpty());
    const QString recordBefore = record();
    const QString listBefore = list();

    restart();
    box("Text1")->setText(listBefore);
    box("Text4")->setText(recordBefore);
    QVERIFY(m_form->restoreSpeakersState(state));
    showForm();
    window = openSpeakers();
    QVERIFY2(speechState().startsWith(QStringLiteral("发言：德国　用时 0:03")), qPrintable(speechState()));
    // A yielded speech yields no further.
    QVERIFY(!windowButton("yieldToDelegation")->isEnabled());
    click("Command1");
    tick(2);
    trigger("optionNextSpeaker");
    QCOMPARE(contents(record()),
        (QStringList{spoken(QStringLiteral("法国"), 2), QStringLiteral("法国让渡给德国，剩余 1:28（用时 0:05）"),
            QStringLiteral("日本发言")}));
    QCOMPARE(
        record::speakingStatistics(record()), totals({{QStringLiteral("法国"), 1, 2}, {QStringLiteral("德国"), 1, 5}}));
}

// Crash recovery in the middle of a moderated caucus's speech: the caucus
// comes back paused with its time left, its speaking time for the next.
void TestSpeakersCombinations::recoveryMidCaucus()
{
    showForm();
    setList(QStringLiteral("法国\r\n德国\r\n"));
    SpeakersWindow *window = openSpeakers();
    m_dialogs.caucus = committee::CaucusSettings{record::CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45};
    window->startCaucus();
    trigger("optionNextSpeaker");
    QCOMPARE(box("Text3")->text(), QStringLiteral("45"));
    tick(4);
    const QString state = m_form->speakersState();
    const QString recordBefore = record();
    const QString listBefore = list();

    restart();
    box("Text1")->setText(listBefore);
    box("Text4")->setText(recordBefore);
    QVERIFY(m_form->restoreSpeakersState(state));
    showForm();
    window = openSpeakers();
    QCOMPARE(caucusState(), QStringLiteral("有主持核心磋商　剩余 2:56（已暂停）"));
    QVERIFY(speechState().startsWith(QStringLiteral("发言：法国　用时 0:04")));
    QCOMPARE(box("Text3")->text(), QStringLiteral("41"));
    // The display shows the caucus as soon as it shows.
    click("Command5");
    QCOMPARE(findDisplay()->workflowView().caucus, QStringLiteral("有主持核心磋商 剩余 2:56"));
    windowButton("pauseCaucus")->click();
    tick(1);
    trigger("optionNextSpeaker");
    QCOMPARE(box("Text2")->text(), QStringLiteral("00"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("45"));
    tick(2);
    windowButton("endCaucus")->click();
    QCOMPARE(contents(record()),
        (QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45"),
            spoken(QStringLiteral("法国"), 4), spoken(QStringLiteral("德国"), 2),
            QStringLiteral("有主持核心磋商结束（用时 0:07）")}));
}

QTEST_MAIN(TestSpeakersCombinations)
#include "tst_speakerscombinations.moc"
