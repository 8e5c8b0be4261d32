#include "core/convert/parseSMF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/convert/quantize.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/convert/smfBytes.h"

namespace {

using smfbytes::Bytes;
using smfbytes::Track;

// Reads an image the way the engine does and keeps what it produced.
struct Reader {
  CalventoConfig config;
  styleEnvPrm env;
  parseSMF parser{config, env};
  CSmf song, work, qnt;
  CInfoSmf info;
  CFabricateSec style;
  mixerMngr mixer{style};

  Result read(const Bytes& image) {
    std::vector<char> bytes(image.begin(), image.end());
    return parser.read(bytes, song, work, qnt, info, mixer);
  }
};

Track noteTrack(u64 from, u64 until, u64 step = 480) {
  Track trk;
  for (u64 t = from; t < until; t += step) trk.note(t, t + 100, 60);
  return trk;
}

TEST(parseSMFRead, BarLinesRestartAtEachMeter) {
  Reader r;
  Track trk = noteTrack(0, 4000);
  trk.timeSignature(0, 4, 2).timeSignature(1000, 3, 2);
  ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
  const std::vector<u64>& bars = r.info.master.barLine;
  ASSERT_GE(bars.size(), 4u);
  EXPECT_EQ((std::vector<u64>(bars.begin(), bars.begin() + 4)),
            (std::vector<u64>{0, 1000, 2440, 3880}));
}

// Bars run two bars past the End-of-Track and the song ends on the last of them.
TEST(parseSMFRead, SongLengthFromTheEndOfTrack) {
  Reader r;
  Track trk = noteTrack(0, 2000);
  trk.endTick = 10000;
  ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
  EXPECT_EQ(r.info.master.barLine.back(), 13440u);
  EXPECT_EQ(r.info.master.songLength, 13440u);
  EXPECT_EQ(r.info.master.firstNoteOnTime, 0u);
  EXPECT_EQ(r.info.master.lastNoteOnTime, 1920u);
  EXPECT_EQ(r.info.master.lastNoteOffTime, 2020u);
}

TEST(parseSMFRead, DivisionBroughtIntoRange) {
  struct Case {
    u16 division;
    u16 expect;
    u64 secondNote;
  };
  for (const Case c : {Case{24, 48, 960}, Case{3840, 1920, 240}, Case{480, 480, 480}}) {
    Reader r;
    ASSERT_EQ(r.read(smfbytes::build(0, c.division, {noteTrack(0, 1000)})), kOk) << c.division;
    EXPECT_EQ(r.info.master.division, c.expect);
    EXPECT_EQ(r.song.getHead().division, c.expect);
    const CTrk* ch0 = r.song.getTrk(0);
    ASSERT_NE(ch0, nullptr);
    std::vector<u64> ons;
    for (const CEvnt* e : ch0->getEvntList()) {
      u8 status = 0;
      e->getStatus(status);
      u64 t = 0;
      e->getTime(t);
      if (status == 0x90) ons.push_back(t);
    }
    ASSERT_GE(ons.size(), 2u);
    EXPECT_EQ(ons[1], c.secondNote) << c.division;
  }
}

// Key in force at the first note-on: the circle of fifths, minor a third below.
TEST(parseSMFRead, SongKey) {
  struct Case {
    s8 sharps;
    u8 minor;
    u64 at;
    u8 key;
  };
  for (const Case c :
       {Case{2, 1, 0, 23}, Case{-3, 0, 0, 3}, Case{-7, 0, 0, 11}, Case{1, 0, 500, 0}}) {
    Reader r;
    Track trk = noteTrack(0, 2000);
    trk.keySignature(c.at, c.sharps, c.minor);
    ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
    EXPECT_EQ(r.config.songKey, c.key) << int(c.sharps);
  }
  Reader bad;
  Track trk = noteTrack(0, 2000);
  trk.keySignature(0, 8, 0);
  EXPECT_EQ(
      bad.read(smfbytes::build(0, 480, {trk})),
      failStep(parseSMF::kReadRetrack, failStep(parseSMF::kCollectMaster,
                                                failStep(parseSMF::kCollectKeySignature,
                                                         failStep(parseSMF::kSharpsOutOfRange)))));
}

struct ReadMeterCase {
  const char* name;
  std::vector<std::pair<u64, std::pair<u8, u8>>> meters;  // tick, numerator, exponent
  u8 numerator;
  u8 denominator;
};

class parseSMFStyleMeter : public ::testing::TestWithParam<ReadMeterCase> {};

TEST_P(parseSMFStyleMeter, PickUpBarsDoNotDecide) {
  const ReadMeterCase& c = GetParam();
  Reader r;
  // Meters first, as files write them: the set-up takes a meter only before the first note.
  Track trk;
  for (const auto& [tick, meter] : c.meters) trk.timeSignature(tick, meter.first, meter.second);
  for (u64 t = 0; t < 40000; t += 480) trk.note(t, t + 100, 60);
  ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
  EXPECT_EQ(r.mixer.initialSetup.ts.numerator, c.numerator);
  EXPECT_EQ(r.mixer.initialSetup.ts.denominator, c.denominator);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, parseSMFStyleMeter,
    ::testing::Values(
        ReadMeterCase{"none", {}, 4, 4},
        ReadMeterCase{"pick-up", {{0, {2, 2}}, {960, {4, 2}}}, 4, 4},
        // 2/4 one bar, 4/4 eight bars, then 3/4: the last meter.
        ReadMeterCase{"three meters", {{0, {2, 2}}, {960, {4, 2}}, {960 + 8 * 1920, {3, 2}}}, 3, 4},
        // 4/4 lasting one bar only: the set-up meter stays.
        ReadMeterCase{"short middle", {{0, {2, 2}}, {960, {4, 2}}, {960 + 1920, {3, 2}}}, 2, 4}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
      }
      return name;
    });

TEST(parseSMFRead, MarkersAndChords) {
  Reader r;
  Track trk = noteTrack(0, 4000);
  trk.text(0, 0x06, "").text(960, 0x06, "Main A").text(1920, 0x06, "verse");
  trk.meta(480, 0x7F, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x7F, 0x7F});
  trk.meta(500, 0x7F, {0x43, 0x7B, 0x02, 0x31, 0x00, 0x7F, 0x7F});
  ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
  const tMasterInfo& m = r.info.master;
  ASSERT_EQ(m.allMarker.size(), 3u);
  EXPECT_EQ(m.allMarker[0].text, "");
  ASSERT_EQ(m.sectionMarker.list().size(), 1u);
  EXPECT_EQ(m.sectionMarker.list()[0].tick, 960u);
  ASSERT_EQ(m.chord.size(), 1u);
  EXPECT_EQ(m.chord[0].time, 480u);
  EXPECT_EQ(m.chord[0].root, 0x31);
}

// Part markers come from the track names of a format-1 song, channel of the
// track's first note.
TEST(parseSMFRead, PartMarkersOfFormatOne) {
  Track bass;
  bass.text(0, 0x03, "Bass");
  bass.note(0, 100, 36, 4);
  for (u16 format : {1, 0}) {
    Reader r;
    ASSERT_EQ(r.read(smfbytes::build(format, 480, {bass})), kOk);
    EXPECT_EQ(r.info.master.partMarker.getStylePart(4), format == 1 ? 10 : 16);
  }
}

// Bank selects are dropped while General MIDI is on, kept again after TQ On.
TEST(parseSMFRead, BankSelectsUnderGeneralMidi) {
  Reader r;
  Track trk = noteTrack(0, 4000);
  trk.sysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  trk.control(10, 0, 1);
  trk.sysEx(20, {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
  trk.control(30, 32, 2);
  ASSERT_EQ(r.read(smfbytes::build(0, 480, {trk})), kOk);
  std::vector<u8> controllers;
  for (const CEvnt* e : r.song.getTrk(0)->getEvntList()) {
    u8 status = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    e->getStatus(status);
    e->getPost(d1, d2, d3, d4);
    if (status == 0xB0) controllers.push_back(d1);
  }
  EXPECT_EQ(controllers, (std::vector<u8>{32}));
}

// A far End-of-Track used to lay bar lines until memory ran out.
TEST(parseSMFRead, FarEndOfTrackIsRefused) {
  Reader r;
  Track trk = noteTrack(0, 2000);
  trk.endTick = 0x0FFFFFFF;
  EXPECT_EQ(r.read(smfbytes::build(0, 48, {trk})),
            failStep(parseSMF::kReadRetrack,
                     failStep(parseSMF::kCollectMaster, failStep(parseSMF::kTooManyBars))));
}

// Without a note-off (or beyond the length limit) the song is refused.
TEST(parseSMFRead, LengthLimit) {
  struct Case {
    u64 lastOn;
    Result result;
  };
  for (const Case c :
       {Case{6911000, kOk},
        Case{6912000, failStep(parseSMF::kReadRetrack,
                               failStep(parseSMF::kSongLength,
                                        failStep(seqExtracterUtil::kBeyondLengthLimit)))}}) {
    Reader r;
    Track trk;
    trk.note(0, 10, 60).note(c.lastOn, 6911999 > c.lastOn ? 6911999 : c.lastOn + 10, 62);
    EXPECT_EQ(r.read(smfbytes::build(0, 1920, {trk})), c.result) << c.lastOn;
  }
  Reader r;
  Track silent;
  silent.control(0, 7, 100);
  EXPECT_EQ(r.read(smfbytes::build(0, 480, {silent})), failStep(3, failStep(9, failStep(2))));
}

// What lies after the last note is held to the length limit as the notes are: a
// silent tail of seven longest deltas used to lay 978,873 bars for 200 bars of notes.
struct WholeLengthCase {
  const char* name;
  std::vector<Track> tracks;
  Result result;
  u64 lastBarLine = 0;  // of a song that reads
};

void PrintTo(const WholeLengthCase& c, std::ostream* out) {
  *out << c.name;
}

class parseSMFWholeLength : public ::testing::TestWithParam<WholeLengthCase> {};

TEST_P(parseSMFWholeLength, EveryEventBelowTheLimit) {
  const WholeLengthCase& c = GetParam();
  Reader r;
  ASSERT_EQ(r.read(smfbytes::build(1, 480, c.tracks)), c.result);
  if (failed(c.result)) return;
  EXPECT_EQ(r.info.master.barLine.back(), c.lastBarLine);
  EXPECT_EQ(r.info.master.songLength, c.lastBarLine);
}

Track withSilentTail(Track trk, u64 end) {
  trk.endTick = end;
  return trk;
}

Track sevenLongestDeltasAfter(Track trk) {
  u64 t = 0;
  for (const auto& e : trk.events) t = std::max(t, e.tick);
  for (int i = 0; i < 7; ++i) trk.text(t += 0x0FFFFFFF, 0x01, " ");
  return trk;
}

using smfbytes::kTooLong;

INSTANTIATE_TEST_SUITE_P(
    Cases, parseSMFWholeLength,
    ::testing::Values(
        WholeLengthCase{.name = "SevenLongestDeltasAfterTheNotes",
                        .tracks = {sevenLongestDeltasAfter(noteTrack(0, 200 * 1920))},
                        .result = kTooLong},
        WholeLengthCase{.name = "EndOfTrackAtTheLimit",
                        .tracks = {withSilentTail(noteTrack(0, 4 * 1920), 6912000)},
                        .result = kTooLong},
        WholeLengthCase{.name = "MarkerOfAnotherTrackAtTheLimit",
                        .tracks = {noteTrack(0, 4 * 1920), Track().text(6912000, 0x06, "end")},
                        .result = kTooLong},
        // Bars run two bars past the End-of-Track, as for any song.
        WholeLengthCase{.name = "EndOfTrackBelowTheLimit",
                        .tracks = {withSilentTail(noteTrack(0, 4 * 1920), 6911999)},
                        .result = kOk,
                        .lastBarLine = 3601 * 1920},
        WholeLengthCase{.name = "SilenceBetweenNotes",
                        .tracks = {Track().note(0, 100, 60).note(6910000, 6910100, 62)},
                        .result = kOk,
                        .lastBarLine = 3601 * 1920}),
    [](const auto& info) { return std::string(info.param.name); });

// The working song takes the configured quantise setting, the quantised one the
// same setting switched on; both are the song merged, snapped and split anew.
TEST(parseSMFRead, WorkingAndQuantisedSongs) {
  Reader r;
  Track melody;
  melody.note(10, 200, 60).note(500, 700, 62).note(950, 1300, 64).note(1450, 1460, 65, 1);
  Track bass;
  bass.note(0, 900, 36, 2).note(970, 1900, 38, 2);
  ASSERT_EQ(r.read(smfbytes::build(1, 480, {melody, bass})), kOk);
  ASSERT_FALSE(r.config.qntData.qntEnable);

  const auto expected = [&](bool enable) {
    tQntData setting = r.config.qntData;
    setting.qntEnable = enable;
    CSmf song;
    EXPECT_EQ(quantize().doQuantize(r.song, song, r.info.master, setting), kOk);
    EXPECT_EQ(seqExtracterUtil().removeZeroLengthNote(song), kOk);
    std::vector<u8> image;
    EXPECT_EQ(song.store(image), kOk);
    return image;
  };
  const auto imageOf = [](const CSmf& song) {
    std::vector<u8> image;
    EXPECT_EQ(song.store(image), kOk);
    return image;
  };
  EXPECT_EQ(imageOf(r.work), expected(false));
  EXPECT_EQ(imageOf(r.qnt), expected(true));
  EXPECT_NE(imageOf(r.work), imageOf(r.qnt));
}

}  // namespace

namespace {

// Every road in brings the division into range, an older project's song too; a
// time-code division has no ticks per quarter note and is refused.
TEST(parseSMFRemake, DivisionBroughtIntoRange) {
  const Bytes image = smfbytes::build(0, 24, {noteTrack(0, 1000, 24)});
  std::vector<char> bytes(image.begin(), image.end());
  Reader r;
  ASSERT_EQ(r.parser.remakeFromPrj(bytes, r.song, r.work, r.qnt, r.info, r.mixer), kOk);
  EXPECT_EQ(r.info.master.division, 48);
  EXPECT_EQ(r.info.trkInfo.size(), 16u);

  bytes[12] = static_cast<char>(0xE7);
  Reader x;
  EXPECT_EQ(x.parser.remakeFromPrj(bytes, x.song, x.work, x.qnt, x.info, x.mixer),
            failStep(parseSMF::kReadDivision, failStep(2)));
}

}  // namespace
