// A project's numbered records (channels, parts, bars, cells, notes, sections) name the record
// they set by their number: one whose number is missing or not a number is refused with the
// open's text naming the file, or passed over where its element is one the reading skips,
// and never taken for record 0, on every road a project's records come by.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/convert/mainASong.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/fixtures.h"

namespace {

using fixtures::widen;
using xmltext::nodesOf;
using xmltext::projectTextOf;

// The line put right after the first anchor found after the first opening.
void insertAfter(std::string& text, const std::string& opening, const std::string& anchor,
                 const std::string& line) {
  const size_t block = text.find(opening);
  ASSERT_NE(block, std::string::npos) << opening;
  const size_t at = text.find(anchor, block);
  ASSERT_NE(at, std::string::npos) << anchor;
  text.insert(at + anchor.size(), line);
}

// The line put before the line of the first anchor found after the first opening.
void insertBefore(std::string& text, const std::string& opening, const std::string& anchor,
                  const std::string& line) {
  const size_t block = text.find(opening);
  ASSERT_NE(block, std::string::npos) << opening;
  const size_t at = text.find(anchor, block);
  ASSERT_NE(at, std::string::npos) << anchor;
  text.insert(text.rfind('\n', at) + 1, line);
}

void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

struct RecordCase {
  const char* name;
  std::function<void(std::string&)> alter;
  // False: the reading passes the element over, and the project opens as without it.
  bool refused;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
  *out << c.name;
}

enum class Road { kPlainFile, kCompressedFile, kUndoStep };

std::string roadName(Road road) {
  switch (road) {
    case Road::kPlainFile:
      return "Xml";
    case Road::kCompressedFile:
      return "Tvpl";
    case Road::kUndoStep:
      return "Undo";
  }
  return {};
}

// Each line below is one the writers make with its number; here it comes without one, or
// with a text that is none.
const RecordCase kRecordCases[] = {
    {.name = "SetupChannelNotANumber",
     .alter = [](std::string& t) { replaceFirst(t, "<trkData no=\"0\">", "<trkData no=\"0x\">"); },
     .refused = true},
    // Read as record 0, it added an insertion on channel 0.
    {.name = "SetupInsertionWithoutItsNumber",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<InitialSetup>", "<effectPart>\n", "<ins>5</ins>\n");
         },
     .refused = false},
    {.name = "SongMixerFlagWithoutItsPart",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<SmfMixer>", "<SmfMixer>\n", "<editedVolume>1</editedVolume>\n");
         },
     .refused = true},
    // Read as record 0, it set channel 0's edited volume.
    {.name = "SongMixerChannelWithoutItsNumber",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<SmfMixer>", "<mixEdit>\n", "<ch>\n<volume>5</volume>\n</ch>\n");
         },
     .refused = true},
    {.name = "StyleMixerFlagWithoutItsPart",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<StyleMixer>", "<StyleMixer>\n", "<editedPan>1</editedPan>\n");
         },
     .refused = true},
    // Read as record 0, it set part 0's volume.
    {.name = "StyleMixerPartWithoutItsNumber",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<StyleMixer>", "<mixEdit>\n", "<part>\n<volume>5</volume>\n</part>\n");
         },
     .refused = true},
    // A section's row is the bare number after the name.
    {.name = "StyleMixerSectionRowWithoutItsNumber",
     .alter =
         [](std::string& t) {
           insertBefore(
               t, "<StyleMixer>", "</StyleMixer>",
               "<mixOrgSec>\n<part no=\"0\">\n<volume>5</volume>\n</part>\n</mixOrgSec>\n");
         },
     .refused = false},
    {.name = "StyleMixerSectionRowNotANumber",
     .alter =
         [](std::string& t) {
           insertBefore(
               t, "<StyleMixer>", "</StyleMixer>",
               "<mixOrgSec x>\n<part no=\"0\">\n<volume>5</volume>\n</part>\n</mixOrgSec>\n");
         },
     .refused = false},
    {.name = "InsertionMatchWithoutItsChannel",
     .alter = [](std::string& t) { insertAfter(t, "<chConv>", "<chConv>\n", "<ins>5</ins>\n"); },
     .refused = true},
    // Read as record 0, it added part 11 to channel 0.
    {.name = "PartAssignmentWithoutItsChannel",
     .alter =
         [](std::string& t) {
           insertAfter(t, "<chConv>", "<chConv>\n", "<partAssgn>11</partAssgn>\n");
         },
     .refused = true},
    {.name = "TrackRecordNotANumber",
     .alter = [](std::string& t) { replaceFirst(t, "<trkInfo no=\"0\">", "<trkInfo no=\"0x\">"); },
     .refused = true},
    {.name = "SectionNotANumber",
     .alter = [](std::string& t) { replaceFirst(t, "<secInfo no=\"0\">", "<secInfo no=\"0x\">"); },
     .refused = true},
    {.name = "NoteCountWithoutItsBar",
     .alter = [](std::string& t) { replaceFirst(t, "<CountNote bar=\"0\">", "<CountNote>"); },
     .refused = true},
    {.name = "NoteCountCellWithoutItsNumber",
     .alter =
         [](std::string& t) {
           replaceFirst(t, "<rhythm no=\"0\">4</rhythm>", "<rhythm>4</rhythm>");
         },
     .refused = true},
    {.name = "DistributionBarWithoutItsNumber",
     .alter = [](std::string& t) { replaceFirst(t, "<bar no=\"0\">", "<bar>"); },
     .refused = true},
    {.name = "DistributionSlotWithoutItsNumber",
     .alter = [](std::string& t) { replaceFirst(t, "<rhythm no=\"0\">\n", "<rhythm>\n"); },
     .refused = true},
    {.name = "DistributionNoteWithoutItsNumber",
     .alter = [](std::string& t) { replaceFirst(t, "<note no=\"62\">", "<note>"); },
     .refused = true},
};

class RecordNumberTest : public ::testing::TestWithParam<std::tuple<RecordCase, Road>> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        mainasong::openWithMainA(engine, "recordSong.mid", smfbytes::Track().tempo(0, 400000)));
  }

  // The project in the file of the road, opened by a fresh engine.
  static Result openAs(Road road, const std::string& text, calvento& opened, std::string& file) {
    file = road == Road::kPlainFile ? "case.xml" : "case.tvpl";
    std::vector<char> bytes;
    if (road == Road::kCompressedFile) {
      EXPECT_EQ(infoCommonDecorator::compress_string(text, bytes), 0);
    } else {
      bytes.assign(text.begin(), text.end());
    }
    const std::wstring path =
        widen(smfbytes::writeTemp(file, smfbytes::Bytes(bytes.begin(), bytes.end())));
    return road == Road::kPlainFile ? opened.openXmlProject(path) : opened.openXmlZlibProject(path);
  }

  calvento engine;
};

TEST_P(RecordNumberTest, IsRefusedOrPassedOverNeverTakenAsRecordZero) {
  const auto& [c, road] = GetParam();
  const std::string original = projectTextOf(engine);
  std::string altered = original;
  ASSERT_NO_FATAL_FAILURE(c.alter(altered));

  if (road == Road::kUndoStep) {
    // A step restores over later edits; the one it cannot read leaves them as they are.
    engine.editTempo = 61;
    const std::string edited = projectTextOf(engine);
    const Result r = engine.parseXml(nodesOf(altered), true);
    EXPECT_EQ(failed(r), c.refused);
    EXPECT_EQ(projectTextOf(engine), c.refused ? edited : original);
    return;
  }
  calvento opened;
  std::string file;
  const Result r = openAs(road, altered, opened, file);
  if (c.refused) {
    EXPECT_TRUE(failed(r));
    EXPECT_EQ(opened.getStrErr(), file + ": open project file failed!");
    EXPECT_FALSE(opened.hasBufferForSaveProjectFile());
    return;
  }
  ASSERT_EQ(r, kOk) << opened.getStrErr();
  calvento reference;
  ASSERT_EQ(openAs(road, original, reference, file), kOk) << reference.getStrErr();
  EXPECT_EQ(projectTextOf(opened), projectTextOf(reference));
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordNumberTest,
    ::testing::Combine(::testing::ValuesIn(kRecordCases),
                       ::testing::Values(Road::kPlainFile, Road::kCompressedFile, Road::kUndoStep)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + roadName(std::get<1>(info.param));
    });

}  // namespace
