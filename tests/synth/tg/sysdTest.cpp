/*
 * Checks a part group's system data by writing class, address and value through RcvMessage and
 * reading back through GetMessage. Classes 0, 1 and 2 reach the same master tuning by different
 * forms: a class 1 write shows up in the class 0 nibbles, and the class 2 panel tuning becomes the
 * master tuning again after an ordinary reset. The resulting pitch and volume are followed out to
 * the controllers of the group's parts.
 */
#include "synth/tg/internal/sysd.h"

#include <gtest/gtest.h>

#include <string>

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"
#include "tests/synth/voiceImage.h"

namespace {

class SystemParameters : public synthtest::ToneGeneratorTest {
 protected:
  SYSD_C& sysd() { return tg().groups[0].sysd; }
};

struct Tuning {
  const char* name;
  uint8_t cls;
  std::vector<std::pair<uint8_t, uint8_t>> writes;  // address, value
  int cents;
};

class MasterTuning : public SystemParameters, public ::testing::WithParamInterface<Tuning> {};

TEST_P(MasterTuning, GivesTheGroupsMasterPitch) {
  for (auto [address, value] : GetParam().writes) sysd().RcvMessage(GetParam().cls, address, value);
  EXPECT_EQ(sysd().GetMessage(3, 14), GetParam().cents);
  EXPECT_EQ(part(0).ctrlr.GetPartValue(2, 60), GetParam().cents);  // every part follows
}

// In class 0 three nibbles form a number centred on 1024, in tenths of a cent: 7, 15, 15 is 2047,
// and 1023 / 10 truncates to 102. In class 1 two 7-bit halves span 100 cents either way, so the
// top gives 8191 * 100 / 8192, cut to 99. Coarse values count semitones from 64, but 89, which is
// 25 up, gives 1300 because an octave has been taken off.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterTuning,
    ::testing::Values(
        Tuning{"tqCentre", 0, {{0, 0}, {1, 4}, {2, 0}, {3, 0}}, 0},
        Tuning{"tqHighest", 0, {{1, 7}, {2, 15}, {3, 15}}, 102},
        Tuning{"tqLowest", 0, {{1, 0}, {2, 0}, {3, 0}}, -102},
        Tuning{"gmCentre", 1, {{0, 0x40}, {1, 0x00}}, 0},
        Tuning{"gmHighest", 1, {{0, 0x7F}, {1, 0x7F}}, 99},
        Tuning{"gmLowest", 1, {{0, 0x00}, {1, 0x00}}, -100}, Tuning{"coarse76", 1, {{6, 76}}, 1200},
        Tuning{"coarse88", 1, {{6, 88}}, 1200}, Tuning{"coarse89", 1, {{6, 89}}, 1300},
        Tuning{"coarse127", 1, {{6, 127}}, 5100}, Tuning{"coarse52", 1, {{6, 52}}, -1200},
        Tuning{"coarse40", 1, {{6, 40}}, -1200}, Tuning{"coarse39", 1, {{6, 39}}, -1300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemParameters, GmTuningSetsTheTqNibbles) {
  sysd().RcvMessage(1, 0, 0x7F);
  sysd().RcvMessage(1, 1, 0x7F);
  EXPECT_EQ(sysd().GetMessage(0, 1), 7);
  EXPECT_EQ(sysd().GetMessage(0, 2), 15);
  EXPECT_EQ(sysd().GetMessage(0, 3), 15);
}

TEST_F(SystemParameters, MasterVolumeRecalculatesOnlyOnAChange) {
  // The -1 is a marker that a recalculation would overwrite. Volume 0 replaces it with 257, the
  // entry tCnvSquareDB has for level 0.
  part(0).ctrlr.partVol = -1;
  sysd().RcvMessage(0, 4, 127);  // already 127
  EXPECT_EQ(part(0).ctrlr.partVol, -1);
  sysd().RcvMessage(0, 4, 0);
  EXPECT_EQ(part(0).ctrlr.partVol, 257);
}

TEST_F(SystemParameters, PanelTuningSurvivesOrdinaryResetsOnly) {
  // With the two lower nibbles at 0 this gives (1792 - 1024) / 10, which truncates to 76 cents.
  sysd().RcvMessage(2, 1, 7);
  EXPECT_EQ(sysd().fineCents, (7 * 256 - 1024) / 10);
  tg().groups[0].Init(&tg(), 0, kUtgResetTq);
  EXPECT_EQ(sysd().fineCents, (7 * 256 - 1024) / 10);
  EXPECT_EQ(sysd().GetMessage(0, 1), 7);  // and it is the master tuning again
  tg().groups[0].Init(&tg(), 0, kUtgResetAllParameters);
  EXPECT_EQ(sysd().fineCents, 0);
  EXPECT_EQ(sysd().GetMessage(2, 1), 4);
}

TEST_F(SystemParameters, AddressesOutsideTheTablesAndKeyTunes) {
  sysd().RcvMessage(0, 200, 5);
  sysd().RcvMessage(3, 16, 5);
  EXPECT_EQ(sysd().GetMessage(0, 200), 0);
  EXPECT_EQ(sysd().GetMessage(1, 3), 0);   // no record
  EXPECT_EQ(sysd().GetMessage(3, 15), 0);  // the reset kind
  sysd().RcvEachKeyTune(60, -128);
  sysd().RcvEachKeyTune(61, 127);
  EXPECT_EQ(sysd().keyTune[60], -128);
  EXPECT_EQ(sysd().keyTune[61], 127);
  EXPECT_EQ(sysd().GetMessage(0, 6), 64);  // transpose
}

}  // namespace
