/*
 * Checks the text forms in which numbers, notes, chords, signatures, keys, tempos and markers
 * stand in XML, both read and written through infoCommonDecorator. Readers return a bool and fill
 * output arguments, so many tests preset an output and check that a refused text leaves it alone.
 * The readers of time:value lines replace the list's contents and stop with false at a malformed
 * line, keeping the entries before it. Writers return a finished line with indentation and
 * newline, and the last test puts such lines into one document to check that it is well-formed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "tests/support/xmlWellFormed.h"

namespace {

using Lines = std::vector<std::string>;

struct DecimalCase {
  const char* name;
  const char* text;
  int value;
};

class XmlDecimal : public testing::TestWithParam<DecimalCase> {};

// Guards the decimal conversion: values past 32 bits were undefined; they are
// clamped to the nearest limit.
TEST_P(XmlDecimal, ConvertsAndClamps) {
  EXPECT_EQ(infoCommonDecorator::convXmlDecimal(GetParam().text), GetParam().value);
}

// The result has no room for an error, so text without digits gives 0, like a real 0. Reading
// stops at the first character that is not a digit, so the tail x after -7 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDecimal,
    testing::Values(
        DecimalCase{.name = "Plain", .text = "12", .value = 12},
        DecimalCase{.name = "LeadingWhiteAndTail", .text = " \t-7x", .value = -7},
        DecimalCase{.name = "Plus", .text = "+5", .value = 5},
        DecimalCase{.name = "NoDigits", .text = "abc", .value = 0},
        DecimalCase{.name = "Empty", .text = "", .value = 0},
        DecimalCase{.name = "SignOnly", .text = "-", .value = 0},
        DecimalCase{.name = "Max", .text = "2147483647", .value = INT_MAX},
        DecimalCase{.name = "PastMax", .text = "2147483648", .value = INT_MAX},
        DecimalCase{.name = "Min", .text = "-2147483648", .value = INT_MIN},
        DecimalCase{.name = "PastMin", .text = "-2147483649", .value = INT_MIN},
        DecimalCase{.name = "Huge", .text = "123456789012345678901234567890", .value = INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// value is what the output holds after the call: the number read, or the preset -99 if read is
// false.
struct AttrCase {
  const char* name;
  const char* attr;
  const char* key;
  bool read;
  int value;
};

class XmlAttributeNumber : public testing::TestWithParam<AttrCase> {};

// Unlike convXmlDecimal, this reader refuses a number followed by other text, so 3x fails. The
// name must match as a whole: with note 4 and no 2 in the text, the key no passes over note and
// gives 2. Double quotes are needed on both sides, but blanks around the equals sign or before the
// digits are accepted.
TEST_P(XmlAttributeNumber, ReadsTheQuotedValue) {
  // A preset of -1 would not do, because the MinusOne row reads just that value.
  int value = -99;
  EXPECT_EQ(infoCommonDecorator::getNumFromXmlAtri(GetParam().attr, GetParam().key, value),
            GetParam().read);
  EXPECT_EQ(value, GetParam().value);
}

// Only the named attribute's quoted number counts: a text without it used to read as 0, so
// a record element that had lost its number was taken for record 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlAttributeNumber,
    testing::Values(
        AttrCase{.name = "No", .attr = " no=\"12\"", .key = "no", .read = true, .value = 12},
        AttrCase{
            .name = "EmptyQuotes", .attr = " no=\"\"", .key = "no", .read = false, .value = -99},
        AttrCase{.name = "NoQuote", .attr = " no=12", .key = "no", .read = false, .value = -99},
        AttrCase{
            .name = "Second", .attr = " ch=\"3\" no=\"7\"", .key = "no", .read = true, .value = 7},
        AttrCase{
            .name = "Negative", .attr = " bar=\"-4\"", .key = "bar", .read = true, .value = -4},
        AttrCase{.name = "Empty", .attr = "", .key = "no", .read = false, .value = -99},
        AttrCase{.name = "OnlyAnotherAttribute",
                 .attr = " ch=\"3\"",
                 .key = "no",
                 .read = false,
                 .value = -99},
        AttrCase{.name = "NameInsideAnotherFirst",
                 .attr = " note=\"4\" no=\"2\"",
                 .key = "no",
                 .read = true,
                 .value = 2},
        AttrCase{.name = "BlanksAroundTheEquals",
                 .attr = " no = \"5\"",
                 .key = "no",
                 .read = true,
                 .value = 5},
        AttrCase{.name = "BlankInsideTheQuotes",
                 .attr = " no=\" 3\"",
                 .key = "no",
                 .read = true,
                 .value = 3},
        AttrCase{.name = "TextAfterTheDigits",
                 .attr = " no=\"3x\"",
                 .key = "no",
                 .read = false,
                 .value = -99},
        AttrCase{.name = "NoDigits", .attr = " no=\"x\"", .key = "no", .read = false, .value = -99},
        AttrCase{.name = "SignOnly", .attr = " no=\"-\"", .key = "no", .read = false, .value = -99},
        AttrCase{.name = "MinusOne", .attr = " no=\"-1\"", .key = "no", .read = true, .value = -1},
        AttrCase{
            .name = "Large", .attr = " no=\"99999\"", .key = "no", .read = true, .value = 99999},
        AttrCase{.name = "Unclosed", .attr = " no=\"5", .key = "no", .read = false, .value = -99},
        AttrCase{
            .name = "SingleQuotes", .attr = " no='5'", .key = "no", .read = false, .value = -99}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers that size lists are read through the bounded readers: an absurd
// track or bar number fails instead of growing memory.
TEST(XmlBoundedNumber, AcceptsOnlyTheRange) {
  // The same variable runs through the calls, so the 15 from the first one must survive the four
  // refusals that follow. The upper limit itself is accepted.
  int value = -1;
  EXPECT_TRUE(infoCommonDecorator::getNumInRangeFromXmlAtri(" no=\"15\"", "no", 0, 15, value));
  EXPECT_EQ(value, 15);
  EXPECT_FALSE(infoCommonDecorator::getNumInRangeFromXmlAtri(" no=\"16\"", "no", 0, 15, value));
  EXPECT_FALSE(
      infoCommonDecorator::getNumInRangeFromXmlAtri(" no=\"99999999999\"", "no", 0, 15, value));
  EXPECT_FALSE(infoCommonDecorator::getNumInRangeFromXmlAtri(" no=\"\"", "no", 0, 15, value));
  EXPECT_FALSE(infoCommonDecorator::getNumInRangeFromXmlAtri(" no=\"-1\"", "no", 0, 15, value));
  EXPECT_EQ(value, 15) << "a rejected number leaves the output unchanged";
  EXPECT_TRUE(infoCommonDecorator::getNumInRangeFromXmlText("255", 0, 255, value));
  EXPECT_EQ(value, 255);
  EXPECT_FALSE(infoCommonDecorator::getNumInRangeFromXmlText("300", 0, 255, value));
  // Text beyond the int limits is refused as well; even the nearest int, INT_MIN, lies outside -5
  // to 5.
  EXPECT_FALSE(infoCommonDecorator::getNumInRangeFromXmlText("-2147483649", -5, 5, value));
  EXPECT_EQ(value, 255);
}

// Two pieces fail and leave msb at -1. A fourth piece is ignored, so 0,0,5,7 gives program 5.
TEST(XmlProgramTriple, NeedsThreePieces) {
  int msb = -1, lsb = -1, program = -1;
  EXPECT_FALSE(infoCommonDecorator::getProFromXmlAtri("1,2", msb, lsb, program));
  EXPECT_EQ(msb, -1);
  EXPECT_TRUE(infoCommonDecorator::getProFromXmlAtri("0,0,5,7", msb, lsb, program));
  EXPECT_EQ(msb, 0);
  EXPECT_EQ(lsb, 0);
  EXPECT_EQ(program, 5);
}

struct NoteCase {
  const char* text;
  bool read;
  int note;
};

class XmlNoteNumber : public testing::TestWithParam<NoteCase> {};

TEST_P(XmlNoteNumber, ReadsNameAndOctave) {
  int note = -99;
  EXPECT_EQ(infoCommonDecorator::getNoteNoFromXmlAtri(GetParam().text, note), GetParam().read)
      << GetParam().text;
  EXPECT_EQ(note, GetParam().note) << GetParam().text;
}

// The number is (octave + 2) * 12 plus the semitones above C: C#-1 gives 1 * 12 + 1 = 13 and G8
// gives 10 * 12 + 7 = 127. The minus belongs to the octave, so C-2 is note 0. Both a known letter
// and an octave are needed, which is why H3, 3 and C fail.
INSTANTIATE_TEST_SUITE_P(Cases, XmlNoteNumber,
                         testing::Values(NoteCase{"C#-1", true, 13}, NoteCase{"G8", true, 127},
                                         NoteCase{"C-2", true, 0}, NoteCase{"C3", true, 60},
                                         NoteCase{"H3", false, -99}, NoteCase{"3", false, -99},
                                         NoteCase{"C", false, -99}, NoteCase{"", false, -99},
                                         // Clamped, not overflowed.
                                         NoteCase{"B99999999999", true, INT_MAX}));

// The loop runs to 255, past the highest MIDI note 127, so octaves above 8 must survive too: 255
// is (19 + 2) * 12 + 3, in octave 19.
TEST(XmlNoteNumber, EveryByteSurvivesWritingAndReading) {
  EXPECT_EQ(infoCommonDecorator::convNoteNoToXml(0), "C-2");
  EXPECT_EQ(infoCommonDecorator::convNoteNoToXml(60), "C3");
  EXPECT_EQ(infoCommonDecorator::convNoteNoToXml(127), "G8");
  for (int n = 0; n < 256; ++n) {
    int note = -1;
    ASSERT_TRUE(
        infoCommonDecorator::getNoteNoFromXmlAtri(infoCommonDecorator::convNoteNoToXml(n), note));
    EXPECT_EQ(note, n);
  }
}

TEST(XmlBarLine, SkipsNegativeAndKeepsEmptyPieces) {
  // The preset 99 must be gone afterwards. An empty piece counts as 0 and keeps its place, while
  // -5 is dropped, so the result need not be in rising order.
  std::vector<u64> ticks = {99};
  EXPECT_TRUE(infoCommonDecorator::getBarLineFromXmlAtri("0,1920,,-5,3840", ticks));
  EXPECT_EQ(ticks, (std::vector<u64>{0, 1920, 0, 3840}));
  EXPECT_EQ(infoCommonDecorator::convBarLineToXmlLine({0, 1920, 3840}), "  0,1920,3840\n");
  // An empty list gives no line at all, not an indented blank one.
  EXPECT_EQ(infoCommonDecorator::convBarLineToXmlLine({}), "");
}

TEST(XmlTimeSignature, ReadsSkipsAndFails) {
  std::vector<tTS> list;
  ASSERT_TRUE(
      infoCommonDecorator::getTsFromXmlAtri({"0:4,4", "0:0,4", "1920:3,8", "5:256,4"}, list));
  // Four lines give two entries: numerators of 0 and 256 are skipped without making the call fail.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].time, 1920u);
  EXPECT_EQ(list[1].numerator, 3);
  EXPECT_EQ(list[1].denominator, 8);
  // The list ends each round with one entry: those of the round before are cleared, 0:2,4 is kept
  // and 9:4,4 is not reached.
  for (const char* bad : {":4,4", "0:4,", "0:44", "0:", "04,4"}) {
    EXPECT_FALSE(infoCommonDecorator::getTsFromXmlAtri({"0:2,4", bad, "9:4,4"}, list)) << bad;
    ASSERT_EQ(list.size(), 1u) << "entries before the bad line stay: " << bad;
    EXPECT_EQ(list[0].numerator, 2);
  }
  EXPECT_TRUE(infoCommonDecorator::getTsFromXmlAtri({}, list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(infoCommonDecorator::convTsToXmlLine({1920, 6, 8}), "  1920:6,8\n");
}

TEST(XmlChord, ReadsWordsAndRoots) {
  std::vector<tChord> list;
  ASSERT_TRUE(infoCommonDecorator::getChordFromXmlAtri(
      {"0:C,Maj,-,-", "480:C,min7,E,Maj", "-1:C,Maj,-,-", "960:Bb,1+2+5,-,bogus"}, list));
  // The line at time -1 is skipped, so four lines give three chords.
  ASSERT_EQ(list.size(), 3u);
  // The low hex digit of a root counts the letters from C as 1, and the high digit is 3 for a
  // plain letter, 2 for a flat and 4 for a sharp: C is 0x31, E 0x33, Bb 0x27 and C# 0x41.
  EXPECT_EQ(list[0].root, 0x31);
  EXPECT_EQ(list[0].type, 0);
  // 127 stands for no value, a dash in the text. The unknown word bogus also becomes 127 and does
  // not make its line fail.
  EXPECT_EQ(list[0].bassRoot, 127);
  EXPECT_EQ(list[0].bassType, 127);
  EXPECT_EQ(list[1].time, 480u);
  EXPECT_EQ(list[1].type, 10);
  EXPECT_EQ(list[1].bassRoot, 0x33);
  EXPECT_EQ(list[1].bassType, 0);
  EXPECT_EQ(list[2].root, 0x27);
  EXPECT_EQ(list[2].type, 33) << "the first row holding the word wins";
  EXPECT_EQ(list[2].bassType, 127);
  for (const char* bad : {"0:C,Maj,-", "0:C,Maj,-,", ":C,Maj,-,-", "0C,Maj,-,-"}) {
    EXPECT_FALSE(infoCommonDecorator::getChordFromXmlAtri({"0:C,Maj,-,-", bad}, list)) << bad;
    EXPECT_EQ(list.size(), 1u) << bad;
  }
  // The bass fields keep the defaults of tChord, which the writer turns into dashes.
  tChord chord;
  chord.time = 1920;
  chord.root = 0x41;
  chord.type = 10;
  EXPECT_EQ(infoCommonDecorator::convChordToXmlLine(chord), "  1920:C#,min7,-,-\n");
}

TEST(XmlKey, ReadsKeyAndModeWithCMajorForUnknownWords) {
  std::vector<tKS> list;
  ASSERT_TRUE(infoCommonDecorator::getKsFromXmlAtri({"480:A min", "960:-", "-3:D Maj"}, list));
  ASSERT_EQ(list.size(), 2u);
  // The key counts semitones from C, so A is 9, and mode 1 is minor.
  EXPECT_EQ(list[0].key, 9);
  EXPECT_EQ(list[0].mode, 1);
  EXPECT_EQ(list[1].key, 0);
  EXPECT_EQ(list[1].mode, 0);
  // A missing word or time fails, whereas the dash above is accepted and gives key 0 and mode 0.
  EXPECT_FALSE(infoCommonDecorator::getKsFromXmlAtri({"480:"}, list));
  EXPECT_FALSE(infoCommonDecorator::getKsFromXmlAtri({":A min"}, list));
  EXPECT_EQ(infoCommonDecorator::convKsToXmlLine({0, 11, 1}), "  0:B min\n");
  EXPECT_EQ(infoCommonDecorator::convKsToXmlLine({0, 0, 2}), "  0:-\n");
}

TEST(XmlTempo, WholeBeatsPerMinuteBothWays) {
  std::vector<tTempo> list;
  ASSERT_TRUE(infoCommonDecorator::getTempoFromXmlAtri({"0:0", "10:97", "20:-4", "-1:90"}, list));
  ASSERT_EQ(list.size(), 3u);
  // The text holds beats per minute, the list microseconds per quarter note: 60000000 / 97 =
  // 618556.7, rounded to 618557. A rate of 0 or below keeps its entry with the default 500000,
  // while a negative time drops the entry.
  EXPECT_EQ(list[0].tempo, 500000u);
  EXPECT_EQ(list[1].tempo, 618557u);
  EXPECT_EQ(list[2].tempo, 500000u);
  EXPECT_FALSE(infoCommonDecorator::getTempoFromXmlAtri({"0:"}, list));
  EXPECT_EQ(infoCommonDecorator::convTempoToXmlLine({0, 500000}), "  0:120\n");
  EXPECT_EQ(infoCommonDecorator::convTempoToXmlLine({7, 461538}), "  7:130\n");
  // A tempo of 0 has no beats per minute (division by zero before); it is
  // written 0 and reads back as the 120 BPM default.
  EXPECT_EQ(infoCommonDecorator::convTempoToXmlLine({0, 0}), "  0:0\n");
}

TEST(XmlMarker, EmptyTextAndEscapes) {
  std::vector<tAllMarker> list;
  ASSERT_TRUE(infoCommonDecorator::getAllMarkerFromXmlAtri({"960:", "0:R&amp;B", "-1:x"}, list));
  // Empty text after the colon is valid here, unlike in key and tempo lines. Entries keep the
  // order of the lines, so 960 stays before 0.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].time, 960u);
  EXPECT_EQ(list[0].text, "");
  EXPECT_EQ(list[1].text, "R&B");
  EXPECT_FALSE(infoCommonDecorator::getAllMarkerFromXmlAtri({"0:a", "no colon"}, list));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(infoCommonDecorator::convMarkerToXmlLine({5, "<Intro> & \"A\""}),
            "  5:&lt;Intro&gt; &amp; &quot;A&quot;\n");
}

TEST(XmlLine, FormatsWithoutLengthLimitAndShortLinesUnchanged) {
  EXPECT_EQ(infoCommonDecorator::formatXmlLine("  <%s>%d</%s>\n", "division", 480, "division"),
            "  <division>480</division>\n");
  // The 400 letters, two angle brackets and the newline make 403 characters; a cut line would show
  // in the size and in the last character.
  const std::string name(400, 'n');
  const std::string line = infoCommonDecorator::formatXmlLine("<%s>\n", name.c_str());
  EXPECT_EQ(line.size(), 403u);
  EXPECT_EQ(line.back(), '\n');
}

TEST(XmlNameForms, InsertionEffectAndDrumInstrument) {
  int number = -1, second = -1;
  std::string parameter;
  // The text is prefix, number, dash and parameter. The prefix is passed in and must not be empty,
  // and text must follow the dash.
  EXPECT_TRUE(
      infoCommonDecorator::getInsEffectFromXmlAtri("TqIns2-Param", "TqIns", number, parameter));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(parameter, "Param");
  EXPECT_FALSE(infoCommonDecorator::getInsEffectFromXmlAtri("TqIns2-", "TqIns", number, parameter));
  EXPECT_FALSE(infoCommonDecorator::getInsEffectFromXmlAtri("TqIns2", "TqIns", number, parameter));
  EXPECT_FALSE(infoCommonDecorator::getInsEffectFromXmlAtri("TqIns2-x", "", number, parameter));
  // The drum form carries two numbers and takes no prefix argument. The first number must follow
  // the name directly, so a dash in its place fails.
  EXPECT_TRUE(infoCommonDecorator::getDrumInstFromXmlAtri("TqDrumInst1-36-Level", number, second,
                                                          parameter));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(second, 36);
  EXPECT_EQ(parameter, "Level");
  for (const char* bad : {"TqDrumInst1", "TqDrumInst-1-x", "TqDrumInst1-36", "TqDrumInst1-36-"}) {
    EXPECT_FALSE(infoCommonDecorator::getDrumInstFromXmlAtri(bad, number, second, parameter))
        << bad;
  }
}

struct SeparatorCase {
  const char* text;
  char separator;
  bool read;
  int first;
  int second;
};

class XmlTwoValues : public testing::TestWithParam<SeparatorCase> {};

// Both sides need a number, and neither output is written if one is missing: /4 leaves both at -9,
// although the 4 could be read.
TEST_P(XmlTwoValues, SplitsAtTheFirstSeparator) {
  int first = -9, second = -9;
  EXPECT_EQ(infoCommonDecorator::get2ValumeFromXmlAtri(GetParam().text, GetParam().separator, first,
                                                       second),
            GetParam().read)
      << GetParam().text;
  EXPECT_EQ(first, GetParam().first);
  EXPECT_EQ(second, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlTwoValues,
                         testing::Values(SeparatorCase{"4/4", '/', true, 4, 4},
                                         SeparatorCase{"1=2", '=', true, 1, 2},
                                         SeparatorCase{"3, 5", ',', true, 3, 5},
                                         SeparatorCase{"/4", '/', false, -9, -9},
                                         SeparatorCase{"4/", '/', false, -9, -9},
                                         SeparatorCase{"44", '/', false, -9, -9}));

TEST(XmlValueAndString, KeepsTheWholeRest) {
  int value = -1;
  std::string rest;
  // Only the first dash splits, so the later one stays in the rest.
  EXPECT_TRUE(infoCommonDecorator::getValAndStrFromXmlAtri("3-OK-x", '-', value, rest));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(rest, "OK-x");
  EXPECT_FALSE(infoCommonDecorator::getValAndStrFromXmlAtri("3-", '-', value, rest));
}

TEST(XmlFourStrings, MiddlePiecesMayBeEmpty) {
  std::string a, b, c, d;
  EXPECT_TRUE(infoCommonDecorator::get4StringFromXmlAtri("C,,-,Maj", ',', a, b, c, d));
  EXPECT_EQ(a, "C");
  EXPECT_EQ(b, "");
  EXPECT_EQ(c, "-");
  EXPECT_EQ(d, "Maj");
  // The first and last pieces must hold text, and three separators are needed.
  for (const char* bad : {",a,b,c", "a,b,c", "a,b,c,", "a,b"}) {
    EXPECT_FALSE(infoCommonDecorator::get4StringFromXmlAtri(bad, ',', a, b, c, d)) << bad;
  }
}

// The value lines the writers produce must form well-formed XML, markers that
// need escaping and a long marker included.
TEST(XmlValueLines, WellFormedForXmllint) {
  std::string text = "<master>\n  <BarLine>\n  " +
                     infoCommonDecorator::convBarLineToXmlLine({0, 1920}) + "  </BarLine>\n";
  text += "  <TS>\n  " + infoCommonDecorator::convTsToXmlLine({0, 4, 4}) + "  </TS>\n";
  tChord chord;
  chord.root = 0x31;
  chord.type = 0;
  text += "  <chord>\n  " + infoCommonDecorator::convChordToXmlLine(chord) + "  </chord>\n";
  text += "  <KS>\n  " + infoCommonDecorator::convKsToXmlLine({0, 9, 1}) + "  </KS>\n";
  text += "  <tempo>\n  " + infoCommonDecorator::convTempoToXmlLine({0, 500000}) + "  </tempo>\n";
  // The first marker holds the five characters that XML treats specially and a line break; the
  // second is 600 characters long.
  text += "  <marker>\n  " + infoCommonDecorator::convMarkerToXmlLine({0, "<A> & 'B' \"C\"\nD"}) +
          "  " + infoCommonDecorator::convMarkerToXmlLine({1, std::string(600, 'm')}) +
          "  </marker>\n";
  text += "</master>\n";
  EXPECT_TRUE(isWellFormedXml(text)) << text;
  // The bare A in angle brackets opens an element that is not closed, so a checker that accepted
  // everything would fail here.
  EXPECT_FALSE(isWellFormedXml("<master>\n  0:<A>\n</master>\n")) << "the check itself rejects";
}

}  // namespace
