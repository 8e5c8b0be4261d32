/*
 * Pins the exact results of the small number, string, memory and checksum helpers, above all where
 * they differ from the standard functions they resemble. Results are compared by return value or
 * by the bytes left in a local buffer. Filling a buffer with 'x' beforehand makes both missing and
 * surplus writes visible.
 */
#include "engine/acc/pubLib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fw;

const u8* s(const char* text) {
  return reinterpret_cast<const u8*>(text);
}
// Takes a length because the digit fields are compared without a terminator and some results
// contain zero bytes.
std::string str(const u8* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

TEST(PubLibDigits, NumberFields) {
  u8 buf[10] = {};
  pub_VChgNumToAsciiWithSpace(7, 4, buf);
  EXPECT_EQ(str(buf, 4), "   7");
  pub_VChgNumToAsciiWithSpace(0, 4, buf);
  EXPECT_EQ(str(buf, 4), "   0");
  // A field too narrow for the number keeps its low digits, so 12345 in three places is 345.
  pub_VChgNumToAscii(12345, 3, buf);
  EXPECT_EQ(str(buf, 3), "345");
  pub_VChgNumToAscii(12345, 5, buf);
  EXPECT_EQ(str(buf, 5), "12345");
  // Writes digit values, not characters: 42 becomes 0, 4, 2.
  pub_VChgHexToDec(42, 3, buf);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 4);
  EXPECT_EQ(buf[2], 2);
  pub_VChgNumToAsciiLong(4000000000u, 10, buf);
  EXPECT_EQ(str(buf, 10), "4000000000");
  // The first argument is not the number of digits; 12 produces eight of them.
  pub_VChgBinToAsciiHex(12, 0xBEEF, buf);
  EXPECT_EQ(str(buf, 8), "0000BEEF");
}

// The buffer is longer than any count passed here, so a wrongly accepted call would show as
// changed bytes and not run past the end.
TEST(PubLibDigits, CountsOutsideTheFieldWidthWriteNothing) {
  u8 buf[12];
  std::fill(std::begin(buf), std::end(buf), 'x');
  pub_VChgNumToAscii(5, 6, buf);
  pub_VChgNumToAscii(5, 0, buf);
  pub_VChgNumToAsciiLong(5, 11, buf);
  pub_VChgBinToAsciiHex(0, 5, buf);
  EXPECT_EQ(str(buf, 12), std::string(12, 'x'));
}

// One character that is no digit spoils the whole number and gives -1, which no row of digits can
// produce. A count of 0 gives 0.
TEST(PubLibDigits, AsciiToNumber) {
  EXPECT_EQ(pub_SHChgAsciiToNum(3, s("123")), 123);
  EXPECT_EQ(pub_SHChgAsciiToNum(3, s("1a3")), -1);
  EXPECT_EQ(pub_SHChgAsciiToNum(0, s("")), 0);
  EXPECT_EQ(pub_SHChgAsciiToNum3(s("999")), 999);
  EXPECT_EQ(pub_SLChgAsciiToNumLong(7, s("1234567")), 1234567);
}

// Return values differ between the functions. pub_SBStrnCmp gives -1, not 0, for equal strings
// that end before the count. The pub_O variants answer 1 for a match and 0 otherwise, and a '?' in
// the first string matches any character.
TEST(PubLibStrings, CompareVariants) {
  EXPECT_EQ(pub_SBStrnCmp(s("ab"), s("ab"), 5), -1);
  EXPECT_EQ(pub_SBStrnCmp(s("abc"), s("ab"), 5), 1);
  EXPECT_EQ(pub_SBStrnCmp(s("abc"), s("abd"), 2), 0);
  EXPECT_EQ(pub_SBStrnCmp(s("abc"), s("abd"), 3), -1);
  EXPECT_EQ(pub_SBStrCmp(s("abc"), s("abc")), 0);
  EXPECT_EQ(pub_SBStrCmp(s("b"), s("a")), 1);
  EXPECT_EQ(pub_OStrnCmp(s("a?c"), s("abc"), 3), 1);
  EXPECT_EQ(pub_OStrnCmp(s("abc"), s("abd"), 3), 0);
  EXPECT_EQ(pub_OStrniCmp(s("MaIn"), s("main"), 4), 1);
}

TEST(PubLibStrings, SearchAndLineCopy) {
  const u8* text = s("abcbc");
  EXPECT_EQ(pub_PBStrStr(text, s("bc")), text + 1);
  EXPECT_EQ(pub_PBStrStr(s("abcx"), s("xbc")), nullptr);
  EXPECT_EQ(pub_PBStrStr(s(""), s("a")), nullptr);
  // An empty search text finds nothing, whereas strstr would return the start. Likewise, searching
  // for character 0 below does not find the terminator as strchr would.
  EXPECT_EQ(pub_PBStrStr(s("a"), s("")), nullptr);
  EXPECT_EQ(pub_PBStrChr(text, 'c'), text + 2);
  EXPECT_EQ(pub_PBStrChr(text, 0), nullptr);

  u8 line[8];
  const u8* src = s("ab\r\ncd");
  // The returned pointer is where the next line starts: two characters plus CR and LF give 4. A
  // last line without a break ends at its terminator.
  EXPECT_EQ(pub_PBStrStrCpy(line, src), src + 4);
  EXPECT_STREQ(reinterpret_cast<char*>(line), "ab");
  const u8* last = s("cd");
  EXPECT_EQ(pub_PBStrStrCpy(line, last), last + 2);
  EXPECT_STREQ(reinterpret_cast<char*>(line), "cd");
}

TEST(PubLibStrings, CopyVariants) {
  u8 buf[8];
  std::fill(std::begin(buf), std::end(buf), 'x');
  // Pads with zeros up to the count and leaves the sixth byte alone.
  pub_PBStrnCpy(buf, s("ab"), 5);
  EXPECT_EQ(str(buf, 6), std::string("ab\0\0\0x", 6));
  pub_PBStrFilCpy(buf, s("ab"), 4);
  EXPECT_EQ(str(buf, 5), std::string("ab  \0", 5));
  u8 cat[8];
  // Returns the position of the new terminator, so a caller can go on appending there.
  EXPECT_EQ(pub_PStrCat(cat, s("ab"), s("cd")), cat + 4);
  EXPECT_STREQ(reinterpret_cast<char*>(cat), "abcd");
  pub_PBStrToUpper(cat, s("aZ1"));
  EXPECT_STREQ(reinterpret_cast<char*>(cat), "AZ1");
}

// The firmware copies forward byte by byte, so an overlapping move smears the head.
TEST(PubLibMemory, OverlappingCopyIsForward) {
  u8 buf[6] = {1, 2, 3, 4, 5, 6};
  // buf[1] becomes 1 first and is then the source for buf[2], and so on up to buf[4].
  pub_VMemCpy(buf + 1, buf, 4);
  EXPECT_EQ(std::vector<u8>(buf, buf + 6), (std::vector<u8>{1, 1, 1, 1, 1, 6}));
}

TEST(PubLibMemory, BitCounts) {
  const u8 bytes[3] = {0xFF, 0x01, 0x80};
  EXPECT_EQ(pub_SHBitCountNum(bytes, 3), 10);
  EXPECT_EQ(pub_SHBitCountNumLong(0xF0F0F0F0), 16);
}

TEST(PubLibCharacters, Classes) {
  EXPECT_EQ(pub_BToUpper('a'), 'A');
  EXPECT_EQ(pub_BToUpper(0xE4), 0xE4);
  // Space does not count as a member of this class although newline does.
  EXPECT_EQ(pub_OIsascii(' '), 0);
  EXPECT_EQ(pub_OIsascii('\n'), 1);
  EXPECT_EQ(pub_OIsascii('~'), 1);
  EXPECT_EQ(pub_OIsascii(0x80), 0);
  EXPECT_EQ(pub_OIsdigit('9'), 1);
  EXPECT_EQ(pub_OIsxdigit('f'), 1);
}

// The high word comes first. A carry out of the low word must reach it, a borrow must come back
// from it, and a comparison looks at it before the low words.
TEST(PubLibLongLong, AddSubCompare) {
  EXPECT_EQ(pub_ILongLongAdd({0, 0xFFFFFFFF}, {0, 1}), (LongLong{1, 0}));
  EXPECT_EQ(pub_ILongLongSub({1, 0}, {0, 1}), (LongLong{0, 0xFFFFFFFF}));
  EXPECT_EQ(pub_ILongLongCmp({1, 0}, {0, 0xFFFFFFFF}), 1);
  EXPECT_EQ(pub_ILongLongCmp({0, 5}, {0, 6}), -1);
  EXPECT_EQ(pub_ILongLongCmp({2, 2}, {2, 2}), 0);
}

TEST(PubLibChecksum, ComplementOfTheWordSum) {
  static const u32 words[2] = {1, 2};
  const u8* start = reinterpret_cast<const u8*>(words);
  // The sum is 3 and its complement 0xFFFFFFFC. An empty or reversed range sums to 0, which leaves
  // all bits set.
  EXPECT_EQ(sys_LGetFlashCheckSum(start, start + 8), 0xFFFFFFFCu);
  EXPECT_EQ(sys_LGetFlashCheckSum(start, start), 0xFFFFFFFFu);
  EXPECT_EQ(sys_LGetFlashCheckSum(start + 8, start), 0xFFFFFFFFu);
}

// Guards a read past the end: a range that cuts its last word reads only its bytes.
TEST(PubLibChecksum, CutLastWordStaysInsideTheRange) {
  const u8 bytes[6] = {1, 0, 0, 0, 2, 0};
  // Starts at 0 so that the two bytes beyond the range count as zero, and memcpy keeps the byte
  // order of the machine.
  u32 lastWordLow = 0;
  std::memcpy(&lastWordLow, bytes + 4, 2);
  EXPECT_EQ(sys_LGetFlashCheckSum(bytes, bytes + 6), ~(1u + lastWordLow));
}

}  // namespace
