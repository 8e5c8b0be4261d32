// The merged note list and the pitch-class durations of an area, and the track
// selections beside them.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "core/chord/keySigEstimator.h"
#include "tests/core/chord/chordTestSongs.h"

using namespace chordtest;

namespace {

// Each row is note, start and length, whereas the notes that go into an Area give the off tick
// instead: an input of {62, 100, 161} comes back as {62, 100, 61}.
std::vector<std::vector<u64>> listed(const std::vector<tNoteTracking>& notes) {
  std::vector<std::vector<u64>> out;
  for (const tNoteTracking& n : notes) out.push_back({n.note, n.start, n.length});
  return out;
}

}  // namespace

// At 480 ticks to the quarter a thirty-second lasts 60 ticks, so a length of 60 is dropped and 61
// is kept. Note 95 still counts and 96 does not. The list is ordered by start across tracks, which
// is why 64 from the second track comes first.
TEST(KeyMergeList, KeepsPitchedNotesLongerThanAThirtySecond) {
  Area area;
  area.add({{60, 0, 60}, {62, 100, 161}, {95, 200, 400}, {96, 200, 400}})
      .add({{64, 50, 500}}, 6)
      .add({{36, 0, 480}}, 1)   // drums
      .add({{70, 0, 480}}, 2);  // effects
  std::vector<tNoteTracking> notes;
  ASSERT_EQ(keySigEstimator().getMergeList(*area.song, area.tracks, 1920, 480, notes), kOk);
  EXPECT_EQ(listed(notes),
            (std::vector<std::vector<u64>>{{64, 50, 450}, {62, 100, 61}, {95, 200, 200}}));
}

// A note struck again before its note-off used to stay open past that note-off
// (on/on/off), and a second note-off used to add the same note again.
struct RestrikeCase {
  const char* name;
  // Note 60 events in order: tick, channel, on or off.
  std::vector<std::tuple<u64, u8, bool>> events;
  std::vector<std::vector<u64>> listed;  // the merged note list
  u64 summed;                            // pitch class 0 of the area sums, per channel track
};

class KeyRestrikes : public testing::TestWithParam<RestrikeCase> {};

// Feeds the same events through two layouts. The merged list sees them on one track, where both
// channels share a note; the sums see one track per channel, where each channel keeps its own.
TEST_P(KeyRestrikes, ANoteOffEndsTheNoteOnItsChannel) {
  const RestrikeCase& c = GetParam();
  CSmf merged;
  CTrk* one = new CTrk;
  Area byChannel;
  std::vector<CTrk*> channelTracks;
  // The pointers are kept because the events are appended only after the tracks have joined the
  // song. Each track also gets its own CTrkInfo.
  for (u8 ch = 0; ch < 2; ++ch) {
    channelTracks.push_back(new CTrk);
    byChannel.song->addTrk(channelTracks.back());
    byChannel.tracks.emplace_back().setAtri(4);
  }
  for (const auto& [tick, ch, on] : c.events) {
    one->pushBackEvent(on ? smftest::noteOn(tick, 60, 0x40, ch) : smftest::noteOff(tick, 60, ch));
    channelTracks[ch]->pushBackEvent(on ? smftest::noteOn(tick, 60, 0x40, ch)
                                        : smftest::noteOff(tick, 60, ch));
  }
  merged.addTrk(one);
  std::vector<CTrkInfo> tracks(1);
  std::vector<tNoteTracking> notes;
  ASSERT_EQ(keySigEstimator().getMergeList(merged, tracks, 0, 480, notes), kOk);
  EXPECT_EQ(listed(notes), c.listed);
  keySigEstimator::DurationSums sums{};
  ASSERT_EQ(keySigEstimator().getDurationSumByDistribute2(*byChannel.song, byChannel.tracks, 0, 0,
                                                          1920, sums),
            kOk);
  EXPECT_EQ(sums[0], c.summed);
}

// The two layouts differ once channels overlap: 0 to 600 and 300 to 900 make one merged note of
// 900 ticks, yet add 600 + 600 to the sums. In the stray case the extra 300 comes from the track
// of channel 1, whose only event is a note-off at 300, so its time is counted from the area start
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRestrikes,
    testing::Values(RestrikeCase{.name = "on_on_off",
                                 .events = {{0, 0, true}, {300, 0, true}, {600, 0, false}},
                                 .listed = {{60, 0, 600}},
                                 .summed = 600},
                    RestrikeCase{.name = "on_off_off",
                                 .events = {{0, 0, true}, {300, 0, false}, {900, 0, false}},
                                 .listed = {{60, 0, 300}},
                                 .summed = 300},
                    RestrikeCase{.name = "on_on_off_on_off",
                                 .events = {{0, 0, true},
                                            {300, 0, true},
                                            {600, 0, false},
                                            {900, 0, true},
                                            {1500, 0, false}},
                                 .listed = {{60, 0, 600}, {60, 900, 600}},
                                 .summed = 1200},
                    // Strokes on two channels overlap into one note of the merged tracks.
                    RestrikeCase{
                        .name = "across_channels_one_note",
                        .events = {{0, 0, true}, {300, 1, true}, {600, 0, false}, {900, 1, false}},
                        .listed = {{60, 0, 900}},
                        .summed = 600 + 600},
                    // A note-off on a channel where the note is silent closes nothing.
                    RestrikeCase{.name = "stray_off_of_another_channel",
                                 .events = {{0, 0, true}, {300, 1, false}, {600, 0, false}},
                                 .listed = {{60, 0, 600}},
                                 .summed = 600 + 300}),
    [](const testing::TestParamInfo<RestrikeCase>& info) { return info.param.name; });

// The song has two tracks but only one CTrkInfo. The merge still takes in the second track, unlike
// the profile further down, which fails on a track without a record.
TEST(KeyMergeList, TracksBeyondTheRecordsCount) {
  Area area;
  area.add({{60, 0, 480}});
  area.song->addTrk(trackOf({{67, 0, 480}}));
  std::vector<tNoteTracking> notes;
  ASSERT_EQ(keySigEstimator().getMergeList(*area.song, area.tracks, 0, 480, notes), kOk);
  EXPECT_EQ(notes.size(), 2u);
  CSmf empty;
  EXPECT_EQ(keySigEstimator().getMergeList(empty, {}, 0, 480, notes), failStep(2, failStep(1)));
}

struct SumCase {
  const char* name;
  std::vector<Note> notes;
  u64 length;
  keySigEstimator::DurationSums expect;
};

class AreaDurationSums : public testing::TestWithParam<SumCase> {};

// The area is given as starting at 1000 although the notes start at 0, so it is the area's length
// that bounds them: with 1920, a note-off at 1920 counts and one at 1921 does not.
TEST_P(AreaDurationSums, AddsLongNotesEndingInTheArea) {
  const SumCase& c = GetParam();
  Area area;
  area.add(c.notes);
  keySigEstimator::DurationSums sums{};
  ASSERT_EQ(keySigEstimator().getDurationSumByDistribute2(*area.song, area.tracks, 0, 1000,
                                                          1000 + c.length, sums),
            kOk);
  EXPECT_EQ(sums, c.expect);
}

// A note shorter than 240 ticks adds nothing, and one that reaches 240 adds its full length, not
// just the excess. In the octave row 48 adds 300 and 60 adds 500, both to class 0, which gives
// 800.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaDurationSums,
    testing::Values(
        SumCase{.name = "shorter_than_240_adds_nothing",
                .notes = {{60, 0, 239}},
                .length = 1920,
                .expect = {}},
        SumCase{.name = "240_adds_240", .notes = {{60, 0, 240}}, .length = 1920, .expect = {240}},
        SumCase{.name = "note_95_counts_96_not",
                .notes = {{95, 0, 300}, {96, 0, 300}},
                .length = 1920,
                .expect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300}},
        SumCase{.name = "ending_at_the_area_end_counts",
                .notes = {{62, 0, 1920}},
                .length = 1920,
                .expect = {0, 0, 1920}},
        SumCase{.name = "ending_after_the_area_counts_nothing",
                .notes = {{62, 0, 1921}},
                .length = 1920,
                .expect = {}},
        SumCase{.name = "pitch_classes_add_over_octaves",
                .notes = {{48, 0, 300}, {60, 300, 800}},
                .length = 1920,
                .expect = {800}}),
    [](const testing::TestParamInfo<SumCase>& info) { return info.param.name; });

TEST(KeyProfile, ScaledToUnitLength) {
  std::vector<Note> notes;
  // Twelve notes of 300 ticks, one for each pitch class and all above the 240-tick floor. The
  // profile is divided by its Euclidean length, 300 times the root of 12, so each entry ends at 1
  // / sqrt(12).
  for (u8 i = 0; i < 12; ++i) notes.push_back({static_cast<u8>(60 + i), i * 500u, i * 500u + 300});
  Area area;
  area.add(notes);
  tDurationOfCroma profile{};
  ASSERT_EQ(keySigEstimator().researchDistributeOfDurationOfCroma(*area.song, area.tracks, 0, 0,
                                                                  6000, profile, {}),
            kOk);
  for (double v : profile) EXPECT_DOUBLE_EQ(v, 1 / std::sqrt(12.0));

  // Only drums and effects: all zero.
  Area drums;
  drums.add({{60, 0, 480}}, 1).add({{62, 0, 480}}, 2);
  // Starting from ones proves that the zeros are written by the call. With no duration at all
  // there is no length to scale by, so the profile comes back as zeros.
  profile.fill(1);
  ASSERT_EQ(keySigEstimator().researchDistributeOfDurationOfCroma(*drums.song, drums.tracks, 0, 0,
                                                                  1920, profile, {}),
            kOk);
  EXPECT_EQ(profile, tDurationOfCroma{});
}

TEST(KeyProfile, TrackWithoutRecordFails) {
  Area area;
  area.add({{60, 0, 480}});
  area.tracks.clear();
  tDurationOfCroma profile{};
  EXPECT_EQ(keySigEstimator().researchDistributeOfDurationOfCroma(*area.song, area.tracks, 0, 0,
                                                                  1920, profile, {}),
            failStep(1, failStep(4)));
}

TEST(KeyTrackSelection, ByAttribute) {
  // Attributes 0-11 on tracks 0-11; mode -> tracks kept.
  std::vector<CTrkInfo> tracks(12);
  for (u8 i = 0; i < 12; ++i) tracks[i].setAtri(i);
  const auto kept = [&](u8 mode) {
    // Bit i stands for track i, which here also has attribute i. The mask goes in with all bits
    // set, so a dropped track shows as a cleared bit; bits 12 to 15 have no track and are cut off
    // below.
    u16 mask = 0xFFFF;
    keySigEstimator().evaEnableTrkByAtri(tracks, mode, mask);
    return mask & 0x0FFF;
  };
  // 0x140 is bits 6 and 8. The next modes widen the choice step by step: mode 1 adds bit 7, mode 2
  // adds 11 and mode 3 adds 5.
  EXPECT_EQ(kept(0), 0x140);  // bass, melody
  EXPECT_EQ(kept(1), 0x1C0);
  EXPECT_EQ(kept(2), 0x9C0);
  EXPECT_EQ(kept(3), 0x9E0);
  EXPECT_EQ(kept(9), 0xFF9);  // all but drums and effects
}

TEST(KeyTrackSelection, ByBarCoverage) {
  // Bars of 100 ticks; the song's last tick is 400, so five bar marks (0-4).
  Area area;
  area.add({{60, 0, 400}})     // bars 0-4
      .add({{62, 0, 150}})     // bars 0-2: at least half
      .add({{64, 250, 300}});  // bar 3 only: too few
  u16 mask = 0xFFFF;
  ASSERT_EQ(keySigEstimator().evaEnableTrkByDistribution(*area.song, area.tracks, 100, 0, mask),
            kOk);
  // The second track sounds in three of the five bars and keeps its bit; the third sounds in only
  // one and loses it.
  EXPECT_EQ(mask, 0x0003);
  EXPECT_EQ(keySigEstimator().evaEnableTrkByDistribution(*area.song, area.tracks, 0, 0, mask),
            failStep(7));

  // A note-off with no note-on before it is an error here. It is inserted as a bare event because
  // a Note carries both of its ends.
  Area orphan;
  orphan.add({});
  orphan.song->getTrk(0)->insertEvnt(smftest::noteOff(10, 60));
  EXPECT_EQ(keySigEstimator().evaEnableTrkByDistribution(*orphan.song, orphan.tracks, 100, 0, mask),
            failStep(6));
}

TEST(KeyDurationSums, BassNotesWeighFiveTimes) {
  Area area;
  area.add({{40, 0, 100}, {52, 100, 200}, {60, 0, 400}}, 6);
  // The fivefold weight reaches one octave up from this recorded minimum, so the test sets it by
  // hand to match the lowest note.
  area.tracks[0].agregate.minNote = 40;
  keySigEstimator::DurationSums sums{};
  ASSERT_EQ(
      keySigEstimator().getDurationSumByDistribute(*area.song, area.tracks, 100, 4, 0, 400, sums),
      kOk);
  // 40 (E) lies below 40 + 12; 52 (E) does not; no 240-tick floor here.
  EXPECT_EQ(sums[4], 5u * 100 + 100);
  EXPECT_EQ(sums[0], 400u);
  u8 lowest = 0;
  // With an empty track mask the call still succeeds and gives 95, so that result alone does not
  // prove that a note was found. A mask bit for a track the song lacks makes it fail instead.
  ASSERT_EQ(keySigEstimator().getLowestNote(*area.song, area.tracks, 0, 0x0000, lowest), kOk);
  EXPECT_EQ(lowest, 95);
  EXPECT_EQ(keySigEstimator().getLowestNote(*area.song, area.tracks, 0, 0x0002, lowest),
            failStep(1));
}

// Time goes to the highest note sounding at each moment. G hides the last 50 ticks of E, and E is
// over when G ends at 300, so C returns until 400 and totals 200. E's remaining 50 ticks are kept,
// so the 240-tick floor does not apply here.
TEST(KeyDurationSums, TopLineFollowsTheHighestNote) {
  Area area;
  // C held 0-400; E above it 100-200; G above both 150-300.
  area.add({{60, 0, 400}, {64, 100, 200}, {67, 150, 300}});
  keySigEstimator::DurationSums sums{};
  std::vector<tNoteTracking> notes;
  ASSERT_EQ(
      keySigEstimator().getDurationSumByDistributeTop(*area.song, area.tracks, 0, sums, notes),
      kOk);
  EXPECT_EQ(listed(notes), (std::vector<std::vector<u64>>{
                               {60, 0, 100}, {64, 100, 50}, {67, 150, 150}, {60, 300, 100}}));
  EXPECT_EQ(sums[0], 200u);
  EXPECT_EQ(sums[4], 50u);
  EXPECT_EQ(sums[7], 150u);
}
