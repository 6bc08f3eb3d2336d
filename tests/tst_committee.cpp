/*
 * Checks the committee roster, the roll-call vote made from it, the table of member states and the
 * name filter through their public calls alone. Most tests fill a Roster through Fixture, change
 * it, and compare names, attendance, counts and signal totals with literal values. The vote tests
 * hand the roster's delegations to a RollCallVote, answer in turn and compare the tally or the
 * Chinese minutes entry. The table tests look for clashes among names and pinyin initials, which
 * NameFilter is then expected to match. No state passes from one test to the next, so they can run
 * singly or in any order.
 */
#include "committee/MemberStates.h"
#include "committee/RollCallVote.h"
#include "committee/Roster.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace quorix::committee;

// Lets test tables carry Attendance inside a QVariant, as the columns of voteRefusals_data and,
// within a QList, rollCallEntry_data need. The macro has to stand outside any namespace, hence the
// fully qualified name.
Q_DECLARE_METATYPE(quorix::committee::Attendance)

namespace {

// Short names for the four states, so that a whole roster's attendance fits on one line of a
// table.
constexpr Attendance notCalled = Attendance::NotCalled;
constexpr Attendance present = Attendance::Present;
constexpr Attendance voting = Attendance::PresentAndVoting;
constexpr Attendance absent = Attendance::Absent;

// A roster of these names, with these states, watched by Qt's model tester.
struct Fixture {
    // The tester is attached while the roster is still empty, so it also watches the insertions
    // and state changes made here. Names should be ones the roster takes: the result of add is not
    // looked at, and a refused name would shift the rows that the states refer to.
    explicit Fixture(const QStringList &names, const QList<Attendance> &states = {})
        : tester(&roster, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        for (const QString &name : names)
            roster.add(name);
        // States go by row and may be fewer than the names. With two names and {voting}, row 0 is
        // present and voting and row 1 stays not called. More states than names would address rows
        // that do not exist.
        for (int i = 0; i < states.size(); ++i)
            roster.setAttendance(i, states.at(i));
    }
    // Declared before the tester on purpose: members are built in this order and destroyed in
    // reverse, so the tester has a living model from its first moment to its last.
    Roster roster;
    QAbstractItemModelTester tester;
};

// Returns the first n names of a fixed list of twenty; a larger n still gives twenty. The order is
// part of many expected texts, so new names belong at the end. Row 7 is 英国 and row 11 is 秘鲁, for
// instance, which the roll-call entries rely on.
QStringList countries(int n)
{
    static const QStringList all = {QStringLiteral("阿富汗"), QStringLiteral("巴西"), QStringLiteral("中国"),
        QStringLiteral("德国"), QStringLiteral("法国"), QStringLiteral("日本"), QStringLiteral("美国"),
        QStringLiteral("英国"), QStringLiteral("印度"), QStringLiteral("埃及"), QStringLiteral("南非"),
        QStringLiteral("秘鲁"), QStringLiteral("加拿大"), QStringLiteral("墨西哥"), QStringLiteral("智利"),
        QStringLiteral("古巴"), QStringLiteral("韩国"), QStringLiteral("朝鲜"), QStringLiteral("越南"),
        QStringLiteral("泰国")};
    return all.mid(0, n);
}

// Counts code points, not UTF-16 units, so a character outside the BMP counts once. Brackets are
// not of the Han script: 刚果（布） gives 3.
int hanCount(const QString &text)
{
    int n = 0;
    for (const char32_t c : text.toUcs4())
        n += QChar::script(c) == QChar::Script_Han;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot of the same name without that ending, which then runs once per row. A slot
// renamed without its partner loses its rows.
class TestCommittee : public QObject {
    Q_OBJECT

private slots:
    void refusedNames_data();
    void refusedNames();
    void acceptedNames_data();
    void acceptedNames();
    void renameKeepsTheRulesOfAdd();
    void movesAndRemovals();
    void sortByNameFollowsPinyin();
    void attendanceAndCounts();
    void modelRoles();
    void rollCallEntry_data();
    void rollCallEntry();

    void voteCallsThosePresentInOrder();
    void votePassesAreCalledAgainAtTheEnd();
    void voteRefusals_data();
    void voteRefusals();
    void voteCorrections();
    void voteEntry_data();
    void voteEntry();

    void memberStatesAreTheOneHundredNinetyThree();
    void memberStatesNamedAsOfficially_data();
    void memberStatesNamedAsOfficially();
    void initialsAgreeCharacterByCharacter();
    void initialsFollowThePinyinOrder();
    void filter_data();
    void filter();
    void filterWhileTypingAgreesWithAFreshOne();
    void filterOfARosterFindsMemberStatesByTheirOtherNames();
    void filterLooksAtEachNameOnce();
};

// The second column is a fragment the refusal must contain, not the whole message. The duplicate
// rows depend on the roster refusedNames sets up, 德国 in row 0 and France in row 1.
void TestCommittee::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reasonHolds");

    QTest::newRow("empty") << QString() << QStringLiteral("不能为空");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("只有空格");
    QTest::newRow("full-width blanks") << QStringLiteral("\u3000\u3000") << QStringLiteral("只有空格");
    QTest::newRow("line break inside") << QStringLiteral("法\n国") << QStringLiteral("换行");
    // Blanks at the ends are dropped without complaint, as acceptedNames shows, but a line break
    // there is refused. Trimming must therefore not swallow the break before it is looked for.
    QTest::newRow("line break at the end") << QStringLiteral("法国\r\n") << QStringLiteral("换行");
    QTest::newRow("lone CR") << QStringLiteral("法国\r") << QStringLiteral("换行");
    QTest::newRow("line separator") << QStringLiteral("法国\u2028德国") << QStringLiteral("换行");
    QTest::newRow("tab") << QStringLiteral("法国\t1") << QStringLiteral("制表符");
    QTest::newRow("101 characters") << QString(101, u'国') << QStringLiteral("超过 100 个字符");
    // Each of these characters takes two UTF-16 units, so this name is 202 units long. With its
    // neighbour of 100 characters in acceptedNames_data it pins the limit to characters: a limit
    // on units would refuse both.
    QTest::newRow("101 characters beyond the BMP")
        << QString::fromUcs4(std::u32string(101, U'\U00020000').c_str()) << QStringLiteral("超过 100 个字符");
    QTest::newRow("duplicate") << QStringLiteral("德国") << QStringLiteral("已有代表团“德国”");
    // The refusal quotes the name as the roster holds it, France, not as it was typed.
    // refusedNames also picks this row out by that word.
    QTest::newRow("duplicate in other case") << QStringLiteral("FRANCE") << QStringLiteral("已有代表团“France”");
    QTest::newRow("duplicate with blanks around") << QStringLiteral(" 德国\u3000") << QStringLiteral("已有");
}

void TestCommittee::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reasonHolds);

    Fixture f({QStringLiteral("德国"), QStringLiteral("France")}, {voting});
    // A copy, so it still shows the old list if a refused call were to alter the roster.
    const std::vector<Delegation> before = f.roster.delegations();
    // Created after the fixture has filled the roster, so the signals of that setup are not
    // counted.
    QSignalSpy changed(&f.roster, &Roster::changed);
    const Outcome outcome = f.roster.add(name);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.refusal.contains(reasonHolds), qPrintable(outcome.refusal));
    QCOMPARE(f.roster.delegations(), before);
    QCOMPARE(changed.count(), 0);

    // Renaming to it is refused for the same reason, the name kept.
    const Outcome renamed = f.roster.rename(1, name);
    // Row 1 is France itself, so FRANCE clashes with nothing but the row being renamed and is
    // allowed, although add refuses it. The other duplicates name row 0 and are refused for rename
    // too, with exactly the message add gave.
    if (reasonHolds.contains(QStringLiteral("France")))
        QVERIFY(renamed.ok()); // its own name in other letters
    else
        QCOMPARE(renamed.refusal, outcome.refusal);
    // Only a refused rename must leave the list alone; in the FRANCE row the spelling has just
    // changed.
    if (!renamed.ok())
        QCOMPARE(f.roster.delegations(), before);
}

void TestCommittee::acceptedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");

    QTest::newRow("Chinese") << QStringLiteral("法国") << QStringLiteral("法国");
    QTest::newRow("blanks at the ends dropped") << QStringLiteral("  法国\u3000") << QStringLiteral("法国");
    QTest::newRow("blank inside kept") << QStringLiteral("New Zealand") << QStringLiteral("New Zealand");
    QTest::newRow("100 characters") << QString(100, u'国') << QString(100, u'国');
    // Exactly at the limit: 100 characters pass although QString::size() is 200.
    QTest::newRow("100 characters beyond the BMP, 200 units")
        << QString::fromUcs4(std::u32string(100, U'\U00020000').c_str())
        << QString::fromUcs4(std::u32string(100, U'\U00020000').c_str());
    QTest::newRow("accents") << QStringLiteral("Côte d'Ivoire") << QStringLiteral("Côte d'Ivoire");
}

void TestCommittee::acceptedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);

    Fixture f({QStringLiteral("德国")});
    QSignalSpy changed(&f.roster, &Roster::changed);
    // One accepted name must mean one inserted row and one changed signal. A view that reacts to
    // either would otherwise do its work twice or miss the row.
    QSignalSpy inserted(&f.roster, &QAbstractItemModel::rowsInserted);
    const Outcome outcome = f.roster.add(name);
    QVERIFY2(outcome.ok(), qPrintable(outcome.refusal));
    // The extra parentheses keep the commas inside the braces from being read by the preprocessor
    // as further macro arguments.
    QCOMPARE(f.roster.names(), (QStringList{QStringLiteral("德国"), kept}));
    QCOMPARE(f.roster.at(1).attendance, notCalled);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(f.roster.indexOf(name), 1);
}

// Rename trims as add does, refuses another row's name and a row past the end, and leaves the
// attendance of the row alone. setData on the model goes by the same rules and reports a refusal
// as false.
void TestCommittee::renameKeepsTheRulesOfAdd()
{
    Fixture f({QStringLiteral("法国"), QStringLiteral("德国")}, {absent, voting});
    QSignalSpy dataChanged(&f.roster, &QAbstractItemModel::dataChanged);
    QVERIFY(f.roster.rename(0, QStringLiteral(" 法兰西 ")).ok());
    QCOMPARE(f.roster.names(), (QStringList{QStringLiteral("法兰西"), QStringLiteral("德国")}));
    QCOMPARE(f.roster.at(0).attendance, absent);
    QCOMPARE(dataChanged.count(), 1);
    QVERIFY(!f.roster.rename(0, QStringLiteral("德国")).ok());
    // Rows are 0 and 1, so 2 is one past the end; the name itself would be free.
    QVERIFY(!f.roster.rename(2, QStringLiteral("日本")).ok());
    // Through the model, as a view's editor does.
    QVERIFY(f.roster.setData(f.roster.index(1), QStringLiteral("Germany")));
    QVERIFY(!f.roster.setData(f.roster.index(1), QStringLiteral("法兰西")));
    QCOMPARE(f.roster.names(), (QStringList{QStringLiteral("法兰西"), QStringLiteral("Germany")}));
    QCOMPARE(f.roster.at(1).attendance, voting);
}

void TestCommittee::movesAndRemovals()
{
    Fixture f(countries(4), {present, absent, voting, notCalled});
    QSignalSpy changed(&f.roster, &Roster::changed);
    // The four calls that must do nothing: the first row up, the last row down, the row just past
    // the end, and a negative row. They return false and emit no signal, so a caller need not
    // check the range first.
    QVERIFY(!f.roster.moveUp(0));
    QVERIFY(!f.roster.moveDown(3));
    QVERIFY(!f.roster.moveUp(4));
    QVERIFY(!f.roster.remove(-1));
    QCOMPARE(changed.count(), 0);

    QVERIFY(f.roster.moveDown(0)); // 巴西 阿富汗 中国 德国
    QVERIFY(f.roster.moveUp(3)); // 巴西 阿富汗 德国 中国
    QCOMPARE(f.roster.names(),
        (QStringList{
            QStringLiteral("巴西"), QStringLiteral("阿富汗"), QStringLiteral("德国"), QStringLiteral("中国")}));
    // Attendance travels with the delegation, not with the row: 阿富汗 took present from row 0 to row
    // 1, and 中国 took voting from row 2 to row 3.
    QCOMPARE(f.roster.at(1).attendance, present);
    QCOMPARE(f.roster.at(3).attendance, voting);
    QVERIFY(f.roster.remove(1));
    QCOMPARE(f.roster.names(), (QStringList{QStringLiteral("巴西"), QStringLiteral("德国"), QStringLiteral("中国")}));
    // Two moves and one removal, one signal for each.
    QCOMPARE(changed.count(), 3);
    // A removed name may come back.
    QVERIFY(f.roster.add(QStringLiteral("阿富汗")).ok());
    f.roster.clear();
    QCOMPARE(f.roster.count(), 0);
}

void TestCommittee::sortByNameFollowsPinyin()
{
    const QStringList names = {QStringLiteral("中国"), QStringLiteral("日本"), QStringLiteral("阿富汗"),
        QStringLiteral("美国"), QStringLiteral("巴西"), QStringLiteral("法国"), QStringLiteral("德国")};
    Fixture f(names, {voting, absent, present});
    // A persistent index follows its item only if the model updates such indexes when it reorders
    // rows. A view keeps its selection in the same way, so this stands in for one.
    const QPersistentModelIndex china = f.roster.index(0);
    QSignalSpy changed(&f.roster, &Roster::changed);
    f.roster.sortByName();
    QCOMPARE(changed.count(), 1);
    // Every state stays with its name, and a view's selection follows it.
    QCOMPARE(f.roster.at(f.roster.indexOf(QStringLiteral("中国"))).attendance, voting);
    QCOMPARE(f.roster.at(f.roster.indexOf(QStringLiteral("日本"))).attendance, absent);
    QCOMPARE(f.roster.at(f.roster.indexOf(QStringLiteral("阿富汗"))).attendance, present);
    // Seven names with three states given leave four not called; sorting must neither lose nor
    // copy a state.
    QCOMPARE(f.roster.counts().notCalled, 4);
    QCOMPARE(china.row(), f.roster.indexOf(QStringLiteral("中国")));
    // Sorted already: nothing changes.
    f.roster.sortByName();
    QCOMPARE(changed.count(), 1);

    // The checks above hold for whatever order the collator gives, so they come before the
    // possible skip. From here on the exact order counts, which needs a collator that puts 阿 (a)
    // before 中 (zhong).
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    if (collator.compare(QStringLiteral("阿"), QStringLiteral("中")) > 0)
        QSKIP("this system's collator gives no pinyin order (Wine's): the order is its own");
    QCOMPARE(f.roster.names(),
        (QStringList{QStringLiteral("阿富汗"), QStringLiteral("巴西"), QStringLiteral("德国"), QStringLiteral("法国"),
            QStringLiteral("美国"), QStringLiteral("日本"), QStringLiteral("中国")}));
    // 中国 went from row 0 to the last of seven rows, and the index taken before the sort went with
    // it.
    QCOMPARE(china.row(), 6);
}

void TestCommittee::attendanceAndCounts()
{
    Fixture f(countries(6));
    QCOMPARE(f.roster.counts().notCalled, 6);
    QVERIFY(f.roster.setAttendance(0, voting));
    QVERIFY(f.roster.setAttendance(1, absent));
    QVERIFY(f.roster.setAttendance(2, present));
    // Six names fill rows 0 to 5, so row 6 is refused and must not show up in the counts below.
    QVERIFY(!f.roster.setAttendance(6, present));
    Counts counts = f.roster.counts();
    QCOMPARE(counts.notCalled, 3);
    QCOMPARE(counts.present, 1);
    QCOMPARE(counts.presentAndVoting, 1);
    QCOMPARE(counts.absent, 1);
    // Those present include those present and voting: 1 + 1 = 2. The total takes in all four
    // states: 3 + 1 + 1 + 1 = 6.
    QCOMPARE(counts.presentInAll(), 2);
    QCOMPARE(counts.total(), 6);

    // 全部出席: those present and voting stay so, the absent come in.
    f.roster.setAllPresent();
    counts = f.roster.counts();
    // Of six delegations one is present and voting and keeps that state; the absent one, the three
    // not called and the one already present make five.
    QCOMPARE(counts.present, 5);
    QCOMPARE(counts.presentAndVoting, 1);
    QCOMPARE(f.roster.at(0).attendance, voting);
    QCOMPARE(f.roster.at(1).attendance, present);

    QSignalSpy changed(&f.roster, &Roster::changed);
    // True here means that the row now has the state, not that anything changed. Without a change
    // no signal is sent.
    QVERIFY(f.roster.setAttendance(3, present)); // no change
    QCOMPARE(changed.count(), 0);
    f.roster.resetAttendance();
    QCOMPARE(f.roster.counts().notCalled, 6);
    // Six rows are reset with a single signal, so listeners recount once and not once per row.
    QCOMPARE(changed.count(), 1);
}

// The attendance can be read as a number, as a text to show and as part of the text for screen
// readers. These differ for a delegation not called: the shown text is empty, while the accessible
// text says 未点名.
void TestCommittee::modelRoles()
{
    Fixture f({QStringLiteral("法国"), QStringLiteral("德国")}, {voting});
    const QModelIndex france = f.roster.index(0);
    const QModelIndex germany = f.roster.index(1);
    QCOMPARE(france.data().toString(), QStringLiteral("法国"));
    QCOMPARE(france.data(Roster::AttendanceRole).toInt(), int(voting));
    QCOMPARE(france.data(Roster::AttendanceTextRole).toString(), QStringLiteral("出席并投票"));
    QCOMPARE(germany.data(Roster::AttendanceTextRole).toString(), QString());
    QCOMPARE(france.data(Qt::AccessibleTextRole).toString(), QStringLiteral("法国，出席并投票"));
    QCOMPARE(germany.data(Qt::AccessibleTextRole).toString(), QStringLiteral("德国，未点名"));

    QSignalSpy dataChanged(&f.roster, &QAbstractItemModel::dataChanged);
    QVERIFY(f.roster.setData(germany, int(absent), Roster::AttendanceRole));
    QCOMPARE(f.roster.at(1).attendance, absent);
    QCOMPARE(dataChanged.count(), 1);
    // A view or delegate can hand over any number. 7 is refused, and the row keeps the absent
    // state set just before.
    QVERIFY(!f.roster.setData(germany, 7, Roster::AttendanceRole));
    QCOMPARE(f.roster.at(1).attendance, absent);
}

void TestCommittee::rollCallEntry_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<Attendance>>("states");
    QTest::addColumn<QString>("entry");

    // Twenty delegations start as present; rows 0 to 4 become voting and rows 7 and 11 absent.
    // That leaves 20 - 2 = 18 present, 5 of them voting, and the two absent are named in roster
    // order.
    QList<Attendance> eighteenTwo(20, present);
    for (int i = 0; i < 5; ++i)
        eighteenTwo[i] = voting;
    eighteenTwo[7] = absent;
    eighteenTwo[11] = absent;
    QTest::newRow("18 present, 5 of them voting, 2 absent")
        << countries(20) << eighteenTwo
        << QStringLiteral("点名：出席 18 个代表团（其中出席并投票 5 个），缺席 2 个：英国、秘鲁。");
    QTest::newRow("none absent") << countries(3) << QList<Attendance>{present, voting, present}
                                 << QStringLiteral("点名：出席 3 个代表团（其中出席并投票 1 个），无缺席。");
    // With nobody present and voting the bracket is left out altogether, not written with a zero.
    QTest::newRow("none present and voting") << countries(3) << QList<Attendance>{absent, present, present}
                                             << QStringLiteral("点名：出席 2 个代表团，缺席 1 个：阿富汗。");
    // The part on those not called appears only when there are some, after the absent. Without it,
    // present and absent would add up to 2 of 4 delegations here.
    QTest::newRow("some not called") << countries(4) << QList<Attendance>{present, notCalled, absent, notCalled}
                                     << QStringLiteral(
                                            "点名：出席 1 个代表团，缺席 1 个：中国，未点名 2 个：巴西、德国。");
    QTest::newRow("all absent") << countries(2) << QList<Attendance>{absent, absent}
                                << QStringLiteral("点名：出席 0 个代表团，缺席 2 个：阿富汗、巴西。");
    // An empty roster still gives a complete sentence, with a zero for those present.
    QTest::newRow("empty roster") << QStringList() << QList<Attendance>()
                                  << QStringLiteral("点名：出席 0 个代表团，无缺席。");
}

void TestCommittee::rollCallEntry()
{
    QFETCH(QStringList, names);
    QFETCH(QList<Attendance>, states);
    QFETCH(QString, entry);

    Fixture f(names, states);
    QCOMPARE(f.roster.rollCallEntry(), entry);
}

void TestCommittee::voteCallsThosePresentInOrder()
{
    // Only rows 0, 2 and 4 may vote: the absent row 1 and the uncalled row 3 are left out.
    // Positions in the vote are therefore not roster rows; 中国 is roster row 2 but voter 1.
    Fixture f(countries(5), {present, absent, voting, notCalled, present});
    RollCallVote vote(f.roster.delegations(), QStringLiteral("第一号决议草案"));
    QAbstractItemModelTester tester(&vote, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(vote.count(), 3);
    QCOMPARE(vote.voters().at(0).name, QStringLiteral("阿富汗"));
    QCOMPARE(vote.voters().at(1).name, QStringLiteral("中国"));
    // 中国 is present and voting, which takes away the choice to abstain. 法国, merely present,
    // abstains further down.
    QVERIFY(!vote.voters().at(1).mayAbstain);
    QCOMPARE(vote.voters().at(2).name, QStringLiteral("法国"));

    // The roster changing afterwards changes nobody's vote.
    f.roster.setAttendance(1, present);
    f.roster.remove(0);
    QCOMPARE(vote.count(), 3);

    QCOMPARE(vote.current(), 0);
    // answer() takes no voter: it goes to whoever current() names and then moves on, so the order
    // of these calls decides who voted what.
    QVERIFY(vote.answer(VoteAnswer::Yes).ok());
    QCOMPARE(vote.current(), 1);
    QVERIFY(vote.answer(VoteAnswer::No).ok());
    QVERIFY(vote.answer(VoteAnswer::Abstain).ok());
    QVERIFY(vote.finished());
    const Tally tally = vote.tally();
    QCOMPARE(tally.yes, 1);
    QCOMPARE(tally.no, 1);
    QCOMPARE(tally.abstain, 1);
    QCOMPARE(tally.waiting, 0);
    QCOMPARE(vote.index(1).data(RollCallVote::AnswerTextRole).toString(), QStringLiteral("反对"));
    QCOMPARE(vote.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("中国，反对"));
}

// Five voters, of whom the first and third pass. After the fifth answer the call returns to voter
// 0 and then to voter 2, and ends with current() at -1.
void TestCommittee::votePassesAreCalledAgainAtTheEnd()
{
    Fixture f(countries(5), QList<Attendance>(5, present));
    RollCallVote vote(f.roster.delegations(), QStringLiteral("动议"));
    QSignalSpy changed(&vote, &RollCallVote::changed);
    QVERIFY(vote.answer(VoteAnswer::Passed).ok()); // 阿富汗
    QVERIFY(vote.answer(VoteAnswer::Yes).ok()); // 巴西
    QVERIFY(vote.answer(VoteAnswer::Passed).ok()); // 中国
    // Two have passed by now, but the first round still has names to call. calledAgain() turns
    // true only once the call comes back to those who passed.
    QVERIFY(!vote.calledAgain());
    QVERIFY(vote.answer(VoteAnswer::No).ok()); // 德国
    // A pass leaves a voter waiting: 阿富汗 and 中国, who passed, and 法国, not yet called, make 3.
    QCOMPARE(vote.tally().waiting, 3);
    QVERIFY(vote.answer(VoteAnswer::Yes).ok()); // 法国
    // The list is through: those who passed, in order.
    QCOMPARE(vote.current(), 0);
    QVERIFY(vote.calledAgain());
    // A second pass is refused, and the same delegation stays the one called. Were it accepted,
    // the second round might never end.
    const Outcome again = vote.answer(VoteAnswer::Passed);
    QVERIFY(!again.ok());
    QVERIFY2(again.refusal.contains(QStringLiteral("阿富汗")), qPrintable(again.refusal));
    QCOMPARE(vote.current(), 0);
    QVERIFY(vote.answer(VoteAnswer::Abstain).ok());
    QCOMPARE(vote.current(), 2);
    QVERIFY(vote.answer(VoteAnswer::Yes).ok());
    QVERIFY(vote.finished());
    QCOMPARE(vote.current(), -1);
    // Five answers in the first round and two in the second; the refused pass sends no signal.
    QCOMPARE(changed.count(), 7);
    // Names stand in the order of the roll, not of answering. 中国 said yes last of all, yet comes
    // between 巴西 and 法国.
    QCOMPARE(vote.entry(),
        QStringLiteral("唱名表决：动议。赞成 3 票：巴西、中国、法国；反对 1 票：德国；弃权 1 票：阿富汗。"));
}

// answeredBefore says how many voters answer before the refused call. The vote has two voters, so
// 2 means that nobody is left to call. The answer travels as an int and is cast back in the test.
void TestCommittee::voteRefusals_data()
{
    QTest::addColumn<Attendance>("state");
    QTest::addColumn<int>("answeredBefore");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("reasonHolds");

    QTest::newRow("present and voting may not abstain")
        << voting << 0 << int(VoteAnswer::Abstain) << QStringLiteral("出席并投票，不能弃权");
    QTest::newRow("no answer is no answer") << present << 0 << int(VoteAnswer::None) << QStringLiteral("请为");
    QTest::newRow("after the last") << present << 2 << int(VoteAnswer::Yes) << QStringLiteral("都已表决");
}

void TestCommittee::voteRefusals()
{
    QFETCH(Attendance, state);
    QFETCH(int, answeredBefore);
    QFETCH(int, answer);
    QFETCH(QString, reasonHolds);

    Fixture f(countries(2), {state, state});
    RollCallVote vote(f.roster.delegations(), QStringLiteral("动议"));
    // No is an answer that any voter may give, whatever the state in the row, so this preparation
    // cannot itself be refused.
    for (int i = 0; i < answeredBefore; ++i)
        QVERIFY(vote.answer(VoteAnswer::No).ok());
    const std::vector<Voter> before = vote.voters();
    // Started after the earlier answers, so that only the refused one could add to its count.
    QSignalSpy changed(&vote, &RollCallVote::changed);
    const Outcome outcome = vote.answer(VoteAnswer(answer));
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.refusal.contains(reasonHolds), qPrintable(outcome.refusal));
    QCOMPARE(vote.voters(), before);
    QCOMPARE(changed.count(), 0);
}

// setAnswer changes the answer of a given voter out of turn. It checks again whether that voter
// may abstain, so a correction cannot get round the rule answer() keeps. At the end voter 0
// abstains, voter 1 says no and voter 2 is still waiting.
void TestCommittee::voteCorrections()
{
    Fixture f(countries(3), {present, voting, present});
    RollCallVote vote(f.roster.delegations(), QString());
    QVERIFY(vote.answer(VoteAnswer::Yes).ok());
    QVERIFY(vote.answer(VoteAnswer::Yes).ok());
    QVERIFY(vote.setAnswer(0, VoteAnswer::Abstain).ok());
    QVERIFY(!vote.setAnswer(1, VoteAnswer::Abstain).ok());
    // Passing puts a voter off until later, so it cannot replace an answer already given.
    QVERIFY(!vote.setAnswer(1, VoteAnswer::Passed).ok());
    // The position counts voters from 0; with three voters, 3 is one past the last.
    QVERIFY(!vote.setAnswer(3, VoteAnswer::No).ok());
    QVERIFY(vote.setAnswer(1, VoteAnswer::No).ok());
    // A correction calls nobody: the third is still the one called.
    QCOMPARE(vote.current(), 2);
    const Tally tally = vote.tally();
    QCOMPARE(tally.yes, 0);
    QCOMPARE(tally.no, 1);
    QCOMPARE(tally.abstain, 1);
    QCOMPARE(tally.waiting, 1);
}

void TestCommittee::voteEntry_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("entry");

    const int yes = int(VoteAnswer::Yes);
    const int no = int(VoteAnswer::No);
    const int pass = int(VoteAnswer::Passed);
    QTest::newRow("all answered")
        << QStringLiteral("第1号决议草案") << QList<int>{yes, no, yes}
        << QStringLiteral("唱名表决：第1号决议草案。赞成 2 票：阿富汗、中国；反对 1 票：巴西；弃权 0 票。");
    // Without an item the tally follows the colon directly. Yes, no and abstain are written even
    // at zero, while the part on those who have not voted appears only when there are some.
    QTest::newRow("no item") << QString() << QList<int>{no, no, no}
                             << QStringLiteral("唱名表决：赞成 0 票；反对 3 票：阿富汗、巴西、中国；弃权 0 票。");
    // The item brings its own full stop, and the entry must not add a second.
    QTest::newRow("item ending in a full stop")
        << QStringLiteral("动议。") << QList<int>{yes, yes, yes}
        << QStringLiteral("唱名表决：动议。赞成 3 票：阿富汗、巴西、中国；反对 0 票；弃权 0 票。");
    // Two answers for three voters: 阿富汗 passed and 中国 was never called. The entry makes no
    // difference between them and lists both as not having voted.
    QTest::newRow("one passed, one not called")
        << QStringLiteral("动议") << QList<int>{pass, yes}
        << QStringLiteral("唱名表决：动议。赞成 1 票：巴西；反对 0 票；弃权 0 票；未表决 2 个：阿富汗、中国。");
}

void TestCommittee::voteEntry()
{
    QFETCH(QString, item);
    QFETCH(QList<int>, answers);
    QFETCH(QString, entry);

    Fixture f(countries(3), QList<Attendance>(3, present));
    RollCallVote vote(f.roster.delegations(), item);
    // There may be fewer answers than voters, which is how the unfinished entry comes about.
    for (const int answer : answers)
        QVERIFY(vote.answer(VoteAnswer(answer)).ok());
    QCOMPARE(vote.entry(), entry);
}

void TestCommittee::memberStatesAreTheOneHundredNinetyThree()
{
    const std::vector<MemberState> &states = memberStates();
    QCOMPARE(states.size(), size_t(193));
    // Duplicates collapse in a set, so each set must still hold 193 at the end. The folded names
    // show that no two states become alike once case and accents are set aside for matching.
    QSet<QString> chinese;
    QSet<QString> english;
    QSet<QString> folded;
    for (const MemberState &state : states) {
        chinese.insert(state.chinese);
        english.insert(state.english);
        folded.insert(foldedForMatching(state.english));
        // Each is a name the roster takes.
        Roster roster;
        // The roster is new for each state, so a refusal can come only from the name itself or
        // from the Chinese and English names counting as duplicates of each other.
        QVERIFY2(roster.add(state.chinese).ok(), qPrintable(state.chinese));
        QVERIFY2(roster.add(state.english).ok(), qPrintable(state.english));
        // Compares addresses, not contents: the lookup must return the entry inside the very table
        // memberStates() refers to, not a copy.
        QCOMPARE(findMemberState(state.chinese), &state);
        QCOMPARE(findMemberState(state.english.toUpper()), &state);
    }
    QCOMPARE(chinese.size(), 193);
    QCOMPARE(english.size(), 193);
    QCOMPARE(folded.size(), 193);
    // No name, short, long or former, stands for two states.
    QHash<QString, QString> stateOfName;
    for (const MemberState &state : states) {
        for (const QString &name : QStringList{state.chinese, state.english} + state.otherNames) {
            const QString key = foldedForMatching(name);
            // Two names of one state may fold to the same key; only a key already held by a
            // different state fails. The message gives the name and the state that had it first.
            QVERIFY2(!stateOfName.contains(key) || stateOfName.value(key) == state.english,
                qPrintable(name + QStringLiteral(": ") + stateOfName.value(key)));
            stateOfName.insert(key, state.english);
        }
    }
    // An observer is no member state, and the answer for an unknown name is a null pointer.
    // Callers must check for it.
    QCOMPARE(findMemberState(QStringLiteral("欧洲联盟")), nullptr);
    // In the order of the English names, as the United Nations lists them.
    for (size_t i = 1; i < states.size(); ++i)
        QVERIFY2(foldedForMatching(states[i - 1].english) < foldedForMatching(states[i].english),
            qPrintable(states[i].english));
}

// The first column is the name looked up, and the others describe the state it must lead to. In
// the last three rows it is an alternative name, in Chinese or English, so the lookup has to go
// beyond the two main names.
void TestCommittee::memberStatesNamedAsOfficially_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("initials");

    QTest::newRow("first") << QStringLiteral("阿富汗") << QStringLiteral("Afghanistan") << QStringLiteral("afh");
    QTest::newRow("north Korea") << QStringLiteral("朝鲜") << QStringLiteral("Democratic People's Republic of Korea")
                                 << QStringLiteral("cx");
    QTest::newRow("south Korea") << QStringLiteral("韩国") << QStringLiteral("Republic of Korea")
                                 << QStringLiteral("hg");
    // Brackets get no letter: 刚果（布） has five characters but the three initials ggb. The last one
    // alone tells it from ggj.
    QTest::newRow("Congo") << QStringLiteral("刚果（布）") << QStringLiteral("Congo") << QStringLiteral("ggb");
    QTest::newRow("Democratic Republic of the Congo")
        << QStringLiteral("刚果（金）") << QStringLiteral("Democratic Republic of the Congo") << QStringLiteral("ggj");
    QTest::newRow("Côte d'Ivoire") << QStringLiteral("科特迪瓦") << QStringLiteral("Côte d'Ivoire")
                                   << QStringLiteral("ktdw");
    QTest::newRow("Türkiye") << QStringLiteral("土耳其") << QStringLiteral("Türkiye") << QStringLiteral("teq");
    QTest::newRow("São Tomé and Príncipe")
        << QStringLiteral("圣多美和普林西比") << QStringLiteral("São Tomé and Príncipe") << QStringLiteral("sdmhplxb");
    QTest::newRow("Peru, 秘 read bì") << QStringLiteral("秘鲁") << QStringLiteral("Peru") << QStringLiteral("bl");
    QTest::newRow("China") << QStringLiteral("中国") << QStringLiteral("China") << QStringLiteral("zg");
    QTest::newRow("last") << QStringLiteral("津巴布韦") << QStringLiteral("Zimbabwe") << QStringLiteral("jbbw");
    QTest::newRow("by the UN's Chinese form")
        << QStringLiteral("大韩民国") << QStringLiteral("Republic of Korea") << QStringLiteral("hg");
    QTest::newRow("by a former English name")
        << QStringLiteral("turkey") << QStringLiteral("Türkiye") << QStringLiteral("teq");
    QTest::newRow("by an everyday English name")
        << QStringLiteral("United Kingdom") << QStringLiteral("United Kingdom of Great Britain and Northern Ireland")
        << QStringLiteral("yg");
}

void TestCommittee::memberStatesNamedAsOfficially()
{
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(QString, initials);

    const MemberState *state = findMemberState(chinese);
    // Leaves the test when the name is unknown, before the pointer is used.
    QVERIFY(state);
    QCOMPARE(state->english, english);
    QCOMPARE(state->initials, initials);
}

void TestCommittee::initialsAgreeCharacterByCharacter()
{
    // One letter for each Chinese character, and a character has the same
    // letter in every name it is in.
    QHash<char32_t, QChar> letterOf;
    for (const MemberState &state : memberStates()) {
        // Must come before the loop: it guarantees that there is a letter for every Han character,
        // so at(at++) stays within the string.
        QCOMPARE(state.initials.size(), hanCount(state.chinese));
        // Counts letters used, not characters read. It stands still on brackets, so the letter and
        // the character stay in step.
        int at = 0;
        for (const char32_t c : state.chinese.toUcs4()) {
            if (QChar::script(c) != QChar::Script_Han)
                continue;
            const QChar letter = state.initials.at(at++);
            QVERIFY2(letter >= u'a' && letter <= u'z', qPrintable(state.chinese));
            const auto known = letterOf.constFind(c);
            // The end is tested first, so the iterator is read only for a character seen before. A
            // first sight passes and is recorded below.
            QVERIFY2(known == letterOf.cend() || *known == letter,
                qPrintable(state.chinese + QStringLiteral(": ") + QString::fromUcs4(&c, 1)));
            letterOf.insert(c, letter);
        }
    }
}

void TestCommittee::initialsFollowThePinyinOrder()
{
    // Every character the names use, in the collator's pinyin order: their
    // letters then run from a to z. This checks each letter against the
    // system's own pinyin, apart from characters read otherwise in a name.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Two probes, a before zh and b before d, so that a collator with some other order leads to a
    // skip and not to a long list of false errors.
    if (collator.compare(QStringLiteral("阿"), QStringLiteral("中")) > 0 ||
        collator.compare(QStringLiteral("巴"), QStringLiteral("德")) > 0)
        QSKIP("this system's collator gives no pinyin order");
    // Read in these names as bì (秘鲁), cháo (朝鲜), pǔ (柬埔寨) and bó (尼泊尔);
    // the collator sorts them as mì, zhāo, bù and pō.
    const QSet<char32_t> readOtherwise = {U'秘', U'朝', U'埔', U'泊'};
    QHash<char32_t, QChar> letterOf;
    for (const MemberState &state : memberStates()) {
        int at = 0;
        // A character read otherwise is left out of the map but still uses up its letter. For 秘鲁
        // with bl, 秘 moves the position to 1 and 鲁 then gets l; without that step 鲁 would be given
        // b.
        for (const char32_t c : state.chinese.toUcs4())
            if (QChar::script(c) == QChar::Script_Han && !readOtherwise.contains(c))
                letterOf.insert(c, state.initials.at(at++));
            else if (QChar::script(c) == QChar::Script_Han)
                ++at;
    }
    // The keys hold each character once, in no useful order, so the sort alone decides what is
    // compared below.
    QList<char32_t> characters = letterOf.keys();
    std::sort(characters.begin(), characters.end(), [&collator](char32_t a, char32_t b) {
        return collator.compare(QString::fromUcs4(&a, 1), QString::fromUcs4(&b, 1)) < 0;
    });
    QStringList outOfOrder;
    // Looking at neighbours is enough: if no letter is greater than the next, the whole row rises.
    // Equal letters are fine, as many characters share one. Errors are gathered, so one run shows
    // them all.
    for (qsizetype i = 1; i < characters.size(); ++i) {
        const char32_t before = characters.at(i - 1);
        const char32_t after = characters.at(i);
        if (letterOf.value(before) > letterOf.value(after))
            outOfOrder.append(QStringLiteral("%1 (%2) before %3 (%4)")
                                  .arg(QString::fromUcs4(&before, 1), letterOf.value(before),
                                      QString::fromUcs4(&after, 1), letterOf.value(after)));
    }
    QVERIFY2(outOfOrder.isEmpty(), qPrintable(outOfOrder.join(QStringLiteral(", "))));
}

// Expected names stand in table order, which is by English name: 赤道几内亚 comes first for GUINEA
// because it is Equatorial Guinea. Changing that order would break these rows even if the matches
// stayed right.
void TestCommittee::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("Chinese, part of a name")
        << QStringLiteral("刚果") << QStringList{QStringLiteral("刚果（布）"), QStringLiteral("刚果（金）")};
    QTest::newRow("initials") << QStringLiteral("zg") << QStringList{QStringLiteral("中国")};
    QTest::newRow("initials in capitals") << QStringLiteral("MGG") << QStringList{QStringLiteral("蒙古国")};
    QTest::newRow("initials and English together")
        << QStringLiteral("mg") << QStringList{QStringLiteral("蒙古国"), QStringLiteral("美国")};
    QTest::newRow("English without accents") << QStringLiteral("cote") << QStringList{QStringLiteral("科特迪瓦")};
    // Folding drops the accent, so Türk also finds Turkmenistan, which never had one. One more
    // letter, as in the next row, leaves only Türkiye.
    QTest::newRow("accents make no difference")
        << QStringLiteral("Türk") << QStringList{QStringLiteral("土耳其"), QStringLiteral("土库曼斯坦")};
    QTest::newRow("English with its accents") << QStringLiteral("Türki") << QStringList{QStringLiteral("土耳其")};
    QTest::newRow("English, any case, inside") << QStringLiteral("GUINEA")
                                               << QStringList{QStringLiteral("赤道几内亚"), QStringLiteral("几内亚"),
                                                      QStringLiteral("几内亚比绍"), QStringLiteral("巴布亚新几内亚")};
    QTest::newRow("typographic apostrophe") << QStringLiteral("d’Ivoire") << QStringList{QStringLiteral("科特迪瓦")};
    QTest::newRow("full-width letters") << QStringLiteral("ｚｇ") << QStringList{QStringLiteral("中国")};
    QTest::newRow("blanks around") << QStringLiteral("  法国 ") << QStringList{QStringLiteral("法国")};
    QTest::newRow("a former English name") << QStringLiteral("Swazi") << QStringList{QStringLiteral("斯威士兰")};
    // These characters are not in 朝鲜; the match comes from one of the state's other names, though
    // the result is still the state's own row.
    QTest::newRow("the UN's Chinese form") << QStringLiteral("民主主义") << QStringList{QStringLiteral("朝鲜")};
    QTest::newRow("nothing") << QStringLiteral("xyz") << QStringList{};
}

void TestCommittee::filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    NameFilter filter(memberStates());
    QStringList names;
    // The filter returns row numbers into the table it was built from, not names. They are turned
    // into names here so that a failure can be read.
    for (const int row : filter.matching(text))
        names.append(memberStates().at(size_t(row)).chinese);
    QCOMPARE(names, found);
}

void TestCommittee::filterWhileTypingAgreesWithAFreshOne()
{
    // Typed, corrected and typed again: each answer is what a new filter
    // gives for the same text, whether the last one narrowed it or not.
    NameFilter typing(memberStates());
    // Has each kind of step: longer (s, sa, sai), shorter (sai to sa), changed at the end (s, sl
    // after sa), emptied, and another script. Only a longer text may be searched within the last
    // result; after sai, the names for sa must be sought afresh or those dropped would stay lost.
    const QStringList texts = {QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("sai"), QStringLiteral("sa"),
        QStringLiteral("s"), QStringLiteral("sl"), QStringLiteral("slx"), QString(), QStringLiteral("圣"),
        QStringLiteral("圣多"), QStringLiteral("圣"), QStringLiteral("n"), QStringLiteral("ni"), QStringLiteral("nig"),
        QStringLiteral("nige"), QStringLiteral("niger")};
    for (const QString &text : texts) {
        NameFilter fresh(memberStates());
        QCOMPARE(typing.matching(text), fresh.matching(text));
    }
    // An empty text filters nothing out.
    QVERIFY(typing.matching(QString()).size() == 193);
}

// A name in the list that belongs to a member state can be found by any of that state's names and
// by its initials, whichever form the list uses. The initials come from the table of states, so
// 欧洲联盟, which is not in it, has none to be found by.
void TestCommittee::filterOfARosterFindsMemberStatesByTheirOtherNames()
{
    NameFilter filter(QStringList{QStringLiteral("法国"), QStringLiteral("Germany"), QStringLiteral("欧洲联盟"),
        QStringLiteral("côte d'ivoire"), QStringLiteral("Turkey")});
    // The braces make a list with the single row 0; in parentheses the same number would mean an
    // empty vector.
    QCOMPARE(filter.matching(QStringLiteral("France")), std::vector<int>{0});
    QCOMPARE(filter.matching(QStringLiteral("dg")), std::vector<int>{1});
    QCOMPARE(filter.matching(QStringLiteral("德")), std::vector<int>{1});
    QCOMPARE(filter.matching(QStringLiteral("欧洲")), std::vector<int>{2});
    QCOMPARE(filter.matching(QStringLiteral("科特")), std::vector<int>{3});
    QCOMPARE(filter.matching(QStringLiteral("土耳其")), std::vector<int>{4});
    // The list holds the former name, and the text typed is the present one without its accent.
    // Both lead to the same state, so row 4 is found.
    QCOMPARE(filter.matching(QStringLiteral("turkiye")), std::vector<int>{4});
    // A name that is no member state's is found by itself only.
    QCOMPARE(filter.matching(QStringLiteral("ozlm")), std::vector<int>{});
}

void TestCommittee::filterLooksAtEachNameOnce()
{
    // However many names, a new text looks at each once, and a text that
    // extends the last looks only at what that found: the work grows with
    // the names, not faster.
    for (const int n : {1000, 2000}) {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names.append(QStringLiteral("代表团 %1").arg(i));
        // The plain count to compare with: the number of names that contain the text, found
        // without the filter.
        const auto holding = [&names](const QString &text) {
            return size_t(std::count_if(
                names.cbegin(), names.cend(), [&text](const QString &name) { return name.contains(text); }));
        };
        NameFilter filter(names);
        const size_t ones = filter.matching(QStringLiteral("1")).size();
        QCOMPARE(ones, holding(QStringLiteral("1")));
        // Counts names looked at instead of measuring time, so the result does not depend on how
        // fast or busy the machine is.
        QCOMPARE(filter.lastExamined(), n);
        QCOMPARE(filter.matching(QStringLiteral("11")).size(), holding(QStringLiteral("11")));
        // 11 extends 1, so only the names found for 1 are looked at again: 271 of 1000, or 1271 of
        // 2000.
        QCOMPARE(size_t(filter.lastExamined()), ones);
        QCOMPARE(filter.matching(QStringLiteral("2")).size(), holding(QStringLiteral("2")));
        // 2 does not extend 11, so the narrowed result is of no use and all names are looked at
        // once more.
        QCOMPARE(filter.lastExamined(), n);
    }
}

// Runs the tests under a QCoreApplication, without a display; models and signal spies need no
// more. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCommittee)
#include "tst_committee.moc"
