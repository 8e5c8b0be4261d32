#pragma once

// What reading back a record's own project XML takes, found from the record without
// the text: the bytes its reader draws from the thread's read budget, at most, and
// whether the bounds its reader holds a file's values to hold. A save checks by it that
// an open reads what it writes; each record keeps it beside its reader.

#include "core/model/types.h"

struct tXmlReadCost {
  u64 draws = 0;
  bool withinBounds = true;

  tXmlReadCost& operator+=(const tXmlReadCost& other) {
    draws += other.draws;
    withinBounds = withinBounds && other.withinBounds;
    return *this;
  }
};
