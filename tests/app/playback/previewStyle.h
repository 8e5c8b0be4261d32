#pragma once

#include <vector>

#include "core/model/CCtabData.h"
#include "core/model/CSection.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "tests/core/model/smfTestEvents.h"

namespace previewtest {

using Bytes = std::vector<u8>;

// Main A of one 4/4 bar at 1920 per quarter, as the conversion core writes a style
// (empty if that fails): a note on every beat on channel 10, whose chord table lets every
// chord through and, when asked, transposes the note to the chord's bass.
inline Bytes oneBarImage(u32 noteLength, bool followsChord = false) {
  constexpr u8 kChannel = 10;
  CSmfStyle style;
  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = 1920;
  if (style.setHead(head) != kOk) return {};
  CTrk* trk = new CTrk;
  trk->pushBackEvent(smftest::meta(0, 0x06, "SInt"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "QLF2"));
  trk->pushBackEvent(smftest::meta(0, 0x06, "Main A"));
  for (u64 beat = 0; beat < 4; ++beat) {
    trk->pushBackEvent(smftest::channelEvnt(beat * 1920, 0x90, kChannel, 36, 100));
    trk->pushBackEvent(smftest::channelEvnt(beat * 1920 + noteLength, 0x80, kChannel, 36, 0));
  }
  trk->pushBackEvent(smftest::meta(7680, 0x2F, ""));
  if (style.addTrk(trk) != kOk) return {};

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
  if (followsChord) {
    record->setNtt(CCtabData::kMainZone, 1);
    record->setNttOnBass(CCtabData::kMainZone, 1);
    record->setHighestKey(CCtabData::kMainZone, 7);
  }
  section.addCtabData(record);
  std::vector<CSection*> sections = {&section};
  if (style.loadSection(sections) != kOk) return {};
  Bytes image;
  if (style.store(image) != kOk) return {};
  return image;
}

}  // namespace previewtest
