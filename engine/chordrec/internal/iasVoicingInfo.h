#pragma once

// Voicing results: how voice separation split the held notes into bass, chord,
// melody-chord and melody parts, with the values the detectors read from each part.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

void IAS_ClearVoicingResult(VoicingRec* vr);
// Fills vr from the voice-part buffers and the voice flags of the current step.
void IAS_GetVoicingResultInfo(VoicingRec* vr);
void IAS_CopyVoicingResultInfo(VoicingRec* dst, const VoicingRec* src);
u8 IAS_GetVoiceKeyOnBuf(u8 mask, const VoicingRec* vr, KeyOnBuf* out);
u16 IAS_GetVoiceKeyList(u8 mask, const VoicingRec* vr);
u16 IAS_LowestNoteKey(u8 mask, const VoicingRec* vr);

// A voice part described by its notes.
VoicePart makeVoicePart(const KeyOnBuf& keys);

}  // namespace fw
