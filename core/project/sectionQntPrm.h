#pragma once

// Working quantise parameters of a section's tracks: each track's own setting
// when the section carries the track, else the caller's fallback setting.

#include "core/model/tQntData.h"
#include "core/model/types.h"

class CSecInfo;

void getQntPrm(u8 trk, u16 division, const CSecInfo& section, const tQntData& fallback,
               tQntPrmForWrk& out);
// Channels 0-15 into out[0] to out[15].
void getQntPrmEachTrk(u16 division, const CSecInfo& section, const tQntData& fallback,
                      tQntPrmForWrk out[16]);
