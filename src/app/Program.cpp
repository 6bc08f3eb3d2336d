#include "app/Program.h"

#include "app/ChineseFontCheck.h"
#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "platform/ProcessSetup.h"
#include "platform/QtServices.h"
#include "storage/FileMessages.h"
#include "widgets/OnScreen.h"

#include <QApplication>

namespace quorix {

void startBeforeApplication()
{
    startReadingFontConfiguration();
}

int runProgram(const std::function<void(Form1 &)> &started, const QString &recordFile)
{
    prepareProcess();
    QApplication::setApplicationName(programTitle);
    // The program ends when the main window has agreed to close, and only
    // then: not when the last window shown goes (the large display or a
    // message box closed while the main window hides in the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets Wayland desktops match the window to its desktop entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(QUORIX_APP_ID));
    installChineseTranslations();

    QtServices system;
    const Services services = system.services();

    // The conversion tables are built into the program and check themselves:
    // tables that fail the check would garble a record file on saving.
    if (!cp936::available()) {
        services.messages->show(
            nullptr, storage::brokenTablesMessage(), QStringLiteral("错误！"), MessageStyle::Critical);
        return 1;
    }

    Form1 window(services, nullptr, Form1::Showing::AtOnce);
    window.show();
    checkChineseFont(&window, *services.messages);
    // Before the recovery's offer: a snapshot brought back then replaces
    // texts that are safe in this file, never the other way round.
    if (!recordFile.isEmpty()) {
        waitUntilOnScreen(&window);
        window.openRecordFile(recordFile);
    }
    if (started)
        started(window);
    window.startRoster();
    window.startRecovery();
    return QApplication::exec();
}

} // namespace quorix
