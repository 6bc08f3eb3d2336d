#include "platform/QtServices.h"

#include <windows.h>

namespace quorix {

void QtBeeper::messageBeep(unsigned /*type*/)
{
    // The sound the chair's system plays for information, as set in its
    // sound scheme; the countdown's warnings are information.
    MessageBeep(MB_ICONINFORMATION);
}

} // namespace quorix
