#pragma once

// Where the current detection step lies in the bar, and the detection mode.

#include "core/model/types.h"

namespace fw {

u8 IAS_isBarHead();
u8 IAS_isStrongBeat();
u8 IAS_isWeekBeat();
void setChangeTimingState();

void setDetectionMode(u8 mode);
// Chooses the detection mode from how the lowest note moved against the last eighth.
void MFV_ModeFlgSet();

}  // namespace fw
