#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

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

// Guards a data byte under a meta running status: it is skipped, not an error.
TEST_F(StyleTrackLoadTest, DataByteAfterMetaIsSkipped) {
  const Bytes seq = mainAEvents(Track().meta(0, 0x7F, {1}).event(0, {0x05}).event(0, {0xC0, 7}));
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(Bytes(seq.begin(), seq.begin() + 3), (Bytes{0x00, 0xC0, 0x07}));
}

}  // namespace
