// The play copy of a song and the division rescale.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chord/CSmfAccessor.h"
#include "core/chord/CSmfWrapper.h"
#include "core/model/CSmf.h"
#include "tests/core/model/smfTestEvents.h"

using namespace smftest;

namespace {

CTrk* trackOf(std::initializer_list<CEvnt*> evnts) {
  CTrk* trk = new CTrk;
  fill(*trk, evnts);
  return trk;
}

std::vector<u64> locationTicks(const CTrk& trk) {
  std::vector<u64> ticks;
  for (const CEvnt* evnt : trk.getEvntList()) {
    // Both values start at 0 for each event, and 0x00 is also the meta type looked for, so the
    // status has to be tested as well, or a note event could pass as a marker.
    u8 status = 0, metaType = 0;
    u64 time = 0;
    evnt->getStatus(status);
    evnt->getMetaType(metaType);
    evnt->getTime(time);
    if (status == 0xFF && metaType == 0x00) ticks.push_back(time);
  }
  return ticks;
}

using smftest::ticksOf;

}  // namespace

TEST(SmfForPlay, MarksEveryStepBeforeTheLastTick) {
  CSmf song;
  song.addTrk(trackOf({noteOn(0, 60), noteOff(960, 60)}));
  CSmf play;
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(play), kOk);
  ASSERT_EQ(play.getTrkList().size(), 1u);
  // The step is 240 ticks and a marker needs a tick below the last one, 960: the markers end at
  // 720, and 960 itself gets none.
  EXPECT_EQ(locationTicks(*play.getTrk(0)), (std::vector<u64>{0, 240, 480, 720}));
}

TEST(SmfForPlay, SongAtTickZeroGetsNoMarkers) {
  CSmf song;
  song.addTrk(trackOf({meta(0, 0x03, "name"), noteOn(0, 60), noteOff(0, 60)}));
  CSmf play;
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(play), kOk);
  // With the last tick at 0 no tick lies before it, so even the marker at 0 is left out.
  EXPECT_TRUE(locationTicks(*play.getTrk(0)).empty());
}

TEST(SmfForPlay, MergesTracksIntoOneFormatZeroTrack) {
  CSmf song;
  CHead head;
  head.format = 1;
  head.numTrks = 2;
  head.division = 96;
  song.setHead(head);
  song.addTrk(trackOf({noteOn(0, 60), noteOff(100, 60), endOfTrack(100)}));
  song.addTrk(trackOf({noteOn(50, 64, 0x40, 1), noteOff(300, 64, 1), endOfTrack(300)}));
  CSmf play;
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(play), kOk);

  EXPECT_EQ(play.getHead().format, 0);
  EXPECT_EQ(play.getHead().numTrks, 1);
  EXPECT_EQ(play.getHead().division, 96);
  EXPECT_EQ(CSmfWrapper(song).getTimeBase(), 96);
  ASSERT_EQ(play.getTrkList().size(), 1u);
  // The end of track at 100 is gone, and a single one at 300, the last event, closes the merged
  // track. The markers stay 240 ticks apart although the division is 96, and at tick 0 the marker
  // follows the note. The channels, 0 and 1, are kept.
  EXPECT_EQ(describe(*play.getTrk(0)), (std::vector<std::string>{
                                           "0 90/0 3c 40",
                                           "0 ff 00:",
                                           "50 90/1 40 40",
                                           "100 80/0 3c 00",
                                           "240 ff 00:",
                                           "300 80/1 40 00",
                                           "300 ff 2f:",
                                       }));
  // The source keeps its own tracks.
  EXPECT_EQ(song.getTrkList().size(), 2u);
}

// The play copy is built in one merge; it must order everything as merging the
// tracks one by one, closing and sorting after each, with markers appended and
// sorted in, used to: ties across and within tracks, an unsorted track, an
// end-of-track before the last event and a note whose gate reaches furthest.
TEST(SmfForPlay, SameAsMergingTrackByTrack) {
  CSmf song;
  CEvnt* held = noteOn(470, 67, 0x40, 2);
  // The note lasts from 470 to 470 + 900 = 1370, past the last event at 480, and that decides
  // where the end of track goes.
  held->setGateTime(900);
  song.addTrk(trackOf({meta(0, 0x03, "a"), noteOn(0, 60), noteOff(240, 60), endOfTrack(200)}));
  song.addTrk(trackOf({noteOn(240, 62, 0x40, 1), noteOff(120, 64, 1), noteOn(0, 64, 0x40, 1),
                       noteOff(480, 62, 1), endOfTrack(480)}));
  song.addTrk(new CTrk);
  song.addTrk(trackOf({held, noteOn(240, 48, 0x40, 3), noteOff(240, 48, 3), noteOff(480, 67, 2)}));

  CTrk reference;
  for (const CTrk* trk : song.getTrkList()) reference << *trk;
  ASSERT_EQ(reference.cleanupEOT(), kOk);
  u64 last = 0;
  ASSERT_EQ(reference.getLastTime(last), kOk);
  // The end of track is settled before the last time is read, since that time bounds the markers:
  // with 1370 they fall on 0, 240, 480, 720, 960 and 1200.
  for (u64 tick = 0; tick < last; tick += CSmfWrapper::kLocationStep) {
    ASSERT_EQ(reference.pushBackEvent(meta(tick, 0x00)), kOk);
  }
  // The markers were pushed behind the end of track, so the reference has to be sorted again
  // before its order can serve for the comparison.
  ASSERT_EQ(reference.sortEvent(), kOk);

  CSmf play;
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(play), kOk);
  ASSERT_EQ(play.getTrkList().size(), 1u);
  EXPECT_EQ(describe(*play.getTrk(0)), describe(reference));
  EXPECT_EQ(describe(*play.getTrk(0)).back(), "1370 ff 2f:");
}

TEST(SmfForPlay, RefusesASongWithoutTracks) {
  CSmf song;
  CSmf play;
  // The target starts with a track, so the empty list expected below shows that a refusal clears
  // it and does not leave the former song in place.
  play.addTrk(trackOf({noteOn(0, 60)}));
  EXPECT_EQ(CSmfWrapper(song).makeSmfForPlay(play), failStep(CSmfWrapper::kNoTracks));
  EXPECT_TRUE(play.getTrkList().empty());
}

// A track count kept in one byte made a song of 256 tracks look empty.
TEST(SmfForPlay, SongOf256TracksIsNotEmpty) {
  CSmf song;
  // Track i sounds from i to i + 1, so the last tick is 256, just past the marker at 240. No
  // source track has an end of track; the merge supplies the one counted below.
  for (int i = 0; i < 256; ++i) song.addTrk(trackOf({noteOn(i, 60), noteOff(i + 1, 60)}));
  CSmf play;
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(play), kOk);
  ASSERT_EQ(play.getTrkList().size(), 1u);
  // 512 notes, one end of track, markers at 0 and 240.
  EXPECT_EQ(play.getTrk(0)->getEvntList().size(), 512u + 1 + 2);
}

struct DivisionCase {
  const char* name;
  s16 division;
  std::vector<u64> ticks;
  Result result;
  s16 expectDivision;
  std::vector<u64> expectTicks;
};

class RemakeDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(RemakeDivision, ScalesTicksIntoRange) {
  const DivisionCase& c = GetParam();
  CSmf song;
  song.getHead().division = c.division;
  CTrk* trk = new CTrk;
  for (u64 tick : c.ticks) trk->pushBackEvent(noteOn(tick, 60));
  song.addTrk(trk);

  EXPECT_EQ(CSmfAccessor(&song).remakeDivision(), c.result);
  EXPECT_EQ(song.getHead().division, c.expectDivision);
  // The track is read through the pointer taken before the call, so remakeDivision has to change
  // the events in place; a track swapped for a new one would not show here.
  EXPECT_EQ(ticksOf(*trk), c.expectTicks);
}

// One halving takes 3840 to 1920, one doubling takes 24 to 48. Halved ticks are cut to whole
// numbers, 7681 to 3840 and 7 to 3, while doubling is exact. 0xE728 is -6360 as a signed 16-bit
// number: a negative division is the SMPTE form and, like 0, gives no ticks per quarter to scale
// by, so header and ticks stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Divisions, RemakeDivision,
    testing::Values(DivisionCase{.name = "above_range_halves_rounding_down",
                                 .division = 3840,
                                 .ticks = {0, 7, 3840, 7681},
                                 .result = kOk,
                                 .expectDivision = 1920,
                                 .expectTicks = {0, 3, 1920, 3840}},
                    DivisionCase{.name = "below_range_doubles",
                                 .division = 24,
                                 .ticks = {0, 5, 24},
                                 .result = kOk,
                                 .expectDivision = 48,
                                 .expectTicks = {0, 10, 48}},
                    DivisionCase{.name = "in_range_untouched",
                                 .division = 480,
                                 .ticks = {1, 7, 481},
                                 .result = kOk,
                                 .expectDivision = 480,
                                 .expectTicks = {1, 7, 481}},
                    DivisionCase{.name = "range_ends_untouched",
                                 .division = 1920,
                                 .ticks = {7},
                                 .result = kOk,
                                 .expectDivision = 1920,
                                 .expectTicks = {7}},
                    DivisionCase{.name = "zero_refused",
                                 .division = 0,
                                 .ticks = {7},
                                 .result = failStep(CSmfAccessor::kNoTicksPerQuarter),
                                 .expectDivision = 0,
                                 .expectTicks = {7}},
                    // An SMPTE time base was scaled as if negative ticks per quarter.
                    DivisionCase{.name = "smpte_refused",
                                 .division = static_cast<s16>(0xE728),
                                 .ticks = {7},
                                 .result = failStep(CSmfAccessor::kNoTicksPerQuarter),
                                 .expectDivision = static_cast<s16>(0xE728),
                                 .expectTicks = {7}}),
    [](const testing::TestParamInfo<DivisionCase>& info) { return info.param.name; });

TEST(SmfCopy, CopyIsWhatASaveAndLoadGive) {
  CSmf source;
  source.getHead().format = 1;
  source.getHead().division = 960;
  source.addTrk(trackOf({meta(0, 0x03, "lead"), noteOn(0, 60), noteOff(480, 60), endOfTrack(480)}));
  source.addTrk(trackOf({noteOn(240, 40, 0x50, 9), noteOff(300, 40, 9), endOfTrack(300)}));
  source.getHead().numTrks = 2;

  CSmf target;
  // This track must be gone after the copy: the list checked below has the two tracks of the
  // source and not three.
  target.addTrk(trackOf({noteOn(0, 1), endOfTrack(0)}));
  ASSERT_EQ(CSmfAccessor(&target).copyFrom(source), kOk);

  ASSERT_EQ(target.getTrkList().size(), 2u);
  EXPECT_EQ(target.getHead().division, 960);
  for (u64 i = 0; i < 2; ++i) {
    EXPECT_EQ(describe(*target.getTrk(i)), describe(*source.getTrk(i))) << "track " << i;
  }
}

TEST(SmfCopy, UnwritableSourceFailsAtTheWrite) {
  CSmf source;  // no tracks: nothing a song file could hold
  CSmf target;
  // Just the low four bits are compared, so what the result holds above them is left open.
  EXPECT_EQ(CSmfAccessor(&target).copyFrom(source) & 0xF, 1u);
}
