/*
 * Pins down how a chord's root, type and bass bytes become the text shown in the timeline. A root
 * or bass byte holds the accidental in its high half and the letter in its low half: 0x31 is a
 * natural C and 0x27 a B flat. One test runs through all type codes with a fixed root, the other
 * combines roots, suffixes and basses.
 */
#include "app/widgets/views/chordText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

tChord chord(u8 root, u8 type, u8 bassRoot, u8 bassType = 0) {
  tChord c;
  c.root = root;
  c.type = type;
  c.bassRoot = bassRoot;
  c.bassType = bassType;
  return c;
}

// The suffixes the timeline shows, by chord type; the blanks are part of them.
constexpr std::array<const char*, 59> kSuffix = {
    "",        "M6",     "M7",       "M7(#11)", "Madd9", "M7(9)",  "M6(9)",  "aug",      "min",
    "m6",      "m7",     "m7b5",     "madd9",   "m7(9)", "m7(11)", "mM7",    "mM(9)",    "dim",
    "dim7",    "7",      "7sus4",    "7b5",     "7(9)",  "7(#11)", "7(13)",  "7(b9)",    "7(b13)",
    "7(#9)",   "M7aug",  "7aug",     "1+8",     "1+5",   "sus4",   "1+2+5",  "cc",       "M7b5",
    "Mb5",     "mM7b5",  "inha2",    "inha4",   "inha5", "inha6",  "inha7",  "1+b3",     "1+3 ",
    "1+4 ",    "1+b5 ",  "1+b6 ",    "1+6 ",    "1+b7 ", "1+7 ",   "1+2+5 ", "1+b3+b7 ", "1+b3+7 ",
    "1+3+b7 ", "1+3+7 ", "1+b5+b7 ", "1+5+b7 ", "1+5+7 "};

// Codes 59 to 255 lie past the table and must give "-". The counter is an int because a u8 would
// wrap at 255 and the loop would not end.
TEST(ChordText, EveryTypeCodeHasItsSuffix) {
  for (int type = 0; type < 256; ++type) {
    const std::string suffix = type < static_cast<int>(kSuffix.size()) ? kSuffix[type] : "-";
    EXPECT_EQ(chordText(chord(0x31, static_cast<u8>(type), 0x7F)).toStdString(), "C" + suffix)
        << "type " << type;
  }
}

struct TextCase {
  const char* name;
  tChord chord;
  const char* text;
};

class ChordTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ChordTexts, SpellRootSuffixAndBass) {
  EXPECT_EQ(chordText(GetParam().chord).toStdString(), GetParam().text);
}

// 0x44 is accidental 4 (sharp) on letter 4 (F), so type 8 over 0x35 reads "F#min/G". The bass is
// left out when it is 0x7F or equals the whole root byte; 0x41 under 0x31 shares only the letter
// and is still written. A letter outside the table gives "-" and an accidental outside it "x",
// which is why root 0x7F starts with "-x".
INSTANTIATE_TEST_SUITE_P(
    Cases, ChordTexts,
    ::testing::Values(
        TextCase{.name = "MinorSeventh", .chord = chord(0x31, 10, 0x7F), .text = "Cm7"},
        TextCase{.name = "SharpOverG", .chord = chord(0x44, 8, 0x35), .text = "F#min/G"},
        TextCase{.name = "BassEqualToRoot", .chord = chord(0x27, 0, 0x27), .text = "Bb"},
        TextCase{.name = "AllZero", .chord = chord(0, 0, 0, 0), .text = "-bbb"},
        TextCase{
            .name = "SameLetterOtherAccidental", .chord = chord(0x31, 0, 0x41), .text = "C/C#"},
        TextCase{.name = "NaturalBass", .chord = chord(0x31, 19, 0x35), .text = "C7/G"},
        TextCase{.name = "TripleSharp", .chord = chord(0x61, 0, 0x7F), .text = "C###"},
        TextCase{.name = "AccidentalPastTheTable", .chord = chord(0x81, 0, 0x7F), .text = "Cx"},
        TextCase{.name = "NoLetter", .chord = chord(0x38, 0, 0x7F), .text = "-"},
        // Without root the shared name says "-" alone; the timeline keeps suffix and bass.
        TextCase{.name = "NoRootKeepsSuffix", .chord = chord(0x7F, 0x7F, 0x7F), .text = "-x-"},
        TextCase{.name = "NoRootWithBass", .chord = chord(0x7F, 10, 0x35), .text = "-xm7/G"},
        TextCase{.name = "BassTypeIgnored", .chord = chord(0x31, 8, 0x7F, 3), .text = "Cmin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
