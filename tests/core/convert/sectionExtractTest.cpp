// Cutting one section region out of a song: notes across the edges, the
// sustain pedal, bar-line cymbals, what never reaches a section, bar completion.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/convert/parseSMF.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/CEvntAccessor.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/convert/trackSongs.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/core/model/testTicks.h"

namespace {

using tracksong::Song16;

using testticks::kBar;
using testticks::kDivision;

struct Ev {
  u64 tick;
  u8 status;
  u8 data1;
  u8 data2;
};

std::vector<Ev> channelEvents(const CSmf& song, size_t track) {
  std::vector<Ev> out;
  const CTrk* trk = song.getTrk(track);
  if (trk == nullptr) return out;
  for (const CEvnt* e : trk->getEvntList()) {
    Ev ev{};
    u8 p2 = 0, p3 = 0;
    e->getTime(ev.tick);
    e->getStatus(ev.status);
    e->getPost(ev.data1, ev.data2, p2, p3);
    if (ev.status < 0xF0) out.push_back(ev);
  }
  return out;
}

// Note-ons (velocity above 0) and note-offs of one note number.
std::vector<u64> noteTicks(const CSmf& song, size_t track, u8 note, bool on) {
  std::vector<u64> ticks;
  for (const Ev& e : channelEvents(song, track)) {
    if ((e.status != 0x80 && e.status != 0x90) || e.data1 != note) continue;
    const bool isOn = e.status == 0x90 && e.data2 > 0;
    if (isOn == on) ticks.push_back(e.tick);
  }
  return ticks;
}

bool hasController(const CSmf& song, size_t track, u8 controller) {
  const std::vector<Ev> events = channelEvents(song, track);
  return std::any_of(events.begin(), events.end(),
                     [&](const Ev& e) { return e.status == 0xB0 && e.data1 == controller; });
}

std::vector<std::string> markers(const CSmf& song) {
  std::vector<std::string> texts;
  for (const CTrk* trk : song.getTrkList()) {
    for (const CEvnt* e : trk->getEvntList()) {
      if (!CEvntAccessor(*e).isMarker()) continue;
      const smftest::Bytes data = smftest::dataOf(*e);
      texts.emplace_back(data.begin(), data.end());
    }
  }
  return texts;
}

u64 endOfTrackTick(const CSmf& song, size_t track) {
  for (const CEvnt* e : song.getTrk(track)->getEvntList()) {
    if (!CEvntAccessor(*e).isEot()) continue;
    u64 t = 0;
    e->getTime(t);
    return t;
  }
  return ~u64{0};
}

CSecInfo sectionOf(const std::string& name, u64 start, u64 end) {
  CSecInfo s;
  s.name = name;
  s.timeS = start;
  s.timeE = end;
  return s;
}

class SectionExtract : public ::testing::Test {
 protected:
  Result cut(Song16& song, const CSecInfo& section, bool flag = true) {
    smf = song.build(kDivision);
    info.master = tracksong::masterOf(kDivision, 12 * kBar);
    info.trkInfo.resize(16);
    CSetupData chase(true);
    return parser.extractArea(flag, section, *smf, info, mixer, out, chase, pass, tempo);
  }

  CalventoConfig config;
  styleEnvPrm env;
  parseSMF parser{config, env};
  CFabricateSec style;
  mixerMngr mixer{style};
  CInfoSmf info;
  extractSectionPassingPrm pass;
  _tTempoConvPrm tempo;
  std::unique_ptr<CSmf> smf;
  CSmf out;
};

TEST_F(SectionExtract, NotesAcrossTheEdgesAreStruckAgainAndClosed) {
  Song16 song;
  song.note(0, 60, 1000, 2400, 90);  // across the start at 1920
  song.note(0, 64, 3000, 5000, 80);  // across the end at 3840
  song.note(0, 67, 2000, 2100, 70);  // inside
  ASSERT_EQ(cut(song, sectionOf("Main A", kBar, 2 * kBar)), kOk);

  EXPECT_EQ(noteTicks(out, 0, 60, true), std::vector<u64>{0});
  EXPECT_EQ(noteTicks(out, 0, 60, false), std::vector<u64>{480});
  EXPECT_EQ(noteTicks(out, 0, 64, true), std::vector<u64>{1080});
  EXPECT_EQ(noteTicks(out, 0, 64, false), std::vector<u64>{kBar});
  EXPECT_EQ(noteTicks(out, 0, 67, true), std::vector<u64>{80});
  const std::vector<Ev> events = channelEvents(out, 0);
  const auto restrike = std::find_if(events.begin(), events.end(),
                                     [](const Ev& e) { return e.status == 0x90 && e.data1 == 60; });
  ASSERT_NE(restrike, events.end());
  EXPECT_EQ(restrike->data2, 90);
  EXPECT_EQ(endOfTrackTick(out, 0), kBar);
}

// A note struck in the last moments before the end and held far past it is the
// next section's upbeat; one that ends soon after the end still belongs here.
TEST_F(SectionExtract, AnticipatedNotesAreLeftToTheNextSection) {
  struct Case {
    u64 off;
    std::vector<u64> ons;
    std::vector<u64> offs;
  };
  const Case cases[] = {
      {.off = 8000, .ons = {}, .offs = {}},
      {.off = 7700, .ons = {7630}, .offs = {7680}},
  };
  for (const Case& c : cases) {
    Song16 song;
    song.note(1, 72, 7630, c.off);
    out.initialize();
    ASSERT_EQ(cut(song, sectionOf("Main A", 0, 4 * kBar)), kOk);
    EXPECT_EQ(noteTicks(out, 1, 72, true), c.ons) << "note-off at " << c.off;
    EXPECT_EQ(noteTicks(out, 1, 72, false), c.offs) << "note-off at " << c.off;
  }
}

TEST_F(SectionExtract, SustainPedalBecomesNoteLengths) {
  Song16 song;
  song.control(2, 0, 64, 127);
  song.note(2, 60, 0, 480);
  song.note(2, 62, 480, 960);
  song.control(2, 1920, 64, 0);
  song.note(2, 64, 2000, 2400);
  ASSERT_EQ(cut(song, sectionOf("Main A", 0, 2 * kBar)), kOk);

  EXPECT_FALSE(hasController(out, 2, 64));
  EXPECT_EQ(noteTicks(out, 2, 60, false), std::vector<u64>{1920});
  EXPECT_EQ(noteTicks(out, 2, 62, false), std::vector<u64>{1920});
  EXPECT_EQ(noteTicks(out, 2, 64, false), std::vector<u64>{2400});
}

// A note released within the first moments of the section is not struck again
// at its head; one held on is, with its own velocity.
TEST_F(SectionExtract, NotesReleasedRightAfterTheStartAreNotStruckAgain) {
  struct Case {
    u64 off;
    std::vector<u64> ons;
  };
  const Case cases[] = {{.off = 4 * kBar + 30, .ons = {}}, {.off = 6 * kBar, .ons = {0}}};
  for (const Case& c : cases) {
    Song16 song;
    song.note(3, 55, 0, c.off, 77);
    out.initialize();
    ASSERT_EQ(cut(song, sectionOf("Main B", 4 * kBar, 8 * kBar)), kOk);
    EXPECT_EQ(noteTicks(out, 3, 55, true), c.ons) << "released at " << c.off;
    // A note never struck in the section is never ended in it either.
    EXPECT_EQ(noteTicks(out, 3, 55, false).size(), c.ons.size()) << "released at " << c.off;
  }
}

// Every note-on of the note closed before the next one and before the end.
bool notesPaired(const CSmf& section, size_t track, u8 note) {
  bool sounding = false;
  for (const Ev& e : channelEvents(section, track)) {
    if ((e.status != 0x80 && e.status != 0x90) || e.data1 != note) continue;
    const bool on = e.status == 0x90 && e.data2 > 0;
    if (on == sounding) return false;
    sounding = on;
  }
  return !sounding;
}

// A note struck again before its note-off used to count two strokes, so the one
// note-off left it sounding: every later section struck it again at its head
// and held it to its end.
struct RestrikeCase {
  const char* name;
  std::vector<std::pair<u64, bool>> events;  // note 60 on channel 0: tick, note-on
  // Note-on and note-off ticks in the sections [0, 1920), [1920, 3840), [3840, 5760).
  std::array<std::vector<u64>, 3> ons;
  std::array<std::vector<u64>, 3> offs;
};

class SectionRestrike : public SectionExtract,
                        public ::testing::WithParamInterface<RestrikeCase> {};

TEST_P(SectionRestrike, ANoteOffEndsTheNote) {
  const RestrikeCase& c = GetParam();
  Song16 song;
  for (const auto& [tick, on] : c.events) {
    song.add(0, on ? smftest::noteOn(tick, 60, 90) : smftest::noteOff(tick, 60));
  }
  song.end = 3 * kBar;
  smf = song.build(kDivision);
  info.master = tracksong::masterOf(kDivision, 12 * kBar);
  info.trkInfo.resize(16);
  const char* names[] = {"Main A", "Main B", "Main C"};
  for (size_t i = 0; i < 3; ++i) {
    CSmf section;
    CSetupData chase(true);
    ASSERT_EQ(parser.extractArea(true, sectionOf(names[i], i * kBar, (i + 1) * kBar), *smf, info,
                                 mixer, section, chase, pass, tempo),
              kOk);
    EXPECT_EQ(noteTicks(section, 0, 60, true), c.ons[i]) << names[i];
    EXPECT_EQ(noteTicks(section, 0, 60, false), c.offs[i]) << names[i];
    EXPECT_TRUE(notesPaired(section, 0, 60)) << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionRestrike,
    ::testing::Values(
        RestrikeCase{.name = "on_on_off_in_one_section",
                     .events = {{100, true}, {500, true}, {900, false}},
                     .ons = {{{100, 500}, {}, {}}},
                     .offs = {{{500, 900}, {}, {}}}},
        RestrikeCase{.name = "on_off_off_across_the_start",
                     .events = {{1000, true}, {2400, false}, {2600, false}},
                     .ons = {{{1000}, {0}, {}}},
                     .offs = {{{kBar}, {480}, {}}}},
        RestrikeCase{.name = "on_on_off_across_the_start",
                     .events = {{1000, true}, {1500, true}, {2400, false}},
                     .ons = {{{1000, 1500}, {0}, {}}},
                     .offs = {{{1500, kBar}, {480}, {}}}},
        RestrikeCase{
            .name = "on_on_off_on_across_two_starts",
            .events = {{1000, true}, {1500, true}, {2400, false}, {3000, true}, {4200, false}},
            .ons = {{{1000, 1500}, {0, 1080}, {0}}},
            .offs = {{{1500, kBar}, {480, kBar}, {360}}}}),
    [](const ::testing::TestParamInfo<RestrikeCase>& info) { return info.param.name; });

// A section loops: a crash on its first beat would sound twice at the seam. A
// second stroke while the first still rings is dropped too.
TEST_F(SectionExtract, CrashAtTheStartIsNotStruck) {
  Song16 song;
  song.add(9, smftest::noteOn(kBar, 49));  // on the section start
  song.add(9, smftest::noteOn(kBar + 480, 49));
  song.add(9, smftest::noteOff(kBar + 960, 49));
  song.add(9, smftest::noteOff(kBar + 1200, 49));
  song.note(9, 36, kBar, kBar + 240);
  song.note(9, 49, 2 * kBar, 2 * kBar + 240);
  song.note(9, 49, 3 * kBar, 3 * kBar + 960);  // on the end: the next section's
  smf = song.build(kDivision);
  info.master = tracksong::masterOf(kDivision, 12 * kBar);
  info.trkInfo.resize(16);
  info.trkInfo[9].setAtri(1);
  CSetupData chase(true);
  ASSERT_EQ(parser.extractArea(true, sectionOf("Main A", kBar, 3 * kBar), *smf, info, mixer, out,
                               chase, pass, tempo),
            kOk);
  EXPECT_EQ(noteTicks(out, 9, 36, true), std::vector<u64>{0});
  EXPECT_EQ(noteTicks(out, 9, 49, true), std::vector<u64>{kBar});
  EXPECT_EQ(noteTicks(out, 9, 49, false), std::vector<u64>{kBar + 240});
}

TEST_F(SectionExtract, SectionCodesAndMarkersOfTheSongStayOut) {
  Song16 song;
  song.control(0, 100, 3, 9);
  song.add(0, smftest::meta(200, 0x06, "Main B"));
  song.note(0, 60, 100, 300);
  ASSERT_EQ(cut(song, sectionOf("Main A", 0, kBar)), kOk);
  EXPECT_FALSE(hasController(out, 0, 3));
  EXPECT_EQ(markers(out), std::vector<std::string>{"Main A"});

  // The sequence written to a file marks the section start with its code.
  out.initialize();
  ASSERT_EQ(cut(song, sectionOf("Main A", 0, kBar), false), kOk);
  const std::vector<Ev> events = channelEvents(out, 0);
  const auto code = std::find_if(events.begin(), events.end(),
                                 [](const Ev& e) { return e.status == 0xB0 && e.data1 == 3; });
  ASSERT_NE(code, events.end());
  EXPECT_EQ(code->tick, 0u);
  EXPECT_EQ(code->data2, 0);  // Main A
}

TEST_F(SectionExtract, RefusesAnEmptyRegion) {
  Song16 song;
  EXPECT_TRUE(failed(cut(song, sectionOf("Main A", kBar, kBar))));
}

// Seven beats in 4/4: the missing beat goes after the music, or before it where
// the section is played from its head.
TEST_F(SectionExtract, BarsAreCompleted) {
  struct Case {
    const char* name;
    u64 start;
    u64 firstNote;  // tick of the note at the region start
    u64 headOffset;
  };
  const Case cases[] = {
      {.name = "Main A", .start = kBar, .firstNote = 0, .headOffset = 0},
      {.name = "Intro A", .start = kBar, .firstNote = 480, .headOffset = 1920},
      {.name = "Fill In BB", .start = kBar, .firstNote = 480, .headOffset = 1920},
      {.name = "Main B", .start = 0, .firstNote = 480, .headOffset = 1920},
  };
  for (const Case& c : cases) {
    Song16 song;
    song.note(0, 60, c.start, c.start + 100);
    const CSecInfo section = sectionOf(c.name, c.start, c.start + 7 * 480);
    out.initialize();
    pass.headOffset.fill(0);
    ASSERT_EQ(cut(song, section), kOk) << c.name;
    ASSERT_EQ(parser.adjustBarLengthUnit(section, kDivision, out, pass), kOk) << c.name;
    EXPECT_EQ(noteTicks(out, 0, 60, true), std::vector<u64>{c.firstNote}) << c.name;
    EXPECT_EQ(endOfTrackTick(out, 0), 2 * kBar) << c.name;
    EXPECT_EQ(pass.headOffset[section.getSecNo()], c.headOffset) << c.name;
  }
}

// One region cut whole, checked by hand: the set-up and the key and tempo in
// force at the start, a pedal-held note released 80 ticks in (not struck
// again), a note across the start struck again with its velocity, a controller
// inside and a note across the end closed at the region length.
TEST_F(SectionExtract, PinnedSequenceOfOneRegion) {
  Song16 song;
  song.program(0, 0, 5).control(0, 0, 7, 90).control(0, 0, 64, 127);
  song.note(0, 60, 0, 1000, 90);
  song.control(0, 2000, 64, 0);
  song.note(0, 64, 1800, 2400, 80);
  song.control(0, 2500, 10, 30);
  song.note(0, 67, 3000, 4000, 70);
  ASSERT_EQ(cut(song, sectionOf("Main B", kBar, 2 * kBar)), kOk);

  std::vector<std::string> events;
  for (const CEvnt* e : out.getTrk(0)->getEvntList()) events.push_back(smftest::describe(*e));
  const std::vector<std::string> expected = {
      "0 ff 06: 4d 61 69 6e 20 42",  // "Main B"
      "0 ff 59: 00 00",
      "0 ff 51: 07 a1 20",
      "0 b0/0 00 00",
      "0 b0/0 20 00",
      "0 c0/0 05 00",
      "0 b0/0 07 5a",
      "0 90/0 40 50",
      "480 80/0 40 00",
      "580 b0/0 0a 1e",
      "1080 90/0 43 46",
      "1920 80/0 43 00",
      "1920 ff 2f:",
  };
  EXPECT_EQ(events, expected);
}

TEST_F(SectionExtract, MovesTheNextNoteOff) {
  Song16 song;
  song.note(0, 60, 0, 480).note(0, 60, 960, 1440);
  smf = song.build(kDivision);
  const CTrk::EvntList& list = smf->getTrk(0)->getEvntList();
  ASSERT_EQ(parser.changeTimeOfNoteOff(0, 60, -100, list.begin(), *smf), kOk);
  EXPECT_EQ(noteTicks(*smf, 0, 60, false), (std::vector<u64>{380, 1440}));
  EXPECT_EQ(parser.changeTimeOfNoteOff(0, 60, -500, list.begin(), *smf),
            failStep(parseSMF::kMoveBeforeZero));
  EXPECT_EQ(parser.changeTimeOfNoteOff(16, 60, 10, list.begin(), *smf),
            failStep(parseSMF::kNoTrackIndex));
}

TEST(SectionExtractTempo, EditedTempoScalesTheSongTempo) {
  struct Case {
    bool fix;
    s16 edit;
    s16 mainA;
    u32 before;
    u32 after;
  };
  const Case cases[] = {
      {.fix = false, .edit = 120, .mainA = 120, .before = 500000, .after = 500000},
      {.fix = false, .edit = 60, .mainA = 120, .before = 500000, .after = 1000000},
      {.fix = false, .edit = 240, .mainA = 120, .before = 500000, .after = 250000},
      {.fix = true, .edit = 60, .mainA = 120, .before = 500000, .after = 500000},
      {.fix = false, .edit = 0, .mainA = 120, .before = 500000, .after = 500000},
      {.fix = false, .edit = 60, .mainA = 0, .before = 500000, .after = 500000},
      {.fix = false, .edit = 5, .mainA = 500, .before = 0xFFFFFF, .after = 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const smftest::Bytes bytes{static_cast<u8>(c.before >> 16), static_cast<u8>(c.before >> 8),
                               static_cast<u8>(c.before)};
    std::unique_ptr<CEvnt> evnt(smftest::longEvnt(0, 0xFF, 0x51, bytes));
    const _tTempoConvPrm prm{.fixTempo = c.fix, .editTempo = c.edit, .tempoMainA = c.mainA};
    ASSERT_EQ(parseSMF::convTempoByEdited(prm, evnt.get()), kOk);
    const smftest::Bytes data = smftest::dataOf(*evnt);
    ASSERT_EQ(data.size(), 3u);
    const u32 value = (u32{data[0]} << 16) | (u32{data[1]} << 8) | data[2];
    EXPECT_EQ(value, c.after) << "edit " << c.edit << " main A " << c.mainA;
  }
  EXPECT_EQ(parseSMF::convTempoByEdited({}, nullptr), failStep(parseSMF::kNoTempoEvent));
}

}  // namespace
