#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "tests/core/convert/styleFixtures.h"

namespace {

using stylefixtures::kTraEnv;
using stylefixtures::kTrbEnv;

tAsgnInfo& asgnOf(calvento& engine, const std::string& name, u8 track) {
  return stylefixtures::asgnOf(engine.anadInfo.fabSec, name, track);
}

// An analysed-looking style: drums, a two-zone bass and a low-cut chord track in
// a Main and its fill.
class StyleEnvConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Main A", "Main D", "Fill In AA", "Fill In DD", "Fill In BA"}) {
      engine.anadInfo.fabSec.pushSection(stylefixtures::section(name));
      tAsgnInfo& drums = asgnOf(engine, name, 9);
      drums.part = 8;
      drums.prmMain.ctab = 6;
      tAsgnInfo& bass = asgnOf(engine, name, 1);
      bass.part = 10;
      bass.prmMain.ctab = 0;
      bass.prmMain.conv = 14;
      bass.prmLo.conv = 3;
      bass.prmHi.ctab = 1;
      bass.split = 40;
      tAsgnInfo& chord = asgnOf(engine, name, 2);
      chord.part = 11;
      chord.prmMain.ctab = 2;
      chord.prmMain.conv = 15;
      tAsgnInfo& guitar = asgnOf(engine, name, 3);
      guitar.part = 12;
      guitar.prmMain.ctab = 11;
      guitar.atri = 4;  // Chord
    }
  }
  calvento engine;
};

using stylefixtures::namesOf;

TEST_F(StyleEnvConversion, DownToTheSmallFormatAndBackUp) {
  ASSERT_EQ(engine.setStyleEnv(kTraEnv), kOk);
  EXPECT_EQ(engine.getStyleEnv(), kTraEnv);

  // Folded to two variations by the default list: Main D plays as Main B.
  EXPECT_EQ(namesOf(engine.anadInfo.fabSec),
            (std::vector<std::string>{"Main A", "Fill In AA", "Main B", "Fill In BB"}));
  // Fills keep only their rhythm parts.
  for (const u8 track : {1, 2}) {
    const tAsgnInfo& fill = asgnOf(engine, "Fill In BB", track);
    EXPECT_EQ(fill.part, 16) << int(track);
    EXPECT_EQ(fill.prmMain.ctab, 13);
    EXPECT_EQ(fill.prmMain.conv, 0);
  }
  EXPECT_EQ(asgnOf(engine, "Fill In AA", 9).part, 8);
  // One zone, no split, no cymbal table.
  for (const char* name : {"Main A", "Main B", "Fill In AA"}) {
    const tAsgnInfo& bass = asgnOf(engine, name, 1);
    EXPECT_EQ(bass.split, 0) << name;
    EXPECT_EQ(bass.prmLo.conv, 0) << name;
    EXPECT_EQ(bass.prmHi.ctab, 0) << name;
    EXPECT_EQ(asgnOf(engine, name, 9).prmMain.ctab, 7) << name;
  }
  EXPECT_EQ(asgnOf(engine, "Main A", 1).prmMain.conv, 14);
  // The guitar tables have no small-format form: the part's default replaces them.
  const u8 guitarTable = asgnOf(engine, "Main A", 3).prmMain.ctab;
  EXPECT_NE(guitarTable, 11);
  EXPECT_NE(guitarTable, 12);
  EXPECT_EQ(asgnOf(engine, "Main A", 3).part, 12);

  // Back up: only the low-cut rules change; sections and fill parts stay gone.
  ASSERT_EQ(engine.setStyleEnv(kTrbEnv), kOk);
  EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 4);
  EXPECT_EQ(asgnOf(engine, "Main A", 1).prmMain.conv, 1);
  EXPECT_EQ(asgnOf(engine, "Main A", 2).prmMain.conv, 1);
  EXPECT_EQ(asgnOf(engine, "Main A", 9).prmMain.ctab, 7);
  EXPECT_EQ(asgnOf(engine, "Fill In AA", 2).part, 16);
}

TEST_F(StyleEnvConversion, SmallFillsLeaveTheBreakAlone) {
  CFabricateSec& style = engine.anadInfo.fabSec;
  ASSERT_EQ(engine.convertFillAcmp(kTrbEnv, kTraEnv, style), kOk);
  EXPECT_EQ(asgnOf(engine, "Fill In DD", 1).part, 16);
  EXPECT_EQ(asgnOf(engine, "Fill In BA", 1).part, 10);
  EXPECT_EQ(asgnOf(engine, "Fill In BA", 2).part, 11);
  // Only towards the small set: going back restores nothing, and a second pass changes nothing.
  asgnOf(engine, "Fill In DD", 2).part = 11;
  ASSERT_EQ(engine.convertFillAcmp(kTraEnv, kTraEnv, style), kOk);
  EXPECT_EQ(asgnOf(engine, "Fill In DD", 2).part, 11);
}

TEST_F(StyleEnvConversion, TheSameEnvironmentChangesNoSection) {
  const CFabricateSec before = engine.anadInfo.fabSec;
  ASSERT_EQ(engine.setStyleEnv(kTrbEnv), kOk);
  ASSERT_EQ(engine.anadInfo.fabSec.sections.size(), before.sections.size());
  for (size_t i = 0; i < before.sections.size(); ++i) {
    for (u8 t = 0; t < 16; ++t) {
      const tAsgnInfo& was = before.sections[i].trkInfo[t].asgn;
      const tAsgnInfo& now = engine.anadInfo.fabSec.sections[i].trkInfo[t].asgn;
      EXPECT_EQ(now.part, was.part);
      EXPECT_EQ(now.prmMain.conv, was.prmMain.conv);
      EXPECT_EQ(now.split, was.split);
    }
  }
}

}  // namespace
