#include "forms/Program.h"
#include "platform/PlatformChoice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    quorix::choosePlatform(argc, argv);
    QApplication app(argc, argv);
    return quorix::runProgram();
}
