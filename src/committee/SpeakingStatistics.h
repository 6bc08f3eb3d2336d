#pragma once

#include "record/SpeechEntries.h"
#include "storage/Storage.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace quorix::committee {

// The session's speaking statistics as a table, read from the record alone
// (record::speakingStatistics): a row per delegation in the order of its
// first speech, with its number of speeches and its speaking time.
class SpeakingStatistics final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { DelegationColumn, SpeechesColumn, TimeColumn, Columns };
    // What a column sorts by: the name, or the number itself (not its text,
    // which would put 10:00 before 9:59).
    static constexpr int SortRole = Qt::UserRole;

    explicit SpeakingStatistics(QObject *parent = nullptr);

    // Reads the record again. The table is reset only when the figures
    // changed, so a view keeps its selection and place while they do not.
    void setRecord(QStringView record);

    const QList<record::SpeakingTotal> &totals() const { return m_totals; }
    // The whole session: every speech and all the time (the delegation is
    // empty).
    record::SpeakingTotal sessionTotal() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<record::SpeakingTotal> m_totals;
};

// The column titles, as the window, the minutes and the CSV file show them.
inline const QString statisticsDelegationTitle = QStringLiteral("代表团");
inline const QString statisticsSpeechesTitle = QStringLiteral("发言次数");
inline const QString statisticsTimeTitle = QStringLiteral("发言总时间");
inline const QString statisticsSecondsTitle = QStringLiteral("总秒数");

// "合计：3 个代表团，发言 5 次，共 4:10".
QString sessionTotalText(const QList<record::SpeakingTotal> &totals);

// The statistics as a CSV file for spreadsheet programs: UTF-8 with a
// byte-order mark, CR LF after every line, the header row, then a row per
// delegation. The time is given as h:mm:ss, which spreadsheets read as a
// duration (they would read "1:25" as an hour and 25 minutes), and as whole
// seconds. Fields are quoted where RFC 4180 asks for it.
QByteArray statisticsCsv(const QList<record::SpeakingTotal> &totals);

// Writes it whole through a temporary file, or not at all.
storage::FileResult exportStatisticsCsv(const QString &path, const QList<record::SpeakingTotal> &totals);

} // namespace quorix::committee
