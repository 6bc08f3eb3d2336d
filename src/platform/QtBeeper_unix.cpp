#include "platform/QtServices.h"

#include <QApplication>

namespace quorix {

void QtBeeper::messageBeep(unsigned /*type*/)
{
    // Qt offers one alert sound; the type only picks among the system's sounds.
    QApplication::beep();
}

} // namespace quorix
