/*
 * Covers the path from voice-list text to lookups: the parser turns tagged text into a VoiceList,
 * which is then searched by MSB, LSB and program. Category tags set a state that later voice tags
 * pick up, so the order of the tags decides what a voice holds. Malformed input is expected to
 * give zeros, empty names or an empty list instead of an error. The closing case runs parser and
 * lookup together on the list built into the program.
 */
#include "app/detail/VoiceListParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Tavirel::VoiceList;
using Tavirel::VoiceListParser;
using Tavirel::VoiceSet;

VoiceList parse(const std::string& text) {
  return VoiceListParser().parseFromText(text);
}

// One text and its expected outcome. Fields of last that a case leaves out keep their defaults and
// are still compared, so an omitted category means that the category must be empty.
struct VoiceCase {
  const char* name;
  std::string text;
  int count;
  // What the last voice of the list must hold.
  VoiceSet last;
};

class ParsedVoice : public testing::TestWithParam<VoiceCase> {};

TEST_P(ParsedVoice, HoldsTheNumbersNamesAndCategoriesOfItsTags) {
  const VoiceCase& c = GetParam();
  const VoiceList list = parse(c.text);
  ASSERT_EQ(list.size(), c.count);
  // An empty list has no last voice; going on would ask for index -1.
  if (c.count == 0) return;
  const VoiceSet& got = list.at(c.count - 1);
  EXPECT_EQ(got.category, c.last.category);
  EXPECT_EQ(got.subCategory, c.last.subCategory);
  EXPECT_EQ(got.name, c.last.name);
  EXPECT_EQ(got.msb, c.last.msb);
  EXPECT_EQ(got.lsb, c.last.lsb);
  EXPECT_EQ(got.program, c.last.program);
}

// The fields after the tag's key are program, MSB and LSB, in that order, and the first word after
// the bracket is dropped from the name. "[p2,4,0,112]Basic Bright" thus gives program 4, MSB 0,
// LSB 112 and the name "Bright". Numbers are read up to the first character that does not fit:
// "12abc" is 12, "x" is 0. A tag with too few fields still adds a voice, so the count stays 1
// there.
INSTANTIATE_TEST_SUITE_P(
    Tags, ParsedVoice,
    testing::Values(
        VoiceCase{.name = "EmptyText", .text = "", .count = 0, .last = {}},
        VoiceCase{.name = "TextWithoutBracketIsOnePiece",
                  .text = "p2,4,0,112]Basic Bright",
                  .count = 1,
                  .last = {.name = "Bright", .lsb = 112, .program = 4}},
        VoiceCase{.name = "BlanksBetweenWordsCollapse",
                  .text = "[g1]Keys\n[p2,4,0,112]Basic  Bright   Keys\n",
                  .count = 1,
                  .last = {.category = "Keys", .name = "Bright Keys", .lsb = 112, .program = 4}},
        VoiceCase{.name = "OneWordGivesEmptyName",
                  .text = "[p3,1,2,3]Basic",
                  .count = 1,
                  .last = {.msb = 2, .lsb = 3, .program = 1}},
        VoiceCase{.name = "ThreeFieldsGiveDefaultSetWithCategory",
                  .text = "[g1]Keys[g2]Soft[p2,4,0]Basic Name",
                  .count = 1,
                  .last = {.category = "Keys", .subCategory = "Soft"}},
        VoiceCase{.name = "UnreadableNumbersAreZeroAndTrailingTextIgnored",
                  .text = "[p2,x,12abc,7]Basic Name",
                  .count = 1,
                  .last = {.name = "Name", .msb = 12, .lsb = 7}},
        VoiceCase{.name = "NumberTooLargeForIntIsZero",
                  .text = "[p2,99999999999,-5, 8]Basic Name",
                  .count = 1,
                  .last = {.name = "Name", .msb = -5, .lsb = 8}},
        VoiceCase{.name = "CrLfStaysInCategoriesLeavesNames",
                  .text = "[g1]Keys\r\n[g2]Soft\r\n[p2,1,2,3]Basic Soft Keys\r\n",
                  .count = 1,
                  .last = {.category = "Keys\r",
                           .subCategory = "Soft\r",
                           .name = "Soft Keys",
                           .msb = 2,
                           .lsb = 3,
                           .program = 1}},
        VoiceCase{.name = "BracketInsideNameEndsTheTag",
                  .text = "[p2,1,2,3]Basic Left [Right] Part\n[junk]",
                  .count = 1,
                  .last = {.name = "Left", .msb = 2, .lsb = 3, .program = 1}},
        VoiceCase{.name = "CommaInsideNameCutsIt",
                  .text = "[p2,1,2,3]Basic Left, Right",
                  .count = 1,
                  .last = {.name = "Left", .msb = 2, .lsb = 3, .program = 1}},
        VoiceCase{.name = "SubCategoryBeforeAnyCategory",
                  .text = "[g2]Soft[p2,1,2,3]Basic A",
                  .count = 1,
                  .last = {.subCategory = "Soft", .name = "A", .msb = 2, .lsb = 3, .program = 1}},
        VoiceCase{.name = "NewCategoryClearsSubCategory",
                  .text = "[g1]Keys[g2]Soft[p2,1,2,3]Basic A[g1]Bass[p3,5,6,7]Basic B",
                  .count = 2,
                  .last = {.category = "Bass", .name = "B", .msb = 6, .lsb = 7, .program = 5}},
        VoiceCase{.name = "LongerKeysCountAsPrefixes",
                  .text = "[g12]Keys[p21,1,2,3]Basic A[x][comment]free",
                  .count = 1,
                  .last = {.category = "Keys", .name = "A", .msb = 2, .lsb = 3, .program = 1}}),
    [](const testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

TEST(VoiceListParser, WrongVersionIsReportedAndTheListReadAnyway) {
  // The parser reports a wrong version on standard output, so the capture has to start before
  // parsing. Each capture is ended by fetching its text before the next one begins.
  testing::internal::CaptureStdout();
  const VoiceList wrong = parse("[parser version 0002][p2,1,2,3]Basic A");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "version error\n");
  EXPECT_EQ(wrong.size(), 1);

  testing::internal::CaptureStdout();
  // 10001 passes without a message, so a number that merely ends in 0001 is accepted as the known
  // version.
  parse("[parser version 10001][p2,1,2,3]Basic A");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(VoiceListParser, FileThatCannotBeReadGivesEmptyList) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "voice_list_files";
  std::filesystem::create_directories(folder);
  const auto empty = folder / "empty.txt";
  // Creates the file with no content, which must give the same empty list as a missing one.
  std::ofstream(empty).close();
  const auto good = folder / "good.txt";
  // The temporary stream is destroyed at the end of this statement, which closes the file and puts
  // the text on disk before the parser reads it.
  std::ofstream(good) << "[g1]Keys\n[p2,4,0,112]Basic Bright Keys\n";

  const VoiceListParser parser;
  EXPECT_EQ(parser.parseFromFilePath((folder / "missing.txt").wstring()).size(), 0);
  EXPECT_EQ(parser.parseFromFilePath(empty.wstring()).size(), 0);
  // A path that is no valid text used to escape the reader as an exception.
  EXPECT_EQ(parser.parseFromFilePath(std::wstring(1, static_cast<wchar_t>(0xD800))).size(), 0);
  const VoiceList read = parser.parseFromFilePath(good.wstring());
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(read.at(0).name, "Bright Keys");
}

struct ListTextCase {
  const char* name;
  std::string text;
  bool isList;
};

class ListText : public testing::TestWithParam<ListTextCase> {};

// The check is static and looks at the raw text alone. Tab, carriage return and line feed are
// allowed; NUL, escape and delete each make the answer false even when the version tag is present.
TEST_P(ListText, NeedsTheVersionTagAndNoControlBytesButThoseOfText) {
  EXPECT_EQ(VoiceListParser::isListText(GetParam().text), GetParam().isList);
}

// The NUL case passes its length, 40, explicitly: 38 characters, the NUL and the B. Built from the
// bare literal, the string would end before the NUL and the case would test nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListText,
    testing::Values(
        ListTextCase{"WithTabsAndWindowsLineEnds",
                     "[parser version 0001]\r\n[g1]Keys\t\r\n[p2,4,0,112]Basic Bright\r\n", true},
        // Names in any encoding: only control bytes mark a binary file.
        ListTextCase{"WithBytesAboveAscii", "[parser version 0001][p2,4,0,1]Basic \xc3\xa9\x93\xfa",
                     true},
        ListTextCase{"WithoutTheVersionTag", "[g1]Keys\n[p2,4,0,112]Basic Bright Keys\n", false},
        ListTextCase{"WithANul", std::string("[parser version 0001][p2,4,0,1]Basic A\0B", 40),
                     false},
        ListTextCase{"WithAnEscape", "[parser version 0001][p2,4,0,1]Basic \x1b[0m", false},
        ListTextCase{"WithADelete", "[parser version 0001][p2,4,0,1]Basic \x7f", false},
        ListTextCase{"Empty", "", false}),
    [](const testing::TestParamInfo<ListTextCase>& info) { return std::string(info.param.name); });

TEST(VoiceList, LookupsAnswerWithTheFirstMatch) {
  const VoiceList list = parse("[p2,1,2,3]Basic First[p2,0,0,0]Basic Zero[p2,1,2,3]Basic Again");
  // The arguments are MSB, LSB and program, whereas the tag starts with the program. Voices 0 and
  // 2 have the same numbers, and the lower index wins.
  EXPECT_EQ(list.searchVoiceIndexByNumber(2, 3, 1), 0);
  EXPECT_EQ(list.searchVoiceIndexByNumber(2, 3, 2), -1);

  // One entry per channel. The filler 9/9/9 matches no voice and gives -1; channel 5 finds voice 0
  // and channel 9 finds voice 1, whose numbers are all zero.
  std::vector<int> msbs(16, 9), lsbs(16, 9), programs(16, 9);
  msbs[5] = 2, lsbs[5] = 3, programs[5] = 1;
  msbs[9] = 0, lsbs[9] = 0, programs[9] = 0;
  std::vector<int> expected(16, -1);
  expected[5] = 0;
  expected[9] = 1;
  EXPECT_EQ(list.searchVoiceIndexByNumbers(msbs, lsbs, programs), expected);

  msbs.pop_back();
  // With only 15 MSBs nothing is looked up: even channel 5, which matched before, gives -1, and
  // the result still has sixteen entries.
  EXPECT_EQ(list.searchVoiceIndexByNumbers(msbs, lsbs, programs), std::vector<int>(16, -1));
}

TEST(VoiceList, EmptyOutsideTheListAndForAllZeroNumbers) {
  VoiceList list = parse("[p2,0,0,0]Basic Zero[p2,1,0,0]Basic One");
  EXPECT_TRUE(list.isEmpty(-1));
  EXPECT_TRUE(list.isEmpty(list.size()));
  // Voice 0 has a name, yet it counts as empty because its MSB, LSB and program are all zero.
  // Voice 1 differs only in program 1 and does not.
  EXPECT_TRUE(list.isEmpty(0));
  EXPECT_FALSE(list.isEmpty(1));

  // An index equal to the size is out of range: the replacement is dropped and the list does not
  // grow.
  list.replace(list.size(), VoiceSet{.name = "Beyond", .program = 5});
  EXPECT_EQ(list.size(), 2);
  // MSB 8 is enough to make the entry count as filled.
  list.replace(0, VoiceSet{.name = "Now", .msb = 8});
  EXPECT_EQ(list.at(0).name, "Now");
  EXPECT_FALSE(list.isEmpty(0));

  // Asking for 3 entries gives 16, so each channel has an entry, and the last one starts out
  // empty.
  const VoiceList channels(3);
  EXPECT_EQ(channels.size(), 16);
  EXPECT_TRUE(channels.isEmpty(15));
}

TEST(VoiceList, BuiltInListHoldsTheProgramsAndDrumKits) {
  QFile file(":/voice/Corvane Aurelia2.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The capture shows that the built-in list carries the version the parser expects; otherwise
  // "version error" would be printed.
  testing::internal::CaptureStdout();
  const VoiceList list = parse(file.readAll().toStdString());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Programs count from 0 here, so all 128 must be found at MSB 0 and LSB 0, each with a name and
  // a category.
  for (int program = 0; program < 128; ++program) {
    const int index = list.searchVoiceIndexByNumber(0, 0, program);
    ASSERT_GE(index, 0) << program;
    EXPECT_FALSE(list.at(index).name.empty()) << program;
    EXPECT_FALSE(list.at(index).category.empty()) << program;
  }
  // The drum kit is found under MSB 127, with program 0.
  const int kit = list.searchVoiceIndexByNumber(127, 0, 0);
  ASSERT_GE(kit, 0);
  EXPECT_EQ(list.at(kit).name, "Standard Kit");
  EXPECT_EQ(list.at(list.searchVoiceIndexByNumber(0, 0, 33)).name, "Electric Bass (finger)");
}

}  // namespace
