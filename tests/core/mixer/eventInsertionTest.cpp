/*
 * Runs the event inserters and rewriters of infoCommonDecorator on tracks and events built in
 * memory, then compares the returned Result and the track, which describe turns into one text line
 * per event. Plain inserters are table driven: a row holds a call, its code and the whole
 * resulting track. Separate tests cover what a row cannot show, such as order within a tick, the
 * CSetupData that meta and SysEx inserters update along with the track, moving the end of track,
 * and renumbering the address bytes of SysEx messages in place. Failure codes nest, the outer step
 * wrapping the inner one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/cc03Section.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::Bytes;
using smftest::describe;
using Lines = std::vector<std::string>;
using icd = infoCommonDecorator;

// A row carries its own call, so inserters with different parameters share one test body. A line
// of the expected track reads tick, status, channel, then data bytes in hex: "10 b0/3 07 5a" is
// controller 7 with value 90 on channel 3 at tick 10. Meta and SysEx lines have no channel and put
// a colon before their data.
struct InsertCase {
  const char* name;
  std::function<Result(CTrk&, CSetupData&)> insert;
  Result code;
  Lines track;  // the whole track afterwards
};

class InsertTest : public testing::TestWithParam<InsertCase> {};

// The track and the state are built anew for each row, so no row depends on an earlier one. Both
// checks are EXPECT, so a wrong code still shows what was written. Comparing the whole track also
// catches an extra event, or one left behind by a refused call.
TEST_P(InsertTest, WritesOneEventOrLeavesTheTrackUntouched) {
  const InsertCase& c = GetParam();
  CTrk trk;
  CSetupData state(true);
  EXPECT_EQ(c.insert(trk, state), c.code);
  EXPECT_EQ(describe(trk), c.track);
}

// The tick is the last number before the track pointer, and the channel comes just before it. A
// bend is split into 7-bit halves, low one first: 8192 is 64 * 128 + 0, giving 00 40, and 0xFFFF
// keeps its low 14 bits, giving 7f 7f. RPN and NRPN write three controllers on one tick, the two
// selects before data entry, because data entry acts on the parameter selected last. Since they go
// in one by one, a refused data value leaves the selects in the track.
INSTANTIATE_TEST_SUITE_P(
    Channel, InsertTest,
    testing::Values(
        InsertCase{"Ctrl",
                   [](CTrk& t, CSetupData&) { return icd::insertCtrl(7, 90, 3, 10, &t); },
                   kOk,
                   {"10 b0/3 07 5a"}},
        InsertCase{"NoteOn",
                   [](CTrk& t, CSetupData&) { return icd::insertNoteOn(60, 100, 1, 0, &t); },
                   kOk,
                   {"0 90/1 3c 64"}},
        // A real note-off, never a note-on of velocity 0.
        InsertCase{"NoteOff",
                   [](CTrk& t, CSetupData&) { return icd::insertNoteOff(60, 0, 1, 0, &t); },
                   kOk,
                   {"0 80/1 3c 00"}},
        InsertCase{"Program",
                   [](CTrk& t, CSetupData&) { return icd::insertPro(24, 15, 5, &t); },
                   kOk,
                   {"5 c0/15 18 00"}},
        InsertCase{"BendCentre",
                   [](CTrk& t, CSetupData&) { return icd::insertPb(8192, 2, 0, &t); },
                   kOk,
                   {"0 e0/2 00 40"}},
        InsertCase{"BendDropsBitsAbove13",
                   [](CTrk& t, CSetupData&) { return icd::insertPb(0xFFFF, 2, 0, &t); },
                   kOk,
                   {"0 e0/2 7f 7f"}},
        InsertCase{"Rpn",
                   [](CTrk& t, CSetupData&) { return icd::insertRPN(0, 0, 12, 4, 7, &t); },
                   kOk,
                   {"7 b0/4 65 00", "7 b0/4 64 00", "7 b0/4 06 0c"}},
        InsertCase{"Nrpn",
                   [](CTrk& t, CSetupData&) { return icd::insertNRPN(1, 8, 70, 4, 7, &t); },
                   kOk,
                   {"7 b0/4 63 01", "7 b0/4 62 08", "7 b0/4 06 46"}},
        // Bytes that would turn into another message on the wire are refused.
        InsertCase{
            "ValueAbove127Refused",
            [](CTrk& t, CSetupData&) { return icd::insertCtrl(7, 128, 0, 0, &t); },
            failStep(icd::WrapStep::kShortMessage, failStep(icd::ShortMessageStep::kDataBytes)),
            {}},
        InsertCase{
            "Channel16Refused",
            [](CTrk& t, CSetupData&) { return icd::insertPro(1, 16, 0, &t); },
            failStep(icd::WrapStep::kShortMessage, failStep(icd::ShortMessageStep::kChannel)),
            {}},
        InsertCase{
            "StatusWithChannelRefused",
            [](CTrk& t, CSetupData&) { return icd::insertShortMessage(0xB3, 0, 7, 1, 0, &t); },
            failStep(icd::ShortMessageStep::kStatus),
            {}},
        // The controls before the failing one stay.
        InsertCase{"RpnDataAbove127KeepsTheSelects",
                   [](CTrk& t, CSetupData&) { return icd::insertRPN(0, 0, 200, 4, 7, &t); },
                   failStep(icd::ParameterStep::kDataEntry,
                            failStep(icd::WrapStep::kShortMessage,
                                     failStep(icd::ShortMessageStep::kDataBytes))),
                   {"7 b0/4 65 00", "7 b0/4 64 00"}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// These inserters also take the state, which they update when they write. Text is stored as its
// plain bytes with no terminator: "Fill" gives 46 69 6c 6c. The end of track has no data, so its
// line stops at the colon.
INSTANTIATE_TEST_SUITE_P(
    Meta, InsertTest,
    testing::Values(
        InsertCase{"SixEight",
                   [](CTrk& t, CSetupData& s) {
                     // The denominator is stored as a power of two: 8 is 2 to the 3rd, hence 06
                     // 03, and the default 4/4 of tTS gives 04 02. The closing 18 08 is the same
                     // for both.
                     return icd::insertTimeSignature(tTS{.numerator = 6, .denominator = 8}, 0, &t,
                                                     s);
                   },
                   kOk,
                   {"0 ff 58: 06 03 18 08"}},
        InsertCase{"FourFour",
                   [](CTrk& t, CSetupData& s) { return icd::insertTimeSignature(tTS{}, 0, &t, s); },
                   kOk,
                   {"0 ff 58: 04 02 18 08"}},
        // A denominator of 0 has no logarithm: refused, nothing written.
        InsertCase{"DenominatorZeroRefused",
                   [](CTrk& t, CSetupData& s) {
                     return icd::insertTimeSignature(tTS{.numerator = 4, .denominator = 0}, 0, &t,
                                                     s);
                   },
                   failStep(icd::TimeSignatureStep::kNoDenominator),
                   {}},
        InsertCase{"Tempo",
                   [](CTrk& t, CSetupData& s) {
                     // 500000 is 0x07A120, written as three bytes with the highest first. The
                     // factor 1.5 does not scale the written tempo, as the expected bytes still
                     // hold 500000.
                     return icd::insertTempo(tTempo{.tempo = 500000}, 0, 1.5, &t, s);
                   },
                   kOk,
                   {"0 ff 51: 07 a1 20"}},
        InsertCase{"GMajor",
                   [](CTrk& t, CSetupData& s) {
                     // The key counts semitones up from C, while the event stores the number of
                     // sharps, so 7 (G) in major becomes 01.
                     return icd::insertKeySignature(tKS{.key = 7, .mode = 0}, 0, &t, s);
                   },
                   kOk,
                   {"0 ff 59: 01 00"}},
        InsertCase{"AMinor",
                   [](CTrk& t, CSetupData& s) {
                     // Mode 1 is minor, whose sharps are counted from A: key 9 gives 00, where the
                     // same key in major would have three.
                     return icd::insertKeySignature(tKS{.key = 9, .mode = 1}, 0, &t, s);
                   },
                   kOk,
                   {"0 ff 59: 00 01"}},
        InsertCase{"DMinor",
                   [](CTrk& t, CSetupData& s) {
                     // Flats are negative: D minor has one, and -1 as a byte is ff.
                     return icd::insertKeySignature(tKS{.key = 2, .mode = 1}, 0, &t, s);
                   },
                   kOk,
                   {"0 ff 59: ff 01"}},
        InsertCase{"Key12MajorRefused",
                   [](CTrk& t, CSetupData& s) {
                     // Keys run from 0 to 11, so 12 is the first one out of range. Major and minor
                     // report different steps, which is why the same key is tried in both modes.
                     return icd::insertKeySignature(tKS{.key = 12, .mode = 0}, 0, &t, s);
                   },
                   failStep(icd::KeySignatureStep::kMajorKey),
                   {}},
        InsertCase{"Key12MinorRefused",
                   [](CTrk& t, CSetupData& s) {
                     return icd::insertKeySignature(tKS{.key = 12, .mode = 1}, 0, &t, s);
                   },
                   failStep(icd::KeySignatureStep::kMinorKey),
                   {}},
        InsertCase{"Mode2Refused",
                   [](CTrk& t, CSetupData& s) {
                     // Key 0 is valid in both modes, so only the mode can cause this refusal.
                     return icd::insertKeySignature(tKS{.key = 0, .mode = 2}, 0, &t, s);
                   },
                   failStep(icd::KeySignatureStep::kMode),
                   {}},
        InsertCase{"Chord",
                   [](CTrk& t, CSetupData& s) {
                     // The four chord bytes follow 43 7b 01 in the order root, type, bass root,
                     // bass type, just as given. A bass equal to the root with type 0x7F is not
                     // rewritten here; makePvChord turns that same pair into 7f 7f.
                     return icd::insertChord(
                         tChord{.root = 0x31, .type = 5, .bassRoot = 0x31, .bassType = 0x7F}, 3, &t,
                         s);
                   },
                   kOk,
                   {"3 ff 7f: 43 7b 01 31 05 31 7f"}},
        InsertCase{"Marker",
                   [](CTrk& t, CSetupData& s) { return icd::insertMarker("Fill", 0, &t, s); },
                   kOk,
                   {"0 ff 06: 46 69 6c 6c"}},
        InsertCase{"SeqName",
                   [](CTrk& t, CSetupData& s) { return icd::insertSeqName("A", 0, &t, s); },
                   kOk,
                   {"0 ff 03: 41"}},
        InsertCase{"CopyRight",
                   [](CTrk& t, CSetupData& s) { return icd::insertCopyRight("(c)", 0, &t, s); },
                   kOk,
                   {"0 ff 02: 28 63 29"}},
        InsertCase{"EndOfTrack",
                   [](CTrk& t, CSetupData& s) { return icd::insertEOT(9, &t, s); },
                   kOk,
                   {"9 ff 2f:"}},
        InsertCase{"NullTrack",
                   [](CTrk&, CSetupData& s) { return icd::insertEOT(9, nullptr, s); },
                   failStep(icd::WrapStep::kMetaEvent, failStep(icd::MetaEventStep::kNoTrack)),
                   {}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// F0 is the status of the event and not part of its data, so the data starts after the colon and
// carries the closing F7 itself. Parameter changes put a three-byte address and then the value
// between 43 10 4c and F7. A null track is reported as kInsert here, where the meta inserters
// report kNoTrack.
INSTANTIATE_TEST_SUITE_P(
    SysEx, InsertTest,
    testing::Values(InsertCase{"GmOn",
                               [](CTrk& t, CSetupData& s) { return icd::insertGMon(0, &t, s); },
                               kOk,
                               {"0 f0: 7e 7f 09 01 f7"}},
                    InsertCase{"TqOn",
                               [](CTrk& t, CSetupData& s) { return icd::insertTQon(0, &t, s); },
                               kOk,
                               {"0 f0: 43 10 4c 00 00 7e 00 f7"}},
                    InsertCase{"TqParam1",
                               [](CTrk& t, CSetupData& s) {
                                 // The first three arguments are the address 08 03 11 and the
                                 // fourth is its single data byte, 40.
                                 return icd::insertTqParamChange1(0x08, 0x03, 0x11, 0x40, 0, &t, s);
                               },
                               kOk,
                               {"0 f0: 43 10 4c 08 03 11 40 f7"}},
                    InsertCase{"TqParam2",
                               [](CTrk& t, CSetupData& s) {
                                 // Same layout with two data bytes: address 02 01 40, then 05 00.
                                 return icd::insertTqParamChange2(0x02, 0x01, 0x40, 0x05, 0x00, 0,
                                                                  &t, s);
                               },
                               kOk,
                               {"0 f0: 43 10 4c 02 01 40 05 00 f7"}},
                    // A status byte inside the message would end it early on the wire.
                    InsertCase{"TqDataAbove127Refused",
                               [](CTrk& t, CSetupData& s) {
                                 // 0x80 is the lowest value with the top bit set, so this row pins
                                 // the limit at exactly 127.
                                 return icd::insertTqParamChange1(0x08, 0x03, 0x11, 0x80, 0, &t, s);
                               },
                               failStep(icd::WrapStep::kSysEx, failStep(icd::SysExStep::kData)),
                               {}},
                    InsertCase{"SplitMessageWithoutF7",
                               [](CTrk& t, CSetupData& s) {
                                 // The data is stored as given: a missing F7 is neither an error
                                 // nor added, so a message can be continued by a later event.
                                 const u8 data[] = {0x43, 0x10};
                                 return icd::insertSysEx(data, sizeof(data), 0, &t, s);
                               },
                               kOk,
                               {"0 f0: 43 10"}},
                    InsertCase{"NullTrack",
                               [](CTrk&, CSetupData& s) { return icd::insertGMon(0, nullptr, s); },
                               failStep(icd::WrapStep::kSysEx, failStep(icd::SysExStep::kInsert)),
                               {}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// The first event has the latest tick, so the next two must be placed before it. Values 2 and 3
// share tick 10 and keep the order of their calls. insertRPN depends on this: its three
// controllers have one tick, and data entry must stay behind the selects.
TEST(EventInsertionTest, InsertsByTimeAfterEventsOfTheSameTick) {
  CTrk trk;
  ASSERT_EQ(icd::insertCtrl(7, 1, 0, 20, &trk), kOk);
  ASSERT_EQ(icd::insertCtrl(7, 2, 0, 10, &trk), kOk);
  ASSERT_EQ(icd::insertCtrl(7, 3, 0, 10, &trk), kOk);
  EXPECT_EQ(describe(trk), (Lines{"10 b0/0 07 02", "10 b0/0 07 03", "20 b0/0 07 01"}));
}

// The state must hold what the event in the track says, so that later code can ask the state and
// need not read the track again.
TEST(EventInsertionTest, MetaAndSysExAreRecordedInTheState) {
  CTrk trk;
  CSetupData state(true);
  // Volume 20 on channel 1 differs from the 100 of a new state, so the reset by the TQ message
  // below becomes visible.
  state.updateCtrl(tCtrlEvnt{1, 7, 20});
  ASSERT_EQ(icd::insertTimeSignature(tTS{.numerator = 6, .denominator = 8}, 0, &trk, state), kOk);
  ASSERT_EQ(icd::insertKeySignature(tKS{.key = 2, .mode = 1}, 0, &trk, state), kOk);
  // This tempo needs 25 bits. The event has room for 24, so the top 1 is lost and the state has to
  // show 0x234567 as well, not the value passed in.
  ASSERT_EQ(icd::insertTempo(tTempo{.tempo = 0x1234567}, 0, 1.0, &trk, state), kOk);
  EXPECT_EQ(state.ts.numerator, 6);
  EXPECT_EQ(state.ts.denominator, 8);
  EXPECT_EQ(state.ks.key, 2);
  EXPECT_EQ(state.ks.mode, 1);
  EXPECT_EQ(state.tempo.tempo, 0x234567u);  // the low 24 bits are written
  // Switching TQ on puts controllers back to their defaults, so the volume of channel 1 goes from
  // 20 to 100.
  ASSERT_EQ(icd::insertTQon(0, &trk, state), kOk);
  EXPECT_EQ(state.getEffectiveValueCtrl(1, 7), 100);
  // The parameter is read back by the same three address bytes it was written with. It comes after
  // the TQ reset, which could otherwise wipe it.
  ASSERT_EQ(icd::insertTqParamChange1(0x08, 0x05, 0x11, 0x33, 0, &trk, state), kOk);
  EXPECT_EQ(state.getTqPrm(0x08, 0x05, 0x11), 0x33);
}

// Channel messages are never recorded by the insertion itself.
TEST(EventInsertionTest, ChannelMessagesLeaveTheStateToTheCaller) {
  // insertCtrl has no state parameter. A caller that wants the value tracked calls updateCtrl
  // itself, as the test above does for volume 20.
  CTrk trk;
  ASSERT_EQ(icd::insertCtrl(7, 20, 1, 0, &trk), kOk);
  CSetupData state(true);
  EXPECT_EQ(state.getEffectiveValueCtrl(1, 7), 100);
}

// The number is the index passed to convFromSectionToCc03, not the value of controller 3 itself.
struct SectionCodeCase {
  const char* name;
  const char* section;
  Result code;
  int sectionNumber;  // -1 when nothing is written
};

class SectionCodeTest : public testing::TestWithParam<SectionCodeCase> {};

// The expected value comes from convFromSectionToCc03, so this checks that a name leads to the
// right index, not which code that index has.
TEST_P(SectionCodeTest, WritesTheCodeOfExactNamesOnly) {
  const SectionCodeCase& c = GetParam();
  CTrk trk;
  EXPECT_EQ(icd::insertSectionCc3(480, &trk, c.section), c.code);
  Lines expected;
  // The check also protects the cast below: -1 as u64 would become a huge index. For a refused
  // name the expected list stays empty, so the track must be empty too.
  if (c.sectionNumber >= 0) {
    char line[32];
    std::snprintf(line, sizeof(line), "480 b0/0 03 %02x",
                  convFromSectionToCc03(static_cast<u64>(c.sectionNumber)));
    expected.push_back(line);
  }
  EXPECT_EQ(describe(trk), expected);
}

// The refused names each break the match in one way: other letter case, a name cut short ("Fill In
// B" begins "Fill In BA"), one letter too many ("Main AB"), and no name at all. A match by prefix
// or without regard to case would let some of them through.
INSTANTIATE_TEST_SUITE_P(
    Names, SectionCodeTest,
    testing::Values(
        SectionCodeCase{"MainA", "Main A", kOk, 0},
        SectionCodeCase{"FillInBA", "Fill In BA", kOk, 17},
        SectionCodeCase{"EndingD", "Ending D", kOk, 15},
        SectionCodeCase{"FillInDC", "Fill In DC", kOk, 19},
        SectionCodeCase{"OtherCase", "fill in ba", failStep(icd::SectionCodeStep::kUnknownSection),
                        -1},
        SectionCodeCase{"Prefix", "Fill In B", failStep(icd::SectionCodeStep::kUnknownSection), -1},
        SectionCodeCase{"Longer", "Main AB", failStep(icd::SectionCodeStep::kUnknownSection), -1},
        SectionCodeCase{"Empty", "", failStep(icd::SectionCodeStep::kUnknownSection), -1}),
    [](const testing::TestParamInfo<SectionCodeCase>& info) {
      return std::string(info.param.name);
    });

// The event ends up last even though its new tick, 240, is below the 480 of the note-off before
// it. moveEOT takes the tick as given and does not sort by it, so the caller has to pass one that
// fits the track.
TEST(MoveEotTest, EndOfTrackInTheMiddleGoesLastWithTheNewTick) {
  CTrk trk;
  smftest::fill(trk, {smftest::noteOn(0, 60), smftest::endOfTrack(10), smftest::noteOff(480, 60)});
  // Positions kept into the list stay valid: the chord adaptation relies on it.
  const auto eot = std::next(trk.getEvntList().begin());
  // Both positions are taken before the move. Erasing the event and adding it again would leave
  // eot dangling, so the list element itself has to change its place.
  const auto off = std::next(eot);
  ASSERT_EQ(icd::moveEOT(240, &trk), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 90/0 3c 40", "480 80/0 3c 00", "240 ff 2f:"}));
  EXPECT_EQ(std::next(eot), trk.getEvntList().end());
  EXPECT_EQ(std::next(off), eot);
}

// A list that holds the event twice keeps it once, so it is not destroyed twice.
TEST(MoveEotTest, EverySlotOfTheEventGoes) {
  CTrk trk;
  // One event is put into the list at two places. After the move a single slot with the new tick
  // 500 is left, and the notes keep their order.
  CEvnt* end = smftest::endOfTrack(10);
  smftest::fill(trk, {end, smftest::noteOn(0, 60), end, smftest::noteOff(480, 60)});
  ASSERT_EQ(icd::moveEOT(500, &trk), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 90/0 3c 40", "480 80/0 3c 00", "500 ff 2f:"}));
}

// moveEOT does not create an end of track: without one it succeeds and changes nothing, also on an
// empty track. Only the null track is an error.
TEST(MoveEotTest, TrackWithoutEndOfTrackStaysAndNullFails) {
  CTrk trk;
  // A marker is a meta event as well, so this checks that the type 2F decides which event is
  // moved, not the status FF alone.
  smftest::fill(trk, {smftest::noteOn(0, 60), smftest::meta(5, 0x06, "x")});
  EXPECT_EQ(icd::moveEOT(240, &trk), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 90/0 3c 40", "5 ff 06: 78"}));
  CTrk empty;
  EXPECT_EQ(icd::moveEOT(240, &empty), kOk);
  EXPECT_EQ(icd::moveEOT(240, nullptr), failStep(icd::MoveEotStep::kNoTrack));
}

// The bass bytes become 7f 7f when the bass root equals the root and the bass type is 0x7F, as in
// the chord at 960. A bass with the same root but type 0 stays (35 00), and so does a different
// root (33 7f).
TEST(MakePvChordTest, BassByteFollowsTheSlashRule) {
  CSmf song;
  ASSERT_EQ(song.addTrk(new CTrk), kOk);
  // The times are out of order on purpose: the events must still come out sorted as 0, 480, 960.
  const std::vector<tChord> chords = {
      {.time = 960, .root = 0x31, .type = 0, .bassRoot = 0x31, .bassType = 0x7F},
      {.time = 0, .root = 0x35, .type = 0, .bassRoot = 0x35, .bassType = 0},
      {.time = 480, .root = 0x36, .type = 1, .bassRoot = 0x33, .bassType = 0x7F}};
  ASSERT_EQ(icd::makePvChord(chords, song), kOk);
  EXPECT_EQ(describe(*song.getTrk(0)),
            (Lines{"0 ff 7f: 43 7b 01 35 00 35 00", "480 ff 7f: 43 7b 01 36 01 33 7f",
                   "960 ff 7f: 43 7b 01 31 00 7f 7f"}));
}

// The first call passes one chord, so there is something to write and no track to take it. With a
// track present, an empty chord list succeeds and adds nothing.
TEST(MakePvChordTest, SongWithoutTracksFails) {
  CSmf song;
  EXPECT_EQ(icd::makePvChord({tChord{}}, song), failStep(icd::PvChordStep::kNoTracks));
  ASSERT_EQ(song.addTrk(new CTrk), kOk);
  EXPECT_EQ(icd::makePvChord({}, song), kOk);
  EXPECT_TRUE(song.getTrk(0)->getEvntList().empty());
}

// Channel 3 alone feeds style part 10, and song insertion effect 1 on channel 3
// becomes style block 2.
chConv convertedLayout() {
  chConv conv;
  conv.addAsgnPart(3, 10);
  // The low byte is the effect number and the high byte its channel: 1 | (3 << 8) is 0x0301.
  conv.effectPart.insPart.push_back(static_cast<u16>(1 | (3 << 8)));
  // Effect 1 of the song becomes block 2, which the rows below expect as the fifth byte of the
  // message.
  conv.updateNoConv(1, 2);
  return conv;
}

// The flag converted tells that the message was recognised, not that its bytes differ: the
// variation row expects true with the same data before and after.
struct RenumberCase {
  const char* name;
  Bytes data;
  bool multiPart;  // which operation
  bool converted;
  Bytes after;
};

class RenumberTest : public testing::TestWithParam<RenumberCase> {};

// A message that is not recognised is no error: the result is kOk in every row, and only the flag
// and the bytes tell the cases apart.
TEST_P(RenumberTest, RewritesOnlyTheRecognisedAddresses) {
  const RenumberCase& c = GetParam();
  const chConv conv = convertedLayout();
  std::unique_ptr<CEvnt> event(smftest::longEvnt(0, 0xF0, 0, c.data));
  // Starts as the opposite of the expected flag, so a function that forgets to set it fails in
  // either direction.
  bool converted = !c.converted;
  const Result r = c.multiPart ? icd::convPartForMultiPartPrm(conv, event.get(), converted)
                               : icd::convPartForInsEffect(conv, event.get(), converted);
  EXPECT_EQ(r, kOk);
  EXPECT_EQ(converted, c.converted);
  EXPECT_EQ(smftest::dataOf(*event), c.after);
}

// For address 08 the fifth byte is the part, and 03 becomes 0a (10) by the layout above. Parameter
// 07 keeps its part, and part 4 has no assignment. For address 03 the fifth byte is the effect
// block, and 01 becomes 02, except for parameters 00 and 0c. The last row lacks the value byte, so
// its address would match but its length does not.
INSTANTIATE_TEST_SUITE_P(
    Tq, RenumberTest,
    testing::Values(RenumberCase{"MultiDryLevel",
                                 {0x43, 0x10, 0x4C, 0x08, 0x03, 0x11, 0x40, 0xF7},
                                 true,
                                 true,
                                 {0x43, 0x10, 0x4C, 0x08, 0x0A, 0x11, 0x40, 0xF7}},
                    RenumberCase{"MultiPartModeUnchanged",
                                 {0x43, 0x10, 0x4C, 0x08, 0x03, 0x07, 0x01, 0xF7},
                                 true,
                                 false,
                                 {0x43, 0x10, 0x4C, 0x08, 0x03, 0x07, 0x01, 0xF7}},
                    RenumberCase{"MultiUnassignedPart",
                                 {0x43, 0x10, 0x4C, 0x08, 0x04, 0x11, 0x40, 0xF7},
                                 true,
                                 false,
                                 {0x43, 0x10, 0x4C, 0x08, 0x04, 0x11, 0x40, 0xF7}},
                    RenumberCase{"InsParameter",
                                 {0x43, 0x10, 0x4C, 0x03, 0x01, 0x02, 0x40, 0xF7},
                                 false,
                                 true,
                                 {0x43, 0x10, 0x4C, 0x03, 0x02, 0x02, 0x40, 0xF7}},
                    RenumberCase{"InsTypeUnchanged",
                                 {0x43, 0x10, 0x4C, 0x03, 0x01, 0x00, 0x40, 0x00, 0xF7},
                                 false,
                                 false,
                                 {0x43, 0x10, 0x4C, 0x03, 0x01, 0x00, 0x40, 0x00, 0xF7}},
                    RenumberCase{"InsPartUnchanged",
                                 {0x43, 0x10, 0x4C, 0x03, 0x01, 0x0C, 0x03, 0xF7},
                                 false,
                                 false,
                                 {0x43, 0x10, 0x4C, 0x03, 0x01, 0x0C, 0x03, 0xF7}},
                    RenumberCase{"VariationParameterRecognised",
                                 {0x43, 0x10, 0x4C, 0x02, 0x01, 0x42, 0x00, 0x10, 0xF7},
                                 false,
                                 true,
                                 {0x43, 0x10, 0x4C, 0x02, 0x01, 0x42, 0x00, 0x10, 0xF7}},
                    RenumberCase{"ShortMessageUnchanged",
                                 {0x43, 0x10, 0x4C, 0x08, 0x03, 0x11, 0xF7},
                                 true,
                                 false,
                                 {0x43, 0x10, 0x4C, 0x08, 0x03, 0x11, 0xF7}}),
    [](const testing::TestParamInfo<RenumberCase>& info) { return std::string(info.param.name); });

// Both calls start with the flag set to true, so it must be cleared even when the call fails. A
// null event is an error, while a note is merely not concerned and returns kOk.
TEST(RenumberEdgeTest, NullAndNonSysExEvents) {
  const chConv conv = convertedLayout();
  bool converted = true;
  EXPECT_EQ(icd::convPartForMultiPartPrm(conv, nullptr, converted),
            failStep(icd::RenumberStep::kNoEvent));
  EXPECT_FALSE(converted);
  std::unique_ptr<CEvnt> note(smftest::noteOn(0, 60));
  converted = true;
  EXPECT_EQ(icd::convPartForInsEffect(conv, note.get(), converted), kOk);
  EXPECT_FALSE(converted);
}

}  // namespace
