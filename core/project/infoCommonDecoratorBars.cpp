#include <algorithm>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/model/meterIndex.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/tMasterInfo.h"

// Per-bar queries of the utility class over the analysed song's records; they sit
// with the records so that the file model never includes them.

Result infoCommonDecorator::makeTSNbyBar(const tMasterInfo& master, std::vector<int>& numerators) {
  const MeterIndex meters(master.ts, master.division);
  for (u64 barLine : master.barLine) {
    const tTS* sig = meters.signatureAt(barLine);
    numerators.push_back(sig != nullptr ? barGeometry(master.division, *sig).numerator : 4);
  }
  return kOk;
}

bool infoCommonDecorator::existNoteInArea(u64 first, u64 end, u64 from, u64 to,
                                          const std::vector<u64>& barLines,
                                          const std::vector<tCountNote>& counts) {
  const u64 last = std::min<u64>({end, barLines.size(), counts.size()});
  for (u64 i = first; i < last; ++i) {
    if (barLines[i] < from) continue;
    if (barLines[i] >= to) return false;
    if (counts[i].numNote != 0) return true;
  }
  return false;
}
