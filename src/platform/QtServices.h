#pragma once

#include "common/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/QtFileDialogs.h"
#include "platform/Services.h"
#include "platform/SystemTickCount.h"
#include "platform/Translations.h"

// The tray icon.
#include "platform/QtTrayIcon.h"
// Crash recovery.
#include "platform/QtSnapshotPlace.h"
// Printing the minutes.
#include "platform/QtPrintDialogs.h"

namespace quorix {

class QtBeeper final : public Beeper {
public:
    void messageBeep(unsigned type) override;
};

class QtProgramControl final : public ProgramControl {
public:
    void endProgram() override;
};

// The real program's services, alive for the whole run.
class QtServices {
public:
    Services services();

private:
    QtMessageBoxes m_messages;
    SystemClock m_clock;
    QtBeeper m_beeper;
    QtProgramControl m_program;

    // The tray icon.
    QtTrayIcon m_tray;
    // Record files.
    QtFileDialogs m_fileDialogs;
    SystemTickCount m_tickCount;
    // Crash recovery.
    QtSnapshotPlace m_snapshots;
    // Printing the minutes.
    QtPrintDialogs m_printDialogs;
};

} // namespace quorix
