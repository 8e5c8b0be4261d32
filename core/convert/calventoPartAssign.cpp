// The analysis run's calls into the part assignment.
//
// Stand-in until the part assigner is in the tree: no part is assigned and the
// sections keep their part parameters.

#include "core/convert/calvento.h"

Result calvento::assignStylePart(bool /*fromMarker*/, const styleEnvPrm& /*env*/,
                                 CFabricateSec& /*style*/, ::mixerMngr& /*mixer*/) {
  return kOk;
}

Result calvento::accommodatePartParamAll(CFabricateSec& /*style*/) const {
  return kOk;
}
