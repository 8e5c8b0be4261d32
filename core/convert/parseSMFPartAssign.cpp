// The evaluation's calls into the part assignment.

#include "core/convert/parseSMF.h"
#include "core/convert/partAssigner.h"

void parseSMF::refitPartParam(CSecInfo& section) const {
  // The fit runs on the default thresholds with the user's system settings.
  CalventoConfig defaults;
  defaults.sys = config_.sys;
  const partAssigner assigner(defaults, styleEnv_);
  // Edited on a copy: a failed fit leaves the section as it was.
  CSecInfo fitted = section;
  if (!failed(assigner.accommodatePartParam(1, config_.sys[kSysEstimateSplit], fitted))) {
    section = fitted;
  }
}

Result parseSMF::updatePartAssignForSection(const CSmf& song, const CInfoSmf& info,
                                            CFabricateSec& style, mixerMngr& mixer) const {
  partAssigner assigner(config_, styleEnv_);
  return assigner.updateStylePartAsUpdateSection(song, info, style, mixer);
}
