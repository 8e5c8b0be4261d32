// Channel EQ driver: the shelf tables against the shelves' own gains, the part's
// and the drum set-up's shelves in the channel record, and the flat cases.

#include "synth/tg/internal/drvCeq.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/synth/tg/modDriverFixture.h"

namespace synthtest {
namespace {

constexpr int kPrmBassGain = 114, kPrmTrebleGain = 115, kPrmBassFreq = 116, kPrmTrebleFreq = 117;

struct Triple {
  int b0, b1, a1;
};

Triple triple(const VTG_VR_CEQ_UNIT& u) {
  return {u.coef[0], u.coef[1], u.coef[2]};
}
Triple triple(const std::array<int16_t, 3>& t) {
  return {t[0], t[1], t[2]};
}
bool operator==(const Triple& a, const Triple& b) {
  return a.b0 == b.b0 && a.b1 == b.b1 && a.a1 == b.a1;
}
std::ostream& operator<<(std::ostream& o, const Triple& t) {
  return o << "(" << t.b0 << ", " << t.b1 << ", " << t.a1 << ")";
}

// Within one unit in the last place.
void expectNear(const Triple& a, const Triple& b) {
  EXPECT_NEAR(a.b0, b.b0, 1) << a << " " << b;
  EXPECT_NEAR(a.b1, b.b1, 1) << a << " " << b;
  EXPECT_NEAR(a.a1, b.a1, 1) << a << " " << b;
}

TEST(CeqTables, FirstRowMatchesTheWorkedValues) {
  const auto& low = DRV_CEQ::tCnvCeqLsfCoef1Dim;
  expectNear(triple(low[0][64]), Triple{8247, -8099, 16309});
  expectNear(triple(low[0][0]), Triple{8137, -8100, 16089});
  for (int c = 30; c <= 34; ++c) expectNear(triple(low[0][c]), Triple{8192, -8155, 16309});
}

// Each stage's gain at 0 Hz, (b0 + b1) / (1 - a1), and at half the rate,
// (b0 - b1) / (1 + a1): the low shelf moves the bottom, the high shelf the top.
TEST(CeqTables, ShelvesReachTheirGainAtTheEnds) {
  for (int r = 0; r < 28; ++r)
    for (int c = 0; c < 65; ++c) {
      const double g = (c - 32) * 3 / 8;
      for (bool high : {false, true}) {
        const auto& t = (high ? DRV_CEQ::tCnvCeqHsfCoef1Dim : DRV_CEQ::tCnvCeqLsfCoef1Dim)[r][c];
        const double b0 = t[0] / 8192.0, b1 = t[1] / 8192.0, a1 = t[2] / 16384.0;
        const double dc = 20 * std::log10(std::fabs((b0 + b1) / (1 - a1)));
        const double top = 20 * std::log10(std::fabs((b0 - b1) / (1 + a1)));
        // Rounding to the Q formats moves the very low corners' DC gain most.
        const double tolerance = r < 3 ? 1.0 : 0.3;
        EXPECT_NEAR(high ? top : dc, g, tolerance) << r << "," << c << "," << high;
        EXPECT_NEAR(high ? dc : top, 0.0, tolerance) << r << "," << c << "," << high;
      }
    }
}

class CeqDriver : public ModDriverTest {
 protected:
  void eq(uint8_t bassFreq, uint8_t bassGain, uint8_t trebleFreq, uint8_t trebleGain) {
    prm(kPrmBassFreq, bassFreq);
    prm(kPrmBassGain, bassGain);
    prm(kPrmTrebleFreq, trebleFreq);
    prm(kPrmTrebleGain, trebleGain);
  }
  const auto& low(int r, int c) { return DRV_CEQ::tCnvCeqLsfCoef1Dim[r][c]; }
  const auto& high(int r, int c) { return DRV_CEQ::tCnvCeqHsfCoef1Dim[r][c]; }
};

struct EqCase {
  uint8_t bassFreq, trebleFreq, gain;
  int bassRow, trebleRow, column;
};

class CeqShelves : public CeqDriver, public ::testing::WithParamInterface<EqCase> {};

TEST_P(CeqShelves, RowAndColumnOfThePartValues) {
  const EqCase& c = GetParam();
  eq(c.bassFreq, c.gain, c.trebleFreq, c.gain);
  const _VTG_CHNL& r = *keyOn().chnl;
  EXPECT_EQ(triple(r.ceqUnit[0]), triple(low(c.bassRow, c.column)));
  EXPECT_EQ(triple(r.ceqUnit[1]), triple(high(c.trebleRow, c.column)));
}

INSTANTIATE_TEST_SUITE_P(Table, CeqShelves,
                         ::testing::Values(EqCase{4, 58, 127, 0, 27, 64},  // 127 reads as 128
                                           EqCase{40, 28, 0, 18, 12, 0},   //
                                           EqCase{20, 40, 60, 8, 18, 30},  // 60..69 flat
                                           EqCase{20, 40, 69, 8, 18, 34},  //
                                           EqCase{20, 40, 59, 8, 18, 29},  // -1 dB
                                           EqCase{20, 40, 70, 8, 18, 35}));

// Frequency values below the table take its first row, not a wrapped-around last
// one; values above it the last row.
TEST_F(CeqDriver, FrequencyValuesOutsideTheTableTakeTheNearestRow) {
  keyOn();
  const DRV_CEQ& d = driver().ceq;
  for (uint8_t f : {0, 1, 3, 4, 5, 59, 60, 127, 255}) {
    const UTG_D_CEQ_INPUT in{1, 2, f, 100};
    UTG_D_CEQ_COEF coef;
    d.CalcCeq1DimCoef(&in, &coef);
    EXPECT_EQ((Triple{coef.w[0], coef.w[1], coef.w[2]}), triple(low(f < 6 ? 0 : 27, 50))) << int(f);
  }
  for (uint32_t type : {0u, 3u}) {
    const UTG_D_CEQ_INPUT in{type, 2, 20, 100};
    UTG_D_CEQ_COEF coef;
    d.CalcCeq1DimCoef(&in, &coef);
    EXPECT_EQ((Triple{coef.w[0], coef.w[1], coef.w[2]}), (Triple{8192, 0, 0}));
  }
}

TEST_F(CeqDriver, OtherSampleRatesAreFlat) {
  eq(10, 127, 40, 0);
  DRV_CH_C& d = driver();
  ASSERT_EQ(d.fsIndex, 2u);
  d.ceq.fs = 3;
  keyOn();
  for (const VTG_VR_CEQ_UNIT& u : d.chnl->ceqUnit) EXPECT_EQ(triple(u), (Triple{8192, 0, 0}));
}

TEST_F(CeqDriver, PartChangeReachesTheSoundingChannel) {
  eq(10, 64, 40, 64);
  DRV_CH_C& d = keyOn();
  EXPECT_EQ(triple(d.chnl->ceqUnit[1]), triple(high(18, 32)));
  prm(kPrmTrebleGain, 100);
  d.ChgChMultiPartEq();
  EXPECT_EQ(triple(d.chnl->ceqUnit[0]), triple(low(3, 32)));
  EXPECT_EQ(triple(d.chnl->ceqUnit[1]), triple(high(18, 50)));
}

TEST_F(CeqDriver, DrumVariantTakesTheNotesSetup) {
  eq(10, 100, 40, 100);
  DRV_CEQ_TQ_DRUM drum;
  DRV_CH_C& d = keyOnKit();
  drum.Init(&d, d.fsIndex, 0);
  drum.SetKeyOnMono();
  // The note's set-up: bass 12 / 64 and treble 54 / 64.
  EXPECT_EQ(triple(d.chnl->ceqUnit[0]), triple(low(4, 32)));
  EXPECT_EQ(triple(d.chnl->ceqUnit[1]), triple(high(25, 32)));
  drum.ChgRealTimePtEq();  // a part change leaves a drum voice alone
  EXPECT_EQ(triple(d.chnl->ceqUnit[0]), triple(low(4, 32)));
  DRV_CH_C& melodic = keyOn(VoiceImage::kModProgram, 1);
  drum.Init(&melodic, melodic.fsIndex, 0);
  drum.SetKeyOnMono();
  EXPECT_EQ(triple(melodic.chnl->ceqUnit[0]), triple(low(3, 50)));
}

}  // namespace
}  // namespace synthtest
