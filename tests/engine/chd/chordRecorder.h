#pragma once

// Callback that keeps every chord a facade reports, in order.

#include <vector>

#include "engine/chd/CchdCallbackIF.h"
#include "tests/engine/chd/chdFixture.h"

namespace chdtest {

class ChordRecorder : public ChordDetectExport::CchdCallbackIF {
 public:
  void receiveChord(int root, int type, int bassRoot, int bassType) override {
    chords.push_back({root, type, bassRoot, bassType});
  }
  std::vector<Chord> chords;
};

}  // namespace chdtest
