#pragma once

#include "core/model/CCtabData.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "tests/app/playback/PreviewFixture.h"
#include "tests/core/model/smfTestEvents.h"

namespace previewtest {

// Main A of one 4/4 bar at 1920 per quarter, as the conversion core writes a style: a
// note on every beat on channel 10, whose chord table lets every chord through.
inline Bytes oneBarImage(u32 noteLength) {
  constexpr u8 kChannel = 10;
  CSmfStyle style;
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = 1920;
  EXPECT_EQ(style.setHead(head), kOk);
  CTrk* trk = new CTrk;
  trk->pushBackEvent(smftest::meta(0, 0x06, "SInt"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "QLF2"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "Main A"));
  for (u64 beat = 0; beat < 4; ++beat) {
    trk->pushBackEvent(smftest::channelEvnt(beat * 1920, 0x90, kChannel, 36, 100));
    trk->pushBackEvent(smftest::channelEvnt(beat * 1920 + noteLength, 0x80, kChannel, 36, 0));
  }
  trk->pushBackEvent(smftest::meta(7680, 0x2F, ""));
  EXPECT_EQ(style.addTrk(trk), kOk);

  CSection section;
  section.setNameList("Main A", 6);
  CCtabData* record = new CCtabData;
  record->setDefault(2);
  record->setTrkNo(kChannel);
  record->setPart(kChannel);
  record->setPartEdit(0x80);
  const u8 allRoots[2] = {0x0F, 0xFF};
  const u8 allTypes[5] = {0x07, 0xFF, 0xFF, 0xFF, 0xFF};
  record->setTrkSwByRoot(allRoots, 2);
  record->setTrkSwByChordType(allTypes, 5);
  record->setLowerSplitPoint(0);
  record->setUpperSplitPoint(127);
  record->setHighLimit(CCtabData::kMainZone, 127);
  section.addCtabData(record);
  std::vector<CSection*> sections = {&section};
  EXPECT_EQ(style.loadSection(sections), kOk);
  Bytes image;
  EXPECT_EQ(style.store(image), kOk);
  return image;
}

}  // namespace previewtest
