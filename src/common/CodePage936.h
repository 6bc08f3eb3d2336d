#pragma once

#include <QByteArray>
#include <QString>

namespace quorix {

// Record files are in code page 936 (GBK). Characters that code page 936
// cannot represent are written as GB18030 four-byte sequences instead of
// being lost, and such sequences are decoded on reading. Text that is plain
// code page 936 keeps exactly its code page 936 bytes.
namespace cp936 {

// True when the system's converters for code page 936 and GB18030 are there.
// Without them the program cannot read or write record files safely.
bool available();

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

} // namespace cp936
} // namespace quorix
