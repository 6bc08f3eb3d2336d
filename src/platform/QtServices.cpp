#include "platform/QtServices.h"

#include <QApplication>

namespace quorix {

// QtBeeper::messageBeep is the platform's own: QtBeeper_unix.cpp, QtBeeper_win.cpp.

void QtProgramControl::endProgram()
{
    // Ends the event loop even while other windows are still open, so every
    // window of the program closes with the main window.
    QCoreApplication::exit(0);
}

Services QtServices::services()
{
    Services services{&m_messages, &m_clock, &m_beeper, &m_program};
    // The tray icon.
    services.tray = &m_tray;
    // Record files.
    services.fileDialogs = &m_fileDialogs;
    services.tickCount = &m_tickCount;
    // Crash recovery.
    services.snapshots = &m_snapshots;
    // Printing the minutes.
    services.printDialogs = &m_printDialogs;
    return services;
}

} // namespace quorix
