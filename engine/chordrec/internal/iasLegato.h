#pragma once

// Legato handling before voice separation: decides whether the last eighth's chord is
// being kept and removes notes still held over from it for this one detection.

#include "core/model/types.h"

namespace fw {

void IAS_LegatoJob();
void IAS_LegatoTopCheck();
void IAS_LegatoBottomCheck();
void IAS_SetNoteLists();
u8 IAS_LegatoOverlapCount(u8 top);

}  // namespace fw
