#pragma once

// Chord-table parameters of one keyboard zone of a track's assignment. The
// main, low and high zones differ only in their defaults, so each zone member
// keeps its class for life and copying a record copies the six values only.

#include "core/model/types.h"

class tCTabPrm {
 public:
  tCTabPrm() = default;
  tCTabPrm(const tCTabPrm&) = default;
  tCTabPrm& operator=(const tCTabPrm&) = default;
  tCTabPrm(tCTabPrm&&) noexcept = default;
  tCTabPrm& operator=(tCTabPrm&&) noexcept = default;
  virtual ~tCTabPrm() = default;

  // Puts the zone's defaults back.
  virtual void resetPrm() { *this = tCTabPrm(); }

  u8 ctab = 13;  // chord-table item: ctabMainName row (13 "-"), ctabLoName or ctabHiName row
  u8 conv = 0;   // note-conversion mode, convName row
  s8 convAdjust = 0;
  u8 HiKey = 7;    // pitch class 0-11
  u8 LoLim = 0;    // lowest note number of the zone
  u8 HiLim = 127;  // highest note number of the zone

 protected:
  // The values of a zone whose default chord-table item is 0.
  void resetToFirstItem() {
    *this = tCTabPrm();
    ctab = 0;
  }
};

// The zone below the split point.
class tCTabPrmLo : public tCTabPrm {
 public:
  tCTabPrmLo() { resetToFirstItem(); }
  void resetPrm() override { resetToFirstItem(); }
};

// The high zone (1 "vasta" for voices of that bank).
class tCTabPrmHi : public tCTabPrm {
 public:
  tCTabPrmHi() { resetToFirstItem(); }
  void resetPrm() override { resetToFirstItem(); }
};
