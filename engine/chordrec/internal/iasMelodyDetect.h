#pragma once

// Chord choice for a voicing of a melody over an optional bass.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

u8 IAS_MelodyDetect(DetectResult* out);

}  // namespace fw
