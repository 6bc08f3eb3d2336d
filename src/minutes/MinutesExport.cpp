#include "minutes/MinutesExport.h"

#include "minutes/MinutesPdf.h"
#include "storage/FileMessages.h"

#include <QFileInfo>

namespace quorix {

namespace {

MinutesExport failed(const QString &reason)
{
    return {MinutesExport::Outcome::Failed, reason, 0};
}

// Why the file cannot be written at all, or empty.
QString refusal(const QString &path, const QString &recordPath)
{
    const QFileInfo target(path);
    // A slip of the name would put the minutes in place of the record.
    if (!target.isDir() && !recordPath.isEmpty() && target == QFileInfo(recordPath))
        return QStringLiteral("这是会议记录文件本身，导出的 PDF 不能覆盖它。");
    if (const QString failure = storage::writeWholeFailure(storage::checkWritable(path)); !failure.isEmpty())
        return failure;
    // Only a PDF is replaced by a PDF: a slip of the name never turns a
    // record or any other file into one.
    return storage::notAPdf(path);
}

} // namespace

MinutesExport exportMinutesPdf(const QString &path, const QString &speakersList, const QString &record,
    const MinutesProgress &progress, const QString &recordPath)
{
    if (path.isEmpty())
        return failed(QStringLiteral("没有给出文件名。"));
    if (const QString refused = refusal(path, recordPath); !refused.isEmpty())
        return failed(refused);

    storage::WholeFile file(path);
    if (const storage::FileResult opened = file.open(); !opened.ok())
        return failed(storage::writeWholeFailure(opened));

    const MinutesPdfResult painted = writeMinutesPdf(file.device(), minutesBlocks(speakersList, record), progress);
    if (!painted.done) {
        // Nothing of it is left: an existing file stays as it was.
        const storage::FileResult abandoned = file.abandon();
        if (painted.cancelled)
            return {MinutesExport::Outcome::Cancelled, QString(), 0};
        if (!painted.reason.isEmpty())
            return failed(painted.reason);
        return failed(storage::writeWholeFailure(abandoned));
    }
    if (const storage::FileResult written = file.commit(); !written.ok())
        return failed(storage::writeWholeFailure(written));
    return {MinutesExport::Outcome::Written, QString(), painted.pages};
}

RecordRead readRecordForMinutes(const QString &path)
{
    RecordRead read;
    QByteArray bytes;
    const storage::FileResult file = storage::readWhole(path, storage::largestRecordFile, &bytes);
    if (!file.ok()) {
        read.reason = storage::readFailure(file);
        return read;
    }
    read.reason = storage::notARecord(bytes);
    if (!read.reason.isEmpty())
        return read;
    read.content = record::readRecordFile(bytes);
    read.reason = storage::contentFailure(read.content);
    read.ok = read.reason.isEmpty();
    return read;
}

} // namespace quorix
