#pragma once

// Voice separation of four or more held notes: a left-hand cluster and a right-hand
// list are told apart before the pattern is chosen.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

void MFV_4Vce();
u8 MFV_4VceRightHandKind();
// From the lowest note upward, the held notes that stay within a fifth of the note below.
KeyOnBuf closeCluster(const KeyOnBuf& notes);

}  // namespace fw
