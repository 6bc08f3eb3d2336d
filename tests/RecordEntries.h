#pragma once

// Records as the program writes them, and their entries read back, for the
// tests of what the speakers' workflow and its statistics put in a record.

#include "record/RecordEntry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace records {

// A record as the program makes it: the header line, then one stamped
// entry per content, a minute apart.
inline QString recordOf(const QStringList &contents)
{
    QString text = quorix::record::recordPlaceholder + quorix::record::lineBreak;
    QDateTime moment(QDate(2027, 1, 4), QTime(9, 0, 0));
    for (const QString &content : contents) {
        text += quorix::record::entry(moment, content);
        moment = moment.addSecs(60);
    }
    return text;
}

// The record's entries' contents, without the stamps.
inline QStringList contents(const QString &record)
{
    QStringList found;
    const QStringList lines = record.split(quorix::record::lineBreak);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (quorix::record::isEntryStamp(lines.at(i)))
            found << lines.at(i + 1);
    }
    return found;
}

} // namespace records
