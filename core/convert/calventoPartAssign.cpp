// The analysis run's calls into the part assignment.

#include "core/convert/calvento.h"
#include "core/convert/partAssigner.h"
#include "core/project/configSysEntries.h"

namespace {

// The system setting that chooses how split points are estimated.

}  // namespace

// Assigns parts under the env the caller passes, not the engine's own styleEnv, and works on the
// caller's style and mixer. A result that failed() does not count as a failure comes back as kOk.
Result calvento::assignStylePart(bool fromMarker, const styleEnvPrm& env, CFabricateSec& style,
                                 ::mixerMngr& mixer) {
  enum Step : unsigned { kAssign = 1 };
  partAssigner assigner(config, env);
  const Result r = fromMarker ? assigner.assignStylePartFromMarker(smfOrg, infoSmf, style, mixer)
                              : assigner.assignStylePart(smfOrg, infoSmf, style, mixer);
  return failed(r) ? failStep(kAssign, r) : kOk;
}

// Sections are written back one by one, so a failure at section 2 leaves 0 and 1 already changed
// and 2 onward as they were.
Result calvento::accommodatePartParamAll(CFabricateSec& style) const {
  enum Step : unsigned { kPartParam = 1, kPartParamWithoutKeySig = 2 };
  const partAssigner assigner(config, styleEnv);
  const u8 splitMode = config.sys[kSysEstimateSplit];
  for (int i = 0; i < style.getSectionSize(); ++i) {
    const CSecInfo* section = style.getSection(i);
    if (section == nullptr) continue;
    CSecInfo copy = *section;
    if (Result r = assigner.accommodatePartParam(3, splitMode, copy); failed(r)) {
      return failStep(kPartParam, r);
    }
    // Runs on the same copy, so it starts from what the first pass left there.
    if (Result r = assigner.accommodatePartParamWithoutKeySig(3, splitMode, copy); failed(r)) {
      return failStep(kPartParamWithoutKeySig, r);
    }
    style.setSection(i, copy);
  }
  return kOk;
}
