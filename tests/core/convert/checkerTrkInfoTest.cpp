#include "core/convert/checkerTrkInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/core/convert/trackSongs.h"

namespace {

using tracksong::Song16;

struct Checked {
  Result result = kOk;
  std::vector<CTrkInfo> records;
};

Checked check(Song16& song, CalventoConfig config = {}, s16 division = 480) {
  const u64 end = song.end;
  auto smf = song.build(division);
  const tMasterInfo master = tracksong::masterOf(static_cast<u16>(division), end);
  const CSetupData setup(true);
  Checked out;
  out.result = checkerTrkInfo(config).checkTrkInfo(*smf, 1, setup, master, 0,
                                                   checkerTrkInfo::kDecideAtri, out.records);
  return out;
}

// A line of eighth notes, each stepping by `step` from `from`.
void line(Song16& song, u8 ch, u8 from, int step, int count, u64 start = 0, u64 gap = 240) {
  for (int i = 0; i < count; ++i) {
    const u64 on = start + static_cast<u64>(i) * gap;
    song.note(ch, static_cast<u8>(from + step * (i % 4)), on, on + gap - 20);
  }
}

TEST(checkerTrkInfoFormats, FormatZeroFailsOthersAreSkipped) {
  Song16 song;
  song.note(0, 60, 0, 100);
  auto smf = song.build();
  const tMasterInfo master = tracksong::masterOf(480, 100);
  const CSetupData setup(true);
  CalventoConfig config;
  std::vector<CTrkInfo> records;
  EXPECT_EQ(checkerTrkInfo(config).checkTrkInfo(*smf, 0, setup, master, 0, 1, records),
            failStep(checkerTrkInfo::kFormat0));
  EXPECT_EQ(checkerTrkInfo(config).checkTrkInfo(*smf, 2, setup, master, 0, 1, records), kOk);
  EXPECT_TRUE(records.empty());

  // A seventeenth track names no channel.
  Song16 wide;
  auto smf17 = wide.build(480, 17);
  EXPECT_EQ(
      checkerTrkInfo(config).checkTrkInfo(*smf17, 1, setup, master, 0, 1, records),
      failStep(checkerTrkInfo::kFormat1Tracks,
               failStep(checkerTrkInfo::kTrackScan, failStep(checkerTrkInfo::kTrackPastChannels))));
}

struct AtriCase {
  const char* name;
  std::function<void(Song16&)> fill;
  u8 atri;
  bool enable;
  std::function<void(CalventoConfig&)> configure = [](CalventoConfig&) {};
};

class checkerTrkInfoAtri : public ::testing::TestWithParam<AtriCase> {};

TEST_P(checkerTrkInfoAtri, DecidesTheAttributeOfChannelZero) {
  const AtriCase& c = GetParam();
  Song16 song;
  c.fill(song);
  CalventoConfig config;
  c.configure(config);
  const Checked out = check(song, config);
  ASSERT_EQ(out.result, kOk);
  ASSERT_EQ(out.records.size(), 16u);
  EXPECT_EQ(out.records[0].getAtri(), c.atri);
  EXPECT_EQ(out.records[0].isEnable(), c.enable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, checkerTrkInfoAtri,
    ::testing::Values(
        AtriCase{"empty", [](Song16&) {}, trkAtri::kNone, false},
        AtriCase{"bass", [](Song16& s) { line(s, 0, 36, 2, 16); }, trkAtri::kBass, true},
        AtriCase{"pad",
                 [](Song16& s) {
                   for (u64 i = 0; i < 4; ++i) s.note(0, 72, i * 1920, i * 1920 + 1900);
                 },
                 trkAtri::kPad, true},
        AtriCase{"chord",
                 [](Song16& s) {
                   for (u64 i = 0; i < 8; ++i) {
                     for (u8 n : {60, 64, 67}) s.note(0, n, i * 480, i * 480 + 400);
                   }
                 },
                 trkAtri::kChord, true},
        AtriCase{"melody", [](Song16& s) { line(s, 0, 67, 2, 32); }, trkAtri::kMelody, true},
        // Program 117 is a drum under the default flags, whatever its bank.
        AtriCase{"program 117",
                 [](Song16& s) {
                   s.program(0, 0, 117);
                   line(s, 0, 67, 2, 8, 10);
                 },
                 trkAtri::kDrum, true},
        AtriCase{"drum kit bank",
                 [](Song16& s) {
                   s.control(0, 0, 0, 127);
                   s.program(0, 0, 0);
                   line(s, 0, 38, 4, 8, 10);
                 },
                 trkAtri::kDrum, true},
        // Silent throughout: keeps no attribute and is disabled.
        AtriCase{"volume 0",
                 [](Song16& s) {
                   s.control(0, 0, 7, 0);
                   line(s, 0, 67, 2, 8, 10);
                 },
                 trkAtri::kNone, false},
        AtriCase{"sfx program",
                 [](Song16& s) {
                   s.program(0, 0, 100);
                   line(s, 0, 67, 2, 8, 10);
                 },
                 trkAtri::kSfx, true,
                 [](CalventoConfig& c) { c.sys[CalventoConfig::kSysProgramSfx] = 1; }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(checkerTrkInfoStatistics, EmptyTrackRecord) {
  Song16 song;
  song.note(1, 60, 0, 100);
  const Checked out = check(song);
  ASSERT_EQ(out.result, kOk);
  const tAggregateInfo& ag = out.records[0].agregate;
  EXPECT_EQ(ag.existNote, 0);
  EXPECT_TRUE(ag.fewPoly);
  EXPECT_EQ(ag.mono, 0);
}

// Semitone runs count from their fourth step on; chords of three notes count
// their notes, intervals nothing.
TEST(checkerTrkInfoStatistics, ChromaticRunsAndChordNotes) {
  struct Case {
    int rising;
    s64 croma;
  };
  for (const Case c : {Case{4, 0}, Case{5, 4}, Case{6, 5}}) {
    Song16 song;
    for (int i = 0; i < c.rising; ++i) {
      song.note(0, static_cast<u8>(60 + i), static_cast<u64>(i) * 480,
                static_cast<u64>(i) * 480 + 400);
    }
    const Checked out = check(song);
    ASSERT_EQ(out.result, kOk);
    EXPECT_EQ(out.records[0].agregate.sumCroma, c.croma) << c.rising << " notes";
  }
  Song16 song;
  for (u8 n : {60, 64, 67}) song.note(0, n, 0, 400);
  for (u8 n : {62, 65}) song.note(0, n, 960, 1400);
  const Checked out = check(song);
  ASSERT_EQ(out.result, kOk);
  EXPECT_EQ(out.records[0].agregate.sumChord, 3);
}

// At division 960 the long-note limit is 960 x 2.65 = 2544 ticks.
TEST(checkerTrkInfoStatistics, LongNoteLimit) {
  Song16 song;
  song.note(0, 60, 0, 2544);
  song.note(0, 62, 3840, 3840 + 2545);
  song.note(0, 64, 7680, 7680 + 100);  // below a sixteenth (240)
  const Checked out = check(song, {}, 960);
  ASSERT_EQ(out.result, kOk);
  const tAggregateInfo& ag = out.records[0].agregate;
  EXPECT_EQ(ag.sumLongNote, 1);
  EXPECT_EQ(ag.sumShortNote, 2);
  EXPECT_EQ(ag.sumTooShortNote, 1);
}

// The bend counts by its distance from the centre times the sensitivity; more
// than a semitone sets the flag, a centred bend never does.
TEST(checkerTrkInfoStatistics, PitchBendBeyondASemitone) {
  struct Case {
    const char* name;
    int sensitivity;  // -1 keeps the default of 2
    u16 value;
    bool flag;
  };
  const Case cases[] = {
      {"centre at 1", 1, 8192, false},    {"centre at 2", -1, 8192, false},
      {"one semitone", -1, 12288, false}, {"past one", -1, 12300, true},
      {"full down at 2", -1, 0, true},    {"full up at 1", 1, 16383, false},
      {"any at 0", 0, 16383, false},
  };
  for (const Case& c : cases) {
    Song16 song;
    if (c.sensitivity >= 0) {
      song.control(0, 0, 101, 0)
          .control(0, 0, 100, 0)
          .control(0, 0, 6, static_cast<u8>(c.sensitivity));
    }
    song.note(0, 60, 10, 400);
    song.bend(0, 100, c.value);
    const Checked out = check(song);
    ASSERT_EQ(out.result, kOk) << c.name;
    EXPECT_EQ(out.records[0].agregate.hasPbMoreHalfTone != 0, c.flag) << c.name;
  }
}

// Bank MSB 8 voices drop notes above 95, except the listed programs.
TEST(checkerTrkInfoStatistics, UpperKeysOfBankEightVoices) {
  for (const auto& [program, kept] : {std::pair<u8, bool>{0, false}, {49, true}}) {
    Song16 song;
    song.control(0, 0, 0, 8).control(0, 0, 32, 0).program(0, 0, program);
    song.note(0, 100, 10, 400);
    const Checked out = check(song);
    ASSERT_EQ(out.result, kOk);
    EXPECT_EQ(out.records[0].getExistNote(), kept) << int(program);
  }
}

// A program change after the first note reaches the mixer, not the voice.
TEST(checkerTrkInfoStatistics, ProgramAfterFirstNote) {
  Song16 song;
  song.program(0, 0, 5);
  song.note(0, 60, 10, 400);
  song.program(0, 500, 9);
  const Checked out = check(song);
  ASSERT_EQ(out.result, kOk);
  tProNo pro;
  out.records[0].getPro(pro);
  EXPECT_EQ(pro.program, 5);
  u8 max = 0, min = 0;
  out.records[0].mixChMngr.getProMaxMin(max, min);
  EXPECT_EQ(max, 9);
}

// A crash one tick before a bar line is no bar-line crash, but still a crash.
TEST(checkerTrkInfoStatistics, CrashNearABarLine) {
  Song16 song;
  song.note(9, 49, 1919, 2000);
  song.note(9, 57, 3840, 3900);
  const Checked out = check(song);
  ASSERT_EQ(out.result, kOk);
  const tAggregateInfo& ag = out.records[9].agregate;
  EXPECT_EQ(ag.hasCrashNote, 1);
  ASSERT_EQ(ag.dbc.size(), 1u);
  EXPECT_EQ(ag.dbc[0].first, 57);
  EXPECT_EQ(ag.dbc[0].second, 2);
  EXPECT_EQ(out.records[9].getAtri(), trkAtri::kDrum);
}

TEST(checkerTrkInfoDbc, CymbalNotes) {
  CalventoConfig config;
  const checkerTrkInfo checker(config);
  EXPECT_EQ(checker.dbcNoteIndex(49), 0);
  EXPECT_EQ(checker.dbcNoteIndex(55), 1);
  EXPECT_EQ(checker.dbcNoteIndex(57), 2);
  EXPECT_EQ(checker.dbcNoteIndex(51), 3);
  EXPECT_TRUE(checker.isDbcNote(55));
  EXPECT_FALSE(checker.isDbcNote(56));
}

}  // namespace

namespace {

// The song's records after the whole-song check, and the master the sections read.
struct CheckedSong {
  tMasterInfo master;
  std::vector<CTrkInfo> records;
};

CheckedSong checkSong(Song16& whole, CalventoConfig& config) {
  const u64 end = whole.end;
  auto song = whole.build();
  CheckedSong out{tracksong::masterOf(480, end), {}};
  EXPECT_EQ(checkerTrkInfo(config).checkTrkInfo(*song, 1, CSetupData(true), out.master, 0, 1,
                                                out.records),
            kOk);
  return out;
}

// The section takes over the song's distribution of its own bars; a section
// ending on a bar line does not take the bar that starts there.
TEST(checkerTrkInfoSection, DistributionOfTheSectionBars) {
  Song16 whole;
  for (u64 bar = 0; bar < 4; ++bar) whole.note(0, 60, bar * 1920, bar * 1920 + 400);
  CalventoConfig config;
  const CSetupData setup(true);
  const auto [master, songRecords] = checkSong(whole, config);
  ASSERT_GE(songRecords[0].getDistributeBarSize(), 4);

  // The copy keeps the song's bar numbers: the last bar taken ends the list.
  struct Case {
    u64 end;
    int bars;
  };
  for (const Case c : {Case{3840, 2}, Case{4000, 3}}) {
    Song16 part;
    part.note(0, 60, 0, 400);
    auto section = part.build();
    std::vector<CTrkInfo> sectionRecords;
    ASSERT_EQ(checkerTrkInfo(config).checkTrkInfoForSec(*section, 1, setup, master, 1920, c.end, 1,
                                                        songRecords, sectionRecords),
              kOk);
    ASSERT_EQ(sectionRecords.size(), 16u);
    EXPECT_EQ(sectionRecords[0].getDistributeBarSize(), c.bars) << c.end;
    EXPECT_TRUE(sectionRecords[0].getExistNote());
  }
}

// Shared verdicts hold only what the song record decides: a channel whose song
// record passes no pattern test still takes its section's chord share, and each
// channel keeps its own verdict.
TEST(checkerTrkInfoSection, SharedPatternVerdictsLeaveTheSectionsOwnDecision) {
  Song16 whole;
  for (u64 bar = 0; bar < 4; ++bar) {
    const u64 t = bar * 1920;
    line(whole, 0, 67, 2, 8, t);
    whole.note(1, 60, t, t + 400);
    for (u8 n : {64, 67, 71}) whole.note(1, n, t + 480, t + 1900);
  }
  CalventoConfig config;
  const CSetupData setup(true);
  const auto [master, songRecords] = checkSong(whole, config);

  struct Case {
    bool chords;
    u8 second;
  };
  songPatternVerdicts shared;
  for (const Case c : {Case{true, trkAtri::kMeloChord}, Case{false, trkAtri::kOther}}) {
    std::vector<CTrkInfo> alone, sharing;
    for (auto* records : {&alone, &sharing}) {
      Song16 part;
      line(part, 0, 67, 2, 8);
      line(part, 1, 72, 5, c.chords ? 8 : 12);
      if (c.chords) {
        for (u8 n : {60, 64, 67}) part.note(1, n, 1920, 2300);
      }
      auto section = part.build();
      ASSERT_EQ(checkerTrkInfo(config).checkTrkInfoForSec(*section, 1, setup, master, 0, 3840, 1,
                                                          songRecords, *records,
                                                          records == &sharing ? &shared : nullptr),
                kOk);
    }
    for (size_t ch = 0; ch < 16; ++ch) {
      EXPECT_EQ(sharing[ch].getAtri(), alone[ch].getAtri()) << "channel " << ch;
    }
    EXPECT_EQ(sharing[0].getAtri(), trkAtri::kMelody);
    EXPECT_EQ(sharing[1].getAtri(), c.second);
  }
  EXPECT_EQ(shared.atri[0], trkAtri::kMelody);
  EXPECT_EQ(shared.atri[1], trkAtri::kNone);
}

}  // namespace

namespace {

// A re-check replaces only the records still without attribute; with 0x20 the
// others take just their mixer values from the new scan.
TEST(checkerTrkInfoRecheck, ReplacesUndecidedRecordsOnly) {
  Song16 song;
  line(song, 0, 67, 2, 16);
  song.control(1, 0, 7, 90);
  line(song, 1, 36, 2, 16);
  const u64 end = song.end;
  auto smf = song.build();
  const tMasterInfo master = tracksong::masterOf(480, end);
  const CSetupData setup(true);
  CalventoConfig config;
  const checkerTrkInfo checker(config);
  std::vector<CTrkInfo> records;
  ASSERT_EQ(checker.checkTrkInfo(*smf, 1, setup, master, 0, checkerTrkInfo::kDecideAtri, records),
            kOk);
  ASSERT_EQ(records[0].getAtri(), trkAtri::kMelody);
  ASSERT_EQ(records[1].getAtri(), trkAtri::kBass);

  records[0].setAtri(trkAtri::kNone);
  records[1].setAtri(trkAtri::kOther);
  records[1].mixChMngr.reset(false);
  ASSERT_EQ(checker.checkTrkInfo(*smf, 1, setup, master, 0,
                                 checkerTrkInfo::kRecheckUndecided | checkerTrkInfo::kRefreshMixer,
                                 records),
            kOk);
  EXPECT_EQ(records.size(), 16u);
  EXPECT_EQ(records[0].getAtri(), trkAtri::kMelody);
  EXPECT_EQ(records[1].getAtri(), trkAtri::kOther);
  EXPECT_EQ(records[1].mixChMngr.getCc(7), 90);
}

// Bars of sixteen beats hold 64 slots at the default grid, of which the pattern walk reads the
// first 32: a melody in the second half of each bar is no pattern, the same in the first half is.
TEST(checkerTrkInfoPattern, ReadsTheFirstThirtyTwoSlotsOfALongBar) {
  constexpr u16 kDivision = 480;
  constexpr u64 kBar = kDivision * 16;
  struct Case {
    u64 offset;
    u8 atri;
  };
  for (const Case c : {Case{0, trkAtri::kMelody}, Case{kBar / 2, trkAtri::kOther}}) {
    Song16 song;
    for (u64 bar = 0; bar < 4; ++bar) line(song, 0, 67, 2, 8, bar * kBar + c.offset);
    const u64 end = song.end;
    auto smf = song.build(kDivision);
    tMasterInfo master = tracksong::masterOf(kDivision, end);
    master.ts = {{0, 16, 4}};
    master.barLine.clear();
    for (u64 t = 0; t <= end + 2 * kBar; t += kBar) master.barLine.push_back(t);
    master.songLength = master.barLine.back();
    CalventoConfig config;
    const CSetupData setup(true);
    std::vector<CTrkInfo> records;
    ASSERT_EQ(checkerTrkInfo(config).checkTrkInfo(*smf, 1, setup, master, 0,
                                                  checkerTrkInfo::kDecideAtri, records),
              kOk);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[0].getAtri(), c.atri) << "offset " << c.offset;
  }
}

}  // namespace
