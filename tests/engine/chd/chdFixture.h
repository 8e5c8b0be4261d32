#pragma once

// Detector state for tests: every test starts from the start-up record with empty key
// sets, as a new facade leaves them, and drives keys through the event ring.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

#include "engine/chd/internal/chdDetect.h"
#include "engine/chd/internal/chdState.h"

namespace chdtest {

struct Chord {
  int root;
  int type;
  int bassRoot;
  int bassType;
  bool operator==(const Chord&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Chord& c) {
  return os << "(" << c.root << ", " << c.type << ", " << c.bassRoot << ", " << c.bassType << ")";
}

inline constexpr u8 kSource = 2;
inline constexpr u8 kVelocity = 100;

class ChdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::chd_VResetState();
    fw::chd_VDctNoteBufInit();
  }

  static fw::ChdState& st() { return fw::chdState; }
  static void setMode(u8 mode) { fw::chdState.chd_bDctMd = mode; }

  // All keys enter the ring first, then one detection runs.
  static void press(std::initializer_list<int> notes, u8 source = kSource) {
    for (const int n : notes) fw::chd_VDctKeyPut(source, static_cast<u8>(n), kVelocity);
    fw::chd_VDetect();
  }
  static void release(int note, u8 source = kSource) {
    fw::chd_VDctKeyPut(source, static_cast<u8>(note), 0);
    fw::chd_VDetect();
  }
  static Chord chord() {
    const fw::ChdState& s = fw::chdState;
    return {s.chd_bRootChdWk, s.chd_bTypeChdWk, s.chd_bRootBasWk, s.chd_bTypeBasWk};
  }
  static int error() { return fw::chdState.chd_bDctErrFlag; }
  static int heldCount(u8 source = kSource) { return fw::chdState.chd_bDctNoteBufWp[source]; }
};

}  // namespace chdtest
