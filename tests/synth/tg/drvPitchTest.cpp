// Pitch and portamento driver tables: sample-rate tuning, detune and glide rates.

#include <gtest/gtest.h>

#include <vector>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/drvPitch.h"

namespace {

TEST(PitchDriver, SampleRatesTuneAgainstTheOutputRate) {
  struct Case {
    uint32_t rate;
    int semitones, fine;
  };
  for (const Case& c : {Case{48000, 1, 59}, Case{5512, -36, -1}, Case{44100, 0, 0},
                        Case{88200, 12, 0}, Case{32001, -6, 57}}) {
    int semitones = 99, fine = 99;
    DRV_PITCH::ConvFsToTune(c.rate, &semitones, &fine);
    EXPECT_EQ(semitones, c.semitones) << c.rate;
    EXPECT_EQ(fine, c.fine) << c.rate;
  }
  EXPECT_EQ(DRV_PITCH::CheckFixedFs(22050), 8);
  EXPECT_EQ(DRV_PITCH::CheckFixedFs(22051), -1);
}

TEST(PitchDriver, DetuneIsCentredAtIndex128) {
  EXPECT_EQ(DRV_PITCH::tDetune[128], 0);
  EXPECT_EQ(DRV_PITCH::tDetune[0], -50);
  EXPECT_EQ(DRV_PITCH::tDetune[255], 49);
  for (int i = 1; i < 256; ++i) EXPECT_GE(DRV_PITCH::tDetune[i], DRV_PITCH::tDetune[i - 1]);
}

TEST(PortamentoDriver, GlideRatesKeepThePinnedRowsAndBothDirections) {
  const auto& t = DRV_PRTM::tCnvAbsPrtmTime;
  EXPECT_EQ(std::vector<int>(t[1].begin(), t[1].begin() + 5),
            (std::vector<int>{127, 120, 109, 103, 99}));
  for (int c = 120; c < 128; ++c) EXPECT_EQ(t[1][c], 0);
  EXPECT_EQ(std::vector<int>(t[12].begin(), t[12].begin() + 4),
            (std::vector<int>{127, 127, 126, 125}));
  EXPECT_EQ(std::vector<int>(t[12].begin() + 120, t[12].end()),
            (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  for (int c = 0; c <= 12; ++c) EXPECT_EQ(t[127][c], 127);
  EXPECT_EQ(std::vector<int>(t[127].begin() + 120, t[127].end()),
            (std::vector<int>{47, 44, 41, 38, 34, 31, 26, 21}));
  for (int d = 0; d < 128; ++d)
    for (int c = 0; c < 128; ++c) {
      if (d == 0 || c == 0) {
        EXPECT_EQ(t[d][c], 127);
      }
      if (c > 0) {
        EXPECT_LE(t[d][c], t[d][c - 1]) << d << "," << c;
      }
      if (d > 1) {
        EXPECT_GE(t[d][c], t[d - 1][c]) << d << "," << c;
      }
    }
}

// A glide starts at the pitch the source note sounds at, key-follow cents included, whether
// that comes from the held note's channel or from the source note alone: a start on the whole
// notes would jump by the difference of the two fractions.
TEST(PortamentoDriver, GlideStartsAtTheSoundingPitchOfTheSourceNote) {
  _VTG_CHNL record{};
  _VTG_CHNL heldRecord{};
  DRV_CH_C channel{};
  DRV_CH_C held{};
  channel.chnl = &record;
  held.chnl = &heldRecord;
  channel.targetNote = 60;
  channel.targetFraction = 25;
  channel.prtmSourceNote = 62;
  channel.prtmSourceFraction = 75;
  held.targetNote = 62;
  held.targetFraction = 75;
  DRV_PRTM glide;
  glide.Init(&channel, 0);
  for (DRV_CH_C* previous : {static_cast<DRV_CH_C*>(nullptr), &held}) {
    glide.SetKeyOnPrtm(previous);
    EXPECT_EQ(record.portaSourceLevel, 250) << (previous ? "held channel" : "source note");
  }
}

}  // namespace
