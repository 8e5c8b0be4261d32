// Chroma sequences and per-bar excitement of small songs.

#include "core/analysis/ChromaVectorExtractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/ExcitementVectorExtractor.h"
#include "tests/core/analysis/chromaSong.h"

namespace {

using analysistest::ChromaSong;
using Tavirel::ChromaSequence;
using Tavirel::ChromaVectorExtractor;
using Tavirel::ExcitementVectorExtractor;

using analysistest::kBeat;

struct Sequences {
  ChromaSequence backing, melody, rhythm;
};

// The sequences are computed from the song as it stands at the call, so notes and volumes have to
// be entered first; later additions do not show up in the result.
Sequences build(ChromaSong& song) {
  Sequences s;
  ChromaVectorExtractor(song.smf, song.info()).makeChromaSequence(s.backing, s.melody, s.rhythm);
  return s;
}

struct SlotCase {
  std::string name;
  int ch;
  u64 tick;
  u64 length;
  u8 note;
  std::vector<s32> slots;  // the first slots of the note's pitch class
};

class ChromaSlots : public testing::TestWithParam<SlotCase> {};

// A note of 1.5 beats from tick 0 also counts in beat 1. One that starts half a beat in and lasts
// 0.9 beats covers only 0.4 of beat 1 and does not count there. Melody levels are weighted by the
// octaves above 48 in these cases: 72 gives 200, 48 gives 0 and 36 gives -100. The drum note
// counts in its onset beat alone, although it lasts four beats.
TEST_P(ChromaSlots, NoteAddsItsLevelToEveryBeatItStartsIn) {
  const SlotCase& c = GetParam();
  ChromaSong song(2);
  song.note(c.ch, c.tick, c.length, c.note);
  const Sequences s = build(song);
  // The channel decides which sequence receives the note: drums go to rhythm, the melody channel
  // to melody, and the rest to backing.
  const ChromaSequence& seq = c.ch == ChromaSong::kDrum     ? s.rhythm
                              : c.ch == ChromaSong::kMelody ? s.melody
                                                            : s.backing;
  // Two bars of 4/4: 8 beats plus one for the song's last tick.
  ASSERT_EQ(seq[0].size(), 9u);
  // Only as many beats as the case lists are compared, in the row of the note's pitch class; note
  // 64 is read from row 4.
  const std::vector<s32> head(seq[c.note % 12].begin(),
                              seq[c.note % 12].begin() + static_cast<long>(c.slots.size()));
  EXPECT_EQ(head, c.slots);
}

// Full level: master 127, channel 100, velocity 127 gives 100.
INSTANTIATE_TEST_SUITE_P(Notes, ChromaSlots,
                         testing::Values(SlotCase{.name = "quarter",
                                                  .ch = 0,
                                                  .tick = 0,
                                                  .length = kBeat,
                                                  .note = 64,
                                                  .slots = {100, 0}},
                                         SlotCase{.name = "quarterAndHalf",
                                                  .ch = 0,
                                                  .tick = 0,
                                                  .length = kBeat * 3 / 2,
                                                  .note = 64,
                                                  .slots = {100, 100, 0}},
                                         SlotCase{.name = "shortFromHalfBeat",
                                                  .ch = 0,
                                                  .tick = kBeat / 2,
                                                  .length = kBeat * 9 / 10,
                                                  .note = 64,
                                                  .slots = {100, 0}},
                                         SlotCase{.name = "melodyOctaveUp",
                                                  .ch = 1,
                                                  .tick = 0,
                                                  .length = kBeat,
                                                  .note = 72,
                                                  .slots = {200, 0}},
                                         SlotCase{.name = "melodyNote48",
                                                  .ch = 1,
                                                  .tick = 0,
                                                  .length = kBeat,
                                                  .note = 48,
                                                  .slots = {0, 0}},
                                         SlotCase{.name = "melodyBelow48",
                                                  .ch = 1,
                                                  .tick = 0,
                                                  .length = kBeat,
                                                  .note = 36,
                                                  .slots = {-100, 0}},
                                         SlotCase{.name = "drumAtItsOnset",
                                                  .ch = 9,
                                                  .tick = kBeat * 3 / 2,
                                                  .length = kBeat * 4,
                                                  .note = 38,
                                                  .slots = {0, 100, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST(ChromaSequence, LevelsFollowChannelAndMasterVolume) {
  ChromaSong song(1);
  song.masterVolume(0, 64).volume(0, 0, 50).note(0, 0, kBeat, 60);
  const Sequences s = build(song);
  // 64 x (50 x 127 / 127) / 127, truncated.
  EXPECT_EQ(s.backing[0][0], 25);
}

TEST(ChromaSequence, ZeroLengthNoteWaitsForTheNextNoteOffOfItsKey) {
  ChromaSong song(1);
  // The events are inserted one by one because the test needs two note-offs for one note-on. The
  // first lies on the note-on's own tick and does not end the note; the second ends it a beat
  // later.
  CTrk* trk = song.smf.getTrk(0);
  infoCommonDecorator::insertNoteOn(60, 127, 0, kBeat, trk);
  infoCommonDecorator::insertNoteOff(60, 0, 0, kBeat, trk);
  infoCommonDecorator::insertNoteOff(60, 0, 0, kBeat * 2, trk);
  const Sequences s = build(song);
  EXPECT_EQ(s.backing[0][0], 0);
  // The note sounds from beat 1 to beat 2, so beat 1 alone gets the full level.
  EXPECT_EQ(s.backing[0][1], 100);
  EXPECT_EQ(s.backing[0][2], 0);
}

TEST(Excitement, BarsSumTheirBeatsRelativeToTheLoudestBar) {
  ChromaSong song(3);
  // Bar 0 sums four beats of 100 and bar 1 two of them, so relative to the loudest bar they give
  // 400 / 400 = 1.0 and 200 / 400 = 0.5. Pitch plays no part.
  song.note(0, 0, kBeat * 4, 60).note(0, song.barTick(1), kBeat * 2, 64);
  const Sequences s = build(song);
  const ExcitementVectorExtractor e(song.info().master);
  std::vector<double> backing, melody, rhythm;
  e.makeAllExcitementVector(s.backing, s.melody, s.rhythm, backing, melody, rhythm);
  // One entry per bar line; the last bar line starts no bar.
  EXPECT_EQ(backing, (std::vector<double>{1.0, 0.5, 0.0, 0.0}));
  // A part without notes has a loudest bar of 0 and still gives plain zeros, one per bar line.
  EXPECT_EQ(melody, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
}

TEST(Excitement, BarLineOffTheBeatLeavesEveryBarSumEmpty) {
  ChromaSong song(3);
  // Bar 1 lasts 3.5 beats, so the next bar line falls at beat 7.5, between two slots. All three
  // parts play in bar 0, so the empty results below are not caused by silence.
  song.meter(1, 7, 8).note(0, 0, kBeat, 60).note(9, 0, kBeat, 36).note(1, 0, kBeat, 72);
  const Sequences s = build(song);
  const ExcitementVectorExtractor e(song.info().master);
  std::vector<double> backing, melody, rhythm, mixed;
  e.makeAllExcitementVector(s.backing, s.melody, s.rhythm, backing, melody, rhythm);
  EXPECT_TRUE(backing.empty());
  EXPECT_TRUE(melody.empty());
  EXPECT_TRUE(rhythm.empty());
  // With no bar sums to weigh, the mix stays empty too instead of being filled with zeros.
  ExcitementVectorExtractor::applyWeight(backing, melody, rhythm, 0.5, 0.3, 0.2, mixed);
  EXPECT_TRUE(mixed.empty());
}

}  // namespace
