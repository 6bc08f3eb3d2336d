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

// A character that has no form read back as itself is written as '?': an
// unpaired surrogate, or one of the few characters (U+1E3F, some CJK radicals)
// whose only GB18030 code is two bytes that mean another character in code
// page 936. Returns an empty array when available() is false.
QByteArray encode(const QString &text);

// Bytes that are not valid code page 936 or GB18030 (a lead byte at the end,
// a lead byte before a byte that cannot follow it) become U+FFFD; the bytes
// after them are read as usual. Returns an empty string when available() is
// false.
QString decode(const QByteArray &bytes);

} // namespace cp936
} // namespace quorix
