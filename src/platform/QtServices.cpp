#include "platform/QtServices.h"

#include <QApplication>

namespace quorix {

void QtBeeper::messageBeep(unsigned /*type*/)
{
    // Qt offers one alert sound; the type only picks among the system's sounds.
    QApplication::beep();
}

void QtProgramControl::endProgram()
{
    // Ends the event loop even while other windows are still open, so every
    // window of the program closes with the main window.
    QCoreApplication::exit(0);
}

Services QtServices::services()
{
    return Services{&m_messages, &m_clock, &m_beeper, &m_program};
}

} // namespace quorix
