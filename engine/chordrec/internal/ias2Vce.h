#pragma once

// Voice separation of two held notes: the set-type decision and its placement.

#include "core/model/types.h"

namespace fw {

void MFV_2Vce();
u8 MFV_2VceUpperNote(u8* appendFlg);
void IAS_2VceSet(u8 type, u8 appendFlg);

}  // namespace fw
