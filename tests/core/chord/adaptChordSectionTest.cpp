#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/chord/adaptChord.h"
#include "core/model/CEvntAccessor.h"
#include "tests/core/chord/chordTestTrack.h"

namespace {

using chordtest::noteOf;
using Lines = std::vector<std::string>;
using smftest::channelEvnt;
using smftest::noteOff;
using smftest::noteOn;

using chordtest::kC;
using chordtest::kD;
using chordtest::kF;
using chordtest::kG;

CEvnt* portamento(u64 time, u8 note) {
  return channelEvnt(time, 0xB0, 0, 84, note);
}

// One section song of one track at 480 ticks per quarter note, two bars long,
// whose track feeds a chord part.
class SectionTest : public testing::Test {
 protected:
  SectionTest() {
    master.division = 480;
    song.addTrk(track);
    section.timeS = 0;
    section.timeE = 3840;
    section.trkInfo.resize(1);
    asgn().part = 11;
    asgn().prmMain.ctab = 2;
    asgn().prmMain.conv = 1;
  }
  tAsgnInfo& asgn() { return section.trkInfo[0].asgn; }
  void chords(std::initializer_list<std::pair<u64, u8>> list) {
    for (auto [time, root] : list) section.chords.push_back({time, root, 0, kChordRootNone, 127});
  }
  Result adapt() { return adaptChord(config).adaptChordPortal(master, section, song); }
  Lines events() const { return smftest::describe(*track); }
  // Note numbers of the note-ons in track order.
  std::vector<int> notes() const {
    std::vector<int> out;
    for (const CEvnt* e : track->getEvntList()) {
      u8 status = 0;
      e->getStatus(status);
      if (status == 0x90) out.push_back(noteOf(e));
    }
    return out;
  }
  size_t count(u8 status, u8 data1 = 255) const {
    return static_cast<size_t>(
        std::count_if(track->getEvntList().begin(), track->getEvntList().end(), [&](CEvnt* e) {
          u8 s = 0;
          e->getStatus(s);
          return s == status && (data1 == 255 || noteOf(e) == data1);
        }));
  }

  CalventoConfig config;
  tMasterInfo master;
  CSecInfo section;
  CSmf song;
  CTrk* track = new CTrk;  // the song owns it
};

TEST_F(SectionTest, UnassignedTracksAndEmptySongsStayAsTheyAre) {
  chordtest::addNotes(*track, {{0, 480, 61}});
  asgn().part = 16;
  EXPECT_EQ(adapt(), kOk);
  EXPECT_EQ(notes(), (std::vector<int>{61}));
  CSmf empty;
  EXPECT_EQ(adaptChord(config).adaptChordPortal(master, section, empty), kOk);
  // A track without a record fails the section, after the tracks before it.
  asgn().part = 11;
  song.addTrk(new CTrk);
  EXPECT_EQ(adapt(), failStep(adaptChord::kTrackWithoutRecord));
  EXPECT_EQ(notes(), (std::vector<int>{59}));
}

// The track plays the chord it is under; every bar is one chord.
struct ChordCase {
  const char* name;
  u8 mode;
  std::vector<int> expect;
};

void PrintTo(const ChordCase& c, std::ostream* os) {
  *os << c.name;
}

class ChordTrack : public SectionTest, public testing::WithParamInterface<ChordCase> {};

TEST_P(ChordTrack, LandsOnTheTableTargets) {
  config.sys[CalventoConfig::kSysConvProcessMode] = GetParam().mode;
  chordtest::addNotes(*track, {{0, 900, 60},
                               {0, 900, 64},
                               {0, 900, 67},  // C
                               {960, 1900, 65},
                               {960, 1900, 69},
                               {960, 1900, 72},  // F
                               {1920, 2800, 67},
                               {1920, 2800, 71},
                               {1920, 2800, 74}});  // G
  chords({{0, kC}, {960, kF}, {1920, kG}});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(notes(), GetParam().expect);
  for (int n : notes()) {
    EXPECT_TRUE(n % 12 == 4 || n % 12 == 7 || n % 12 == 11) << n << " is no target of the rule";
  }
  EXPECT_EQ(count(0x80), notes().size()) << "every note keeps its note-off";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChordTrack,
    testing::Values(
        // Each voicing fitted where it stands.
        ChordCase{"area simple", 2, {59, 64, 67, 64, 67, 71, 67, 71, 76}},
        // Each chord first moved onto C by its root, then fitted.
        ChordCase{"area chord-root transposition", 4, {59, 64, 67, 59, 64, 67, 71, 76, 79}},
        // Note by note towards the nearest target; of A and C, both landing on
        // B together, the one listed second goes.
        ChordCase{"simple", 0, {59, 64, 67, 64, 71, 67, 71, 76}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SectionTest, LowCutRuleWithoutLowNotesWorksAsTheStableRule) {
  asgn().prmMain.conv = 15;
  chordtest::addNotes(*track, {{0, 900, 60}, {0, 900, 64}, {0, 900, 67}});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(notes(), (std::vector<int>{59, 64, 67}));
  EXPECT_FALSE(section.trkInfo[0].agregate.hasLowerNote);
  EXPECT_EQ(asgn().prmMain.conv, 15) << "the record itself keeps its rule";
}

TEST_F(SectionTest, LowCutRuleSplitsAtTheLowNotes) {
  asgn().prmMain.conv = 15;
  // A lone low A, then a chord over a low note.
  chordtest::addNotes(
      *track, {{0, 400, 45}, {960, 1900, 43}, {960, 1900, 60}, {960, 1900, 64}, {960, 1900, 67}});
  ASSERT_EQ(adapt(), kOk);
  // The low zone keeps root and fifth (A to G), the main zone the minor-eleventh
  // chord; the G under three notes is dropped with its note-off.
  EXPECT_EQ(notes(), (std::vector<int>{43, 58, 63, 65}));
  EXPECT_EQ(count(0x80), 4u);
  EXPECT_EQ(count(0x80, 43), 1u);
  EXPECT_TRUE(section.trkInfo[0].agregate.hasLowerNote);
}

TEST_F(SectionTest, LowNoteUnderAFullChordIsRemovedWithItsNoteOff) {
  asgn().prmMain.conv = 15;
  chordtest::addNotes(*track, {{0, 900, 36}, {10, 900, 60}, {20, 900, 64}, {30, 900, 67}});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(count(0x90, 36), 0u);
  EXPECT_EQ(count(0x80, 36), 0u);
  EXPECT_FALSE(section.trkInfo[0].agregate.hasLowerNote) << "no low note survives";
}

TEST_F(SectionTest, CollisionsKeepTheNoteThatEndsLater) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 3;  // root only
  // 62 goes down to 60: the 60 that ends first and starts with it is removed.
  chordtest::addNotes(*track, {{0, 100, 60}, {0, 200, 62}});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(events(), (Lines{"0 90/0 3c 40", "200 80/0 3c 00"}));
}

TEST_F(SectionTest, CollisionsShortenTheEarlierNote) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 3;
  chordtest::addNotes(*track, {{0, 300, 62}, {100, 400, 60}, {960, 1200, 60}, {1000, 1100, 62}});
  ASSERT_EQ(adapt(), kOk);
  // The first 60 stops one tick before the next; a later one ending first goes.
  EXPECT_EQ(events(), (Lines{"0 90/0 3c 40", "99 80/0 3c 00", "100 90/0 3c 40", "400 80/0 3c 00",
                             "960 90/0 3c 40", "1200 80/0 3c 00"}));
}

TEST_F(SectionTest, NoteOffsComeFirstAtOneTick) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 0;
  smftest::fill(*track, {noteOn(0, 60), noteOn(480, 62), noteOff(480, 60), noteOff(960, 62)});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(events(),
            (Lines{"0 90/0 3c 40", "480 80/0 3c 00", "480 90/0 3e 40", "960 80/0 3e 00"}));
}

TEST_F(SectionTest, ReStruckNoteKeepsANoteOffOfItsOwn) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 3;
  // D struck again while it sounds: both become C. Taking the first note-off
  // for both left the first C without one, and the last note-off on D.
  smftest::fill(*track, {noteOn(0, 62), noteOn(100, 62), noteOff(200, 62), noteOff(300, 62)});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(events(), (Lines{"0 90/0 3c 40", "99 80/0 3c 00", "100 90/0 3c 40", "300 80/0 3c 00"}));
}

// --- Portamento controls ---

TEST_F(SectionTest, PortamentoControlsFollowTheNoteTheyName) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 13;  // moved by the chord's bass: D major becomes C major
  chords({{0, kD}});
  smftest::fill(*track, {noteOn(0, 62), portamento(100, 62), portamento(150, 50), noteOn(200, 66),
                         noteOff(480, 62), noteOff(600, 66), noteOn(700, 69), portamento(800, 69),
                         noteOn(800, 62), noteOff(900, 69), noteOff(950, 62)});
  ASSERT_EQ(adapt(), kOk);
  // The control naming the sounding D takes its new number; one naming no
  // sounding note, and one on the same tick as the note it glides to, go.
  EXPECT_EQ(events(), (Lines{"0 90/0 3c 40", "100 b0/0 54 3c", "200 90/0 40 40", "480 80/0 3c 00",
                             "600 80/0 40 00", "700 90/0 43 40", "800 90/0 3c 40", "900 80/0 43 00",
                             "950 80/0 3c 00"}));
}

TEST_F(SectionTest, ShortenedNoteKeepsAControlBeyondItsEnd) {
  config.sys[CalventoConfig::kSysConvProcessMode] = 0;
  asgn().prmMain.conv = 3;
  // 62 goes down to the 60 that starts at 300 and ends later: it stops at 299.
  // Its control at 400 stays linked, although the note no longer sounds there.
  smftest::fill(*track, {noteOn(0, 62), noteOn(300, 60), portamento(400, 62), noteOn(500, 67),
                         noteOff(600, 67), noteOff(1000, 62), noteOff(1200, 60)});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(count(0xB0), 1u);
  EXPECT_EQ(events()[1], "299 80/0 3c 00");
  EXPECT_EQ(events()[3], "400 b0/0 54 3c");

  // A control exactly at the new end goes.
  CTrk* other = new CTrk;
  smftest::fill(*other, {noteOn(0, 62), noteOn(300, 60), portamento(299, 62), noteOn(500, 67),
                         noteOff(600, 67), noteOff(1000, 62), noteOff(1200, 60)});
  other->sortEvent();
  song.initialize();
  track = other;
  song.addTrk(track);
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(count(0xB0), 0u);
}

TEST_F(SectionTest, GuitarStrokeTracksLoseEveryPortamentoControl) {
  asgn().prmMain.ctab = 11;
  asgn().prmMain.conv = 11;
  smftest::fill(*track,
                {noteOn(0, 52), noteOn(0, 55), noteOn(0, 60), portamento(100, 60), noteOn(200, 64),
                 noteOff(400, 52), noteOff(400, 55), noteOff(400, 60), noteOff(400, 64)});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(count(0xB0), 0u);
  EXPECT_EQ(count(0x90) + count(0x80), 8u);
}

TEST_F(SectionTest, TrackWithNotesOutsideTheSectionKeepsItsControls) {
  section.timeE = 480;
  smftest::fill(*track, {noteOn(600, 62), portamento(650, 11), noteOff(700, 62)});
  ASSERT_EQ(adapt(), kOk);
  EXPECT_EQ(events(), (Lines{"600 90/0 3e 40", "650 b0/0 54 0b", "700 80/0 3e 00"}));
}

TEST_F(SectionTest, OneControlNamedByTwoNotesFailsTheSection) {
  smftest::fill(*track, {noteOn(0, 62), noteOn(10, 62), portamento(100, 62), noteOn(200, 66),
                         noteOff(300, 62), noteOff(310, 62), noteOff(400, 66)});
  EXPECT_EQ(adapt(),
            failStep(adaptChord::kPortalTrack,
                     failStep(adaptChord::kTrkSchedules,
                              failStep(adaptChord::kScheduleEvents,
                                       failStep(adaptChord::kLinkPortamento,
                                                failStep(adaptChord::kLinkedSourceNoteOn))))));
}

TEST_F(SectionTest, NoteWithoutNoteOffFailsTheSection) {
  smftest::fill(*track, {noteOn(0, 62)});
  const Result r = adapt();
  EXPECT_EQ(r & 0xF, 2u);
  EXPECT_NE(r, kOk);
}

// Note-ons left without a later note-off of their number, by FIFO pairing.
size_t unpairedNotes(const CTrk& trk) {
  std::map<int, int> sounding;
  for (const CEvnt* e : trk.getEvntList()) {
    const CEvntAccessor acc(*e);
    if (acc.isNoteOn()) ++sounding[noteOf(e)];
    if (acc.isNoteOff() && sounding[noteOf(e)] > 0) --sounding[noteOf(e)];
  }
  size_t open = 0;
  for (const auto& [note, n] : sounding) open += static_cast<size_t>(n);
  return open;
}

TEST_F(SectionTest, RealSongKeepsEveryNotePaired) {
  const char* path = "/usr/share/planetblupi/music/music004.mid";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "test song not installed";
  std::ifstream in(path, std::ios::binary);
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), {});
  CSmf source;
  ASSERT_EQ(source.load(bytes), kOk);
  // One track per channel, as extraction hands them over, each with its own rule.
  song.initialize();
  section.trkInfo.assign(16, CTrkInfo());
  u64 last = 0;
  for (u8 ch = 0; ch < 16; ++ch) {
    CTrk* part = new CTrk;
    for (const CTrk* t : source.getTrkList()) {
      for (const CEvnt* e : t->getEvntList()) {
        u8 status = 0, c = 0;
        e->getStatus(status);
        e->getCh(c);
        if (status >= 0x80 && status < 0xF0 && c == ch) part->pushBackEvent(new CEvnt(*e));
      }
    }
    part->sortEvent();
    part->getLastTime(last);
    song.addTrk(part);
    tAsgnInfo& a = section.trkInfo[ch].asgn;
    a.part = 11;
    constexpr u8 kRules[] = {1, 15, 11, 5, 13, 3};
    a.prmMain.conv = kRules[ch % 6];
    a.prmMain.ctab = a.prmMain.conv == 11 ? 11 : 2;
  }
  section.timeE = last + 1;
  for (u64 t = 0; t < last; t += 1920)
    section.chords.push_back({t, static_cast<u8>(0x31 + t / 1920 % 7), 0, 127, 127});
  ASSERT_EQ(adapt(), kOk);
  for (const CTrk* t : song.getTrkList()) {
    EXPECT_EQ(unpairedNotes(*t), 0u);
    for (const CEvnt* e : t->getEvntList()) ASSERT_LE(noteOf(e), 127);
  }
}

// --- Whatever the settings, every written note is a MIDI note ---

TEST_F(SectionTest, ExtremeSettingsWriteNoNoteOutsideTheMidiRange) {
  for (u8 mode = 0; mode <= 4; ++mode) {
    for (u8 conv : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15}) {
      for (int key : {0, 5, 6, 11, 17, 23}) {
        for (s8 adjust : {s8{-128}, s8{-5}, s8{0}, s8{4}, s8{127}}) {
          for (u8 split : {u8{0}, u8{49}, u8{127}}) {
            song.initialize();
            track = new CTrk;
            song.addTrk(track);
            chordtest::addNotes(*track, {{0, 400, 0},
                                         {0, 400, 1},
                                         {0, 400, 6},
                                         {0, 400, 127},
                                         {480, 900, 126},
                                         {600, 700, 120},
                                         {960, 1000, 2},
                                         {1000, 1100, 125},
                                         {1100, 1200, 3},
                                         {1200, 1300, 124}});
            section.chords.clear();
            section.chords.push_back({0, 0x77, 17, kChordRootNone, 127});  // B###
            section.chords.push_back({480, kG, 58, kC, 34});
            section.chords.push_back({960, 0x07, 34, kChordRootNone, 127});  // B bbb
            config.sys[CalventoConfig::kSysConvProcessMode] = mode;
            section.keySigMode = CSecInfo::kKeySigMan;
            section.keySigMan = static_cast<u8>(key);
            asgn().prmMain.ctab = conv >= 5 && conv <= 8 ? 2 : 4;
            asgn().prmMain.conv = conv;
            asgn().prmMain.convAdjust = adjust;
            asgn().prmLo.conv = conv == 14 ? 3 : conv;
            asgn().prmHi.ctab = 1;
            asgn().prmHi.conv = conv;
            asgn().split = split;
            adapt();  // failures are allowed; broken notes are not
            for (const CEvnt* e : track->getEvntList()) {
              ASSERT_LE(noteOf(e), 127) << int(mode) << " " << int(conv) << " " << key << " "
                                        << int(adjust) << " " << int(split);
            }
          }
        }
      }
    }
  }
}

// --- Overlaps against a plain scan ---

using Schedule = adaptChordSchedule;

// Every later schedule of the list checked for every schedule, as the rule reads.
void plainCrossover(adaptChord::Groups& groups, bool mutual) {
  std::vector<Schedule*> flat;
  for (auto& g : groups) {
    for (auto& s : g.schedules) flat.push_back(s.get());
  }
  for (size_t i = 0; i < flat.size(); ++i) {
    if (!Schedule::isLive(flat[i])) continue;
    for (size_t j = i + 1; j < flat.size(); ++j) {
      if (!Schedule::isLive(flat[j]) || flat[j]->onTime >= flat[i]->offTime) continue;
      flat[i]->overlaps.push_back(flat[j]);
      if (mutual) flat[j]->overlaps.push_back(flat[i]);
    }
  }
}

// Groups of schedules out of time order across groups (as the grace and
// arpeggio groups follow the chord groups), some missing or removed; made alike
// from one seed.
adaptChord::Groups crossoverGroups(unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(rng);
  };
  const u8 choices[] = {0, Schedule::kKeep, Schedule::kRemoved,
                        Schedule::kRemoved | Schedule::kMoved};
  adaptChord::Groups groups(static_cast<size_t>(pick(5)));
  for (auto& g : groups) {
    for (int n = pick(12); n > 0; --n) {
      if (pick(10) == 0) {
        g.schedules.push_back(nullptr);
        continue;
      }
      const u64 on = static_cast<u64>(pick(40)) * 10;
      auto s = std::make_unique<Schedule>(CTrk::EvntList::iterator(), CTrk::EvntList::iterator(),
                                          60, on, on + static_cast<u64>(pick(10)) * 10);
      s->choice = choices[pick(4)];
      g.schedules.push_back(std::move(s));
    }
  }
  return groups;
}

// Each schedule's overlaps as places in the flat list.
std::vector<std::vector<size_t>> overlapsOf(const adaptChord::Groups& groups) {
  std::map<const Schedule*, size_t> place;
  for (const auto& g : groups) {
    for (const auto& s : g.schedules) place.emplace(s.get(), place.size());
  }
  std::vector<std::vector<size_t>> out;
  for (const auto& g : groups) {
    for (const auto& s : g.schedules) {
      out.emplace_back();
      if (s == nullptr) continue;
      for (const Schedule* p : s->overlaps) out.back().push_back(place.at(p));
    }
  }
  return out;
}

class CrossoverMatchesThePlainScan : public testing::TestWithParam<bool> {};

TEST_P(CrossoverMatchesThePlainScan, OnGeneratedGroups) {
  CalventoConfig config;
  adaptChord adapter(config);
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    adaptChord::Groups plain = crossoverGroups(seed);
    adaptChord::Groups indexed = crossoverGroups(seed);
    plainCrossover(plain, GetParam());
    adapter.checkCrossover(indexed, GetParam());
    ASSERT_EQ(overlapsOf(indexed), overlapsOf(plain)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(OneWayAndMutual, CrossoverMatchesThePlainScan, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Mutual" : "OneWay");
                         });

}  // namespace
