#pragma once

// The chord detector for voicings with a bass or chord part: it tries selections of
// the voice parts in a fixed order until a detection routine decides.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

u8 IAS_MFB_BassChordDetect(DetectResult* out);

}  // namespace fw
