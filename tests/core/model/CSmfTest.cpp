/*
 * Feeds CSmf byte images of MIDI songs, built in memory or read from fixtures, and compares what
 * it loads, stores, copies, merges and splits with expected values. Much of the work is done by
 * tables: a row gives an input and the result code, and the test body runs it and compares a text
 * rendering of the tracks or the bytes written. Result codes nest with the outermost step first,
 * so an expected code spells the path from the called method down to the step that refused the
 * input. Tests build events on the heap and hand them to a track, and tracks to a song, which take
 * them over. The later groups check one operation against another, such as the direct copy against
 * a store followed by a load.
 */
#include "core/model/CSmf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"
#include "tests/support/addressSpaceLimit.h"
#include "tests/support/fixtures.h"

namespace {

using Read = CChunkBase::ReadStep;
using Load = CSmf::LoadStep;
using Header = CSmf::HeaderStep;
using Track = CSmf::TrackStep;
using EventRead = CSmf::EventReadStep;
using MetaRead = CSmf::MetaReadStep;
using SysExRead = CSmf::SysExReadStep;
using ChannelRead = CSmf::ChannelReadStep;
using Store = CSmf::StoreStep;
using TrackChunks = CSmf::TrackChunksStep;
using TrackChunk = CSmf::TrackChunkStep;
using TrackEvents = CSmf::TrackEventsStep;
using EventWrite = CSmf::EventWriteStep;
using ChannelWrite = CSmf::ChannelWriteStep;

using smftest::Bytes;
using smftest::channelEvnt;
using smftest::chunk;
using smftest::chunkClaiming;
using smftest::describe;
using smftest::endOfTrack;
using smftest::fill;
using smftest::longEvnt;
using smftest::meta;
using smftest::noteOff;
using smftest::noteOn;
using smftest::text;
using smftest::operator+;
using Lines = std::vector<std::string>;

// Format 1, two tracks claimed, 01 E0 = 480 ticks per quarter note. Many cases below follow it
// with a single track chunk and still expect kOk, so the loader must not hold the claimed count
// against the chunks it finds.
const Bytes kHeader = chunk("MThd", {0x00, 0x01, 0x00, 0x02, 0x01, 0xE0});

// Renders the tracks as text so that a whole song can be compared in one expectation and a
// mismatch prints readably. A channel message reads "time status/channel data data" and a long
// event "time status: bytes", with decimal times and channels and hexadecimal bytes, as in "96
// 90/0 3c 00".
std::vector<Lines> describeTracks(const CSmf& smf) {
  std::vector<Lines> tracks;
  for (const CTrk* trk : smf.getTrkList()) tracks.push_back(describe(*trk));
  return tracks;
}

// One image and what it must leave behind. The tracks are compared for failing images too, because
// a load that stops inside a track keeps the events read before the failure and closes the track
// with an end-of-track at the last event's time.
struct LoadCase {
  const char* name;
  Bytes image;
  Result result;
  std::vector<Lines> tracks;
};

class SmfLoad : public testing::TestWithParam<LoadCase> {};

// Uses the pointer-and-size form of load, so the expected codes start at the step itself. The
// vector form would wrap them in kLoadImage, as RefusesEmptyInput shows.
TEST_P(SmfLoad, ReadsTracksAndResult) {
  CSmf smf;
  EXPECT_EQ(smf.load(GetParam().image.data(), GetParam().image.size()), GetParam().result);
  EXPECT_EQ(describeTracks(smf), GetParam().tracks);
}

// What is left of a track that holds nothing but its end, and also of one whose very first event
// could not be read.
const Lines kEndAt0 = {"0 ff 2f:"};

// Traced example, MissingEndOfTrackIsAdded: delta 00 and 90 3C 40 give a note-on at 0; delta 60H =
// 96 is followed by 3C 00 without a status, so 90 still applies and the note with velocity 0 lands
// at 96; the body ends there, so an end-of-track is added at 96. An empty track chunk is the
// exception and stays without one. Leftover bytes that form no complete chunk after a good track
// are ignored, whereas an image that yields no track at all is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SmfLoad,
    testing::Values(
        LoadCase{.name = "ClosingEndOfTrack",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}),
                 .result = kOk,
                 .tracks = {kEndAt0}},
        LoadCase{.name = "MissingEndOfTrackIsAdded",
                 .image = kHeader + chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00}),
                 .result = kOk,
                 .tracks = {{"0 90/0 3c 40", "96 90/0 3c 00", "96 ff 2f:"}}},
        LoadCase{.name = "EndOfTrackNotLastIsDropped",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00, 0x00, 0xC0, 0x05}),
                 .result = kOk,
                 .tracks = {{"0 c0/0 05 00", "0 ff 2f:"}}},
        LoadCase{.name = "RunningStatusSurvivesMeta",
                 .image = kHeader + chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x00,
                                                   0x00, 0x3E, 0x40}),
                 .result = kOk,
                 .tracks = {{"0 90/0 3c 40", "0 ff 01:", "0 90/0 3e 40", "0 ff 2f:"}}},
        LoadCase{.name = "RunningStatusSurvivesSysEx",
                 .image = kHeader + chunk("MTrk", {0x00, 0xB3, 0x07, 0x64, 0x00, 0xF0, 0x01, 0xF7,
                                                   0x05, 0x0A, 0x40}),
                 .result = kOk,
                 .tracks = {{"0 b0/3 07 64", "0 f0: f7", "5 b0/3 0a 40", "5 ff 2f:"}}},
        LoadCase{.name = "DataByteWithoutRunningStatus",
                 .image = kHeader + chunk("MTrk", {0x00, 0x3C, 0x40}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kNoStatus))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "SystemCommonStatusRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0xC0, 0x01, 0x00, 0xF2, 0x00, 0x00}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kNoStatus))),
                 .tracks = {{"0 c0/0 01 00", "0 ff 2f:"}}},
        LoadCase{.name = "EmptyTrackChunk",
                 .image = kHeader + chunk("MTrk", {}),
                 .result = kOk,
                 .tracks = {{}}},
        // A song without tracks used to load and then fail every store.
        LoadCase{.name = "HeaderOnlyRefused",
                 .image = kHeader,
                 .result = failStep(Load::kNoTrack),
                 .tracks = {}},
        LoadCase{.name = "BytesThatAreNoSongRefused",
                 .image = text("# not a song at all"),
                 .result = failStep(Load::kNoTrack),
                 .tracks = {}},
        LoadCase{.name = "LongHeaderRefused",
                 .image = chunk("MThd", {0, 1, 0, 2, 1, 0xE0, 0, 0}),
                 .result = failStep(Load::kHeaderChunk, failStep(Header::kHeaderSize)),
                 .tracks = {}},
        LoadCase{.name = "HeaderCutShort",
                 .image = chunkClaiming("MThd", 6, {0, 1}),
                 .result = failStep(Load::kHeaderChunk, failStep(Header::kHeaderSize)),
                 .tracks = {}},
        LoadCase{.name = "HeaderLengthCutShort",
                 .image = text("MThd") + Bytes{0, 0},
                 .result = failStep(Load::kHeaderChunk,
                                    failStep(Header::kChunkLength, failStep(Read::kPastData))),
                 .tracks = {}},
        LoadCase{.name = "TrailingZeroBytesIgnored",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}) + Bytes{0, 0, 0, 0},
                 .result = kOk,
                 .tracks = {kEndAt0}},
        LoadCase{.name = "TrailingPartialIdIgnored",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}) + text("MT"),
                 .result = kOk,
                 .tracks = {kEndAt0}},
        LoadCase{.name = "OverlongRawChunkEndsReading",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}) +
                          chunkClaiming("CASM", 100, {1, 2, 3}) + chunk("MTrk", {}),
                 .result = kOk,
                 .tracks = {kEndAt0}},
        // The innermost code names the cut-short delta time, every level keeps its step.
        LoadCase{.name = "DeltaTimeCutShortInSecondTrack",
                 .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}) +
                          chunk("MTrk", {0x81, 0x80}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kDeltaTime,
                                                                      failStep(Read::kPastData)))),
                 .tracks = {kEndAt0, kEndAt0}},
        // Lengths near 2^32 read from the file are compared with the bytes left,
        // never added to a position or allocated.
        LoadCase{
            .name = "MetaLengthNear256M",
            .image = kHeader + chunk("MTrk", {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x41}),
            .result = failStep(Load::kTrackChunk,
                               failStep(Track::kEvents, failStep(EventRead::kMetaEvent,
                                                                 failStep(MetaRead::kPastImage)))),
            .tracks = {kEndAt0}},
        LoadCase{.name = "SysExLengthOfTenBytesRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0x7F, 0xF7}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kSysExEvent,
                                                      failStep(SysExRead::kLength,
                                                               failStep(Read::kTooLong))))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "TrackLength4GWithShortBody",
                 .image = kHeader + chunkClaiming("MTrk", 0xFFFFFFFF, {0x00, 0xFF, 0x2F, 0x00}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kDeltaTime,
                                                                      failStep(Read::kPastData)))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "EventRunsPastChunkEnd",
                 .image = kHeader + chunkClaiming("MTrk", 3, {0x00, 0x90, 0x3C, 0x40}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kPastChunk))),
                 .tracks = {{"0 90/0 3c 40", "0 ff 2f:"}}},
        LoadCase{.name = "NoteCutShortAtImageEnd",
                 .image = kHeader + chunkClaiming("MTrk", 4, {0x00, 0x90, 0x3C}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kNoteEvent,
                                                      failStep(ChannelRead::kPastImage)))),
                 .tracks = {kEndAt0}},
        // Bytes of 80H and up where a channel message wants data used to be kept and
        // written back, so the saved song read as other messages or not at all.
        LoadCase{.name = "VelocityAbove7FRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0x90, 0x3C, 0xFF, 0x00, 0xFF, 0x2F, 0x00}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kNoteEvent,
                                                      failStep(ChannelRead::kDataByte)))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "NoteNumberAbove7FRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0x90, 0xBC, 0x40}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kNoteEvent,
                                                      failStep(ChannelRead::kDataByte)))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "ProgramAbove7FUnderRunningStatusRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0xC0, 0x05, 0x00, 0xC0, 0xFC}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kTwoByteEvent,
                                                      failStep(ChannelRead::kDataByte)))),
                 .tracks = {{"0 c0/0 05 00", "0 ff 2f:"}}},
        // A ten-byte delta used to wrap the 64-bit clock, re-sort the track and put
        // its end in the middle; four bytes is the format's limit.
        LoadCase{.name = "DeltaTimeOfFiveBytesRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0xC0, 0x05, 0x81, 0x80, 0x80, 0x80, 0x00,
                                                   0xC0, 0x06}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kDeltaTime,
                                                                      failStep(Read::kTooLong)))),
                 .tracks = {{"0 c0/0 05 00", "0 ff 2f:"}}},
        LoadCase{.name = "DeltaTimeOfFourBytesRead",
                 .image = kHeader + chunk("MTrk", {0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 0x06}),
                 .result = kOk,
                 .tracks = {{"268435455 c0/0 06 00", "268435455 ff 2f:"}}},
        // A dropped end of track hands its delta to the next event; a gap past four
        // bytes used to load and then fail every store.
        LoadCase{.name = "GapPastADroppedEndOfTrackRefused",
                 .image = kHeader + chunk("MTrk", {0x00, 0xC0, 0x05, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF,
                                                   0x2F, 0x00, 0x01, 0xC0, 0x06}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents, failStep(EventRead::kTickRange))),
                 .tracks = {{"0 c0/0 05 00", "268435455 ff 2f:"}}},
        LoadCase{.name = "MetaLengthOfFiveBytesRefused",
                 .image = kHeader +
                          chunk("MTrk", {0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x01, 0x41}),
                 .result = failStep(Load::kTrackChunk,
                                    failStep(Track::kEvents,
                                             failStep(EventRead::kMetaEvent,
                                                      failStep(MetaRead::kLength,
                                                               failStep(Read::kTooLong))))),
                 .tracks = {kEndAt0}},
        LoadCase{.name = "EveryKindOfChannelMessage",
                 .image = kHeader +
                          chunk("MTrk", {0x00, 0x85, 0x01, 0x02, 0x00, 0xA5, 0x03, 0x04, 0x00,
                                         0xB5, 0x05, 0x06, 0x00, 0xC5, 0x07, 0x00, 0xD5, 0x08,
                                         0x00, 0xE5, 0x09, 0x0A, 0x00, 0xF7, 0x02, 0xF3, 0x01}),
                 .result = kOk,
                 .tracks = {{"0 80/5 01 02", "0 a0/5 03 04", "0 b0/5 05 06", "0 c0/5 07 00",
                             "0 d0/5 08 00", "0 e0/5 09 0a", "0 f7: f3 01", "0 ff 2f:"}}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Loads the same object twice. The header values are taken as they stand, so the count of 2 stays
// although one track chunk follows.
TEST(CSmfLoad, HeaderIsReadAsFoundAndMayComeAgain) {
  CSmf smf;
  const Bytes song = kHeader + chunk("MTrk", {});
  ASSERT_EQ(smf.load(song.data(), song.size()), kOk);
  EXPECT_EQ(smf.getHead().format, 1);
  EXPECT_EQ(smf.getHead().numTrks, 2);
  EXPECT_EQ(smf.getHead().division, 480);
  EXPECT_EQ(smf.getTrkList().size(), 1u);

  // The second header stands after the track chunk, so the values expected below show that a later
  // MThd overwrites an earlier one and leaves the tracks already read in place.
  const Bytes twice =
      kHeader + chunk("MTrk", {}) + chunk("MThd", {0x00, 0x02, 0x7F, 0xFF, 0xE7, 0x28});
  ASSERT_EQ(smf.load(twice.data(), twice.size()), kOk);
  EXPECT_EQ(smf.getHead().format, 2);
  EXPECT_EQ(smf.getHead().numTrks, 0x7FFF) << "an absurd count is kept, not acted on";
  // The division is a signed field, so SMPTE values, which have the top bit set, come out
  // negative. The cast compares the 16 bits as they stood in the file; without it a negative
  // number would be compared with E728H.
  EXPECT_EQ(static_cast<u16>(smf.getHead().division), 0xE728) << "SMPTE timing is kept";
  // Still one track after two loads of the same object: a load replaces the track list and does
  // not add to it.
  EXPECT_EQ(smf.getTrkList().size(), 1u);
}

// Covers both ways in. The pointer form refuses a null pointer even with a size of 10, and a good
// pointer with size 0; the vector form has a code of its own for an empty image.
TEST(CSmfLoad, RefusesEmptyInput) {
  CSmf smf;
  EXPECT_EQ(smf.load(nullptr, 10), failStep(Load::kNoInput));
  EXPECT_EQ(smf.load(kHeader.data(), 0), failStep(Load::kNoInput));
  EXPECT_EQ(smf.load(Bytes{}), failStep(Load::kEmptyImage));
  const Bytes bad = chunk("MThd", {0, 1});
  // Any code from reading a non-empty vector arrives nested inside kLoadImage, one level deeper
  // than the same failure through the pointer form.
  EXPECT_EQ(smf.load(bad), failStep(Load::kLoadImage,
                                    failStep(Load::kHeaderChunk, failStep(Header::kHeaderSize))));
}

// A song of millions of three-byte notes grows to far more memory than its bytes.
// Where memory runs out, the load fails with a code; a bad_alloc used to escape.
TEST(CSmfLoad, SongLargerThanMemoryFailsWithACode) {
  // AddressSanitizer reserves a very large range of addresses for its shadow memory, so a process
  // running under it cannot work with the lowered limit.
  if (testsupport::kAddressSanitizer) GTEST_SKIP() << "needs a lowered address-space limit";
  // 8 x 1048576 = 8388608 notes of three bytes make a body of about 24 MiB. Under the 512 MiB
  // limit below, that leaves less than 64 bytes of address space for each note, which events held
  // one by one exceed.
  constexpr size_t kNotes = 8u << 20;
  Bytes body = {0x00, 0x90, 0x3C, 0x40};  // note-on, then running status
  // The 4 spare bytes are for the closing end-of-track, so the body never has to grow and be
  // copied while it is filled.
  body.reserve(body.size() + 3 * kNotes + 4);
  for (size_t i = 0; i < kNotes; ++i) body.insert(body.end(), {0x00, 0x3C, 0x40});
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  const Bytes song = kHeader + chunk("MTrk", body);
  // The statement runs in a child process, so the lowered limit ends with the child and does not
  // reach the other tests. Only a returned failure code leads to exit code 0: a load that succeeds
  // exits with 1, and an exception that escapes does not count as the expected exit.
  EXPECT_EXIT(
      {
        testsupport::limitAddressSpace(rlim_t{512} << 20);
        CSmf smf;
        std::exit(failed(smf.load(song)) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Unknown chunks are kept whole in file order, but a reload replaces only the tracks.
TEST(CSmfLoad, KeepsUnknownChunksRaw) {
  // The raw store holds these chunks with their IDs and lengths, joined without a gap although a
  // track chunk lies between them in the image.
  const Bytes unknown = chunk("XFIH", {1, 2}) + chunk("OTSc", {3});
  const Bytes image = kHeader + chunk("XFIH", {1, 2}) + chunk("MTrk", {}) + chunk("OTSc", {3});
  CSmf smf;
  ASSERT_EQ(smf.load(image), kOk);
  EXPECT_EQ(smf.getRawChunks(), unknown);
  EXPECT_EQ(smf.getTrkList().size(), 1u);
  ASSERT_EQ(smf.load(image), kOk);
  EXPECT_EQ(smf.getTrkList().size(), 1u);
  // A second load appends its unknown chunks to those already kept, so they appear twice. A caller
  // who reuses the object for another song must call initialize() first, which clears them
  // together with the tracks.
  EXPECT_EQ(smf.getRawChunks(), unknown + unknown);
  EXPECT_EQ(smf.initialize(), kOk);
  EXPECT_TRUE(smf.getRawChunks().empty());
  EXPECT_TRUE(smf.getTrkList().empty());
  // 480 is the division of a new song; EmptySongOrTrack finds the same value as 01 E0 in the
  // header it stores.
  EXPECT_EQ(smf.getHead().division, 480);
}

// Truncations and corrupted bytes of real files give a code or a partial song,
// never a crash, a hang or a huge allocation.
TEST(CSmfLoad, SurvivesEveryTruncationAndByteCorruption) {
  // The results of load and store are ignored on purpose, since a damaged image may load in part
  // or be refused. What counts is that both calls return, and that a store after a failed load
  // copes with whatever was kept.
  for (const char* name :
       {"smf_type0_running_status.mid", "smf_type1_sysex_escape.mid", "smf_departures.mid"}) {
    const Bytes image = fixtures::readFixture(name);
    ASSERT_FALSE(image.empty()) << name;
    // Starts at 1 because a size of 0 is refused before any byte is read. The last round passes
    // the full size.
    for (std::size_t n = 1; n <= image.size(); ++n) {
      CSmf smf;
      smf.load(image.data(), n);
      Bytes out;
      smf.store(out);
    }
    for (std::size_t i = 0; i < image.size(); ++i) {
      // Values at the edges of the format: 7FH is the largest data byte and 80H the first with the
      // top bit set, which also marks a delta time or length that continues. FFH is the meta
      // status and 00H a zero delta or length. Each byte of a file costs four loads and four
      // stores, so large fixtures would slow the test quickly.
      for (u8 value : {0x00, 0x7F, 0x80, 0xFF}) {
        // A fresh copy for each value keeps the damage to one byte at a time.
        Bytes corrupt = image;
        corrupt[i] = value;
        CSmf smf;
        smf.load(corrupt);
        Bytes out;
        smf.store(out);
      }
    }
  }
}

// Files in the writer's own form come back byte for byte.
TEST(CSmfStore, FixturesRoundTripByteIdentically) {
  // Only files that already use running status and chunk layout the way store() does belong here.
  // The departures fixture changes when stored and has its own test.
  for (const char* name : {"smf_type0_running_status.mid", "smf_type1_sysex_escape.mid"}) {
    const Bytes image = fixtures::readFixture(name);
    ASSERT_FALSE(image.empty()) << name;
    CSmf smf;
    ASSERT_EQ(smf.load(image), kOk) << name;
    Bytes out;
    ASSERT_EQ(smf.store(out), kOk) << name;
    EXPECT_EQ(out, image) << name;
  }
}

// The departures fixture holds running status across a meta event, an early
// end-of-track, a track without one, an unknown chunk and trailing bytes, under a
// header that claims five tracks.
TEST(CSmfStore, DeparturesAreNormalisedOnStore) {
  // The expected text shows the tidying done while reading: in the first track the early
  // end-of-track is gone and one stands at 48, and the second track, which had none, ends at 96.
  CSmf smf;
  ASSERT_EQ(smf.load(fixtures::readFixture("smf_departures.mid")), kOk);
  EXPECT_EQ(describeTracks(smf),
            (std::vector<Lines>{
                {"0 90/0 3c 40", "0 ff 01:", "0 90/0 3e 40", "16 c0/0 05 00", "48 ff 2f:"},
                {"0 90/0 3c 40", "96 90/0 3c 00", "96 ff 2f:"}}));
  // The claimed five stays in the object after loading; only the stored header below counts the
  // two tracks written.
  EXPECT_EQ(smf.getHead().numTrks, 5);
  Bytes out;
  ASSERT_EQ(smf.store(out), kOk);
  // The 90 is written again before 3E because a meta event stands in between: the writer does not
  // carry running status across it, though the reader accepts files that do. The deltas follow
  // from the times above: 10H = 16 to the program change, 20H = 48 - 16 to the end. The unknown
  // chunk and the trailing bytes are not written.
  const Bytes expected =
      chunk("MThd", {0x00, 0x01, 0x00, 0x02, 0x01, 0xE0}) +
      chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x90, 0x3E, 0x40, 0x10,
                     0xC0, 0x05, 0x20, 0xFF, 0x2F, 0x00}) +
      chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  EXPECT_EQ(out, expected);
}

// Guards the header count: it must match the track chunks actually written,
// whatever the header was set to.
TEST(CSmfStore, HeaderCountsTracksWritten) {
  CSmf smf;
  CHead head;
  head.format = 1;
  head.numTrks = 7;
  head.division = -7936;  // SMPTE 30 fps, 256 ticks per frame: written back as stored
  smf.setHead(head);
  // The song takes over the track and the track takes over the event, so nothing is deleted here.
  for (int i = 0; i < 2; ++i) {
    CTrk* trk = new CTrk;
    trk->pushBackEvent(endOfTrack(0));
    smf.addTrk(trk);
  }
  Bytes out;
  ASSERT_EQ(smf.store(out), kOk);
  // The first 14 bytes are the whole header chunk: 4 of ID, 4 of length and 6 of body. The count
  // is 2 and not the 7 set above, and -7936 as a 16-bit two's complement number is E1 00.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 14),
            chunk("MThd", {0x00, 0x01, 0x00, 0x02, 0xE1, 0x00}));
  EXPECT_EQ(smf.getHead().numTrks, 7) << "store changes nothing";
}

// A new song writes with running status switched on. The events change status, channel and kind in
// turn, so that each reason to repeat a status byte occurs once.
TEST(CSmfStore, RunningStatusFollowsTheFlag) {
  CSmf smf;
  CTrk* trk = new CTrk;
  fill(*trk, {noteOn(0, 0x3C), noteOn(0, 0x3C, 0), meta(0, 0x01), noteOn(0, 0x3E),
              channelEvnt(0, 0x90, 1, 0x3E, 0x10), longEvnt(0, 0xF0, 0, {0x7E, 0xF7}),
              channelEvnt(0, 0x90, 1, 0x3E, 0x00)});
  smf.addTrk(trk);
  Bytes out;
  ASSERT_EQ(smf.store(out), kOk);
  // Skips 14 header bytes and the 8 bytes of track ID and length. The second note omits 90 because
  // it repeats the first one's status; the meta event ends that, so 90 returns before 3E. Channel
  // 1 makes the status 91, and after the system-exclusive event 91 is written again although it is
  // unchanged. No end-of-track follows, since the track holds none and the writer adds none.
  EXPECT_EQ(
      Bytes(out.begin() + 22, out.end()),
      (Bytes{0x00, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x90, 0x3E,
             0x40, 0x00, 0x91, 0x3E, 0x10, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x91, 0x3E, 0x00}));

  // With the flag off the second note carries its own 90. Offset 22 is still right because a store
  // replaces what the vector held and does not append to it.
  smf.setRunningStatusFlag(0);
  ASSERT_EQ(smf.store(out), kOk);
  EXPECT_EQ(Bytes(out.begin() + 22, out.begin() + 29),
            (Bytes{0x00, 0x90, 0x3C, 0x40, 0x00, 0x90, 0x3C}));
}

// Holds a function and not the events themselves, because the song under test takes the events
// over. They are built when the case runs, and a lambda without captures converts to the plain
// function pointer.
struct StoreFailCase {
  const char* name;
  std::vector<CEvnt*> (*events)();
  Result result;
};

class SmfStoreFails : public testing::TestWithParam<StoreFailCase> {};

// A failed store leaves the output empty.
TEST_P(SmfStoreFails, LeavesOutputEmpty) {
  CSmf smf;
  CTrk* trk = new CTrk;
  // Appending keeps the given order without sorting, which the out-of-order case depends on.
  for (CEvnt* evnt : GetParam().events()) trk->pushBackEvent(evnt);
  smf.addTrk(trk);
  // Filled beforehand so that a store that merely leaves the vector alone would not pass.
  Bytes out = {1, 2, 3};
  EXPECT_EQ(smf.store(out), GetParam().result);
  EXPECT_TRUE(out.empty());
}

// The codes nest from the song through track list, track and event down to the channel message.
// Times 10 and then 5 would need a negative delta. Status and channel are separate fields, so 91H
// is refused as a status; a note-on on channel 1 is 90H with channel 1. In the last row, 90H
// combined with channel 20H would come out as B0H, a control change.
INSTANTIATE_TEST_SUITE_P(
    Table, SmfStoreFails,
    testing::Values(
        StoreFailCase{.name = "OutOfTimeOrder",
                      .events =
                          [] {
                            return std::vector<CEvnt*>{noteOn(10, 60), noteOn(5, 60)};
                          },
                      .result = failStep(Store::kTrackChunks,
                                         failStep(TrackChunks::kTrackChunk,
                                                  failStep(TrackChunk::kEvents,
                                                           failStep(TrackEvents::kTimeOrder))))},
        StoreFailCase{
            .name = "StatusWithChannelBits",
            .events = [] { return std::vector<CEvnt*>{channelEvnt(0, 0x91, 0, 1, 2)}; },
            .result = failStep(Store::kTrackChunks,
                               failStep(TrackChunks::kTrackChunk,
                                        failStep(TrackChunk::kEvents,
                                                 failStep(TrackEvents::kEvent,
                                                          failStep(EventWrite::kUnknownStatus)))))},
        StoreFailCase{
            .name = "SystemCommonStatus",
            .events = [] { return std::vector<CEvnt*>{channelEvnt(0, 0xF2, 0, 1, 2)}; },
            .result = failStep(Store::kTrackChunks,
                               failStep(TrackChunks::kTrackChunk,
                                        failStep(TrackChunk::kEvents,
                                                 failStep(TrackEvents::kEvent,
                                                          failStep(EventWrite::kUnknownStatus)))))},
        // A data byte above 7F used to be written and reported as success.
        StoreFailCase{
            .name = "VelocityAbove7F",
            .events = [] { return std::vector<CEvnt*>{channelEvnt(0, 0x90, 0, 0x3C, 0xFF)}; },
            .result = failStep(
                Store::kTrackChunks,
                failStep(TrackChunks::kTrackChunk,
                         failStep(TrackChunk::kEvents,
                                  failStep(TrackEvents::kEvent,
                                           failStep(EventWrite::kNoteEvent,
                                                    failStep(ChannelWrite::kDataByte))))))},
        StoreFailCase{
            .name = "ProgramAbove7F",
            .events = [] { return std::vector<CEvnt*>{channelEvnt(0, 0xC0, 0, 0xFC, 0)}; },
            .result = failStep(
                Store::kTrackChunks,
                failStep(TrackChunks::kTrackChunk,
                         failStep(TrackChunk::kEvents,
                                  failStep(TrackEvents::kEvent,
                                           failStep(EventWrite::kTwoByteEvent,
                                                    failStep(ChannelWrite::kDataByte))))))},
        // A channel above 15 would turn a note-on into another message kind.
        StoreFailCase{
            .name = "ChannelAbove15",
            .events = [] { return std::vector<CEvnt*>{noteOn(0, 60, 0x40, 0x20)}; },
            .result = failStep(
                Store::kTrackChunks,
                failStep(TrackChunks::kTrackChunk,
                         failStep(TrackChunk::kEvents,
                                  failStep(TrackEvents::kEvent,
                                           failStep(EventWrite::kNoteEvent,
                                                    failStep(ChannelWrite::kChannel))))))}),
    [](const testing::TestParamInfo<StoreFailCase>& info) { return info.param.name; });

// A song without tracks cannot be stored, but a track without events can: it becomes a chunk of
// length 0 with no end-of-track added. The expected header shows the values of a new song, format
// 0 and 480 ticks, with the count taken from the one track.
TEST(CSmfStore, EmptySongOrTrack) {
  CSmf smf;
  Bytes out = {1};
  EXPECT_EQ(smf.store(out), failStep(Store::kTrackChunks, failStep(TrackChunks::kNoTracks)));
  EXPECT_TRUE(out.empty());
  smf.addTrk(new CTrk);
  ASSERT_EQ(smf.store(out), kOk);
  EXPECT_EQ(out, chunk("MThd", {0, 0, 0, 1, 0x01, 0xE0}) + chunk("MTrk", {}));
}

// Removing the first track closes the gap, so the second moves from index 1 to index 0. After
// delTrk the removed track belongs to the caller no more and is not used again here. An index past
// the end gives a null pointer, not an error.
TEST(CSmf, TrackListOwnership) {
  CSmf smf;
  CTrk* first = new CTrk;
  CTrk* second = new CTrk;
  EXPECT_EQ(smf.addTrk(nullptr), failStep(CSmf::ListStep::kNoTrack));
  smf.addTrk(first);
  smf.addTrk(second);
  EXPECT_EQ(smf.getTrk(1), second);
  EXPECT_EQ(smf.getTrk(2), nullptr);
  EXPECT_EQ(smf.delTrk(first), kOk);
  EXPECT_EQ(smf.getTrk(0), second);
  // A track on the stack that was never added: delTrk has to look the pointer up in its list and
  // refuse it, and must not delete it.
  CTrk stranger;
  EXPECT_EQ(smf.delTrk(&stranger), failStep(CSmf::ListStep::kNotListed));
}

// The rows pin the two rules down. A name is a meta event of type 03. A triplet marker is one of
// type 06 whose text begins with "Triplet", in exactly that case, so "Triplet 8" matches while
// "Trip" and "triplet" do not. The note with number 3 checks that the status is tested too, since
// its data byte equals the type of a name event.
TEST(CSmf, NameAndTripletMarkerTests) {
  const CSmf smf;
  struct Case {
    CEvnt* evnt;
    bool name;
    bool triplet;
  };
  const Case cases[] = {
      {.evnt = meta(0, 0x03, "Song"), .name = true, .triplet = false},
      {.evnt = meta(0, 0x06, "Triplet 8"), .name = false, .triplet = true},
      {.evnt = meta(0, 0x06, "Triplet"), .name = false, .triplet = true},
      {.evnt = meta(0, 0x06, "Trip"), .name = false, .triplet = false},
      {.evnt = meta(0, 0x06, "triplet"), .name = false, .triplet = false},
      {.evnt = meta(0, 0x01, "Triplet"), .name = false, .triplet = false},
      {.evnt = noteOn(0, 3), .name = false, .triplet = false},
  };
  for (const Case& c : cases) {
    // Preset to the opposite of the expected answer, so a method that returns kOk without setting
    // the flag is caught.
    bool yes = !c.name;
    EXPECT_EQ(smf.isSequenceNameEvent(c.evnt, yes), kOk);
    EXPECT_EQ(yes, c.name) << describe(*c.evnt);
    yes = !c.triplet;
    EXPECT_EQ(smf.isTripletMarkerEvent(c.evnt, yes), kOk);
    EXPECT_EQ(yes, c.triplet) << describe(*c.evnt);
    // These events never enter a track, so the loop must free them, and only after describe() has
    // used them for the failure message.
    delete c.evnt;
  }
  bool yes = true;
  // A null event is not an error for either test: the code is kOk and the answer false, with the
  // flag written even then.
  EXPECT_EQ(smf.isSequenceNameEvent(nullptr, yes), kOk);
  EXPECT_FALSE(yes);
  yes = true;
  EXPECT_EQ(smf.isTripletMarkerEvent(nullptr, yes), kOk);
  EXPECT_FALSE(yes);
}

// The tracks are passed as a list and the song's own tracks play no part. Bytes are appended to
// the caller's vector without header or track chunk heads, and events from the limit of 50 onwards
// are left out.
TEST(CSmf, SequenceImportWritesBareEventsUpToTheLimit) {
  const CSmf smf;
  CTrk first;
  fill(first, {meta(0, 0x03, "Name"), meta(0, 0x06, "Triplet"), noteOn(0, 0x3C),
               noteOn(10, 0x3C, 0), channelEvnt(20, 0xB0, 0, 0x07, 0x64), meta(30, 0x03, "Late"),
               noteOn(100, 0x3E), endOfTrack(200)});
  CTrk second;
  fill(second, {channelEvnt(0, 0xC0, 1, 0x05), endOfTrack(40)});
  Bytes out = {0xAA};
  ASSERT_EQ(smf.setMTrkChunkForImportSEQ(out, {&first, &second}, 50), kOk);
  // AA is the caller's byte, kept in front. The name and the triplet marker at 0 are left out, yet
  // the name at 30 is written. The first track has events beyond 50, so it closes with a lone
  // delta up to the next of them: 100 - 30 = 70 = 46H. The second track's end at 40 = 28H lies
  // below the limit and is written as an event.
  EXPECT_EQ(out, (Bytes{0xAA, 0x00, 0x90, 0x3C, 0x40, 0x0A, 0x3C, 0x00, 0x0A, 0xB0, 0x07, 0x64,
                        0x0A, 0xFF, 0x03, 0x04, 'L', 'a', 't', 'e', 0x46,
                        // second track: everything before the limit, no trailing delta
                        0x00, 0xC1, 0x05, 0x28, 0xFF, 0x2F, 0x00}));

  // The list is checked as well as its entries: an empty list is refused as a whole, and a null
  // entry with the code of the track step.
  EXPECT_EQ(smf.setMTrkChunkForImportSEQ(out, {}, 50), failStep(TrackChunks::kNoTracks));
  EXPECT_EQ(smf.setMTrkChunkForImportSEQ(out, {&first, nullptr}, 50),
            failStep(TrackChunks::kTrackChunk, failStep(TrackChunk::kNoTrack)));
  CTrk unordered;
  fill(unordered, {noteOn(10, 1), noteOn(5, 1)});
  // The size is kept to show that a failing call takes back what it had appended, so the caller's
  // earlier bytes survive. This differs from store(), which empties its output on failure.
  const std::size_t before = out.size();
  EXPECT_EQ(smf.setMTrkChunkForImportSEQ(out, {&unordered}, 50),
            failStep(TrackChunks::kTrackChunk,
                     failStep(TrackChunk::kEvents, failStep(TrackEvents::kTimeOrder))));
  EXPECT_EQ(out.size(), before);

  // The trailing delta's failure is the track writer's own step, with the delta writer's
  // code nested, like every other step of the track.
  CTrk farEnd;
  // The end lies past the limit, so it is only reached through the trailing delta, measured from
  // the note at 0. That is 10000000H + 60, above the 0FFFFFFFH that a four-byte delta can hold.
  fill(farEnd, {noteOn(0, 1), endOfTrack(0x10000000ULL + 60)});
  EXPECT_EQ(smf.setMTrkChunkForImportSEQ(out, {&farEnd}, 50),
            failStep(TrackChunks::kTrackChunk,
                     failStep(TrackChunk::kEvents,
                              failStep(TrackEvents::kTrailingDelta,
                                       failStep(CChunkBase::WriteStep::kTooLarge)))));
}

// What store() then load() make of the song; empty when either refuses it.
std::unique_ptr<CSmf> byteRoundTrip(const CSmf& song) {
  // Supplies the reference for the direct copy by going through the actual bytes.
  Bytes image;
  auto copy = std::make_unique<CSmf>();
  // The load runs only if the store succeeded. Either failure gives a null pointer, which callers
  // read as "this song has no exact stored form".
  if (failed(song.store(image)) || failed(copy->load(image))) return nullptr;
  return copy;
}

// Compares header fields, then tracks in two passes: the text first, for a readable message, and
// then the events themselves for fields the text omits.
void expectSameSong(const CSmf& actual, const CSmf& expected) {
  EXPECT_EQ(actual.getHead().format, expected.getHead().format);
  EXPECT_EQ(actual.getHead().numTrks, expected.getHead().numTrks);
  EXPECT_EQ(actual.getHead().division, expected.getHead().division);
  // Has to stop here when the counts differ, because getTrk gives a null pointer past the end of
  // the list and the loop dereferences it.
  ASSERT_EQ(actual.getTrkList().size(), expected.getTrkList().size());
  for (size_t t = 0; t < actual.getTrkList().size(); ++t) {
    const CTrk::EvntList& a = actual.getTrk(t)->getEvntList();
    const CTrk::EvntList& e = expected.getTrk(t)->getEvntList();
    EXPECT_EQ(describe(*actual.getTrk(t)), describe(*expected.getTrk(t))) << "track " << t;
    // Fields the description leaves out (post bytes 3-4, a long event's channel).
    EXPECT_TRUE(std::equal(a.begin(), a.end(), e.begin(), e.end(),
                           [](const CEvnt* x, const CEvnt* y) { return *x == *y; }))
        << "track " << t;
  }
}

// Loads an event with values that a MIDI message has no room for: the third and fourth post bytes
// and a gate time. A round trip through bytes loses them, so the direct copy must drop them too.
CEvnt* withExtras(CEvnt* evnt) {
  u8 p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  // setPost writes four bytes at once, so the two data bytes are read first and handed back
  // unchanged.
  evnt->getPost(p0, p1, p2, p3);
  evnt->setPost(p0, p1, 0x11, 0x22);
  evnt->setGateTime(33);
  return evnt;
}

// The tracks come from a function because the test body needs a new set for each of its two
// rounds, as each song takes its events over. The flag says whether the song can be stored and
// read back; a song marked false must be refused by the copy.
struct StoredFormCase {
  const char* name;
  std::vector<std::vector<CEvnt*>> (*tracks)();
  bool exact;
};

class SmfStoredForm : public testing::TestWithParam<StoredFormCase> {};

// The direct copy stands in for writing and reading the song back, so it must
// give that very song, field by field, and refuse what the bytes refuse.
TEST_P(SmfStoredForm, CopyEqualsByteRoundTrip) {
  // Running status changes the bytes but not the song they describe, so the copy must give the
  // same result with the flag on and off.
  for (const u8 runningStatus : {1, 0}) {
    CSmf source;
    CHead head;
    head.format = 1;
    // Deliberately wrong. The round trip returns the number of tracks written, so a copy that took
    // over the 9 would differ from it.
    head.numTrks = 9;
    head.division = -7936;
    source.setHead(head);
    source.setRunningStatusFlag(runningStatus);
    for (const auto& events : GetParam().tracks()) {
      CTrk* trk = new CTrk;
      for (CEvnt* evnt : events) trk->pushBackEvent(evnt);
      source.addTrk(trk);
    }
    CSmf direct;
    // The target starts with another song, so the test can see that an accepted copy replaces its
    // tracks and a refused one leaves them, and that its raw chunks stay either way.
    ASSERT_EQ(direct.load(fixtures::readFixture("smf_departures.mid")), kOk);
    const std::vector<Lines> before = describeTracks(direct);
    const Bytes rawChunks = direct.getRawChunks();
    const std::unique_ptr<CSmf> expected = byteRoundTrip(source);
    // Checks the table's flag against the real bytes before the two shortcuts, hasExactStoredForm
    // and copyStoredForm, are held to the same answer.
    EXPECT_EQ(expected != nullptr, GetParam().exact);
    EXPECT_EQ(source.hasExactStoredForm(), GetParam().exact);
    ASSERT_EQ(direct.copyStoredForm(source), GetParam().exact);
    if (!GetParam().exact) {
      EXPECT_EQ(describeTracks(direct), before) << "a refused copy changes nothing";
      // A refused song has no round trip to compare with, since the expected pointer is null.
      continue;
    }
    expectSameSong(direct, *expected);
    EXPECT_EQ(direct.getRawChunks(), rawChunks) << "raw chunks are the target's own";
  }
}

// The first row packs many event kinds and track shapes into one song, and each later row holds a
// single reason for refusal. The limit on deltas is tried from both sides: a gap of 0FFFFFFFH is
// accepted in the first row, and 10000000H, one more, is refused in DeltaBeyondFourBytes.
INSTANTIATE_TEST_SUITE_P(
    Table, SmfStoredForm,
    testing::Values(
        StoredFormCase{.name = "EveryEventKind",
                       .tracks =
                           [] {
                             CEvnt* sysEx = longEvnt(0, 0xF0, 0x05, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
                             // Meta and system-exclusive events have no channel in their bytes, so
                             // channels 3 and 2 set on these two must not come through the copy.
                             sysEx->setCh(3);
                             CEvnt* text = meta(5, 0x01, "intro");
                             text->setCh(2);
                             // The end-of-track at 10 has events after it, so reading back drops
                             // it. The list also covers an empty track, a track holding only its
                             // end, and one without an end. The program change and the channel
                             // pressure carry a second data byte, 44H and 55H, that their two-byte
                             // messages cannot hold.
                             return std::vector<std::vector<CEvnt*>>{
                                 {sysEx, withExtras(noteOn(0, 60, 0x40, 1)), text,
                                  withExtras(channelEvnt(5, 0xA0, 1, 60, 0x30)),
                                  withExtras(channelEvnt(5, 0xB0, 15, 7, 100)),
                                  withExtras(channelEvnt(6, 0xC0, 15, 5, 0x44)),
                                  withExtras(channelEvnt(6, 0xD0, 2, 0x20, 0x55)),
                                  withExtras(channelEvnt(7, 0xE0, 2, 0x00, 0x40)),
                                  noteOn(8, 60, 0, 1), noteOff(8, 61, 1),
                                  longEvnt(9, 0xF7, 0, {0xF3, 0x01}), endOfTrack(10),
                                  noteOn(12, 62, 0x7F, 1), meta(20, 0x2F, "x")},
                                 {},
                                 {noteOn(0, 40), noteOff(0x0FFFFFFF, 40)},
                                 {endOfTrack(0)},
                                 {meta(3, 0x51, std::string("\x07\xA1\x20", 3)), endOfTrack(50)}};
                           },
                       .exact = true},
        StoredFormCase{.name = "NoTrack",
                       .tracks = [] { return std::vector<std::vector<CEvnt*>>{}; },
                       .exact = false},
        StoredFormCase{
            .name = "OutOfTimeOrder",
            .tracks =
                [] {
                  return std::vector<std::vector<CEvnt*>>{{noteOn(10, 60), noteOff(5, 60)}};
                },
            .exact = false},
        StoredFormCase{
            .name = "StatusWithChannelBits",
            .tracks =
                [] { return std::vector<std::vector<CEvnt*>>{{channelEvnt(0, 0x91, 0, 1, 2)}}; },
            .exact = false},
        StoredFormCase{
            .name = "ChannelAbove15",
            .tracks = [] { return std::vector<std::vector<CEvnt*>>{{noteOn(0, 60, 0x40, 16)}}; },
            .exact = false},
        StoredFormCase{
            .name = "ProgramAbove7F",
            .tracks =
                [] { return std::vector<std::vector<CEvnt*>>{{channelEvnt(0, 0xC0, 0, 0x80, 0)}}; },
            .exact = false},
        StoredFormCase{
            .name = "DeltaBeyondFourBytes",
            .tracks =
                [] {
                  return std::vector<std::vector<CEvnt*>>{{noteOn(0, 60), noteOff(0x10000000, 60)}};
                },
            .exact = false},
        // Each delta fits, but the reader drops the inner end-of-track and
        // measures the note-off from the note-on.
        StoredFormCase{.name = "GapAcrossDroppedEndOfTrack",
                       .tracks =
                           [] {
                             // Each step is 08000000H and fits in four bytes, but with the inner
                             // end removed the gap from note-on to note-off is 10000000H, one past
                             // the limit. Checking the deltas between neighbouring events is
                             // therefore not enough.
                             return std::vector<std::vector<CEvnt*>>{
                                 {noteOn(0, 60), endOfTrack(0x08000000), noteOff(0x10000000, 60)}};
                           },
                       .exact = false}),
    [](const testing::TestParamInfo<StoredFormCase>& info) { return info.param.name; });

// The ends at 100 and 200 give way to a single one at 200, the latest, and the empty third track
// adds nothing. At time 50 both tracks have a note, and the first track's comes first.
TEST(CSmfMerge, MergesTracksIntoOne) {
  CSmf smf;
  // Merging a song without tracks is refused with a code rather than treated as nothing to do.
  EXPECT_EQ(smf.mergeTrk(), failStep(CSmf::MergeStep::kNoTracks));
  CTrk* first = new CTrk;
  fill(*first, {channelEvnt(0, 0xB0, 0, 1, 0), noteOn(50, 60), endOfTrack(100)});
  CTrk* second = new CTrk;
  fill(*second, {channelEvnt(0, 0xB0, 1, 2, 0), noteOn(50, 62, 0x40, 1), endOfTrack(200)});
  CTrk* third = new CTrk;
  smf.addTrk(first);
  smf.addTrk(second);
  smf.addTrk(third);
  CHead head;
  head.format = 1;
  head.numTrks = 3;
  smf.setHead(head);
  ASSERT_EQ(smf.mergeTrk(), kOk);
  EXPECT_EQ(describeTracks(smf),
            (std::vector<Lines>{
                {"0 b0/0 01 00", "0 b0/1 02 00", "50 90/0 3c 40", "50 90/1 3e 40", "200 ff 2f:"}}));
  // mergeTrk leaves the 3 although one track remains. Storing is not affected, because store()
  // counts the tracks itself.
  EXPECT_EQ(smf.getHead().numTrks, 3) << "the header is left to the caller";
}

// The merge must order exactly as a stable sort of all tracks one after the
// other: ties go to the earlier track, an unsorted track is sorted first.
TEST(CSmfMerge, StableAcrossManyTracksAndUnsortedOnes) {
  CSmf smf;
  CEvnt* heldNote = noteOn(10, 64);
  // The note starts at 10 and sounds for 500 ticks, so the merged end must move to 510, beyond the
  // end-of-track at 300 in the third track.
  heldNote->setGateTime(500);
  // The controller numbers 1 to 7 tell the events apart in the result. The first track is out of
  // order, with times 10, 0, 10 and 5, and has an event after its end-of-track. Times 0, 5 and 10
  // each occur in several tracks, so the expected order at each of them shows that the earlier
  // track wins.
  const std::vector<std::vector<CEvnt*>> tracks{
      {channelEvnt(10, 0xB0, 0, 1, 0), channelEvnt(0, 0xB0, 0, 2, 0), endOfTrack(10),
       noteOn(5, 60)},
      {channelEvnt(0, 0xB0, 1, 3, 0), channelEvnt(10, 0xB0, 1, 4, 0)},
      {channelEvnt(5, 0xB0, 2, 5, 0), endOfTrack(300)},
      {},
      {channelEvnt(0, 0xB0, 4, 6, 0), channelEvnt(5, 0xB0, 4, 7, 0), heldNote}};
  for (const auto& events : tracks) {
    CTrk* trk = new CTrk;
    for (CEvnt* evnt : events) trk->pushBackEvent(evnt);
    smf.addTrk(trk);
  }
  ASSERT_EQ(smf.mergeTrk(), kOk);
  EXPECT_EQ(describeTracks(smf),
            (std::vector<Lines>{{"0 b0/0 02 00", "0 b0/1 03 00", "0 b0/4 06 00", "5 90/0 3c 40",
                                 "5 b0/2 05 00", "5 b0/4 07 00", "10 b0/0 01 00", "10 b0/1 04 00",
                                 "10 90/0 40 40 +500", "510 ff 2f:"}}));
}

// Many short tracks with heavy ties, merged in pairs of pairs: the result must
// still be one stable sort of all tracks one after the other.
TEST(CSmfMerge, EqualsOneStableSortOfManyTiedTracks) {
  // Plain values and not events, because each event is needed twice, once in the song and once in
  // the reference, and each track takes over its own.
  struct Event {
    u64 time;
    u8 ch;
    u8 value;
  };
  // Eleven tracks cannot be divided evenly into pairs or pairs of pairs, so the merge must also
  // carry leftover tracks along in the right place.
  std::vector<std::vector<Event>> tracks(11);
  // A fixed seed gives the same events on each run, so a failure can be repeated. The unsigned
  // 32-bit arithmetic below wraps by definition.
  u32 seed = 12345;
  u64 last = 0;
  for (size_t t = 0; t < tracks.size(); ++t) {
    // Three to six events per track, 48 in total, share four possible times, so ties are
    // plentiful.
    for (size_t i = 0; i < 3 + t % 4; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The time comes from the upper bits because the lowest bits of such a generator repeat
      // after a few steps. Track number as channel and position as value make each event unique,
      // so the comparison detects any swap between equal times.
      tracks[t].push_back({(seed >> 16) % 4, static_cast<u8>(t), static_cast<u8>(i)});
      last = std::max(last, tracks[t].back().time);
    }
  }
  CSmf smf;
  CTrk reference;
  for (const auto& events : tracks) {
    CTrk* trk = new CTrk;
    for (const Event& e : events) {
      trk->pushBackEvent(channelEvnt(e.time, 0xB0, e.ch, e.value, 0));
      // The reference receives the events track after track, the order in which a stable sort must
      // leave ties.
      reference.pushBackEvent(channelEvnt(e.time, 0xB0, e.ch, e.value, 0));
    }
    // An end at 2 can stand before events at 3, so the merge has to remove it and not just keep
    // the last one it meets. The reference gets none, and its single end is added as text at the
    // latest event time.
    trk->pushBackEvent(endOfTrack(2));
    smf.addTrk(trk);
  }
  ASSERT_EQ(reference.sortEvent(), kOk);
  Lines expected = describe(reference);
  expected.push_back(std::to_string(last) + " ff 2f:");
  ASSERT_EQ(smf.mergeTrk(), kOk);
  EXPECT_EQ(describeTracks(smf), std::vector<Lines>{expected});
}

// Lists only the channels that differ from an empty one. A row with a failing result needs none,
// because the tracks must then stay as they were.
struct SeparateCase {
  const char* name;
  std::vector<std::vector<CEvnt*>> (*tracks)();
  Result result;
  // Expected events of the channel tracks that hold more than one end-of-track at 0.
  std::vector<std::pair<int, Lines>> channels;
};

class SmfSeparate : public testing::TestWithParam<SeparateCase> {};

TEST_P(SmfSeparate, GivesSixteenChannelTracks) {
  CSmf smf;
  for (const auto& events : GetParam().tracks()) {
    CTrk* trk = new CTrk;
    for (CEvnt* evnt : events) trk->pushBackEvent(evnt);
    smf.addTrk(trk);
  }
  const std::vector<Lines> before = describeTracks(smf);
  ASSERT_EQ(smf.separateTrk(), GetParam().result);
  if (failed(GetParam().result)) {
    EXPECT_EQ(describeTracks(smf), before) << "a failed separation leaves the tracks";
    return;
  }
  // The result always has sixteen tracks, with the index as the channel. A channel that received
  // nothing gets an end-of-track at 0. One that received events gets no end of its own, so the
  // lists for channels 2, 3, 5 and 6 below stop at their last message.
  std::vector<Lines> expected(16, Lines{"0 ff 2f:"});
  for (const auto& [ch, lines] : GetParam().channels) expected[ch] = lines;
  EXPECT_EQ(describeTracks(smf), expected);
}

// The rows cover how notes are paired on their channel, where events without a channel go, and
// which songs are refused. An inserted note-off is written with status 80 and velocity 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SmfSeparate,
    testing::Values(
        // A re-struck note ends the sounding one, and the first note-off after
        // it ends the new one: counting strokes kept it sounding to the end.
        SeparateCase{.name = "ReStruckNote",
                     .tracks =
                         [] {
                           // The stroke at 10 finds the note sounding, so a note-off at 10 is put
                           // in front of it. The note-off at 20 then ends the second stroke, and
                           // the one at 30 finds nothing sounding and is dropped.
                           return std::vector<std::vector<CEvnt*>>{
                               {noteOn(0, 60), noteOn(10, 60), noteOff(20, 60), noteOff(30, 60),
                                endOfTrack(40)}};
                         },
                     .result = kOk,
                     .channels = {{0,
                                   {"0 90/0 3c 40", "10 80/0 3c 00", "10 90/0 3c 40",
                                    "20 80/0 3c 00", "40 ff 2f:"}}}},
        SeparateCase{.name = "ReStruckTwiceEndsAtItsOneNoteOff",
                     .tracks =
                         [] {
                           // The strokes at 10 and 20 each end the one before, so the single
                           // note-off at 30 is enough. Note 61 follows to show that the pairing
                           // works normally afterwards.
                           return std::vector<std::vector<CEvnt*>>{
                               {noteOn(0, 60), noteOn(10, 60), noteOn(20, 60), noteOff(30, 60),
                                noteOn(50, 61), noteOff(90, 61), endOfTrack(100)}};
                         },
                     .result = kOk,
                     .channels = {{0,
                                   {"0 90/0 3c 40", "10 80/0 3c 00", "10 90/0 3c 40",
                                    "20 80/0 3c 00", "20 90/0 3c 40", "30 80/0 3c 00",
                                    "50 90/0 3d 40", "90 80/0 3d 00", "100 ff 2f:"}}}},
        SeparateCase{.name = "SoundingNoteClosedAtChannelsLatestTime",
                     .tracks =
                         [] {
                           // Note 60 on channel 5 never gets a note-off. It is closed at 70, the
                           // time of that channel's last event and after it, not at the song's end
                           // of 120. Channel 6 is complete and stays as it was.
                           return std::vector<std::vector<CEvnt*>>{
                               {noteOn(0, 60, 0x40, 5), channelEvnt(70, 0xB0, 5, 7, 100),
                                noteOn(80, 61, 0x40, 6), noteOff(90, 61, 6), endOfTrack(120)}};
                         },
                     .result = kOk,
                     .channels = {{0, {"120 ff 2f:"}},
                                  {5, {"0 90/5 3c 40", "70 b0/5 07 64", "70 80/5 3c 00"}},
                                  {6, {"80 90/6 3d 40", "90 80/6 3d 00"}}}},
        SeparateCase{.name = "UnmatchedNoteOffDropped",
                     .tracks =
                         [] {
                           // Nothing is sounding at 5 or at 10, so both the real note-off and the
                           // note-on with velocity 0, which means the same, are dropped. The one
                           // at 30 does end note 61 and keeps its 90 form.
                           return std::vector<std::vector<CEvnt*>>{
                               {noteOff(5, 60, 2), noteOn(10, 60, 0, 2), noteOn(20, 61, 0x40, 2),
                                noteOn(30, 61, 0, 2)}};
                         },
                     .result = kOk,
                     .channels = {{2, {"20 90/2 3d 40", "30 90/2 3d 00"}}}},
        // Meta and system-exclusive events of every track, their end-of-track
        // events included, gather on channel 0.
        SeparateCase{
            .name = "LongEventsGoToChannelZero",
            .tracks =
                [] {
                  // Channel 0 ends up with two end-of-track events, at 10 and 20, one from each
                  // source track. At time 0 the meta event precedes the system-exclusive one
                  // because its track comes first.
                  return std::vector<std::vector<CEvnt*>>{
                      {meta(0, 0x51, "abc"), endOfTrack(10)},
                      {longEvnt(0, 0xF0, 0, {0x7E, 0xF7}), noteOn(0, 1, 0x40, 3), noteOff(5, 1, 3),
                       endOfTrack(20)}};
                },
            .result = kOk,
            .channels = {{0, {"0 ff 51: 61 62 63", "0 f0: 7e f7", "10 ff 2f:", "20 ff 2f:"}},
                         {3, {"0 90/3 01 40", "5 80/3 01 00"}}}},
        SeparateCase{.name = "ChannelSixteenFails",
                     .tracks =
                         [] {
                           // Channels run from 0 to 15, so 16 has no track to go to. The first
                           // track alone would separate without trouble, which lets the test check
                           // that a failure in the second also leaves the first untouched.
                           return std::vector<std::vector<CEvnt*>>{{noteOn(0, 60), endOfTrack(10)},
                                                                   {noteOn(5, 60, 0x40, 16)}};
                         },
                     .result = failStep(CSmf::SeparateStep::kSortByChannel),
                     .channels = {}},
        SeparateCase{
            .name = "DataByteAbove7FFails",
            .tracks =
                [] { return std::vector<std::vector<CEvnt*>>{{channelEvnt(0, 0xB0, 0, 0x80, 0)}}; },
            .result = failStep(CSmf::SeparateStep::kSortByChannel),
            .channels = {}}),
    [](const testing::TestParamInfo<SeparateCase>& info) { return info.param.name; });

}  // namespace
