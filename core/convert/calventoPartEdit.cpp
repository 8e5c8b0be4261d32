// The edits that hand a section to the part assigner: part changes, part swaps
// and the part parameters that follow a new key signature.

#include "core/convert/calvento.h"
#include "core/convert/partAssigner.h"
#include "core/project/configSysEntries.h"

namespace {

constexpr size_t kSysKeySigToParams = 11;

calvento::err errOf(partAssigner::err kind) {
  return kind == partAssigner::errCrossMainFill ? calvento::kErrStyleRule : calvento::kErrOther;
}

}  // namespace

Result calvento::stylePartChanged(int section, int track, int part, bool withCtab, err& e) {
  e = kErrNone;
  partAssigner::err kind = partAssigner::errNone;
  const Result d = partAssigner(config, styleEnv)
                       .stylePartChanged(section, track, part, withCtab, anadInfo.fabSec, kind);
  if (d) {
    e = errOf(kind);
    return failStep(kPartEdit, d);
  }
  mixerMngr.remakeForStyleKeepingEdits();
  mixerMngr.updateAsgnPart();
  return kOk;
}

Result calvento::swapPart(int section, int track1, int track2, err& e) {
  e = kErrNone;
  partAssigner::err kind = partAssigner::errNone;
  const Result d =
      partAssigner(config, styleEnv).swapPart(section, track1, track2, anadInfo.fabSec, kind);
  if (d) {
    e = errOf(kind);
    return failStep(kPartEdit, d);
  }
  mixerMngr.remakeForStyleKeepingEdits();
  mixerMngr.updateAsgnPart();
  return kOk;
}

Result calvento::setSecKeySig(int section, u8 key) {
  anadInfo.fabSec.setSecKeySig(section, key);
  const CSecInfo* record = anadInfo.fabSec.getSectionByNo(section);
  if (config.sys[kSysKeySigToParams] == 0 || record == nullptr) return kOk;
  CSecInfo copy = *record;
  onChangedKeySig(copy);
  anadInfo.fabSec.setSectionByNo(section, copy);
  return kOk;
}

void calvento::onChangedKeySig(CSecInfo& section) const {
  if (config.sys[kSysKeySigToParams] == 0) return;
  // Only the system settings carry over; the thresholds start from their defaults.
  CalventoConfig settings;
  settings.sys = config.sys;
  partAssigner(settings, styleEnv).accommodatePartParam(1, config.sys[kSysEstimateSplit], section);
}
