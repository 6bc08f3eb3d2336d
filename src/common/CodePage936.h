#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorix {

// Record files are in code page 936 (GBK). Characters that code page 936
// cannot represent are written as GB18030 four-byte sequences instead of
// being lost, and such sequences are decoded on reading. Text that is plain
// code page 936 keeps exactly its code page 936 bytes.
//
// A few characters (U+1E3F, U+01F9, some CJK radicals and extension A
// ideographs) have only a two-byte GB18030 code, which code page 936 reads
// as a different, private-use character: their partner (A8BC is U+1E3F in
// GB18030 and U+E7C7 in code page 936). Such a character is written as its
// partner's GB18030 four-byte sequence, and read back from it. A partner in
// the text keeps its own code page 936 bytes, so the two never mix up.
//
// The conversion is the program's own, from tables generated off ICU: the
// same bytes on every system, whatever converters it has.
namespace cp936 {

// True when the conversion tables are in order. They are part of the
// program, so this holds on every system; without them the program could
// not read or write record files safely.
bool available();

// A character that has no form read back as itself is written as '?': an
// unpaired surrogate, or one of the characters above should it have no
// partner with a four-byte GB18030 sequence (all of them have one). Returns
// an empty array when available() is false.
QByteArray encode(const QString &text);
// The same bytes, added at the end of `bytes`: a record file is made in one
// buffer, not copied together from its texts' bytes.
void appendEncoded(QByteArray &bytes, const QString &text);

// A GB18030 four-byte sequence of a partner reads as the character it
// stands for. Bytes that are not valid code page 936 or GB18030 (a lead byte at the end,
// a lead byte before a byte that cannot follow it) become U+FFFD; the bytes
// after them are read as usual. Returns an empty string when available() is
// false.
QString decode(QByteArrayView bytes);
// The same, and how many of the U+FFFD read stand for bytes that are no
// character (a U+FFFD written as its own four-byte sequence is none of
// them). 0 when available() is false.
QString decode(QByteArrayView bytes, qsizetype *invalid);

} // namespace cp936
} // namespace quorix
