// The sections of one run resume each track's walk where the walk for another
// region stopped: every region must come out exactly as if cut on its own, in
// whatever order the regions come, and fail with the same code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/convert/internal/sectionLeadIn.h"
#include "core/convert/internal/trkWalkSteps.h"
#include "core/convert/parseSMF.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/convert/trackSongs.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/core/model/testTicks.h"

namespace {

using tracksong::Song16;

using testticks::kBar;
using testticks::kDivision;

CSecInfo region(u64 fromBar, u64 toBar) {
  CSecInfo s;
  s.name = "Main A";
  s.timeS = fromBar * kBar;
  s.timeE = toBar * kBar;
  return s;
}

// A multi-part parameter change for one channel, as the first track carries it.
CEvnt* partParam(u64 tick, u8 ch, u8 value) {
  return smftest::longEvnt(tick, 0xF0, 0, {0x43, 0x10, 0x4C, 0x08, ch, 0x0B, value, 0xF7});
}

// Something changes on every beat: notes held across bar lines, the pedal held
// over some of them, controllers, programs, bends, key, tempo and multi-part
// parameters on the first track.
void fillBusySong(Song16& song) {
  for (u64 beat = 0; beat < 40; ++beat) {
    const u64 t = beat * 480;
    const u8 step = static_cast<u8>(beat);
    song.note(1, static_cast<u8>(48 + beat % 12), t + 10, t + 900, static_cast<u8>(60 + beat));
    song.note(2, static_cast<u8>(60 + beat % 5), t, t + 300 + 37 * (beat % 7));
    song.control(2, t + 5, 64, beat % 3 == 0 ? 127 : 0);
    song.control(1, t + 7, 7, static_cast<u8>(100 - beat));
    if (beat % 4 == 1) song.program(3, t, step);
    if (beat % 3 == 2) song.bend(3, t + 20, static_cast<u16>(8192 + 100 * beat));
    song.note(3, 40, t + 100, t + 200);
    if (beat % 5 == 0) song.add(0, partParam(t + 30, static_cast<u8>(beat % 4), step));
  }
  song.add(0, smftest::longEvnt(3 * kBar + 11, 0xFF, 0x59, {0x02, 0x00}));
  song.add(0, smftest::longEvnt(5 * kBar + 11, 0xFF, 0x51, {0x07, 0xA1, 0x20}));
  song.add(9, smftest::noteOn(4 * kBar - 100, 49));
  song.add(9, smftest::noteOff(4 * kBar + 700, 49));
}

// What a chase state holds of controllers, programs, bends, tempo and key.
std::vector<u32> digestOf(const CSetupData& chase) {
  std::vector<u32> digest;
  for (u8 ch = 0; ch < 16; ++ch) {
    for (u8 cc = 0; cc < 128; ++cc) digest.push_back(chase.getSentValueCtrl(ch, cc));
    digest.push_back(chase.getSentValuePro(ch));
    digest.push_back(chase.getSentValuePb(ch));
  }
  digest.push_back(static_cast<u32>(chase.tempo.tempo));
  digest.push_back(chase.ks.key);
  digest.push_back(chase.ks.mode);
  return digest;
}

// What one cut leaves: the result, every track written and the chase state.
struct CutResult {
  Result result = kOk;
  std::vector<std::vector<std::string>> tracks;
  std::vector<u32> chase;

  bool operator==(const CutResult&) const = default;
};

// Each cut gets its own parser, mixer and passing records, as a fresh run would.
CutResult cut(const CSmf& song, const CSecInfo& section, sectionLeadIns* leadIns) {
  CalventoConfig config;
  styleEnvPrm env;
  parseSMF parser{config, env};
  CFabricateSec style;
  mixerMngr mixer{style};
  CInfoSmf info;
  info.master = tracksong::masterOf(kDivision, 12 * kBar);
  info.trkInfo.resize(16);
  info.trkInfo[9].setAtri(1);
  extractSectionPassingPrm pass;
  _tTempoConvPrm tempo;
  CSetupData chase(true);
  CSmf out;
  CutResult made;
  made.result =
      leadIns == nullptr
          ? parser.extractArea(true, section, song, info, mixer, out, chase, pass, tempo)
          : parser.extractArea(true, section, song, info, mixer, out, chase, pass, tempo, *leadIns);
  for (const CTrk* trk : out.getTrkList()) made.tracks.push_back(smftest::describe(*trk));
  made.chase = digestOf(chase);
  return made;
}

// The walk before a start records no note for the chase: that holds only while
// the chase keeps nothing of notes.
TEST(SectionLeadInChase, NotesLeaveTheChaseAsItWas) {
  CSetupData chase(true);
  const std::unique_ptr<CEvnt> controller(smftest::channelEvnt(0, 0xB0, 4, 7, 33));
  ASSERT_EQ(infoCommonDecorator::updateChaseEvnt(*controller, chase), kOk);
  const std::vector<u32> before = digestOf(chase);
  for (u8 ch : {u8{0}, u8{4}, u8{9}}) {
    const std::unique_ptr<CEvnt> on(smftest::noteOn(10, 60, 100, ch));
    const std::unique_ptr<CEvnt> off(smftest::noteOff(20, 60, ch));
    ASSERT_EQ(infoCommonDecorator::updateChaseEvnt(*on, chase), kOk);
    ASSERT_EQ(infoCommonDecorator::updateChaseEvnt(*off, chase), kOk);
  }
  EXPECT_EQ(digestOf(chase), before);
}

struct OrderCase {
  const char* name;
  std::vector<std::pair<u64, u64>> regions;  // bars, in the order cut
  bool channelMessagesOutOfOrder;
};

class SectionLeadIn : public ::testing::TestWithParam<OrderCase> {};

// Regions at 2 and 3 bars are not announced: they are walked from the nearest
// kept point, also when later regions were walked first.
TEST_P(SectionLeadIn, EveryRegionAsIfCutAlone) {
  Song16 song;
  fillBusySong(song);
  std::unique_ptr<CSmf> smf = song.build(kDivision);
  if (GetParam().channelMessagesOutOfOrder) {
    // Two multi-part messages swap times: the region's list is no longer in time order.
    auto& first = smf->getTrk(0)->getEvntList();
    std::vector<CEvnt*> params;
    for (CEvnt* e : first) {
      if (parseSMF::isProperChSysEx(*e)) params.push_back(e);
    }
    ASSERT_GE(params.size(), 3u);
    params[0]->setTime(7 * kBar);
  }
  sectionLeadIns leadIns({1 * kBar, 4 * kBar, 6 * kBar, 9 * kBar});
  for (const auto& [from, to] : GetParam().regions) {
    const CSecInfo section = region(from, to);
    const CutResult alone = cut(*smf, section, nullptr);
    ASSERT_EQ(alone.result, kOk) << from;
    EXPECT_EQ(cut(*smf, section, &leadIns), alone) << "region from bar " << from;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SectionLeadIn,
    ::testing::Values(
        OrderCase{"InTime", {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {6, 8}, {9, 10}}, false},
        OrderCase{"Backwards", {{9, 10}, {6, 8}, {4, 6}, {3, 5}, {2, 4}, {1, 3}}, false},
        OrderCase{"Mixed", {{4, 6}, {1, 3}, {9, 10}, {3, 5}, {6, 8}, {2, 4}, {4, 6}}, false},
        OrderCase{"ChannelMessagesOutOfOrder", {{6, 8}, {1, 3}, {4, 6}, {2, 4}}, true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  CEvnt* (*bad)();  // placed on track 3 at tick 100
  Result expected;
};

class SectionLeadInFailure : public ::testing::TestWithParam<FailureCase> {};

// A fault before the start fails every region after it with the code the walk
// from the first event gives, whether the walk was kept from another region or not.
TEST_P(SectionLeadInFailure, SameCodeFromAKeptWalk) {
  Song16 song;
  fillBusySong(song);
  song.add(3, GetParam().bad());
  std::unique_ptr<CSmf> smf = song.build(kDivision);
  EXPECT_EQ(cut(*smf, region(4, 6), nullptr).result, GetParam().expected);
  sectionLeadIns leadIns({2 * kBar, 4 * kBar});
  EXPECT_EQ(cut(*smf, region(6, 8), &leadIns).result, GetParam().expected);
  EXPECT_EQ(cut(*smf, region(4, 6), &leadIns).result, GetParam().expected);
  EXPECT_EQ(cut(*smf, region(3, 5), &leadIns).result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SectionLeadInFailure,
    ::testing::Values(
        FailureCase{"KeyBeyondSevenSharps",
                    [] {
                      return smftest::longEvnt(100, 0xFF, 0x59, {0x09, 0x00});
                    },
                    failStep(parseSMF::kAreaTrackWalk,
                             failStep(kWalkEvent, failStep(kOtherEventChase, failStep(5))))},
        FailureCase{"NoteOnAChannelPast15", [] { return smftest::noteOn(100, 60, 90, 20); },
                    failStep(parseSMF::kAreaTrackWalk,
                             failStep(kWalkEvent, failStep(kNoteEventChase, failStep(7))))},
        FailureCase{"PedalOnAChannelPast15",
                    [] { return smftest::channelEvnt(100, 0xB0, 20, 64, 127); },
                    failStep(parseSMF::kAreaTrackWalk,
                             failStep(kWalkEvent, failStep(kOtherEventChase, failStep(7))))},
        FailureCase{"NoteNumberPast127", [] { return smftest::channelEvnt(100, 0x90, 3, 200, 90); },
                    failStep(parseSMF::kAreaTrackWalk, failStep(kWalkNoteNumberAbove127))}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
