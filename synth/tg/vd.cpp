/*
 * Stores the owning tone generator and the first supplied image, or null without one.
 */
#include "synth/tg/vd.h"

void VD_M::Init(VDM_SETTINGS* settings, UTG_C* tg) {
  owner = tg;
  image = settings && settings->count > 0 ? settings->images[0] : nullptr;
}

VCE_COMMON* VD_M::GetVce(uint8_t, uint8_t, uint8_t) {
  return nullptr;
}

void VD_M::GetVceInfo(VCE_COMMON*, UTG_VCE_INFO*) {}
