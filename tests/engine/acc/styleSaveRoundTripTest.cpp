// A style loaded by the engine, saved by its saver and loaded again keeps its sections,
// meters, tempo, setup and chord tables; saving it once more gives the same bytes, and a
// save in small blocks patched by the caller equals the one-block save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/model/CCtabData.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"
#include "tests/engine/acc/styleSaveSupport.h"

namespace {

using namespace styletest;
using smftest::channelEvnt;
using smftest::longEvnt;
using smftest::meta;

// QLF1 with a Ctab record for track 10 and its Cntt.
Bytes qlf1Image() {
  const Bytes records = cat({chunk("Ctab", ctabBody(10)), chunk("Cntt", {10, 0x85})});
  return cat({mthd(),
              setupTrack('1')
                  .marker(0, "Main A")
                  .event(0, {0x9A, 60, 100})
                  .event(960, {0x8A, 60, 0})
                  .marker(960, "Main B")
                  .event(480, {0x9A, 62, 90})
                  .event(480, {0x8A, 62, 0})
                  .end(960)
                  .chunkBytes(),
              chunk("CASM", chunk("CSEG", cat({chunk("Sdec", text("Main A,Main B")), records})))});
}

CCtabData* ctabRecord(u8 track, u8 ntt) {
  CCtabData* record = new CCtabData;
  record->setDefault(2);
  record->setTrkNo(track);
  record->setPart(track);
  record->setPartEdit(0x80);
  record->setNtt(CCtabData::kMainZone, ntt);
  return record;
}

// A style as the conversion core writes it (division 480): setup with effect, channel
// and program settings; Main A-D with Main B default at rank 2, Fill In AA, Intro A in
// 3/4 and Ending A; notes, programs and controllers; Main A and Main B share one list.
Bytes roundTripStyleImage() {
  CSmfStyle style;
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = 480;
  EXPECT_EQ(style.setHead(head), kOk);
  CTrk* trk = new CTrk;
  u64 t = 0;
  trk->pushBackEvent(meta(0, 0x06, "SInt"));
  trk->pushBackEvent(longEvnt(0, 0xFF, 0x51, {0x07, 0xA1, 0x20}));
  trk->pushBackEvent(longEvnt(0, 0xF0, 0, {0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x10, 0xF7}));
  trk->pushBackEvent(channelEvnt(0, 0xB0, 9, 7, 90));
  trk->pushBackEvent(channelEvnt(0, 0xB0, 10, 10, 30));
  trk->pushBackEvent(channelEvnt(0, 0xC0, 11, 33));
  trk->pushBackEvent(channelEvnt(0, 0xB0, 12, 91, 70));
  trk->pushBackEvent(meta(0, 0x06, "QLF2"));
  const auto section = [&](const std::string& name, u8 note, u64 length) {
    trk->pushBackEvent(meta(t, 0x06, name));
    trk->pushBackEvent(channelEvnt(t, 0x90, 9, note, 100));
    trk->pushBackEvent(channelEvnt(t + 240, 0x80, 9, note, 0));
    trk->pushBackEvent(channelEvnt(t + 480, 0xB0, 10, 1, 20 + note % 16));
    trk->pushBackEvent(channelEvnt(t + 480, 0xC0, 11, note));
    trk->pushBackEvent(channelEvnt(t + 960, 0x90, 10, note + 7, 80));
    trk->pushBackEvent(channelEvnt(t + 1200, 0x80, 10, note + 7, 0));
    t += length;
  };
  section("Main A", 36, 1920);
  trk->pushBackEvent(meta(t, 0x06, "Main B"));
  trk->pushBackEvent(meta(t, 0x01, "fn2:Main B"));
  trk->pushBackEvent(channelEvnt(t, 0x90, 9, 38, 100));
  trk->pushBackEvent(channelEvnt(t + 240, 0x80, 9, 38, 0));
  t += 1920;
  section("Main C", 40, 1920);
  section("Main D", 41, 3840);
  section("Fill In AA", 42, 1920);
  trk->pushBackEvent(longEvnt(t, 0xFF, 0x58, {3, 2, 24, 8}));
  section("Intro A", 43, 1440);
  trk->pushBackEvent(longEvnt(t, 0xFF, 0x58, {4, 2, 24, 8}));
  section("Ending A", 44, 1920);
  trk->pushBackEvent(meta(t, 0x2F));
  EXPECT_EQ(style.addTrk(trk), kOk);

  CSection shared;
  shared.setNameList("Main A,Main B", 13);
  shared.addCtabData(ctabRecord(9, 1));
  shared.addCtabData(ctabRecord(10, 2));
  CSection fill;
  fill.setNameList("Fill In AA", 10);
  fill.addCtabData(ctabRecord(10, 3));
  std::vector<CSection*> sections = {&shared, &fill};
  EXPECT_EQ(style.loadSection(sections), kOk);
  Bytes image;
  EXPECT_EQ(style.store(image), kOk);
  return image;
}

struct RoundTripCase {
  const char* name;
  Bytes (*image)();
};

class StyleSaveRoundTripTest : public enginetest::EngineTest,
                               public testing::WithParamInterface<RoundTripCase> {};

void expectSameStyle(const savetest::LoadedStyle& a, const savetest::LoadedStyle& b) {
  EXPECT_EQ(a.header, b.header);
  EXPECT_EQ(a.timeSigs, b.timeSigs);
  EXPECT_EQ(a.channels, b.channels);
  for (u32 s = 0; s < fw::kSectionCount; ++s) {
    EXPECT_EQ(a.events[s], b.events[s]) << "section " << s;
    EXPECT_EQ(a.ctabs[s], b.ctabs[s]) << "section " << s;
  }
}

// Guards the whole saver against the loader: what the engine held comes back.
TEST_P(StyleSaveRoundTripTest, SavedStyleLoadsBackTheSame) {
  ASSERT_EQ(load(GetParam().image()), 0);
  const savetest::LoadedStyle before = savetest::loadedStyle();
  const u8 version = fw::styleLoad.bQLFVer;
  const Bytes saved = savetest::saveStyle();
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(load(saved), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, version);
  expectSameStyle(before, savetest::loadedStyle());

  // Saving the reloaded style gives the same bytes, whole or in 7-byte blocks.
  EXPECT_EQ(savetest::saveStyle(), saved);
  EXPECT_EQ(savetest::saveStyle(7), saved);
}

INSTANTIATE_TEST_SUITE_P(Images, StyleSaveRoundTripTest,
                         testing::Values(RoundTripCase{"Minimal", minimalImage},
                                         RoundTripCase{"Qlf1CtabCntt", qlf1Image},
                                         RoundTripCase{"CoreStyle", roundTripStyleImage}),
                         [](const auto& info) { return std::string(info.param.name); });

// Section names and the track, part and Ntt of each chord-table record, per segment.
std::vector<std::string> segments(const CSmfStyle& style) {
  std::vector<std::string> lines;
  for (const CSection* section : style.getSectionList()) {
    std::vector<std::string> names;
    section->getNameList(names);
    std::string line;
    for (const std::string& name : names) {
      line.append(name);
      line.push_back(',');
    }
    for (const CCtabData* record : section->getCtabDataList()) {
      u8 track = 0, part = 0, ntt = 0;
      record->getTrkNo(track);
      record->getPart(part);
      record->getNtt(CCtabData::kMainZone, ntt);
      char buf[16];
      std::snprintf(buf, sizeof buf, " %u/%u/%u", track, part, ntt);
      line.append(buf);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string hexText(const std::string& text) {
  std::string hex;
  char buf[4];
  for (unsigned char c : text) {
    std::snprintf(buf, sizeof buf, " %02x", c);
    hex += buf;
  }
  return hex;
}

class StyleSaveCoreReadTest : public enginetest::EngineTest {};

// Guards the saved image against the file model's own reader: the same segments and
// chord tables as the style the core wrote, its tempo, and every section's length and
// meter (ticks at 1920 per quarter).
TEST_F(StyleSaveCoreReadTest, CoreReaderSeesTheSameStyle) {
  const Bytes original = roundTripStyleImage();
  CSmfStyle before;
  ASSERT_EQ(before.load(original), kOk);
  ASSERT_EQ(load(original), 0);
  CSmfStyle after;
  ASSERT_EQ(after.load(savetest::saveStyle()), kOk);
  EXPECT_EQ(after.getHead().division, 1920);
  EXPECT_EQ(segments(before).size(), 2u);
  EXPECT_EQ(segments(after), segments(before));
  ASSERT_NE(after.getTrk(0), nullptr);
  const std::vector<std::string> lines = smftest::describe(*after.getTrk(0));
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("0 ff 51: 07 a1 20"));
  EXPECT_TRUE(has("0 ff 58: 04 02 18 08"));
  const struct {
    const char* name;
    u64 length;
  } kSections[] = {{"Main A", 7680},     {"Main C", 7680},  {"Main D", 15360}, {"Main B", 7680},
                   {"Fill In AA", 7680}, {"Intro A", 5760}, {"Ending A", 7680}};
  std::vector<u64> starts;
  for (const auto& section : kSections) {
    std::string marker = " ff 06:";
    marker.append(hexText(section.name));
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() > marker.size() &&
             line.compare(line.size() - marker.size(), marker.size(), marker) == 0;
    });
    ASSERT_NE(at, lines.end()) << section.name;
    starts.push_back(std::stoull(*at));
  }
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.begin() + 4));
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    if (k != 3) {
      EXPECT_EQ(starts[k + 1] - starts[k], kSections[k].length) << kSections[k].name;
    }
  }
  std::string introMeter = std::to_string(starts[5]);
  introMeter.append(" ff 58: 03 02 18 08");
  EXPECT_TRUE(has(introMeter));
}

}  // namespace
