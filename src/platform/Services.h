#pragma once

#include <QString>

class QProgressDialog;
class QWidget;

namespace quorix {

class Clock;

// The tray icon (Module1.h).
class TrayIcon;
// Record files: the file dialogs and the tick count that times them.
class FileDialogs;
class TickCount;
// Crash recovery: the snapshot's folder and the wait before one is written.
class SnapshotPlace;
// Printing the minutes.
class PrintDialogs;

// Message box style codes: an icon value plus a button value.
namespace MessageStyle {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
// The default button, the one Enter presses: the first unless one of these
// names the second or third.
inline constexpr int DefaultButton2 = 0x100;
inline constexpr int DefaultButton3 = 0x200;
} // namespace MessageStyle

// The button the operator pressed, as the classic answer codes.
namespace MessageAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MessageAnswer

// Modal message boxes. An empty title shows the program's title.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int show(QWidget *owner, const QString &text, const QString &title, int style) = 0;
};

// The system's alert sounds, by message-beep type (64 is the asterisk sound).
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void messageBeep(unsigned type) = 0;
};

// Ending the program once the main window has agreed to close.
class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    virtual void endProgram() = 0;
};

// Long work the chair waits for and may stop (the minutes' export, their
// layout for printing): told of every step, on the window's thread, with the
// progress dialog that shows it. The program itself needs nothing here; a
// test holds the work at a step of its choice and acts on the dialog there.
class ProgressWatch {
public:
    virtual ~ProgressWatch() = default;
    virtual void step(QProgressDialog &dialog, qint64 done, qint64 total) = 0;
};

// Everything the main window needs from outside the program, handed in when
// it is created so that tests can script the operator's answers. The file
// dialogs and the tray icon join this set as they are built.
struct Services {
    MessageBoxes *messages = nullptr;
    Clock *clock = nullptr;
    Beeper *beeper = nullptr;
    ProgramControl *program = nullptr;

    // The tray icon that stands in for the main window hidden in the tray.
    TrayIcon *tray = nullptr;
    // Record files.
    FileDialogs *fileDialogs = nullptr;
    TickCount *tickCount = nullptr;
    // Crash recovery; without it no snapshot is kept.
    SnapshotPlace *snapshots = nullptr;
    // Printing the minutes; without it the print preview cannot print.
    PrintDialogs *printDialogs = nullptr;
    // Long work; may stay empty.
    ProgressWatch *progress = nullptr;
};

inline const QString programTitle = QStringLiteral("Quorix");

} // namespace quorix
