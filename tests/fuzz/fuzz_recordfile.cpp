// libFuzzer target: any bytes at all must read as a record file, and decode
// as code page 936, without a crash, a hang or a sanitizer report.

#include "common/CodePage936.h"
#include "record/RecordFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const quorix::record::RecordFileContent content = quorix::record::readRecordFile(bytes);
    if (content.fieldsRead < 0 || content.fieldsRead > 2)
        __builtin_trap();
    // What was read must save and read back as a file of this program,
    // unless its texts hold a quote, CR LF and a quote in a row, or their
    // code page 936 bytes are strict UTF-8 that reads as the better text
    // (such texts are mostly UTF-8 misread: "鍙戣█鍚嶅崟" is "发言名单").
    if (content.complete()) {
        const QByteArray saved = quorix::record::recordFileBytes(content.speakersList, content.record);
        const QByteArrayView inner = QByteArrayView(saved).sliced(1, saved.size() - 4);
        const qsizetype at = inner.indexOf(QByteArrayView("\"\r\n\""));
        const bool unambiguous = at >= 0 && inner.indexOf(QByteArrayView("\"\r\n\""), at + 1) < 0;
        const quorix::record::RecordFileContent again = quorix::record::readRecordFile(saved);
        const bool readAsCodePage936 = again.encoding == quorix::record::FileEncoding::CodePage936;
        if (unambiguous &&
            (!again.complete() ||
                (readAsCodePage936 && (again.speakersList != content.speakersList || again.record != content.record))))
            __builtin_trap();
    }

    const QString text = quorix::cp936::decode(bytes);
    // Every decoded character stands for at least one byte.
    if (text.size() > bytes.size())
        __builtin_trap();
    return 0;
}
