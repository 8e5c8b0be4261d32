#pragma once

// The signature in force and the measure position of any tick under one time-signature list,
// each found by a binary search after one pass over the list: for callers that ask of many
// ticks (every bar line, every note), where the plain walk of the list for each would cost
// ticks times signatures. The answers are the plain walks' for any list, one out of time
// order or with signatures sharing a tick included.

#include <vector>

#include "core/model/masterRecords.h"
#include "core/model/meterGeometry.h"
#include "core/model/types.h"

class MeterIndex {
 public:
  // The list is read in place: it must outlive the index and stay unchanged.
  MeterIndex(const std::vector<tTS>& list, u16 division);

  u16 division() const { return division_; }
  // As signatureAt over the list.
  const tTS* signatureAt(u64 tick) const;
  // As infoCommonDecorator::convTickToMessure over the list.
  MeasurePosition positionOf(u64 tick) const;

 private:
  const std::vector<tTS>& list_;
  u16 division_;
  // reach_[i]: the latest tick of signatures 0..i. A walk toward a tick stops at the first
  // signature past it (or at it), which is the first whose reach passes it: the reach never
  // falls, so it can be searched where the list itself may not be in order.
  std::vector<u64> reach_;
  // walks_[k]: the walk having taken signatures 0..k-1.
  std::vector<MeasureWalk> walks_;
};
