// Which window system Quorix asks Qt for, by the session's environment and
// the command line.

#include "platform/PlatformChoice.h"

#include <QHash>
#include <QtTest>

#include <vector>

using namespace quorix;

using Variables = QHash<QByteArray, QByteArray>;
// QFETCH() and addColumn() need the hash registered as a metatype. The alias has to be used here,
// since the comma inside the template's own arguments would split the macro's argument in two.
Q_DECLARE_METATYPE(Variables)

class TestPlatformChoice : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void setsTheVariableBeforeQtStarts_data();
    void setsTheVariableBeforeQtStarts();
};

// The rows form two groups: first the cases that must ask for X11, then those where the answer
// must be empty and Qt is left to decide. Most start from a full Wayland desktop and change one
// thing, so a failing row points at the condition that broke.
void TestPlatformChoice::choice_data()
{
    QTest::addColumn<Variables>("environment");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("platform");

    // Qt tries the plugins of such a list from left to right, so Wayland remains as a fallback if
    // xcb cannot be loaded.
    const QByteArray x11 = "xcb;wayland";
    const QByteArray qt; // Qt's own choice
    const Variables gnome{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"},
        {"XDG_CURRENT_DESKTOP", "GNOME"}};
    const Variables kde{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"},
        {"XDG_CURRENT_DESKTOP", "KDE"}};
    // Both helpers take the hash by value and change their own copy, so gnome and kde stay intact
    // for the rows that follow.
    auto with = [](Variables variables, const QByteArray &name, const QByteArray &value) {
        variables.insert(name, value);
        return variables;
    };
    auto without = [](Variables variables, const QByteArray &name) {
        variables.remove(name);
        return variables;
    };

    QTest::newRow("GNOME on Wayland with XWayland") << gnome << QByteArrayList() << x11;
    QTest::newRow("KDE Plasma on Wayland with XWayland") << kde << QByteArrayList() << x11;
    // One sign of Wayland is enough: here the socket's name, in the next row the session type.
    QTest::newRow("a Wayland socket, no session type") << without(kde, "XDG_SESSION_TYPE") << QByteArrayList() << x11;
    QTest::newRow("a Wayland session type, no socket named")
        << without(kde, "WAYLAND_DISPLAY") << QByteArrayList() << x11;
    QTest::newRow("an empty QT_QPA_PLATFORM is no choice")
        << with(kde, "QT_QPA_PLATFORM", "") << QByteArrayList() << x11;
    QTest::newRow("a file name that reads wayland") << kde << QByteArrayList{"wayland"} << x11;
    // The option is the last argument, so what follows it in argv is the closing null pointer,
    // which must not be read as a name. The environment decides instead.
    QTest::newRow("-platform with nothing after it") << kde << QByteArrayList{"-platform"} << x11;
    QTest::newRow("-platformpluginpath is not -platform")
        << kde << QByteArrayList{"-platformpluginpath", "/opt/plugins"} << x11;

    // X11 can be asked for only where an X server is named; a missing DISPLAY and an empty one
    // count the same.
    QTest::newRow("Wayland without XWayland") << without(kde, "DISPLAY") << QByteArrayList() << qt;
    QTest::newRow("an empty DISPLAY") << with(kde, "DISPLAY", "") << QByteArrayList() << qt;
    QTest::newRow("an X11 session") << Variables{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}} << QByteArrayList()
                                    << qt;
    QTest::newRow("a virtual X display alone") << Variables{{"DISPLAY", ":61"}} << QByteArrayList() << qt;
    QTest::newRow("a text console") << Variables{{"XDG_SESSION_TYPE", "tty"}} << QByteArrayList() << qt;
    QTest::newRow("nothing at all") << Variables() << QByteArrayList() << qt;
    // A non-empty QT_QPA_PLATFORM gives an empty answer whatever it names, even where the rest of
    // the session would lead to X11.
    QTest::newRow("the user chose Wayland") << with(kde, "QT_QPA_PLATFORM", "wayland") << QByteArrayList() << qt;
    QTest::newRow("the user chose X11 already") << with(gnome, "QT_QPA_PLATFORM", "xcb") << QByteArrayList() << qt;
    QTest::newRow("the user chose offscreen") << with(gnome, "QT_QPA_PLATFORM", "offscreen") << QByteArrayList() << qt;
    QTest::newRow("-platform wayland") << gnome << QByteArrayList{"-platform", "wayland"} << qt;
    QTest::newRow("--platform wayland") << gnome << QByteArrayList{"--platform", "wayland"} << qt;
    QTest::newRow("-platform after other arguments") << gnome << QByteArrayList{"-reverse", "-platform", "xcb"} << qt;
}

// The rule reads its variables through a function handed to it, so the rows need not touch the
// process's real environment.
void TestPlatformChoice::choice()
{
    QFETCH(Variables, environment);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, platform);

    // The byte arrays in storage own the characters that argv points to, so storage has to outlive
    // the call.
    std::vector<QByteArray> storage{QByteArrayLiteral("quorix")};
    for (const QByteArray &argument : std::as_const(arguments))
        storage.push_back(argument);
    std::vector<const char *> argv;
    for (const QByteArray &argument : storage)
        argv.push_back(argument.constData());
    // Closes the array as main() receives it. The count passed below is storage.size(), which
    // leaves this entry out.
    argv.push_back(nullptr);

    // A name that is not in the hash comes back as an empty array.
    const auto read = [&environment](const char *name) { return environment.value(QByteArray(name)); };
    QCOMPARE(preferredPlatform(read, int(storage.size()), argv.data()), platform);
}

void TestPlatformChoice::setsTheVariableBeforeQtStarts_data()
{
    QTest::addColumn<bool>("chosenBefore");
    QTest::newRow("nothing chosen: X11") << false;
    QTest::newRow("the user's choice stays") << true;
}

// Through the process's real environment, as main() calls it.
void TestPlatformChoice::setsTheVariableBeforeQtStarts()
{
    QFETCH(bool, chosenBefore);
    // The real environment outlives a row, so each run writes every variable it relies on.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    qputenv("XDG_SESSION_TYPE", "wayland");
    // The variable has to be removed explicitly: the previous row, or whoever started the test,
    // may have left a value that would count as the user's choice.
    if (chosenBefore)
        qputenv("QT_QPA_PLATFORM", "wayland");
    else
        qunsetenv("QT_QPA_PLATFORM");
    const char *argv[] = {"quorix", nullptr};
    choosePlatform(1, argv);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), chosenBefore ? QByteArray("wayland") : QByteArray("xcb;wayland"));
}

// No application object is made, so Qt loads no platform plugin before the test has changed the
// variable.
QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
