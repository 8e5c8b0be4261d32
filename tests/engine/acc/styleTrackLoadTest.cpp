#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"
#include "tests/engine/acc/styleSaveSupport.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleTrackLoadTest : public enginetest::EngineTest {};

// Events of a Main A sequence before its padding delta and end of track.
Bytes mainAEvents(Track body, u16 division = 1920) {
  Track track = setupTrack();
  track.marker(0, "Main A");
  Bytes events = track.events();
  append(events, body.events());
  const Bytes image =
      cat({mthd(0, 1, division), chunk("MTrk", cat({events, Track().end(0).events()}))});
  EXPECT_EQ(load(image), 0);
  return sequenceAt(sectSeq(0));
}

struct FilterCase {
  const char* name;
  Track body;
  Bytes kept;  // the written events, before the final delta
};

class StyleEventFilterTest : public StyleTrackLoadTest,
                             public ::testing::WithParamInterface<FilterCase> {};

// Guards the event filter of a section: what the engine does not play is dropped and
// its delta passes to the next kept event.
TEST_P(StyleEventFilterTest, SectionKeepsPlayableEvents) {
  const Bytes seq = mainAEvents(GetParam().body);
  ASSERT_GE(seq.size(), GetParam().kept.size());
  EXPECT_EQ(Bytes(seq.begin(), seq.begin() + GetParam().kept.size()), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Filter, StyleEventFilterTest,
    ::testing::Values(
        FilterCase{.name = "SustainAndAftertouchDropped",
                   .body = Track()
                               .event(10, {0xB0, 64, 127})
                               .event(20, {0xD0, 0x40})
                               .event(30, {0xB0, 7, 100}),
                   .kept = {60, 0xB0, 7, 100}},
        FilterCase{.name = "UnmatchedNoteOffDropped",
                   .body = Track()
                               .event(0, {0x80, 0x3C, 0x40})
                               .event(5, {0x90, 0x3E, 0x00})
                               .event(0, {0x90, 0x3C, 1}),
                   .kept = {5, 0x90, 0x3C, 1}},
        FilterCase{.name = "RepeatedNotesAllKept",
                   .body = Track()
                               .event(0, {0x90, 0x3C, 1})
                               .event(0, {0x90, 0x3C, 2})
                               .event(1, {0x80, 0x3C, 0})
                               .event(1, {0x80, 0x3C, 0}),
                   .kept = {0, 0x90, 0x3C, 1, 0, 0x3C, 2, 1, 0x80, 0x3C, 0, 1, 0x3C, 0}},
        FilterCase{.name = "RunningStatusInSource",
                   .body = Track().event(0, {0xB1, 7, 1}).event(0, {10, 2}).event(0, {0xC1, 5}),
                   .kept = {0, 0xB1, 7, 1, 0, 10, 2, 0, 0xC1, 5}},
        FilterCase{.name = "KeptSysExAndTempo",
                   .body = Track()
                               .sysex(0, {0x43, 0x10, 0x4C, 0x08, 0x02, 0x11, 0x7F})
                               .sysex(0, {0x43, 0x10, 0x4C, 0x08, 0x02, 0x12, 0x7F})
                               .sysex(0, {0x43, 0x73, 0x01, 0x52, 0x33, 0x09, 0x60, 0x00, 0x01})
                               .meta(0, 0x51, {0x07, 0xA1, 0x20}),
                   .kept = {0,    0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x02, 0x11, 0x7F, 0xF7,
                            0,    0xF0, 0x0A, 0x43, 0x73, 0x01, 0x52, 0x33, 0x09, 0x60, 0x00,
                            0x01, 0xF7, 0,    0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the delta conversion of sequences from the source division.
TEST_F(StyleTrackLoadTest, SequenceDeltasUse1920PerQuarter) {
  const Bytes seq = mainAEvents(Track().event(240, {0xC0, 1}).event(1, {0xC0, 2}), 480);
  ASSERT_GE(seq.size(), 6u);
  EXPECT_EQ(Bytes(seq.begin(), seq.begin() + 6), cat({varLen(960), {0xC0, 1}, varLen(4), {2}}));
}

// Guards that the first sequence of a section wins and that a longer marker text
// still names its section.
TEST_F(StyleTrackLoadTest, SecondMarkerOfASectionOpensNothing) {
  const Bytes image = cat({mthd(), setupTrack()
                                       .marker(0, "Main A and more")
                                       .event(0, {0xC0, 1})
                                       .marker(1920, "Main A")
                                       .event(0, {0xC0, 2})
                                       .end(1920)
                                       .chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 1u);
  EXPECT_EQ(sequenceAt(sectSeq(0)), (Bytes{0x00, 0xC0, 0x01, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

// Guards that without individual meters the time signatures of sections are dropped.
TEST_F(StyleTrackLoadTest, MetersInSectionsNeedIndividualMeters) {
  const Bytes image =
      cat({mthd(), setupTrack().marker(0, "Main A").timeSig(0, 3, 2).end(1920).chunkBytes()});
  ASSERT_EQ(load(image, 0, 0), 0);
  EXPECT_EQ(fw::styleLoad.timeSigCount, 1u);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(0), 0x0402);
  ASSERT_EQ(load(image, 0, 1), 0);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(0), 0x0302);
  EXPECT_EQ(hdrB(hdr::bSectMeasure), 1);
}

// Guards the Rsec container: its markers fill the listed sections in order whatever
// their names; a marker beyond the list opens nothing; the default rule applies.
TEST_F(StyleTrackLoadTest, RsecMarkersFillListedSections) {
  const Bytes rsec =
      chunk("Rsec", cat({chunk("Sdec", text("Main C,Main D")), Track()
                                                                   .marker(0, "Main A")
                                                                   .event(0, {0xC0, 3})
                                                                   .marker(1920, "Intro A")
                                                                   .event(0, {0xC0, 4})
                                                                   .marker(1920, "Main B")
                                                                   .event(0, {0xC0, 5})
                                                                   .end(1920)
                                                                   .chunkBytes()}));
  const Bytes image = cat(
      {mthd(), setupTrack().marker(0, "Main A").event(0, {0xC0, 1}).end(1920).chunkBytes(), rsec});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 0b1101u);
  EXPECT_EQ(sequenceAt(sectSeq(2)), (Bytes{0x00, 0xC0, 0x03, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(sequenceAt(sectSeq(3)), (Bytes{0x00, 0xC0, 0x04, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(sectSeq(1), 0u);
}

// A one-bar Main A followed by an Rtrk container of the declaration and the track (ended
// after a bar).
Bytes withRtrk(const char* declaration, Track track) {
  const Bytes rtrk =
      chunk("Rtrk", cat({chunk("Tdec", text(declaration)), track.end(1920).chunkBytes()}));
  return cat({mthd(), setupTrack().marker(0, "Main A").end(1920).chunkBytes(), rtrk});
}

// Guards the Rtrk container: declared source channels are rewritten to their target
// tracks, which share one sequence; undeclared channels are dropped.
TEST_F(StyleTrackLoadTest, RtrkRewritesSourceChannels) {
  ASSERT_EQ(load(withRtrk("Main A;tr09-tr02;tr10-tr03", Track()
                                                            .marker(0, "Main A")
                                                            .event(0, {0x92, 0x30, 0x40})
                                                            .event(0, {0x93, 0x31, 0x40})
                                                            .event(0, {0x94, 0x32, 0x40}))),
            0);
  ASSERT_NE(trkSeq(0, 9), 0u);
  EXPECT_EQ(trkSeq(0, 9), trkSeq(0, 10));
  EXPECT_EQ(sequenceAt(trkSeq(0, 9)),
            (Bytes{0x00, 0x99, 0x30, 0x40, 0x00, 0x9A, 0x31, 0x40, 0xBC, 0x00, 0x99,
                   0x30, 0x00, 0x00, 0x9A, 0x31, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
  // Tracks that got no CTAB in the container end with an empty one.
  EXPECT_EQ(dataAt(trkCtab(0, 9), 1), Bytes{0xFF});
}

// Guards the running status of an Rtrk sequence: it follows the status as written, so one
// source channel feeding two tracks gives each event the status of its own track.
TEST_F(StyleTrackLoadTest, RtrkOneSourceFeedsTwoTracks) {
  ASSERT_EQ(
      load(withRtrk(
          "Main A;tr09-tr02;tr10-tr02",
          Track().marker(0, "Main A").event(0, {0x92, 0x30, 0x40}).event(0, {0x92, 0x31, 0x40}))),
      0);
  const Bytes events = sequenceAt(trkSeq(0, 9));
  ASSERT_GE(events.size(), 16u);
  EXPECT_EQ(Bytes(events.begin(), events.begin() + 16),
            (Bytes{0x00, 0x99, 0x30, 0x40, 0x00, 0x9A, 0x30, 0x40, 0x00, 0x99, 0x31, 0x40, 0x00,
                   0x9A, 0x31, 0x40}));
}

struct HeldNoteCase {
  const char* name;
  const char* declaration;
  Track track;  // the Rtrk container's track, before its end of track
};

class RtrkHeldNoteTest : public StyleTrackLoadTest,
                         public ::testing::WithParamInterface<HeldNoteCase> {};

// Guards the closing note-offs of an Rtrk sequence, whichever event closes it: a note
// still held on a source channel that feeds two tracks is ended on both of them.
TEST_P(RtrkHeldNoteTest, HeldNotesEndOnEveryTrackOfTheirSource) {
  ASSERT_EQ(load(withRtrk(GetParam().declaration, GetParam().track)), 0);
  ASSERT_NE(trkSeq(0, 9), 0u);
  EXPECT_EQ(trkSeq(0, 9), trkSeq(0, 10));
  EXPECT_EQ(sequenceAt(trkSeq(0, 9)),
            (Bytes{0x00, 0x99, 0x30, 0x40, 0x00, 0x9A, 0x30, 0x40, 0x00, 0x99, 0x31, 0x40, 0x00,
                   0x9A, 0x31, 0x40, 0xBC, 0x00, 0x99, 0x30, 0x00, 0x00, 0x9A, 0x30, 0x00, 0x00,
                   0x99, 0x31, 0x00, 0x00, 0x9A, 0x31, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(
    Closing, RtrkHeldNoteTest,
    ::testing::Values(HeldNoteCase{.name = "ByEndOfTrack",
                                   .declaration = "Main A;tr09-tr02;tr10-tr02",
                                   .track = Track()
                                                .marker(0, "Main A")
                                                .event(0, {0x92, 0x30, 0x40})
                                                .event(0, {0x92, 0x31, 0x40})},
                      HeldNoteCase{.name = "ByTheNextMarker",
                                   .declaration = "Main A;tr09-tr02;tr10-tr02,Main B;tr11-tr02",
                                   .track = Track()
                                                .marker(0, "Main A")
                                                .event(0, {0x92, 0x30, 0x40})
                                                .event(0, {0x92, 0x31, 0x40})
                                                .marker(1920, "Main B")}),
    [](const auto& info) { return std::string(info.param.name); });

// A two-bar Main A whose tracks 9 and 10 an Rtrk container replaces with one bar fed by
// source channel 2 (chord table on part 12), holding key 48 to the bar's end.
Bytes heldNoteRtrkImage() {
  const enginetest::CtabBytes source = enginetest::ctabRecord({.trkNo = 2, .part = 12});
  const Bytes rtrk = chunk(
      "Rtrk",
      cat({chunk("Tdec", text("Main A;tr09-tr02;tr10-tr02")),
           chunk("CSEG", cat({chunk("Sdec", text("Main A")), Bytes(source.begin(), source.end())})),
           Track().marker(0, "Main A").event(0, {0x92, 0x30, 0x40}).end(1920).chunkBytes()}));
  return cat({mthd(), setupTrack().marker(0, "Main A").end(2 * 7680).chunkBytes(), rtrk});
}

// Guards what the engine plays from such a sequence: the held note stops with its
// tracks on both of them, not a bar later with the section.
TEST_F(StyleTrackLoadTest, RtrkHeldNoteStopsWithItsTracks) {
  ASSERT_EQ(load(heldNoteRtrkImage()), 0);
  fw::acc_VChgChord(0, 0, 0, 0);
  ASSERT_EQ(fw::acc_LPlayStart(), 0u);
  // Sounding count per output channel and key from what is played up to the tracks' end.
  std::map<std::pair<u8, u8>, int> sounding;
  int struck = 0;
  size_t seen = 0;
  const auto& heard = hookdouble::recorder().channelMessages;
  for (u32 clock = 0; clock <= 7680;) {
    const u32 ticks = fw::acc_LPlaySequence();
    ASSERT_NE(ticks, 0u) << "at " << clock;
    for (; seen < heard.size(); ++seen) {
      if (heard[seen].kind != 0x90) continue;
      const bool on = heard[seen].data2 != 0;
      struck += on ? 1 : 0;
      sounding[{heard[seen].channel, heard[seen].data1}] += on ? 1 : -1;
    }
    clock += ticks;
  }
  for (const auto& [note, count] : sounding) {
    EXPECT_EQ(count, 0) << "channel " << int(note.first) << " key " << int(note.second);
  }
  EXPECT_EQ(struck, 2);
  fw::acc_VPlayStop(0);
}

// Guards the saved form of such a style: saved and loaded again, both tracks' notes end
// at the tracks' end.
TEST_F(StyleTrackLoadTest, RtrkHeldNoteKeepsItsEndThroughASave) {
  ASSERT_EQ(load(heldNoteRtrkImage()), 0);
  const Bytes saved = savetest::saveStyle();
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(load(saved), 0);
  EXPECT_EQ(savetest::sectionEvents(0),
            (std::vector<std::string>{"0: 153 48 64", "0: 154 48 64", "7680: 153 48 0",
                                      "7680: 154 48 0"}));
}

// Guards a data byte under a meta running status: it is skipped, not an error.
TEST_F(StyleTrackLoadTest, DataByteAfterMetaIsSkipped) {
  const Bytes seq = mainAEvents(Track().meta(0, 0x7F, {1}).event(0, {0x05}).event(0, {0xC0, 7}));
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(Bytes(seq.begin(), seq.begin() + 3), (Bytes{0x00, 0xC0, 0x07}));
}

}  // namespace
