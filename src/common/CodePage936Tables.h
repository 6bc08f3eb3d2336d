#pragma once

#include <QtGlobal>

#include <cstddef>

// The conversion tables behind common/CodePage936.cpp, as ICU reads and
// writes code page 936 and GB18030. Generated once into
// CodePage936Tables.cpp by tools/cp936/gen_cp936_tables, which checks them
// against ICU; never edited by hand.
namespace quorix::cp936::tables {

// What code page 936 reads each two-byte unit as: lead 0x81-0xFE, then trail
// 0x40-0xFE without 0x7F, 190 trails to a lead. 0 where the unit is not one
// character.
inline constexpr std::size_t kTrails = 190;
extern const char16_t units[126 * kTrails];
// What the single bytes 0x80 and 0xFF read as.
extern const char16_t byte80;
extern const char16_t byteFF;

// Where code page 936 writes a character otherwise than as the unit (or
// single byte) that reads as it: `bytes` is the first byte in the high half
// and the second, or 0x01 for a one-byte form, in the low half; 0 when the
// character has no code page 936 form of its own.
struct Written {
    char16_t character;
    char16_t bytes;
};
extern const Written written[];
extern const std::size_t writtenCount;

// GB18030 four-byte sequences of characters in the basic plane, by their
// linear number ((b1-0x81)*12600 + (b2-0x30)*1260 + (b3-0x81)*10 + b4-0x30):
// `count` characters from `first` on, numbered from `linear` on. Sorted by
// number; a few (U+E5E5, U+E7C7...) stand out of their characters' order. Above the basic plane the number is 189000 +
// (code point - 0x10000).
struct FourByteRange {
    quint32 linear;
    char16_t first;
    quint32 count;
};
extern const FourByteRange fourByteRanges[];
extern const std::size_t fourByteRangeCount;

// Characters GB18030 gives only a two-byte code, which code page 936 reads
// as the private-use partner: written as the partner's four-byte sequence.
// Sorted by character.
struct Pair {
    char32_t character;
    char16_t partner;
};
extern const Pair pairs[];
extern const std::size_t pairCount;

} // namespace quorix::cp936::tables
