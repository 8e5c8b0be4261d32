// The evaluation's calls into the part assignment.
//
// Stand-in until the part assigner is in the tree: the style keeps the part
// assignment and part parameters it has.

#include "core/convert/parseSMF.h"

void parseSMF::refitPartParam(CSecInfo& /*section*/) const {}

Result parseSMF::updatePartAssignForSection(const CSmf& /*song*/, const CInfoSmf& /*info*/,
                                            CFabricateSec& /*style*/, mixerMngr& /*mixer*/) const {
  return kOk;
}
