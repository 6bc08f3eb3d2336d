#pragma once

#include "minutes/Minutes.h"
#include "record/RecordFile.h"

#include <QString>

namespace quorix {

struct MinutesExport {
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString reason; // why it failed, in Chinese, for the operator
    int pages = 0;
};

// Writes the minutes of the two texts to a PDF file on A4 pages. The file
// appears only once it is whole: a failure or a cancel through the progress
// leaves an existing file as it was and no new one behind. It writes only
// where no file is or over a PDF, and never over `recordPath`, the record
// file the texts came from.
MinutesExport exportMinutesPdf(const QString &path, const QString &speakersList, const QString &record,
    const MinutesProgress &progress = {}, const QString &recordPath = QString());

struct RecordRead {
    bool ok = false;
    QString reason; // why it could not be read, in Chinese
    record::RecordFileContent content;
};

// Reads a record file whole, in every encoding the record loader reads; a
// file that is no record (a PDF, another binary file) fails with its reason.
RecordRead readRecordForMinutes(const QString &path);

} // namespace quorix
