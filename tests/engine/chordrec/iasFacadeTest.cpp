// The recogniser driven through its front door by the song analysis's protocol.

#include <gtest/gtest.h>

#include "engine/chordrec/ias_chord_IF.h"
#include "tests/engine/chordrec/iasFixture.h"
#include "tests/support/iasSongDriver.h"

namespace {

using iasdriver::ChordAt;
using iasdriver::NoteEvent;

constexpr std::uint32_t kQ = 480;

struct Chord {
  int root, type, bass;
  bool operator==(const Chord&) const = default;
};

Chord chordOf(const ChordAt& at) {
  return {at.root, at.type, at.bassRoot};
}

Chord readChord() {
  unsigned char root = 0, type = 0, bass = 0;
  fw::ias_chord_IF().if_ias_getChord(root, type, bass);
  return {root, type, bass};
}

class IasFacadeTest : public iastest::IasTest {
 protected:
  fw::ias_chord_IF ias;
};

TEST_F(IasFacadeTest, ProtocolPointsFollowTheEighths) {
  std::vector<std::pair<std::uint32_t, int>> points;
  std::uint32_t tick = kQ / 12;
  unsigned char timing = 1;
  for (int i = 0; i < 7; ++i) {
    timing = iasdriver::timingAt(tick, kQ);
    points.emplace_back(tick, timing);
    tick = iasdriver::nextPoint(tick, timing, kQ);
  }
  const std::vector<std::pair<std::uint32_t, int>> expected = {
      {40, 1}, {180, 2}, {240, 0}, {280, 1}, {420, 2}, {480, 0}, {520, 1}};
  EXPECT_EQ(points, expected);
}

TEST_F(IasFacadeTest, StartsWithoutChordAndKeepsItThroughSilence) {
  EXPECT_EQ(readChord(), (Chord{0, 34, 0}));
  const auto chords = iasdriver::replay(ias, {}, kQ, 8 * kQ);
  ASSERT_FALSE(chords.empty());
  for (const ChordAt& at : chords) EXPECT_EQ(chordOf(at), (Chord{0, 34, 0})) << at.tick;
}

TEST_F(IasFacadeTest, MajorTriadIsNamed) {
  const auto chords = iasdriver::replay(ias, iasdriver::held({48, 52, 55}, 0, 4 * kQ), kQ, 2 * kQ);
  EXPECT_EQ(chordOf(chords.back()), (Chord{0, 0, 0}));
}

}  // namespace
