// The speaking statistics: each delegation's speeches and speaking time, read
// from the record, in a window of their own.

#include "forms/Form1.h"

#include "forms/SpeakingStatisticsWindow.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QMenu>

namespace quorix {

void Form1::connectStatistics()
{
    // After the option menu's own items and the speakers' workflow.
    optionSpeakingStatistics = option->addAction(QStringLiteral("发言统计(&T)"));
    optionSpeakingStatistics->setObjectName(QStringLiteral("optionSpeakingStatistics"));
    connect(optionSpeakingStatistics, &QAction::triggered, this, &Form1::showSpeakingStatistics);
    // Typed, submitted, cleared or loaded: the window follows the record.
    connect(m_text4, &TextBox::changed, this, [this] {
        if (m_statisticsWindow)
            m_statisticsWindow->recordChanged();
    });
}

void Form1::showSpeakingStatistics()
{
    if (!m_statisticsWindow)
        m_statisticsWindow = new SpeakingStatisticsWindow(
            m_services, [this] { return m_text4->text(); },
            [this] { return m_recordFile.isEmpty() ? m_dialogModule.lastChosenPath() : m_recordFile; }, this);
    // F9 calls the next speaker from here too, as from the main window.
    m_statisticsWindow->addAction(optionNextSpeaker);
    m_statisticsWindow->showBesideMainWindow();
}

} // namespace quorix
