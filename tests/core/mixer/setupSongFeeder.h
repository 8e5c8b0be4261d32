#pragma once

// Loads a fixture song and records its events in a set-up state the way the song
// reader does: channel messages, TQ parameter changes and tempo events.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/CSetupDataAllShort.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"

namespace setup_test {

inline std::vector<u8> readFixture(const std::string& name) {
  std::ifstream in(std::string(SF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void feedSysEx(const std::vector<u8>& data, CSetupData& state) {
  const bool isTq = data.size() >= 8 && data[0] == 0x43 && data[1] == 0x10 && data[2] == 0x4C;
  if (isTq && data.size() == 8 && data[7] == 0xF7) {
    state.updateTqMulti1(tTqPrm1{data[3], data[4], data[5], data[6]});
  } else if (isTq && data.size() == 9 && data[8] == 0xF7) {
    state.updateTqMulti2(tTqPrm2{data[3], data[4], data[5], data[6], data[7]});
  }
}

inline void feedEvent(const CEvnt& evnt, CSetupData& state, CSetupDataAllShort* playState) {
  u8 status = 0;
  evnt.getStatus(status);
  u64 size = 0;
  evnt.getSize(size);
  std::vector<u8> data(size);
  u64 copied = 0;
  if (size > 0) ASSERT_EQ(evnt.getData(data.data(), data.size(), copied), kOk);
  if (status == 0xFF) {
    u8 metaType = 0;
    evnt.getMetaType(metaType);
    if (metaType == 0x51 && data.size() == 3) {
      state.updateTempo((u64{data[0]} << 16) | (u64{data[1]} << 8) | data[2]);
    }
    return;
  }
  if (status == 0xF0) {
    feedSysEx(data, state);
    return;
  }
  u8 ch = 0, d1 = 0, d2 = 0, unused = 0;
  evnt.getCh(ch);
  evnt.getPost(d1, d2, unused, unused);
  switch (status) {
    case 0xB0: state.updateCtrl(tCtrlEvnt{ch, d1, d2}); break;
    case 0xC0: state.updatePro(ch, d1); break;
    case 0xE0: state.updatePb(tPbEvnt{ch, static_cast<u16>(d2 * 128 + d1)}); break;
    case 0xD0:
      if (playState) playState->updateAftr(ch, d1);
      break;
    default: break;
  }
}

// Records every event of the fixture song in `state`.
inline void feedSong(const std::string& fixture, CSetupData& state,
                     CSetupDataAllShort* playState = nullptr) {
  CSmf song;
  ASSERT_EQ(song.load(readFixture(fixture)), kOk) << fixture;
  ASSERT_NE(song.getTrk(0), nullptr);
  for (const CEvnt* evnt : song.getTrk(0)->getEvntList()) {
    if (evnt) feedEvent(*evnt, state, playState);
  }
}

inline void feedSong(const std::string& fixture, CSetupDataAllShort& state) {
  feedSong(fixture, state, &state);
}

}  // namespace setup_test
