/*
 * Tests the level ramp that moves current towards target by at most one step per sample, and the
 * guard that switches the processor's denormal handling. The ramp tests set targets, run blocks
 * through the Process calls and read current afterwards, because the position carries over from
 * one block to the next. The guard test reads the control word directly at each nesting level.
 */
#include "synth/effect/wlibItpLvl.h"

#include <gtest/gtest.h>

#include <vector>

#include "synth/effect/wlibFtzDaz.h"

namespace {

TEST(WlibItpLvl, MasterRampReachesFullLevelAtTheEndOfPage30) {
  WlibItpLvl ramp(0.043f, 1.0f);
  EXPECT_EQ(ramp.step, 5.2734272e-4f);
  ramp.target[0] = ramp.target[2] = 1.0f;
  std::vector<float> l(64, 1.0f), r(64, 1.0f);
  // 0.043 s at 44100 Hz is 1896.3 samples, and the step is the reciprocal of that. 29 pages cover
  // 1856 samples and fall short, while 30 cover 1920, so the level arrives inside the last page
  // and must stop at exactly 1.
  for (int page = 1; page <= 30; ++page) {
    std::fill(l.begin(), l.end(), 1.0f);
    std::fill(r.begin(), r.end(), 1.0f);
    ramp.ProcessMulRep(l.data(), r.data(), l.data(), r.data(), 64);
    if (page < 30) {
      EXPECT_LT(ramp.current[0], 1.0f) << page;
    }
  }
  EXPECT_EQ(ramp.current[0], 1.0f);
  EXPECT_EQ(ramp.current[2], 1.0f);
  EXPECT_LT(l[0], 1.0f);  // the last page still ramps up inside
  // From then on the constant kernel: no change within a page.
  ramp.ProcessMulRep(l.data(), r.data(), l.data(), r.data(), 64);
  EXPECT_EQ(ramp.current[0], 1.0f);
}

TEST(WlibItpLvl, StepsRatesAndEdges) {
  WlibItpLvl jump(0.0f, 2.0f);
  EXPECT_EQ(jump.step, 2.0f);
  // A ramp time of zero makes the step the whole range of 2, so any target within it is reached in
  // one block without overshoot.
  jump.target[0] = 1.5f;
  float x[4] = {1, 1, 1, 1}, d[4];
  jump.ProcessMulRep(x, d, 4);
  EXPECT_EQ(jump.current[0], 1.5f);

  WlibItpLvl down(0.043f, 1.0f);
  // The target is still 0, so four samples take four steps off the level.
  down.current[0] = 1.0f;
  down.ProcessMulRep(x, d, 4);
  EXPECT_FLOAT_EQ(down.current[0], 1.0f - 4 * down.step);

  const float before = down.current[0];
  down.ProcessMulRep(x, d, 0);
  EXPECT_EQ(down.current[0], before);

  const float step = down.step;
  // A negative rate is ignored and leaves both step and rate alone. Halving the rate later doubles
  // the step, since the same time then spans half as many samples.
  down.SetSampleRate(-1.0f);
  EXPECT_EQ(down.step, step);
  EXPECT_EQ(down.sampleRate, 44100.0f);
  down.SetSampleRate(22050.0f);
  EXPECT_FLOAT_EQ(down.step, 2.0f * step);

  down.Reset();
  EXPECT_EQ(down.current[0], 0.0f);
  EXPECT_EQ(down.target[0], 0.0f);
}

TEST(WlibItpLvl, CrossMixUsesAllFourSlots) {
  WlibItpLvl lvl(0.0f, 1.0f);
  // Setting current equal to target keeps the ramp still. Four different levels, with y ten times
  // x, make a mixed-up slot visible: the results are 4.1 and 3.2.
  for (int k = 0; k < 4; ++k) lvl.target[k] = lvl.current[k] = 0.1f * (k + 1);
  float x[2] = {1, 1}, y[2] = {10, 10}, d0[2], d1[2];
  lvl.ProcessXfdRep(x, y, d0, d1, 2);
  EXPECT_FLOAT_EQ(d0[0], 0.1f + 10 * 0.4f);  // level0 * x + level3 * y
  EXPECT_FLOAT_EQ(d1[0], 0.2f + 10 * 0.3f);  // level1 * x + level2 * y
}

#if defined(__x86_64__)
TEST(WlibFtzDaz, GuardsNestAndRestoreTheCallerMode) {
  const uint32_t modes = (1u << 15) | (1u << 6);
  const uint32_t original = WlibFtzDaz::controlWord();
  // Both bits, flush-to-zero (15) and denormals-are-zero (6), start set, so the outer guard has
  // something to clear and to put back. The original word is restored at the end because the
  // setting belongs to the thread and would carry into later tests.
  WlibFtzDaz::setControlWord(original | modes);
  {
    WlibFtzDaz off(false);
    EXPECT_EQ(WlibFtzDaz::controlWord() & modes, 0u);
    {
      WlibFtzDaz on(true);
      EXPECT_EQ(WlibFtzDaz::controlWord() & modes, modes);
      // volatile keeps the multiplication at run time; folded by the compiler, it would not see
      // the mode.
      volatile float tiny = 1e-39f;  // a denormal flushes to zero while on
      EXPECT_EQ(tiny * 1.0f, 0.0f);
    }
    EXPECT_EQ(WlibFtzDaz::controlWord() & modes, 0u);
  }
  EXPECT_EQ(WlibFtzDaz::controlWord() & modes, modes);
  WlibFtzDaz::setControlWord(original);
}
#endif

}  // namespace
