// Part assignment through the whole analysis run on a real song: rules every
// style must keep, whatever the song.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "core/convert/calvento.h"
#include "core/project/ctabCodes.h"
#include "core/project/tAsgnInfo.h"

namespace {

// A melody-led song with Intros and Endings. One run with the small fill set
// keeps the test short and checks the fill rule on top of the general ones.
constexpr const char* kRealSongName = "music003.mid";

TEST(PartAssignerRealSongs, EverySectionKeepsTheStyleRules) {
  const std::filesystem::path path =
      std::filesystem::path("/usr/share/planetblupi/music") / kRealSongName;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  calvento engine;
  engine.styleEnv.FillAcmp = 1;
  ASSERT_EQ(engine.openSmf(path.wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  const CFabricateSec& style = engine.anadInfo.fabSec;
  int assigned = 0;
  for (int i = 0; i < style.getSectionSize(); ++i) {
    SCOPED_TRACE(style.getName(i));
    const CSecInfo& section = *style.getSection(i);
    int owner[kPartNone];
    std::fill(std::begin(owner), std::end(owner), -1);
    int cymbals = 0;
    for (u8 ch = 0; ch < section.trkInfo.size(); ++ch) {
      const tAsgnInfo& asgn = section.trkInfo[ch].asgn;
      if (asgn.part == kPartNone) continue;
      ++assigned;
      ASSERT_GE(asgn.part, 8);
      ASSERT_LT(asgn.part, kPartNone);
      // A style part is one track: two channels may never feed it.
      EXPECT_EQ(owner[asgn.part], -1) << "part " << int(asgn.part) << " ch " << int(ch);
      owner[asgn.part] = ch;
      EXPECT_NE(asgn.prmMain.ctab, ctabItem::kNone) << "ch " << int(ch);
      cymbals += asgn.prmMain.ctab == ctabItem::kDrumCymbal ? 1 : 0;
      if (section.isFill()) {
        EXPECT_LE(asgn.part, 9) << "ch " << int(ch);
      }
    }
    EXPECT_LE(cymbals, 1);
  }
  EXPECT_GT(assigned, 0);
}

}  // namespace
