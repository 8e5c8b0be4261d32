/*
 * Selects a track's quantise setting and passes it with the division to convertQntPrm, singly or
 * for sixteen tracks.
 */
#include "core/project/sectionQntPrm.h"

#include "core/project/CSecInfo.h"

void getQntPrm(u8 trk, u16 division, const CSecInfo& section, const tQntData& fallback,
               tQntPrmForWrk& out) {
  // Guards the index: with four records, track 4 takes the fallback.
  const bool carried = trk < section.trkInfo.size();
  convertQntPrm(division, carried ? section.trkInfo[trk].asgn.qnt : fallback, out);
}

void getQntPrmEachTrk(u16 division, const CSecInfo& section, const tQntData& fallback,
                      tQntPrmForWrk out[16]) {
  for (u8 trk = 0; trk < 16; ++trk) getQntPrm(trk, division, section, fallback, out[trk]);
}
