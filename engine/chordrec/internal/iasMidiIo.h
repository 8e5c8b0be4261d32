#pragma once

// Key events: the receive ring the facade fills and the moves of its events into the
// held keys at the detection steps.

#include "core/model/types.h"

namespace fw {

void ias_VSendKeyOnOff(u8 note, u8 velocity);

u8 IAS_HasPendingEvent();
void IAS_MidiData2KeyOn();
void IAS_MidiData2KeyOn_DelayTiming();
u8 IAS_MFB_DelayChkJob();
// Applies the pending key offs in front of the first pending key on.
void IAS_ApplyLeadingKeyOffs();

}  // namespace fw
