/*
 * Adapts the V2.0 record walk for audition: the outer zones are reset on a copy of each assignment
 * before the walk reads it, and records start from the audition defaults.
 */
#include "core/convert/CasmCombinerV2_0ForAuditionV1_0.h"

void CasmCombinerV2_0ForAuditionV1_0::setCTabData(CCtabData* record, const tAsgnInfo* asgn) {
  if (record == nullptr || asgn == nullptr) return;
  record->setDefault4V1_0Audition(asgn->prmMain.ctab);
}

void CasmCombinerV2_0ForAuditionV1_0::resetForV1_0(tAsgnInfo& asgn) {
  asgn.prmLo.resetPrm();
  asgn.prmHi.resetPrm();
  asgn.split = 0;
}

tAsgnInfo CasmCombinerV2_0ForAuditionV1_0::assignmentFor(const tAsgnInfo& stored) const {
  tAsgnInfo copy = stored;
  resetForV1_0(copy);
  return copy;
}

bool CasmCombinerV2_0ForAuditionV1_0::lowerNoteFlag(const CFabricateSec& style, int sectionIndex,
                                                    u8 track) const {
  if (!style.isFill(sectionIndex)) {
    return CasmCombinerV2_0ForV2_0::lowerNoteFlag(style, sectionIndex, track);
  }
  const int main = style.getCorrespondMainSectionIndex(sectionIndex);
  // A negative index means no Main matches the fill; it is tested first so the style is not
  // queried with it.
  return main >= 0 && style.hasLowerNoteAsAdaptChordProcess(main, track);
}

void CasmCombinerV2_0ForAuditionV1_0::setDummyCTabData(CCtabData* record) {
  record->setDefault4V1_0Audition(15);
}
