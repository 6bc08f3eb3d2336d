#include "minutes/MinutesExport.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace quorix {

namespace {

// No record comes near this; a bigger file was chosen by mistake.
constexpr qint64 largestRecordFile = 256LL * 1024 * 1024;

QString withDetail(const QString &reason, const QString &detail)
{
    if (detail.isEmpty())
        return reason;
    return reason + QStringLiteral("\r\n（系统信息：") + detail + QStringLiteral("）");
}

MinutesExport failed(const QString &reason)
{
    return {MinutesExport::Outcome::Failed, reason, 0};
}

// Why the file cannot be written at all, or empty.
QString refusal(const QString &path, const QString &recordPath)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("这是一个文件夹，不是文件。");
    // A slip of the name would put the minutes in place of the record.
    if (!recordPath.isEmpty() && target == QFileInfo(recordPath))
        return QStringLiteral("这是会议记录文件本身，导出的 PDF 不能覆盖它。");
    // A pipe or a device would block or never end.
    if (target.exists() && !target.isFile())
        return QStringLiteral("这不是普通的文件。");
    if (!QFileInfo(target.absolutePath()).isDir())
        return QStringLiteral("文件所在的文件夹不存在。");
    // Writing through a temporary file would replace a read-only or locked
    // file regardless of its protection, so the file itself must take a
    // write. Opened to append, it is left as it is.
    if (target.exists()) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return withDetail(QStringLiteral("该文件是只读的，或正被其他程序使用。"), probe.errorString());
    }
    return QString();
}

} // namespace

MinutesExport exportMinutesPdf(const QString &path, const QString &speakersList, const QString &record,
    const MinutesProgress &progress, const QString &recordPath)
{
    if (path.isEmpty())
        return failed(QStringLiteral("没有给出文件名。"));
    if (const QString refused = refusal(path, recordPath); !refused.isEmpty())
        return failed(refused);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(
            withDetail(QStringLiteral("无法在该文件夹中写入文件：没有写入权限，或磁盘已满。"), file.errorString()));

    MinutesResult painted;
    {
        QPdfWriter writer(&file);
        writer.setTitle(minutesTitle);
        writer.setCreator(QStringLiteral("Quorix"));
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 15), QPageLayout::Millimeter));
        painted = paintMinutes(writer, minutesBlocks(speakersList, record), progress);
        // The writer finishes the file when the painter ends, inside
        // paintMinutes; it must not outlive the file.
    }
    if (!painted.done) {
        const QString detail = file.errorString();
        file.cancelWriting();
        if (painted.cancelled)
            return {MinutesExport::Outcome::Cancelled, QString(), 0};
        return failed(withDetail(QStringLiteral("写入时出错，磁盘可能已满。"), detail));
    }
    if (file.error() != QFileDevice::NoError) {
        const QString detail = file.errorString();
        file.cancelWriting();
        return failed(withDetail(QStringLiteral("写入时出错，磁盘可能已满。"), detail));
    }
    if (!file.commit())
        return failed(withDetail(QStringLiteral("写入时出错，磁盘可能已满。"), file.errorString()));
    return {MinutesExport::Outcome::Written, QString(), painted.pages};
}

RecordRead readRecordForMinutes(const QString &path)
{
    RecordRead read;
    const QFileInfo source(path);
    if (source.isDir()) {
        read.reason = QStringLiteral("这是一个文件夹，不是文件。");
        return read;
    }
    if (!source.exists()) {
        read.reason = QStringLiteral("文件不存在。");
        return read;
    }
    if (!source.isFile()) {
        read.reason = QStringLiteral("这不是普通的文件。");
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.reason =
            withDetail(QStringLiteral("无法打开文件：没有读取权限，或文件正被其他程序使用。"), file.errorString());
        return read;
    }
    if (file.size() > largestRecordFile) {
        read.reason = QStringLiteral("文件太大（超过 256 MB），不是会议记录文件。");
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.reason = withDetail(QStringLiteral("读取时出错。"), file.errorString());
        return read;
    }
    read.content = record::readRecordFile(bytes);
    if (!read.content.complete()) {
        read.reason = read.content.fieldsRead == 0 ? QStringLiteral("文件是空的，其中没有发言名单和会议记录。")
                                                   : QStringLiteral("文件在发言名单之后就结束了，其中没有会议记录。");
        return read;
    }
    read.ok = true;
    return read;
}

} // namespace quorix
