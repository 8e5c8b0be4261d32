#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/model/tChord.h"
#include "tests/core/model/splitText.h"

namespace {

std::string rootName(int root) {
  std::string out = "stale";
  EXPECT_EQ(infoCommonDecorator::convChordRootName(root, out), kOk);
  return out;
}

struct RootCase {
  int root;
  const char* text;
};

// Guards the letter and accidental nibbles being swapped or decoded off by one,
// the no-root value being split, and out-of-range nibbles indexing past a table.
TEST(ChordRootText, SpellsLetterAndAccidental) {
  const RootCase cases[] = {
      {.root = 0x31, .text = "C"},    {.root = 0x41, .text = "C#"},  {.root = 0x27, .text = "Bb"},
      {.root = 0x01, .text = "Cbbb"}, {.root = 0x12, .text = "Dbb"}, {.root = 0x53, .text = "E##"},
      {.root = 0x64, .text = "F###"}, {.root = 0x35, .text = "G"},   {.root = 0x36, .text = "A"},
      {.root = 0x75, .text = "Gx"},   {.root = 0xF6, .text = "Ax"},  {.root = 0x40, .text = "-#"},
      {.root = 0x38, .text = "-"},    {.root = 0x3F, .text = "-"},   {.root = 0x00, .text = "-bbb"},
      {.root = 127, .text = "-"},
  };
  for (const RootCase& c : cases) EXPECT_EQ(rootName(c.root), c.text) << "root " << c.root;
}

// Guards the reader and the writer of roots disagreeing: a root saved in a project
// must read back as the same code for every letter and every spelled accidental.
TEST(ChordRootText, ReadsBackEverySpelledRoot) {
  for (u8 letter = 1; letter <= 7; ++letter) {
    for (u8 accidental = 0; accidental <= 6; ++accidental) {
      const u8 code = makeChordRoot(letter, accidental);
      EXPECT_EQ(infoCommonDecorator::convPvChord(rootName(code)), code) << rootName(code);
    }
  }
}

struct PvCase {
  const char* text;
  u8 root;
};

// Guards the accidental tests running shortest-first ("bb" read as "b") and text
// after the root (a chord type, a comma) changing the root.
TEST(ChordRootText, ParsesRootAtStartOfText) {
  const PvCase cases[] = {
      {.text = "Bbm7", .root = 0x27},    {.text = "C", .root = 0x31},
      {.text = "C#,min7", .root = 0x41}, {.text = "Dbb", .root = 0x12},
      {.text = "Ebbbb", .root = 0x03},   {.text = "F##m", .root = 0x54},
      {.text = "G####", .root = 0x65},   {.text = "Abm", .root = 0x26},
      {.text = "Bx", .root = 0x37},      {.text = "-", .root = 127},
      {.text = "", .root = 127},         {.text = "c", .root = 127},
      {.text = "H", .root = 127},        {.text = " C", .root = 127},
  };
  for (const PvCase& c : cases) {
    EXPECT_EQ(infoCommonDecorator::convPvChord(c.text), c.root) << '"' << c.text << '"';
  }
}

// Display names of chord types 0-58, '|' between rows; rows 44-58 keep their
// trailing blank.
constexpr const char* kDisplayTypeNames =
    "|M6|M7|M7(#11)|Madd9|M7(9)|M6(9)|aug|min|m6|m7|m7b5|madd9|m7(9)|m7(11)|mM7|mM(9)|dim|dim7|"
    "7|7sus4|7b5|7(9)|7(#11)|7(13)|7(b9)|7(b13)|7(#9)|M7aug|7aug|1+8|1+5|sus4|1+2+5|cc|M7b5|Mb5|"
    "mM7b5|inha2|inha4|inha5|inha6|inha7|1+b3|1+3 |1+4 |1+b5 |1+b6 |1+6 |1+b7 |1+7 |1+2+5 |"
    "1+b3+b7 |1+b3+7 |1+3+b7 |1+3+7 |1+b5+b7 |1+5+b7 |1+5+7 ";

// Guards a wrong or shifted display name in the chord list, and a type name that
// replaces instead of appending to what the caller already built.
TEST(ChordTypeText, AppendsDisplayNameOfEveryType) {
  const std::vector<std::string> names = splitText(kDisplayTypeNames, '|');
  ASSERT_EQ(names.size(), kChordTypeCount);
  for (int type = 0; type < kChordTypeCount; ++type) {
    std::string out = "C#";
    EXPECT_EQ(infoCommonDecorator::convChordTypeName(type, out), kOk);
    EXPECT_EQ(out, "C#" + names[static_cast<std::size_t>(type)]) << "type " << type;
  }
  for (int type : {59, 127, 255, -1}) {
    std::string out = "C";
    infoCommonDecorator::convChordTypeName(type, out);
    EXPECT_EQ(out, "C-") << "type " << type;
  }
}

struct ChordCase {
  tChord chord;
  const char* display;
  const char* xml;
};

// Guards the display form (bass shown only when it differs from the root, bass type
// never shown) and the project form (four comma-separated words, "-" for none).
TEST(ChordText, DisplayAndXmlForms) {
  const ChordCase cases[] = {
      {.chord = {.time = 0, .root = 0x41, .type = 10, .bassRoot = 0x35, .bassType = 127},
       .display = "C#m7/G",
       .xml = "C#,min7,G,-"},
      {.chord = {.time = 0, .root = 0x41, .type = 10, .bassRoot = 127, .bassType = 127},
       .display = "C#m7",
       .xml = "C#,min7,-,-"},
      {.chord = {.time = 0, .root = 0x31, .type = 0, .bassRoot = 127, .bassType = 127},
       .display = "C",
       .xml = "C,Maj,-,-"},
      {.chord = {.time = 0, .root = 0x31, .type = 0, .bassRoot = 0x31, .bassType = 0},
       .display = "C",
       .xml = "C,Maj,C,Maj"},
      {.chord = {.time = 960, .root = 0x27, .type = 34, .bassRoot = 0x23, .bassType = 8},
       .display = "Bbcc/Eb",
       .xml = "Bb,cc,Eb,min"},
      {.chord = {.time = 0, .root = 0x36, .type = 44, .bassRoot = 127, .bassType = 59},
       .display = "A1+3 ",
       .xml = "A,1+3,-,-"},
      {.chord = {.time = 0, .root = 127, .type = 127, .bassRoot = 127, .bassType = 127},
       .display = "--",
       .xml = "-,-,-,-"},
      {.chord = {.time = 0, .root = 0x31, .type = 59, .bassRoot = 0x40, .bassType = 200},
       .display = "C-/-#",
       .xml = "C,-,-#,-"},
  };
  for (const ChordCase& c : cases) {
    std::string display = "stale";
    EXPECT_EQ(infoCommonDecorator::convChordName(c.chord, display), kOk);
    EXPECT_EQ(display, c.display);
    std::string xml = "stale";
    infoCommonDecorator::convChordToXml(c.chord, xml);
    EXPECT_EQ(xml, c.xml);
  }
}

// Guards the project form losing a chord: every type and bass type written for a
// chord reads back through the shared chord words, the shared "1+2+5" word as 33.
TEST(ChordText, XmlFormReadsBackForEveryType) {
  for (u8 type = 0; type < kChordTypeCount; ++type) {
    const tChord chord = {
        .time = 0, .root = 0x23, .type = type, .bassRoot = 0x47, .bassType = type};
    std::string xml;
    infoCommonDecorator::convChordToXml(chord, xml);
    const std::vector<std::string> words = splitText(xml, ',');
    ASSERT_EQ(words.size(), 4u) << xml;
    const std::size_t expectedType = type == 51 ? 33 : type;
    EXPECT_EQ(infoCommonDecorator::convPvChord(words[0]), chord.root) << xml;
    EXPECT_EQ(valueForName(chordTypeName, words[1]), expectedType) << xml;
    EXPECT_EQ(infoCommonDecorator::convPvChord(words[2]), chord.bassRoot) << xml;
    EXPECT_EQ(valueForName(chordTypeName, words[3]), expectedType) << xml;
  }
}

// Guards section names read by prefix, case folding or trimming: only an exact name
// gives its number, anything else the no-section value 20.
TEST(SectionNumber, ConvertsEverySectionNameBothWays) {
  for (u8 number = 0; number < sectionName.size(); ++number) {
    EXPECT_EQ(infoCommonDecorator::convSectionNo(sectionName[number]), number);
  }
  EXPECT_EQ(infoCommonDecorator::convSectionNo("Fill In BA"), 17);
  EXPECT_EQ(infoCommonDecorator::convSectionNo("Intro A"), 8);
  for (const char* name : {"main a", "Main A ", " Main A", "Main", "", "Fill In AAA"}) {
    EXPECT_EQ(infoCommonDecorator::convSectionNo(name), kNoSection) << '"' << name << '"';
  }
}

}  // namespace
