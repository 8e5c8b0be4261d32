#pragma once

// Small utilities the engine modules share (text, digits, bits, memory, checksums).
// Strings are zero-terminated bytes, but digit fields are fixed-width and carry no
// terminator: never hand one to a string function.

#include <cstdarg>

#include "core/model/types.h"

namespace fw {

// Strings.
u8* pub_PStrCat(u8* dst, const u8* first, const u8* second);
u8* pub_PBStrCat(u8* dst, const u8* first, const u8* second);
u8* pub_PBStrCpy(u8* dst, const u8* src);
u8* pub_PBStrCpyWithoutNull(u8* dst, const u8* src);
u8* pub_PBStrnCpy(u8* dst, const u8* src, u32 count);
u8* pub_PBStrFilCpy(u8* dst, const u8* src, u32 count);
u8* pub_PStrnCpy(const u8* src, u8* dst, u16 count);
const u8* pub_PBStrStrCpy(u8* dst, const u8* src);
u8* pub_PBStrToUpper(u8* dst, const u8* src);
u8* pub_PBStrToLower(u8* dst, const u8* src);
s16 pub_SHStrLen(const u8* s);
const u8* pub_PBStrChr(const u8* s, u8 c);
const u8* pub_PBStrStr(const u8* text, const u8* pattern);
s8 pub_SBStrCmp(const u8* left, const u8* right);
s8 pub_SBStrnCmp(const u8* left, const u8* right, u32 count);
u8 pub_OStrnCmp(const u8* left, const u8* right, u32 count);
u8 pub_OStrniCmp(const u8* left, const u8* right, u32 count);

// Characters.
u8 pub_BToUpper(u8 c);
u8 pub_BToLower(u8 c);
u8 pub_OIsalpha(u8 c);
u8 pub_OIsalnum(u8 c);
u8 pub_OIsupper(u8 c);
u8 pub_OIslower(u8 c);
u8 pub_OIsxdigit(u8 c);
u8 pub_OIsdigit(u8 c);
u8 pub_OIsascii(u8 c);

// Numbers and digit fields.
s16 pub_SHChgAsciiToNum(u8 n, const u8* digits);
s32 pub_SLChgAsciiToNumLong(u8 n, const u8* digits);
s16 pub_SHChgAsciiToNum3(const u8* digits);
void pub_VChgNumToAscii(u16 value, u8 n, u8* buffer);
void pub_VChgNumToAsciiWithSpace(u16 value, u8 n, u8* buffer);
void pub_VChgHexToDec(u16 value, u8 n, u8* buffer);
void pub_VChgNumToAsciiLong(u32 value, u8 n, u8* buffer);
void pub_VChgHexToDecLong(u32 value, u8 n, u8* buffer);
u8 pub_BChgBinToAscii(u32 value);
void pub_VChgBinToAsciiHex(u8 n, u32 value, u8* buffer);

// Bits, memory, formatting.
s16 pub_SHBitCountNum(const u8* bytes, u16 count);
s16 pub_SHBitCountNumLong(u32 value);
void pub_VMemCpy(u8* dst, const u8* src, u8 count);
u8* pub_VMemCpyLong(u8* dst, const u8* src, u32 count);
void pub_VMemFill(u8* buffer, u8 value, u8 count);
void pub_VMemFillLong(u8* buffer, u8 value, u32 count);
void pub_VStrnSet(u8* buffer, u8 value, u32 count);
s16 pub_SHVsprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void pub_VFnmerge();
void pub_VFnsplit();

// 64-bit values held as two words, upper word first.
struct LongLong {
  u32 upper = 0;
  u32 lower = 0;
  bool operator==(const LongLong&) const = default;
};
int pub_ILongLongCmp(const LongLong& a, const LongLong& b);
LongLong pub_ILongLongAdd(const LongLong& a, const LongLong& b);
LongLong pub_ILongLongSub(const LongLong& a, const LongLong& b);

// Complement of the wrapping sum of the 32-bit words from start up to end. A last
// word cut by `end` counts only its bytes inside the range (zero beyond).
u32 sys_LGetFlashCheckSum(const u8* start, const u8* end);

}  // namespace fw
