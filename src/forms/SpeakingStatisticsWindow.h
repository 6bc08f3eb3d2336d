#pragma once

#include "committee/SpeakingStatistics.h"
#include "platform/Services.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quorix {

// 发言统计: each delegation's speeches and speaking time in the session, read
// from the meeting record, in a window of its own beside the main window,
// with its export as a CSV file.
class SpeakingStatisticsWindow final : public QWidget {
    Q_OBJECT

public:
    // `record` gives the record's text as it stands, `recordFile` the record
    // file it was loaded from or last saved to (or empty), beside which the
    // CSV file is offered first.
    SpeakingStatisticsWindow(const Services &services, std::function<QString()> record,
        std::function<QString()> recordFile, QWidget *mainWindow);

    // Shown (or brought forward) with the figures of the record now, on the
    // main window's screen beside it; never on another screen such as the
    // projector's.
    void showBesideMainWindow();
    // The record changed: while the window shows, its figures follow a
    // moment later (not at every keystroke into a long record); hidden, it
    // reads the record when it shows again.
    void recordChanged();
    // Reads the record now.
    void refresh();
    // The orders of the 排序 list, also behind the column headers.
    enum class Order { FirstSpeech, Delegation, Speeches, Time };
    void sortBy(Order order);
    // 导出CSV…: through the save dialog, replacing a file only when asked.
    void exportCsv();

    const committee::SpeakingStatistics &statistics() const { return m_statistics; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFigures();
    void headerSorted(int column, Qt::SortOrder order);

    Services m_services;
    std::function<QString()> m_record;
    std::function<QString()> m_recordFile;
    QWidget *m_mainWindow;
    committee::SpeakingStatistics m_statistics;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTimer m_refreshSoon;
    bool m_placed = false;
    QString m_lastCsvPath;

    QComboBox *m_order = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace quorix
