#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/PlatformChoice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The command line runs without a window, whatever the desktop.
    if (quorix::wantsCommandLine(argc, argv))
        return quorix::runCommandLine(argc, argv);
    quorix::choosePlatform(argc, argv);
    quorix::startBeforeApplication();
    QApplication app(argc, argv);
    return quorix::runProgram({}, quorix::recordFileToOpen(QApplication::arguments()));
}
