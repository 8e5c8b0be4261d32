#pragma once

// Chord choice for a voicing with a melody-chord part and no chord part.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

u8 IAS_MFB_MelodyChordDetect(DetectResult* out);

}  // namespace fw
