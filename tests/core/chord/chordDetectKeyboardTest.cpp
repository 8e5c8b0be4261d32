// Song chord detection through the keyboard's own recogniser, on a small
// cadence and on real songs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/chord/ChordDetect.h"
#include "core/chord/keySigEstimator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/noteConvSel.h"
#include "tests/core/chord/chordTestSongs.h"
#include "tests/core/model/testTicks.h"

namespace {

using testticks::kBar;
using testticks::kQuarter;

}  // namespace

// Four triads, one bar each, go through ChordDetect without an injected recogniser, first
// unconsolidated and then consolidated. The chords are compared as text, so tick, root, type and
// bass must all match.
TEST(ChordDetectKeyboard, CadenceGivesItsFourChords) {
  using chordtest::held;
  CSmf song;
  song.addTrk(chordtest::trackOf(chordtest::joined({
      held({60, 64, 67}, 0, kBar),
      held({57, 60, 64}, kBar, 2 * kBar),
      held({53, 57, 60}, 2 * kBar, 3 * kBar),
      held({55, 59, 62}, 3 * kBar, 4 * kBar),
  })));
  std::vector<tChord> chords;
  ChordDetect(song, {}, kQuarter, {}, false, chords);
  // The first detection time is a twelfth of a quarter, 480 / 12 = 40, so the chord sounding from
  // 0 is reported there. The later changes fall on bar lines, which are detection times
  // themselves.
  EXPECT_EQ(chordtest::describeChords(chords),
            "40:31/0/31 1920:36/8/36 3840:34/0/34 5760:35/0/35 ");
  // The same vector goes in still holding four chords; detection has to clear it, or the list
  // below would be longer.
  ChordDetect(song, {}, kQuarter, {}, true, chords);
  // Consolidation moves the first chord from 40 back to its onset at 0.
  EXPECT_EQ(chordtest::describeChords(chords), "0:31/0/31 1920:36/8/36 3840:34/0/34 5760:35/0/35 ");
}

// The extractor's road on whole songs: every pitched channel reduced to one
// track, chords detected and consolidated, the key estimated.
TEST(ChordDetectKeyboard, RealSongsGiveOrderedTableChords) {
  const std::filesystem::path folder = "/usr/share/planetblupi/music";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "test songs not installed";
  for (const char* name : {"music000.mid", "music003.mid", "music007.mid"}) {
    std::ifstream in(folder / name, std::ios::binary);
    // A file missing from an existing folder arrives here as an empty image.
    const std::vector<u8> image{std::istreambuf_iterator<char>(in), {}};
    CSmf song;
    ASSERT_EQ(song.load(image), kOk) << name;
    ASSERT_EQ(song.separateTrk(), kOk) << name;
    const u16 division = static_cast<u16>(song.getHead().division);
    CSmf reduced;
    std::vector<u64> timings;
    // Bit 9 is clear, which leaves out channel index 9, the General MIDI drum channel.
    constexpr u16 kAllButDrums = 0xFDFF;
    ASSERT_EQ(infoCommonDecorator::researchImportantTimingForChordDetect(
                  song, kAllButDrums, division / 4, division, {}, reduced, timings),
              kOk)
        << name;

    std::vector<tChord> chords;
    ChordDetect(reduced, timings, division, {}, true, chords);
    ASSERT_FALSE(chords.empty()) << name;
    for (size_t i = 0; i < chords.size(); ++i) {
      if (i > 0) {
        // Strictly increasing, so two chords on one tick fail too.
        EXPECT_LT(chords[i - 1].time, chords[i].time) << name << " " << i;
      }
      EXPECT_LT(chords[i].type, kChordTypeCount) << name;
      // Only bytes that convRootToPV itself produces survive the round trip, such as 0x31 for
      // pitch class 0.
      EXPECT_EQ(convRootToPV(convRootFromPV(chords[i].root)), chords[i].root) << name;
      EXPECT_EQ(chords[i].bassType, kChordTypeNone) << name;
    }

    u64 end = 0;
    reduced.getTrk(0)->getLastTime(end);
    std::vector<CTrkInfo> tracks(1);
    tracks[0].setAtri(4);
    tMasterInfo master;
    master.division = division;
    // Starts outside the accepted range 0 to 23, so a key left unset fails below.
    int key = -1;
    EXPECT_EQ(keySigEstimator().estimateKeySig(reduced, tracks, 4 * division, 0, end, chords,
                                               master, key),
              kOk)
        << name;
    EXPECT_GE(key, 0) << name;
    EXPECT_LT(key, 24) << name;
  }
}
