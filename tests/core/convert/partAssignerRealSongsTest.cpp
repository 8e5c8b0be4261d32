// Part assignment through the whole analysis run on real songs: rules every
// style must keep, whatever the song.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/convert/calvento.h"

namespace {

constexpr u8 kNoPart = 16;
constexpr u8 kCtabDrumCymbal = 6;
constexpr u8 kCtabNone = 13;

// A melody-led song with Intros and Endings, and one without a melody track
// that has a guitar-stroke chord track.
const char* const kSongs[] = {"music000.mid", "music007.mid"};

TEST(PartAssignerRealSongs, EverySectionKeepsTheStyleRules) {
  const std::filesystem::path folder = "/usr/share/planetblupi/music";
  if (!std::filesystem::exists(folder / kSongs[0])) {
    GTEST_SKIP() << "planetblupi-music-midi is not installed";
  }
  for (const char* song : kSongs) {
    for (u8 smallFill : {0, 1}) {
      SCOPED_TRACE(std::string(song) + (smallFill ? " small fills" : ""));
      calvento engine;
      engine.styleEnv.FillAcmp = smallFill;
      ASSERT_EQ(engine.openSmf((folder / song).wstring()), kOk) << engine.getStrErr();
      ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
      const CFabricateSec& style = engine.anadInfo.fabSec;
      int assigned = 0;
      for (int i = 0; i < style.getSectionSize(); ++i) {
        SCOPED_TRACE(style.getName(i));
        const CSecInfo& section = *style.getSection(i);
        int owner[kNoPart];
        std::fill(std::begin(owner), std::end(owner), -1);
        int cymbals = 0;
        for (u8 ch = 0; ch < section.trkInfo.size(); ++ch) {
          const tAsgnInfo& asgn = section.trkInfo[ch].asgn;
          if (asgn.part == kNoPart) continue;
          ++assigned;
          ASSERT_GE(asgn.part, 8);
          ASSERT_LT(asgn.part, kNoPart);
          // A style part is one track: two channels may never feed it.
          EXPECT_EQ(owner[asgn.part], -1) << "part " << int(asgn.part) << " ch " << int(ch);
          owner[asgn.part] = ch;
          EXPECT_NE(asgn.prmMain.ctab, kCtabNone) << "ch " << int(ch);
          cymbals += asgn.prmMain.ctab == kCtabDrumCymbal ? 1 : 0;
          if (smallFill && section.isFill()) {
            EXPECT_LE(asgn.part, 9) << "ch " << int(ch);
          }
        }
        EXPECT_LE(cymbals, 1);
      }
      EXPECT_GT(assigned, 0);
    }
  }
}

}  // namespace
