#pragma once

// Voice separation of three held notes: the pattern decision and its placement.

#include "core/model/types.h"

namespace fw {

void MFV_3Vce();
void IAS_3VceSet(u8 pattern);

}  // namespace fw
