/*
 * Gives a V1.0 export its own record defaults and narrows the shared record walk, so that in a
 * fill only tracks on the two rhythm parts get a full record.
 */
#include "core/convert/CasmCombinerV1_0ForExportV1_0.h"

void CasmCombinerV1_0ForExportV1_0::setCTabData(CCtabData* record, const tAsgnInfo* asgn) {
  if (record == nullptr || asgn == nullptr) return;
  record->setDefault4V1_0Export(asgn->prmMain.ctab);
}

bool CasmCombinerV1_0ForExportV1_0::hasOwnRecord(const CFabricateSec& style, int sectionIndex,
                                                 const tAsgnInfo& asgn) const {
  // A small-fill file plays only the rhythm parts in its fills.
  if (style.isFill(sectionIndex) && asgn.part != kPartRhythm1 && asgn.part != kPartRhythm2) {
    return false;
  }
  return CasmCombinerV2_0ForV2_0::hasOwnRecord(style, sectionIndex, asgn);
}

bool CasmCombinerV1_0ForExportV1_0::lowerNoteFlag(const CFabricateSec& style, int sectionIndex,
                                                  u8 track) const {
  // Calls the V2.0 base directly, stepping over the audition parent, so a fill reads its own flag
  // here and not that of its Main.
  return CasmCombinerV2_0ForV2_0::lowerNoteFlag(style, sectionIndex, track);
}

void CasmCombinerV1_0ForExportV1_0::setDummyCTabData(CCtabData* record) {
  record->setDefault4V1_0Export(15);
}
