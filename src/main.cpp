#include "forms/CommandLine.h"
#include "forms/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (quorix::wantsCommandLine(argc, argv))
        return quorix::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    return quorix::runProgram();
}
