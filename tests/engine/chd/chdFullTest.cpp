/*
 * Tests mode 7, which reads a chord from the whole keyboard and not just from a left-hand section.
 * Presses and releases set and clear bits in a key map; the scan over that map may set a low note
 * apart as chd_bFullBassRoot and names the chord from the notes above it. The chord is first
 * reported with its own root as bass, and chd_VFullBasCpySub can then move the bass to the note
 * set apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chd/internal/chdFull.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"
#include "tests/engine/chd/chdFixture.h"

namespace {

using namespace fw;
using chdtest::Chord;

class ChdFullTest : public chdtest::ChdTest {};

// Keys pressed together and the result of one detection. A refused case may still expect a written
// chord: two notes leave the preset root 5, whereas three neighbouring semitones write kChdCc and
// raise the error as well.
struct FullCase {
  const char* name;
  std::vector<int> keys;
  Chord expect;
  int error = 0;
  int bassNote = kChdNoNote;  // the low note set apart by the scan
};

class ChdFullKeyboard : public chdtest::ChdTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(ChdFullKeyboard, ReadsChordFromKeyMap) {
  const FullCase& c = GetParam();
  setMode(7);
  st().chd_bRootChdWk = 5;  // shows what a failed detection leaves behind
  for (const int key : c.keys) chd_VDctKeyPut(chdtest::kSource, static_cast<u8>(key), 80);
  chd_VDetect();
  EXPECT_EQ(error(), c.error);
  EXPECT_EQ(chord(), c.expect);
  // The note set apart is compared for accepted chords only.
  if (c.error == 0) {
    EXPECT_EQ(st().chd_bFullBassRoot, c.bassNote);
  }
}

// Some cases in numbers: 36 is an octave below 48, so it is set apart and 48, 52, 55 name C major.
// Counted from 48, the window ends at 48 + 17 = 65, which leaves 66 out. In the retried case the
// lowest octave holds 48, 53 and 55, so dropping 64 turns the set into C sus4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChdFullKeyboard,
    ::testing::Values(
        FullCase{.name = "OctaveBelowSetApart",
                 .keys = {36, 48, 52, 55},
                 .expect = {0, kChdMaj, 0, kChdMaj},
                 .bassNote = 36},
        FullCase{.name = "FarBelowSetApart",
                 .keys = {36, 64, 67, 72},
                 .expect = {0, kChdMaj, 0, kChdMaj},
                 .bassNote = 36},
        // An octave doubling with the chord far above is skipped, not made the chord.
        FullCase{.name = "OctaveDoublingSkipped",
                 .keys = {36, 48, 67, 71, 74},
                 .expect = {7, kChdMaj, 7, kChdMaj},
                 .bassNote = 36},
        FullCase{.name = "NotesPastSeventeenSemitonesLeftOut",
                 .keys = {48, 52, 55, 66},
                 .expect = {0, kChdMaj, 0, kChdMaj}},
        FullCase{.name = "CloseChord", .keys = {57, 60, 64}, .expect = {9, kChdMin, 9, kChdMin}},
        // First reading wants its root in the bass; the lowest octave gives C sus4.
        FullCase{.name = "WeakReadingRetriedOverOneOctave",
                 .keys = {48, 53, 55, 64},
                 .expect = {0, kChdSus4, 0, kChdSus4}},
        FullCase{.name = "TwoNotes", .keys = {60, 64}, .expect = {5, 0, 0, 0}, .error = kChdError},
        FullCase{.name = "ThreeSemitones",
                 .keys = {60, 61, 62},
                 .expect = {0, kChdCc, 0, kChdCc},
                 .error = kChdError},
        // Six keys no pattern knows are refused here instead of read from the top three.
        FullCase{.name = "UnknownSixKeys",
                 .keys = {48, 49, 50, 51, 52, 53},
                 .expect = {0, kChdUnknown, 0, kChd1p8},
                 .error = kChdError},
        FullCase{.name = "WeakAnswerWithoutRetryNotes",
                 .keys = {53, 60, 67},
                 .expect = {5, kChd1p2p5, 5, kChd1p2p5},
                 .error = kChdError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChdFullTest, FullKeyMapFollowsPressAndRelease) {
  setMode(7);
  press({60, 67, 127});
  release(60);
  // Each map word holds 16 keys, with note / 16 as the word and note % 16 as the bit: 67 is word
  // 4, bit 3, and 127 is word 7, bit 15. Key 60 was the only one in word 3, so its release leaves
  // 0.
  const auto& map = st().chd_hFullDctNoteBuf[chdtest::kSource];
  EXPECT_EQ(map[3], 0);
  EXPECT_EQ(map[4], 1u << 3);
  EXPECT_EQ(map[7], 1u << 15);
}

TEST_F(ChdFullTest, FullBassAssignmentPrefersTheNoteSetApart) {
  setMode(7);
  press({40, 60, 64, 67});
  ASSERT_EQ(st().chd_bFullBassRoot, 40);
  ASSERT_EQ(chord(), (Chord{0, kChdMaj, 0, kChdMaj}));
  chd_VFullBasCpySub(3);
  // The bass root is now 40 % 12 = 4 and no longer the chord root, hence the change of bass type
  // to kChd1p8.
  EXPECT_EQ(chord(), (Chord{0, kChdMaj, 4, kChd1p8}));
}

}  // namespace
