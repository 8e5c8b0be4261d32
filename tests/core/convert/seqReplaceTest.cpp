/*
 * Checks how the songs of a style's sections are rewritten in place before a preview or an export,
 * depending on which tracks feed a part. A test pushes sections into the style and puts events
 * into the matching songs, then makes one replace call and compares the tracks as lines of text
 * from dump. The sections and the events both have to be there before that call. The last test
 * takes the helpers for merging and copying event lists on two bare tracks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/seqExtracterUtil.h"
#include "core/mixer/CSetupData.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/cc03Section.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/model/testTicks.h"

namespace {

using Decorator = infoCommonDecorator;
using testticks::kBar;

// One line per event: "tick kind a b", kind "on", "off", "cc", "marker" (a is
// the text), "eot" or "other".
std::vector<std::string> dump(const CSmf& song, u8 trk) {
  // Velocities of note ons and values of controllers are left out of the lines, so a change in
  // those would not show up here.
  std::vector<std::string> out;
  for (const CEvnt* e : song.getTrk(trk)->getEvntList()) {
    const CEvntAccessor a(*e);
    u8 status = 0, meta = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    e->getStatus(status);
    e->getMetaType(meta);
    e->getPost(p0, p1, p2, p3);
    std::string line = std::to_string(a.getTime()) + " ";
    if (a.isNoteOn()) {
      line += "on " + std::to_string(p0);
    } else if (a.isNoteOff()) {
      line += "off " + std::to_string(p0) + " " + std::to_string(p1);
    } else if (status == 0xB0) {
      line += "cc " + std::to_string(p0);
    } else if (a.isMarker()) {
      std::string text;
      // The text is found by trying the names these tests use; a marker with another text prints
      // with nothing after "marker".
      for (const std::string candidate : {"Main A", "Fill In AA", "Intro A"})
        if (a.compareMarker(candidate)) text = candidate;
      line += "marker " + text;
    } else if (status == 0xFF && meta == 0x2F) {
      line += "eot";
    } else {
      line += "other";
    }
    out.push_back(line);
  }
  return out;
}

// Twenty section songs of sixteen empty tracks each.
class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (CSmf& song : songs)
      for (int t = 0; t < 16; ++t) song.addTrk(new CTrk);
  }

  // Tests name a section by its number, 0 for Main A, 4 for Fill In AA and 5 for Fill In BB; its
  // place in songs follows the default order and must be looked up.
  CSmf& songOf(int section) { return songs[convSectionToDefaultOrder(static_cast<u8>(section))]; }
  CTrk* trk(int section, u8 t) { return songOf(section).getTrk(t); }

  void note(int section, u8 t, u8 n, u64 on, u64 off) {
    Decorator::insertNoteOn(n, 100, t, on, trk(section, t));
    Decorator::insertNoteOff(n, 0, t, off, trk(section, t));
  }
  void marker(int section, u8 t, const std::string& text, u64 tick) {
    Decorator::insertMarker(text, tick, trk(section, t), state);
  }
  void eot(int section, u8 t, u64 tick) { Decorator::insertEOT(tick, trk(section, t), state); }

  // Sixteen track entries match the sixteen tracks of each song, so a test can assign a part to
  // any of them.
  static CSecInfo sectionOf(const std::string& name, u64 start, u64 end) {
    CSecInfo s;
    s.name = name;
    s.timeS = start;
    s.timeE = end;
    s.trkInfo.resize(16);
    return s;
  }

  std::vector<CSmf> songs = std::vector<CSmf>(20);
  CSetupData state{true};
  CFabricateSec style;
};

// The preview of a small-fill style plays each fill with its Main's accompaniment.
TEST_F(ReplaceTest, PreviewFillTakesTheMainsAccompanimentCutToItsLength) {
  CSecInfo main = sectionOf("Main A", 0, 4 * kBar);
  main.trkInfo[1].asgn.part = 10;  // bass
  // One bar against the Main's four, so what is taken over has to be cut at 1920.
  CSecInfo fill = sectionOf("Fill In AA", 4 * kBar, 5 * kBar);
  fill.trkInfo[0].asgn.part = 8;  // rhythm 1 on track 0
  style.pushSection(main);
  style.pushSection(fill);

  // Main A: bass notes, one held over the fill's length, one after it.
  marker(0, 1, "Main A", 0);
  note(0, 1, 40, 0, 100);
  // Starts inside the fill's 1920 ticks and ends outside, so its release is pulled in to 1920. The
  // next note starts at 2000 and is dropped whole.
  note(0, 1, 43, 1800, 2500);
  note(0, 1, 45, 2000, 2100);
  // With the marker and three note pairs this makes the 8 events that the untouched Main must
  // still have.
  eot(0, 1, 4 * kBar);
  // Track 0: set-up and markers of the Main; track 2 an unassigned Main track.
  marker(0, 0, "Main A", 0);
  Decorator::insertCtrl(7, 90, 0, 0, trk(0, 0));
  marker(0, 2, "Intro A", 10);
  note(0, 2, 70, 0, 50);
  // The fill's own material.
  marker(4, 0, "Fill In AA", 0);
  note(4, 0, 36, 0, 60);
  note(4, 1, 50, 0, 60);
  note(4, 2, 60, 0, 60);

  ASSERT_EQ(seqExtracterUtil().replaceAcmpForTraFillForAudition(style, songs), kOk);
  // The Main's marker arrives under the fill's name, and the fill's own note 50 has given way to
  // the Main's bass.
  EXPECT_EQ(dump(songOf(4), 1),
            (std::vector<std::string>{"0 marker Fill In AA", "0 on 40", "100 off 40 0",
                                      "1800 on 43", "1920 off 43 0", "1920 eot"}));
  // A track without a part loses its notes, both the Main's 70 and the fill's 60, but the marker
  // of another section comes over unchanged.
  EXPECT_EQ(dump(songOf(4), 2), (std::vector<std::string>{"10 marker Intro A", "1920 eot"}));
  // The rhythm track 0 keeps its notes and marker and drops the Main's marker.
  EXPECT_EQ(dump(songOf(4), 0), (std::vector<std::string>{"0 marker Fill In AA", "0 on 36",
                                                          "60 off 36 0", "1920 eot"}));
  // The Main itself is untouched.
  EXPECT_EQ(dump(songOf(0), 1).size(), 8u);
}

TEST_F(ReplaceTest, ExportDropsWhatFeedsNoPart) {
  CSecInfo main = sectionOf("Main A", 0, 4 * kBar);
  main.trkInfo[1].asgn.part = 10;
  style.pushSection(main);
  // Three tracks with the same content, of which only track 1 has a part, so differences in the
  // result come from the assignment.
  for (u8 t = 0; t < 3; ++t) {
    marker(0, t, "Main A", 0);
    note(0, t, 60, 0, 100);
    Decorator::insertCtrl(7, 90, t, 0, trk(0, t));
  }
  // Carries another section's name on an unused track, so it has to go while "Main A" stays.
  marker(0, 2, "Intro A", 0);

  ASSERT_EQ(seqExtracterUtil().replaceAcmpForExport(false, style, songs), kOk);
  // Track 0 keeps its non-channel events, other unused tracks only their own marker.
  EXPECT_EQ(dump(songOf(0), 0), (std::vector<std::string>{"0 marker Main A"}));
  // Marker, note on, note off and controller all survive on the assigned track.
  EXPECT_EQ(dump(songOf(0), 1).size(), 4u);
  EXPECT_EQ(dump(songOf(0), 2), (std::vector<std::string>{"0 marker Main A"}));
}

TEST_F(ReplaceTest, SmallFillExportKeepsOnlyRhythmAndStopsAtAFillWithoutMain) {
  CSecInfo fill = sectionOf("Fill In BB", 0, kBar);
  fill.trkInfo[9].asgn.part = 9;
  fill.trkInfo[1].asgn.part = 10;
  CSecInfo orphan = sectionOf("Fill In AA", 0, kBar);
  orphan.trkInfo[1].asgn.part = 10;
  // Main B alone is present: Fill In BB finds its Main and Fill In AA does not.
  style.pushSection(sectionOf("Main B", 0, 4 * kBar));
  style.pushSection(fill);
  // Pushed last, so that Fill In BB is already done when this one stops the call.
  style.pushSection(orphan);
  for (int s : {4, 5}) {
    note(s, 1, 40, 0, 100);
    note(s, 9, 36, 0, 100);
    marker(s, 9, "Intro A", 0);
  }

  const Result r = seqExtracterUtil().replaceAcmpForExport(true, style, songs);
  // The outer step names the stage that failed and the inner one the cause.
  EXPECT_EQ(
      r, failStep(seqExtracterUtil::kSmallFillReplace, failStep(seqExtracterUtil::kNoMainSection)));
  // Part 10 is no rhythm part, so its track is emptied, although the call as a whole failed:
  // finished sections are not rolled back.
  EXPECT_TRUE(dump(songOf(5), 1).empty());
  EXPECT_EQ(dump(songOf(5), 9), (std::vector<std::string>{"0 on 36", "100 off 36 0"}));
  // The fill without its Main keeps all its tracks.
  EXPECT_EQ(dump(songOf(4), 1).size(), 2u);
  // Note on, note off and the "Intro A" marker, which Fill In BB has lost.
  EXPECT_EQ(dump(songOf(4), 9).size(), 3u);
}

TEST(seqExtracterUtilMerge, JudgeAndNonChannelCopy) {
  CTrk a, b;
  CSetupData state(true);
  Decorator::insertNoteOn(60, 100, 0, 10, &a);
  Decorator::insertMarker("Main A", 10, &b, state);
  // Inserted after the marker but earlier in time, so it becomes the first event of the list.
  Decorator::insertNoteOn(60, 100, 0, 5, &b);
  const seqExtracterUtil util;
  const CTrk::EvntList& la = a.getEvntList();
  const CTrk::EvntList& lb = b.getEvntList();
  // True means that the next event comes from the first list. A list that has run out yields to
  // the other, and at equal times the first list goes ahead.
  EXPECT_FALSE(util.judgeExtractWhichEvntList(la, lb, la.end(), lb.begin()));
  EXPECT_TRUE(util.judgeExtractWhichEvntList(la, lb, la.begin(), lb.end()));
  EXPECT_FALSE(util.judgeExtractWhichEvntList(la, lb, la.begin(), lb.begin()));  // 10 after 5
  EXPECT_TRUE(util.judgeExtractWhichEvntList(la, lb, la.begin(), std::next(lb.begin())));  // tie

  CTrk::EvntList copies;
  ASSERT_EQ(util.makeNonChannelEventList(lb, copies), kOk);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(CEvntAccessor(*copies.front()).compareMarker("Main A"));
  // The list still holds the marker's copy from the call before; it must be emptied, not added to.
  ASSERT_EQ(util.makeNonChannelEventList(la, copies), kOk);
  EXPECT_TRUE(copies.empty());
}

}  // namespace
