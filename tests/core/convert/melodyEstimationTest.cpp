#include <gtest/gtest.h>

#include <vector>

#include "core/convert/checkerTrkInfo.h"

namespace {

struct MelodyTrack {
  u8 atri = trkAtri::kMelody;
  int bars = 10;
  s64 notes = 100;
  s64 vocal = 90;
  s64 poly = 0;
  s64 meloSeq = 50;
  s64 tooShort = 0;
  bool strict = true;
  u8 program = 0;
};

std::vector<CTrkInfo> recordsOf(const std::vector<MelodyTrack>& tracks) {
  std::vector<CTrkInfo> records(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) {
    const MelodyTrack& t = tracks[i];
    CTrkInfo& r = records[i];
    r.setAtri(t.atri);
    r.agregate.existNote = t.notes > 0 ? 1 : 0;
    r.agregate.sumShortNote = t.notes;
    r.agregate.sumTooShortNote = t.tooShort;
    r.agregate.sumVocalRange = t.vocal;
    r.agregate.polyNoteCount = t.poly;
    r.agregate.meloSeqCount = t.meloSeq;
    r.agregate.fewPoly = t.strict;
    r.agregate.meloSeq = t.strict;
    r.agregate.countNote.resize(static_cast<size_t>(t.bars));
    for (tCountNote& bar : r.agregate.countNote) bar.numNote = 4;
    r.asgn.pro.program = t.program;
    r.mixChMngr.setCc(true, 7, 100);
    r.setEnable(!r.isAtriDisable());
  }
  return records;
}

std::vector<bool> melodyMarks(const std::vector<CTrkInfo>& records) {
  std::vector<bool> marks;
  for (const CTrkInfo& r : records) marks.push_back(r.isMelodyPart());
  return marks;
}

struct MelodyCase {
  const char* name;
  std::vector<MelodyTrack> tracks;
  std::vector<bool> marked;
};

class melodyEstimation : public ::testing::TestWithParam<MelodyCase> {};

// Every case keeps a normal part (a bass on the last track) unless it says otherwise.
TEST_P(melodyEstimation, MarksAndDisablesTheMelody) {
  const MelodyCase& c = GetParam();
  std::vector<CTrkInfo> records = recordsOf(c.tracks);
  CalventoConfig config;
  EXPECT_EQ(checkerTrkInfo(config).estimateMelodyPart(records), kOk);
  EXPECT_EQ(melodyMarks(records), c.marked);
  for (size_t i = 0; i < records.size(); ++i) {
    if (c.marked[i]) {
      EXPECT_FALSE(records[i].isEnable()) << i;
    }
  }
}

const MelodyTrack kBassTrack{.atri = trkAtri::kBass, .strict = false, .program = 33};

INSTANTIATE_TEST_SUITE_P(
    Cases, melodyEstimation,
    ::testing::Values(
        // One strict candidate wins outright, even over a loose one in more bars.
        MelodyCase{
            "one strict",
            {{.bars = 5, .program = 1}, {.bars = 20, .strict = false, .program = 2}, kBassTrack},
            {true, false, false}},
        // Two in equal bars: the first sings below 0.7 of the second's vocal share.
        MelodyCase{"vocal pair",
                   {{.vocal = 50, .program = 1}, {.vocal = 90, .program = 2}, kBassTrack},
                   {false, true, false}},
        // Tied in every measure: the lower track.
        MelodyCase{"tie", {{.program = 1}, {.program = 2}, kBassTrack}, {true, false, false}},
        // 10, 10 and 2 bars score about 57.07, 57.07 and 35.86: the third goes
        // before its better vocal share could count.
        MelodyCase{"three by bars",
                   {{.vocal = 60, .program = 1},
                    {.vocal = 90, .program = 2},
                    {.bars = 2, .vocal = 100, .program = 3},
                    kBassTrack},
                   {false, true, false, false}},
        // Mostly notes shorter than a sixteenth: no candidate.
        MelodyCase{"too short", {{.tooShort = 90}, kBassTrack}, {false, false}},
        // A second melody track on the chosen voice is marked with it.
        MelodyCase{
            "same voice", {{.bars = 12}, {.strict = false}, kBassTrack}, {true, true, false}},
        MelodyCase{"no melody", {kBassTrack}, {false}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// The only track with notes is the melody: marking it would leave nothing to
// play, so every mark is undone and every track, empty ones too, is enabled.
TEST(melodyEstimationUndo, NoNormalPartLeft) {
  std::vector<CTrkInfo> records = recordsOf({{}, {.atri = trkAtri::kNone, .notes = 0}});
  CalventoConfig config;
  checkerTrkInfo(config).estimateMelodyPart(records);
  EXPECT_EQ(melodyMarks(records), (std::vector<bool>{false, false}));
  EXPECT_TRUE(records[0].isEnable());
  EXPECT_TRUE(records[1].isEnable());
}

}  // namespace
