#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Code page 936 with GB18030 four-byte sequences for what it lacks, as ICU
// converts them: the program's own conversion (common/CodePage936.h) must
// give exactly what these give, byte for byte, for every input.
namespace quorix::cp936icu {

// Whether ICU's windows-936 and GB18030 converters are there (Linux).
bool available();

// What the program writes for a text, asked of ICU; empty without ICU.
QByteArray encode(const QString &text);

// What the program reads from bytes, asked of ICU; a null string without ICU.
QString decode(const QByteArray &bytes);

// Characters GB18030 gives only a two-byte code that code page 936 reads as
// another, private-use character, with that partner, sorted by character.
std::vector<std::pair<char32_t, char16_t>> pairs();

} // namespace quorix::cp936icu
