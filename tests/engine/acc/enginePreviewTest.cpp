// The road of a preview through the engine: start-up as the wrapper runs it, a style
// image through the engine's own loader, then start, play steps and stop.

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace fw;
using namespace styletest;

class EnginePreviewTest : public enginetest::EngineTest {
 protected:
  // Main A of `measures` 4/4 measures, a note on every beat, at 1920 per quarter.
  static Bytes mainAImage(u32 measures, u32 tempo = 500000) {
    Track track = setupTrack('2');
    track.meta(0, 0x51,
               {static_cast<u8>(tempo >> 16), static_cast<u8>(tempo >> 8), static_cast<u8>(tempo)});
    track.timeSig(0, 4, 2);
    track.marker(0, "Main A");
    for (u32 beat = 0; beat < 4 * measures; ++beat) {
      track.event(beat == 0 ? 0 : 1440, {0x98, 36, 100});
      track.event(480, {0x98, 36, 0});
    }
    track.end(0);
    return cat({mthd(0, 1, 1920), track.chunkBytes()});
  }

  // Steps the engine until `ticks` have passed; false if a step returned 0.
  static bool stepFor(u32 ticks) {
    u32 clock = 0;
    for (u32 steps = 0; clock < ticks && steps < 100000; ++steps) {
      const u32 step = acc_LPlaySequence();
      if (step == 0) return false;
      clock += step;
    }
    return clock == ticks;
  }
};

TEST_F(EnginePreviewTest, LoadedStylePlaysItsSectionOverAndOverUntilStopped) {
  ASSERT_EQ(load(mainAImage(2, 600000)), 0);
  const StyleRef style = acc_playingStyle();
  ASSERT_TRUE(style.valid());
  EXPECT_EQ(hdrByte(style, hdr::bSectMeasure + 0), 2);
  EXPECT_EQ(apm_LGetAcmpPstTmp(), 600000u);
  ASSERT_NE(objectState.readers[0].cursor, nullptr);

  ASSERT_EQ(acc_LPlayStart(), 0u);
  ASSERT_TRUE(stepFor(2 * 2 * 7680 + 1920));
  EXPECT_EQ(acc_sPlayObject.bSectNum, 0);
  EXPECT_EQ(acc_sPlayObject.lPlayTime, 1920u);  // third time round, one beat in
  EXPECT_EQ(hookdouble::recorder().positions.back().measLen, 7680u);

  acc_VPlayStop(0);
  EXPECT_EQ(acc_sPlayObject.bPlayFlg, 0);
  EXPECT_EQ(acc_LPlaySequence(), 0u);
  EXPECT_EQ(hookdouble::recorder().playStops, std::vector<u8>{0});
  EXPECT_EQ(hookdouble::recorder().tempos.back(), 600000u);

  // A new start plays the section again from its start.
  ASSERT_EQ(acc_LPlayStart(), 0u);
  ASSERT_TRUE(stepFor(960));
  EXPECT_EQ(acc_sPlayObject.lPlayTime, 960u);
}

TEST_F(EnginePreviewTest, EveryStartUpBeforeALoadGivesTheSameRun) {
  const Bytes image = mainAImage(1);
  std::vector<u32> runs[2];
  for (auto& run : runs) {
    enginetest::startEngine();
    ASSERT_EQ(load(image), 0);
    acc_LPlayStart();
    for (int i = 0; i < 64; ++i) run.push_back(acc_LPlaySequence());
    acc_VPlayStop(0);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
