// Which starts open the window and which work on the command line: the
// toolkit's own arguments never take the window away.

#include "app/CommandLine.h"

#include <QByteArrayList>
#include <QTest>

#include <vector>

// Checks how a start's arguments are sorted: window or command line, which record the window
// opens, and what a wrong command line returns. The two table-driven tests list arguments without
// the program name, and the test function puts "quorix" in front before it calls the code under
// test. One decision is made on a raw argv with the toolkit's arguments still in it, the other on
// a string list.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void windowOrCommandLine_data();
    void windowOrCommandLine();
    void recordFileToOpen_data();
    void recordFileToOpen();
    void wrongArgumentsAreTold();
};

void TestCommandLine::windowOrCommandLine_data()
{
    // Column names and types must match the QFETCH calls in windowOrCommandLine(), which runs once
    // for each row.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("no arguments") << QByteArrayList{} << false;
    QTest::newRow("-platform with its value") << QByteArrayList{"-platform", "xcb"} << false;
    QTest::newRow("--platform with its value") << QByteArrayList{"--platform", "offscreen"} << false;
    QTest::newRow("-platform=value") << QByteArrayList{"-platform=xcb"} << false;
    // Mixes options that take a value with -reverse, which takes none.
    QTest::newRow("several of the toolkit's")
        << QByteArrayList{"-style", "fusion", "-reverse", "-qwindowgeometry", "800x600", "-session", "abc"} << false;
    QTest::newRow("--export-pdf") << QByteArrayList{"--export-pdf", "a.txt", "b.pdf"} << true;
    QTest::newRow("--export-pdf after the toolkit's")
        << QByteArrayList{"-platform", "offscreen", "--export-pdf", "a.txt", "b.pdf"} << true;
    QTest::newRow("--help") << QByteArrayList{"--help"} << true;
    QTest::newRow("-h") << QByteArrayList{"-h"} << true;
    QTest::newRow("--version") << QByteArrayList{"--version"} << true;
    QTest::newRow("-v") << QByteArrayList{"-v"} << true;
    // Told what is wrong instead of a window that ignores it.
    QTest::newRow("a misspelt option") << QByteArrayList{"--exprot-pdf", "a.txt", "b.pdf"} << true;
    // A record opened from the desktop, or dropped on the program.
    QTest::newRow("a file name alone") << QByteArrayList{"record.txt"} << false;
    // The value has to be skipped along with its option: were "xcb" counted as a file name, there
    // would be two names, and two names mean the command line.
    QTest::newRow("a file name after the toolkit's")
        << QByteArrayList{"-platform", "xcb", "/home/chair/会议 记录.txt"} << false;
    QTest::newRow("two file names") << QByteArrayList{"a.txt", "b.txt"} << true;
    QTest::newRow("a file name and an option") << QByteArrayList{"a.txt", "--version"} << true;
    QTest::newRow("a lone dash") << QByteArrayList{"-"} << true;
    QTest::newRow("a file name after --") << QByteArrayList{"--", "a.txt"} << true;
}

void TestCommandLine::windowOrCommandLine()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, commandLine);
    arguments.prepend("quorix");
    std::vector<char *> argv;
    // The pointers lead into the byte arrays of the list, so the list must stay alive and
    // unchanged until the call is over.
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // As in main(), a null pointer ends argv and is not counted: for "record.txt" the count is 2
    // and argv has three entries.
    argv.push_back(nullptr);
    QCOMPARE(quorix::wantsCommandLine(int(arguments.size()), argv.data()), commandLine);
}

// The arguments as the application gives them, the toolkit's taken out.
void TestCommandLine::recordFileToOpen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    // An empty string stands for no file to open; QString's comparison treats null and empty as
    // equal.
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one file name") << QStringList{QStringLiteral("record.txt")} << QStringLiteral("record.txt");
    QTest::newRow("a Chinese path with a blank")
        << QStringList{QStringLiteral("D:\\会议 记录\\第一天.txt")} << QStringLiteral("D:\\会议 记录\\第一天.txt");
    QTest::newRow("two file names") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")} << QString();
    QTest::newRow("an option") << QStringList{QStringLiteral("--version")} << QString();
    QTest::newRow("an empty argument") << QStringList{QString()} << QString();
}

void TestCommandLine::recordFileToOpen()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    arguments.prepend(QStringLiteral("quorix"));
    QCOMPARE(quorix::recordFileToOpen(arguments), file);
}

// The whole command line is in this program, so that its check finds no
// QtWidgets in what the export links.
void TestCommandLine::wrongArgumentsAreTold()
{
    // One file name follows --export-pdf where the rows above give two, so the expected result is
    // 2.
    QByteArrayList arguments{"quorix", "-platform", "offscreen", "--export-pdf", "only-one.txt"};
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(arguments.size());
    QCOMPARE(quorix::runCommandLine(argc, argv.data()), 2);
}

// This main creates no application object before the tests run.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
