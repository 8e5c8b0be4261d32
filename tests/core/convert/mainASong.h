#pragma once

// The small document the project cases start from: an opened two-bar song of a melody and
// drums, with one hand-made Main A section.

#include <gtest/gtest.h>

#include <string>

#include "core/convert/calvento.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/fixtures.h"

namespace mainasong {

// trk brings the song's meta events; name is the song file's, in the process's folder.
inline void openWithMainA(calvento& engine, const std::string& name, smfbytes::Track trk) {
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 200, 36, 9);
  const std::string path = smfbytes::writeTemp(name, smfbytes::build(0, 480, {trk}));
  ASSERT_EQ(engine.openSmf(fixtures::widen(path)), kOk) << engine.getStrErr();
  CSecInfo main;
  main.name = "Main A";
  main.timeS = 0;
  main.timeE = 3840;
  main.trkInfo.resize(16);
  main.trkInfo[9].asgn.part = 9;
  engine.anadInfo.fabSec.pushSection(main);
  engine.makeDefaultVariConvInfo();
}

}  // namespace mainasong
