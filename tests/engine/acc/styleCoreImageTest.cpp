/*
 * Writes a small style with the file model's classes and loads the resulting bytes in the engine,
 * so a disagreement between the two about the format shows up here. The image is built from events
 * with absolute times at 480 ticks per quarter. The test then compares the engine's header, setup
 * record, sequences and chord tables, whose ticks count 1920 per quarter.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/model/CCtabData.h"
#include "core/model/CEvnt.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleCoreImageTest : public enginetest::EngineTest {};

CEvnt* metaEvent(u64 time, u8 type, std::string_view data) {
  CEvnt* evnt = new CEvnt;
  evnt->setStatus(0xFF);
  evnt->setMetaType(type);
  evnt->setTime(time);
  evnt->setData(data.data(), data.size());
  return evnt;
}

// Status carries only the upper nibble and the channel is set apart: 0x90 with channel 9 is
// expected back from the engine as 0x99.
CEvnt* channelEvent(u64 time, u8 status, u8 channel, u8 data1, u8 data2) {
  CEvnt* evnt = new CEvnt;
  evnt->setStatus(status);
  evnt->setCh(channel);
  evnt->setTime(time);
  evnt->setPost(data1, data2, 0, 0);
  return evnt;
}

// A style as the conversion core writes it: division 480, the format marker and two
// Main sections in one track, and one segment with a chord table for track 9.
std::vector<u8> coreStyleImage() {
  CSmfStyle style;
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = 480;
  // EXPECT is used because gtest's ASSERT macros need a function returning void; the caller checks
  // for an empty image instead.
  EXPECT_EQ(style.setHead(head), kOk);
  CTrk* trk = new CTrk;
  trk->pushBackEvent(metaEvent(0, 0x06, "SInt"));
  trk->pushBackEvent(channelEvent(0, 0xC0, 9, 25, 0));
  trk->pushBackEvent(metaEvent(0, 0x06, "QLF2"));
  trk->pushBackEvent(metaEvent(0, 0x06, "Main A"));
  trk->pushBackEvent(channelEvent(0, 0x90, 9, 0x3C, 0x64));
  trk->pushBackEvent(channelEvent(480, 0x80, 9, 0x3C, 0x00));
  trk->pushBackEvent(metaEvent(1920, 0x06, "Main B"));
  trk->pushBackEvent(channelEvent(2400, 0x90, 9, 0x3E, 0x50));
  trk->pushBackEvent(metaEvent(3840, 0x2F, ""));
  EXPECT_EQ(style.addTrk(trk), kOk);

  CSection section;
  section.setNameList("Main A,Main B", 13);
  CCtabData* record = new CCtabData;
  record->setDefault(2);
  record->setTrkNo(9);
  record->setPart(9);
  section.addCtabData(record);
  std::vector<CSection*> sections = {&section};
  EXPECT_EQ(style.loadSection(sections), kOk);

  std::vector<u8> image;
  EXPECT_EQ(style.store(image), kOk);
  return image;
}

// Guards the meeting of the two style readers: an image written by the file model
// loads in the engine with its sections, converted ticks and chord tables.
TEST_F(StyleCoreImageTest, CoreWrittenStyleLoads) {
  const std::vector<u8> image = coreStyleImage();
  ASSERT_FALSE(image.empty());
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, 2);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 3u);
  EXPECT_EQ(hdrB(hdr::bSectMeasure + 0), 1);
  EXPECT_EQ(hdrB(hdr::bSectMeasure + 1), 1);
  const u32 setupRecord9 = hdrL(hdr::lISetupOfs) + 704 + 40 * 6;
  EXPECT_EQ(dataAt(setupRecord9 + 12, 3), (Bytes{127, 0, 25}));
  // Ticks grow by 1920 / 480 = 4: the note-off at 480 becomes 1920, and the remaining 1440 become
  // 5760, which completes the 7680-tick bar.
  EXPECT_EQ(sequenceAt(sectSeq(0)), cat({{0x00, 0x99, 0x3C, 0x64},
                                         varLen(1920),
                                         {0x89, 0x3C, 0x00},
                                         varLen(5760),
                                         {0xFF, 0x2F, 0x00}}));
  // The note starts 2400 - 1920 = 480 ticks into Main B, hence 1920. The source never releases it,
  // so the engine's sequence ends it with a velocity-0 note-on in running status.
  EXPECT_EQ(
      sequenceAt(sectSeq(1)),
      cat({varLen(1920), {0x99, 0x3E, 0x50}, varLen(5760), {0x3E, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
  const u32 block = sectCtab(0);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(sectCtab(1), block);
  // Records are 65 bytes each in channel order; byte 8, after the id and length, holds the
  // channel.
  const Bytes record9 = dataAt(block + 65 * 9, 65);
  EXPECT_EQ(Bytes(record9.begin(), record9.begin() + 4), text("Ctb2"));
  EXPECT_EQ(record9[8], 9);
  EXPECT_EQ(record9[18] & 0x80, 0x80);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(1), 0x0402);
}

}  // namespace
