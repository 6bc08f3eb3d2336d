/*
 * Turns the speaking totals parsed from the record into a table model, a one-line summary and a
 * CSV file. setRecord() is the one place that replaces the rows, and the model's other methods
 * answer from that list. The summary and the CSV functions are free functions that take a list of
 * totals, so they need no model. Figures leave here either as text for reading or as plain numbers
 * for sorting and calculation.
 */
#include "committee/SpeakingStatistics.h"

#include <algorithm>
#include <limits>

namespace quorix::committee {

namespace {

// A field quoted when it holds a comma, a quote or a line break, its quotes
// doubled. A name that a spreadsheet would take for a formula (it begins
// with =, +, -, @, a tab or a CR; names come from roster files of others
// too) gets an apostrophe in front, which spreadsheets show as text.
QString csvField(const QString &name)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe goes in before the test for quoting, so it ends up inside the quotes: =A,B
    // becomes "'=A,B".
    const QString field = !name.isEmpty() && formulaStarts.contains(name.front()) ? u'\'' + name : name;
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Hours are neither padded nor wrapped at a day: 3725 gives 1:02:05 and 90000 gives 25:00:00.
QString durationText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

SpeakingStatistics::SpeakingStatistics(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SpeakingStatistics::setRecord(QStringView record)
{
    QList<record::SpeakingTotal> totals = record::speakingStatistics(record);
    if (totals == m_totals)
        return;
    // The list may change only between these two calls: views drop their indexes and read the rows
    // again on the reset.
    beginResetModel();
    m_totals = std::move(totals);
    endResetModel();
}

record::SpeakingTotal SpeakingStatistics::sessionTotal() const
{
    record::SpeakingTotal all;
    for (const record::SpeakingTotal &each : m_totals) {
        all.speeches += each.speeches;
        // Compares by subtraction, since adding first could already overflow int; a sum too large
        // stays at the maximum.
        all.seconds = all.seconds > std::numeric_limits<int>::max() - each.seconds ? std::numeric_limits<int>::max()
                                                                                   : all.seconds + each.seconds;
    }
    return all;
}

int SpeakingStatistics::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_totals.size());
}

int SpeakingStatistics::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant SpeakingStatistics::data(const QModelIndex &index, int role) const
{
    // Also turns away rows and columns out of range, so at() below is safe to call and the default
    // cases can only mean TimeColumn.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const record::SpeakingTotal &total = m_totals.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DelegationColumn:
            return total.delegation;
        case SpeechesColumn:
            return QString::number(total.speeches);
        default:
            return record::speechTimeText(total.seconds);
        }
    case SortRole:
        switch (index.column()) {
        case DelegationColumn:
            return total.delegation;
        case SpeechesColumn:
            return total.speeches;
        default:
            return total.seconds;
        }
    case Qt::TextAlignmentRole:
        return index.column() == DelegationColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SpeakingStatistics::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers come from the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DelegationColumn:
        return statisticsDelegationTitle;
    case SpeechesColumn:
        return statisticsSpeechesTitle;
    case TimeColumn:
        return statisticsTimeTitle;
    default:
        return {};
    }
}

QString sessionTotalText(const QList<record::SpeakingTotal> &totals)
{
    // Summed in 64 bits and capped only at the end, because speechTimeText() is given an int.
    qint64 speeches = 0;
    qint64 seconds = 0;
    for (const record::SpeakingTotal &each : totals) {
        speeches += each.speeches;
        seconds += each.seconds;
    }
    return QStringLiteral("合计：%1 个代表团，发言 %2 次，共 %3")
        .arg(totals.size())
        .arg(speeches)
        .arg(record::speechTimeText(int(std::min<qint64>(seconds, std::numeric_limits<int>::max()))));
}

QByteArray statisticsCsv(const QList<record::SpeakingTotal> &totals)
{
    QString text = statisticsDelegationTitle + u',' + statisticsSpeechesTitle + u',' + statisticsTimeTitle + u',' +
        statisticsSecondsTitle + QStringLiteral("\r\n");
    // A delegation 法国 with 2 speeches and 250 seconds gives 法国,2,0:04:10,250.
    for (const record::SpeakingTotal &each : totals)
        text += csvField(each.delegation) + u',' + QString::number(each.speeches) + u',' + durationText(each.seconds) +
            u',' + QString::number(each.seconds) + QStringLiteral("\r\n");
    // The mark is joined on as raw bytes after the conversion to UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

storage::FileResult exportStatisticsCsv(const QString &path, const QList<record::SpeakingTotal> &totals)
{
    return storage::saveFile(path, statisticsCsv(totals), storage::SaveOptions{});
}

} // namespace quorix::committee
