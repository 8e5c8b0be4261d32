// A key the user set on a section against every edit that extracts the section again.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "tests/core/convert/sectionRoads.h"
#include "tests/support/sectionNumbers.h"

namespace {

using sectionroads::exported;
using sectionroads::mainA;
using sectionroads::Road;
using sectionroads::RoadCase;

// A key for Main A that is neither the song's nor the estimate, so that each shows.
u8 keyUnlike(const CSecInfo& section) {
  u8 key = 7;  // G major, then D major, then A major
  while (key == section.keySigSmf || key == section.keySigEst)
    key = static_cast<u8>((key + 7) % 12);
  return key;
}

struct SectionKeys {
  u8 mode, smf, est, inForce;
};

std::map<std::string, SectionKeys> keysOf(const calvento& engine) {
  std::map<std::string, SectionKeys> keys;
  const CFabricateSec& style = engine.anadInfo.fabSec;
  for (const CSecInfo& s : style.sections) {
    keys[s.name] = {s.keySigMode, s.keySigSmf, s.keySigEst,
                    engine.getSecKeySig(static_cast<int>(s.getSecNo()))};
  }
  return keys;
}

class SectionKeyKept : public sectionroads::RestoredSongTest<RoadCase> {
 protected:
  void SetUp() override {
    RestoredSongTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(mainA(engine()), nullptr);
  }
};

// The edit renews the song's key and the estimate of every section as it does for one whose
// key was never set, and Main A's own key stays in force, shown and stored.
TEST_P(SectionKeyKept, AKeyTheUserSetStaysInForceAndTheEstimatesAreRenewed) {
  const Road& road = GetParam().road;
  road.edit(engine());
  if (HasFatalFailure()) return;
  const std::map<std::string, SectionKeys> unset = keysOf(engine());

  restore();
  const u8 key = keyUnlike(*mainA(engine()));
  ASSERT_EQ(engine().setSecKeySig(kMainA, key), kOk);
  road.edit(engine());
  if (HasFatalFailure()) return;

  const CSecInfo* section = mainA(engine());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->keySigMode, CSecInfo::kKeySigMan);
  EXPECT_EQ(section->keySigMan, key);
  EXPECT_EQ(engine().getSecKeySig(kMainA), key);
  EXPECT_EQ(section->keyMm, key > 11 ? 1 : 0);
  std::map<std::string, SectionKeys> set = keysOf(engine());
  ASSERT_EQ(set.size(), unset.size());
  const SectionKeys& unsetMainA = unset.at(section->name);
  EXPECT_EQ(section->keySigSmf, unsetMainA.smf);
  EXPECT_EQ(section->keySigEst, unsetMainA.est);
  set.erase(section->name);
  for (const auto& [name, keys] : set) {
    SCOPED_TRACE(name);
    const SectionKeys& other = unset.at(name);
    EXPECT_EQ(keys.mode, other.mode);
    EXPECT_EQ(keys.smf, other.smf);
    EXPECT_EQ(keys.est, other.est);
    EXPECT_EQ(keys.inForce, other.inForce);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SectionKeyKept,
    testing::ValuesIn(sectionroads::roadCases({"music003", "music005", "music009"},
                                              sectionroads::reextractingRoads())),
    sectionroads::roadCaseName);

class SectionKeyExport : public sectionroads::RestoredSongTest<std::string> {};

// A meter edit that changes no meter leaves the exported style as the key edit made it; the
// song's key in place of the user's changed its chord tables and notes.
TEST_P(SectionKeyExport, AMeterEditLeavesTheStyleAsTheKeyTheUserSetMadeIt) {
  calvento& engine = this->engine();
  const std::string estimated = exported(engine, "estimated");
  ASSERT_EQ(engine.setSecKeySig(kMainA, keyUnlike(*mainA(engine))), kOk);
  const std::string keySet = exported(engine, "keySet");
  ASSERT_FALSE(keySet == estimated) << "the key makes no difference to the style";

  ASSERT_EQ(engine.recalcSectionRangeAsSetStyleTS(engine.mixerMngr.initialSetup.ts), kOk);
  EXPECT_TRUE(exported(engine, "keySetThenMeterEdit") == keySet);
}

INSTANTIATE_TEST_SUITE_P(Songs, SectionKeyExport,
                         testing::Values("music003", "music005", "music009"));

}  // namespace
