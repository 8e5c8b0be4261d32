/*
 * Tests undo commands that keep the project text before and after an edit as compressed bytes. The
 * base command is checked for giving its text back and for refusing bytes it cannot restore. The
 * volume commands add an id made from their kind and part, and that id decides whether a later
 * command is folded into an earlier one.
 */
#include "app/qml/TavirelUndoCommandZlib.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <memory>
#include <string>

#include "app/qml/EditStyleVolumeCommand.h"
#include "app/qml/ResetStyleVolumeCommand.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// The check inside is not fatal, so a failed decompression is reported and the caller's own
// comparison still runs on whatever text came out.
std::string inflate(const std::vector<char>& bytes) {
  std::string text;
  EXPECT_EQ(infoCommonDecorator::decompress_string(bytes, text), 0);
  return text;
}

TEST(TavirelUndoCommandZlibTest, SnapshotsRoundTripAndOnlyWholeOnesMakeACommand) {
  const std::string before = "<a>1</a>";
  const std::string after = "<a>2</a>";
  TavirelUndoCommandZlib command(before, after);
  EXPECT_TRUE(command.holdsBothSnapshots());
  // QUndoStack does not try to merge a command whose id is -1, so each plain command stays a
  // separate undo step.
  EXPECT_EQ(command.id(), -1);
  EXPECT_TRUE(command.text().isEmpty());
  XmlNodes restored;
  ASSERT_EQ(TavirelUndoCommandZlib::restoreXmlNodes(command.afterXml(), restored), kOk);
  EXPECT_EQ(restored.sourceText, "<a>2</a>");

  // One missing side is enough to make the command unusable, so each side is left out in turn.
  EXPECT_FALSE(TavirelUndoCommandZlib(std::string(), after).holdsBothSnapshots());
  EXPECT_FALSE(TavirelUndoCommandZlib(before, std::string()).holdsBothSnapshots());
}

// A damaged snapshot used to reach the engine as whatever the reader made of it.
TEST(TavirelUndoCommandZlibTest, ADamagedOrEmptySnapshotIsRefused) {
  std::vector<char> empty;
  ASSERT_EQ(infoCommonDecorator::compress_string("", empty), 0);
  std::vector<char> truncated;
  ASSERT_EQ(infoCommonDecorator::compress_string("<a>some project text</a>", truncated), 0);
  // Half of a valid stream begins correctly and only breaks off later, so the reader has to notice
  // the missing end, unlike the plain letters below, which are wrong from the start.
  truncated.resize(truncated.size() / 2);
  for (const std::vector<char>& bytes :
       {std::vector<char>{'n', 'o', 't', ' ', 'z'}, truncated, empty, std::vector<char>{}}) {
    XmlNodes nodes;
    // The size printed on failure tells the inputs apart, for example 5 for the plain letters and
    // 0 for no bytes.
    EXPECT_NE(TavirelUndoCommandZlib::restoreXmlNodes(bytes, nodes), kOk) << bytes.size();
  }
}

// Two commands in the order they were made, each a reset or an edit of one part, and whether the
// first should absorb the second.
struct MergeCase {
  const char* name;
  bool firstIsReset;
  int firstPart;
  bool secondIsReset;
  int secondPart;
  bool merges;
};

class VolumeMergeTest : public testing::TestWithParam<MergeCase> {
 protected:
  static std::unique_ptr<EditStyleVolumeCommand> make(bool reset, int part, const char* after) {
    // A reset is returned through the edit type, so both kinds go through the same mergeWith call
    // in the test.
    if (reset) return std::make_unique<ResetStyleVolumeCommand>("<v>0</v>", after, part, nullptr);
    return std::make_unique<EditStyleVolumeCommand>("<v>0</v>", after, part, nullptr);
  }
};

TEST_P(VolumeMergeTest, OnlyRunsOfOnePartAndOneKindMerge) {
  const MergeCase& c = GetParam();
  auto first = make(c.firstIsReset, c.firstPart, "<v>1</v>");
  auto second = make(c.secondIsReset, c.secondPart, "<v>2</v>");
  // Edits count from 128 and resets from 160, so an edit of part 9 has id 137 and a reset of part
  // 16 has 176. With parts up to 16, edits end at 144 and cannot meet the resets.
  EXPECT_EQ(first->id(), (c.firstIsReset ? 160 : 128) + c.firstPart);
  // Called directly, without a QUndoStack, which would only offer commands with equal ids. The
  // command itself therefore has to turn down a different part or kind.
  EXPECT_EQ(first->mergeWith(second.get()), c.merges);
  EXPECT_EQ(inflate(first->afterXml()), c.merges ? "<v>2</v>" : "<v>1</v>");
  // A merge takes over only the later after-text. The before-text stays that of the first command,
  // so one undo goes back past the whole run.
  EXPECT_EQ(inflate(first->beforeXml()), "<v>0</v>");
}

// Part 9 against part 10 gives 137 and 138, and a reset against an edit of part 8 gives 168 and
// 136, so neither pair merges. The other two pairs have equal ids.
INSTANTIATE_TEST_SUITE_P(Ids, VolumeMergeTest,
                         testing::Values(MergeCase{.name = "EditsOfPart9",
                                                   .firstIsReset = false,
                                                   .firstPart = 9,
                                                   .secondIsReset = false,
                                                   .secondPart = 9,
                                                   .merges = true},
                                         MergeCase{.name = "EditsOfParts9And10",
                                                   .firstIsReset = false,
                                                   .firstPart = 9,
                                                   .secondIsReset = false,
                                                   .secondPart = 10,
                                                   .merges = false},
                                         MergeCase{.name = "ResetsOfAllParts",
                                                   .firstIsReset = true,
                                                   .firstPart = 16,
                                                   .secondIsReset = true,
                                                   .secondPart = 16,
                                                   .merges = true},
                                         MergeCase{.name = "ResetThenEditOfPart8",
                                                   .firstIsReset = true,
                                                   .firstPart = 8,
                                                   .secondIsReset = false,
                                                   .secondPart = 8,
                                                   .merges = false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
