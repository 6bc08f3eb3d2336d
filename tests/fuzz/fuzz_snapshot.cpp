// libFuzzer target: any header and record file bytes at all must read as a
// crash-recovery snapshot without a crash, a hang or a sanitizer report;
// and the texts made from them, written as a snapshot, read back the same.
//
// The input: two bytes giving the header's length (little-endian), the
// header's bytes, then the record file's.

#include "common/CodePage936.h"
#include "recovery/Snapshot.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t headerSize = std::min<std::size_t>(data[0] | (std::size_t(data[1]) << 8), size - 2);
    const auto *bytes = reinterpret_cast<const char *>(data + 2);
    const QByteArray header = QByteArray::fromRawData(bytes, qsizetype(headerSize));
    const QByteArray record = QByteArray::fromRawData(bytes + headerSize, qsizetype(size - 2 - headerSize));
    const QDateTime fileTime(QDate(2014, 3, 5), QTime(15, 0), QTimeZone::utc());

    const quorix::record::SnapshotContent content = quorix::record::readSnapshot(record, header, fileTime);
    // Every character read stands for at least one byte of the record file.
    if (content.speakersList.size() + content.record.size() > record.size())
        __builtin_trap();
    if (!content.readable && (!content.speakersList.isEmpty() || !content.record.isEmpty()))
        __builtin_trap();
    if (!content.info.taken.isValid())
        __builtin_trap();

    // What the writer writes, of any texts, reads back as those texts.
    const qsizetype half = record.size() / 2;
    const QString list = quorix::cp936::decode(record.left(half));
    const QString text = quorix::cp936::decode(record.mid(half));
    const QString typed = QString::fromUtf8(header);
    const quorix::record::SnapshotInfo info{
        QDateTime(QDate(2026, 12, 24), QTime(23, 59, 59, 999), QTimeZone(8 * 3600)), typed, typed};
    const quorix::record::SnapshotFileBytes written = quorix::record::snapshotFileBytes(list, text, info);
    const quorix::record::SnapshotContent again =
        quorix::record::readSnapshot(written.record, written.header, fileTime);
    if (!again.readable || again.speakersList != list || again.record != text || again.info.inputBox != typed ||
        again.info.sourceFile != typed || again.info.taken != info.taken)
        __builtin_trap();
    return 0;
}
