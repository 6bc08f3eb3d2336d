#include "platform/QtServices.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorix {

void QtProgramControl::endProgram()
{
    // Ends the event loop even while other windows are still open, so every
    // window of the program closes with the main window.
    QCoreApplication::exit(0);
}

void installChineseTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Without the file Qt keeps its English texts; nothing else depends on it.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
                         QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

Services QtServices::services()
{
    Services services{&m_messages, &m_clock, &m_beeper, &m_program};
    // The tray icon.
    services.tray = &m_tray;
    // Record files.
    services.fileDialogs = &m_fileDialogs;
    services.tickCount = &m_tickCount;
    return services;
}

} // namespace quorix
