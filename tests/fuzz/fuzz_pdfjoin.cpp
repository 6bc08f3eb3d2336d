// libFuzzer target: any bytes at all, as a part of the minutes' PDF, must be
// joined or refused without a crash, a hang or a sanitizer report; what is
// joined is a whole file (PdfJoinChecks.h).

#include "PdfJoinChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString fault = quorix::fuzz::pdfJoinFault(bytes);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        __builtin_trap();
    }
    return 0;
}
