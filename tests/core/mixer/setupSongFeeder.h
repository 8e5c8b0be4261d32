#pragma once

// Loads a fixture song and records its events in a set-up state with the chase
// update, the way the song reader does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/mixer/CSetupDataAllShort.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/support/fixtures.h"

namespace setup_test {

using fixtures::readFixture;

inline void feedEvent(const CEvnt& evnt, CSetupData& state, CSetupDataAllShort* playState) {
  if (playState != nullptr) {
    ASSERT_EQ(
        infoCommonDecorator::updateChaseEvntForPlay(evnt, mixerEditorForSmf{}, false, *playState),
        kOk);
    return;
  }
  ASSERT_EQ(infoCommonDecorator::updateChaseEvnt(evnt, state), kOk);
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
