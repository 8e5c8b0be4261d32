#pragma once

#include <cstdint>

#include "synth/tg/utgTypes.h"

class UTG_C;

// Images the voice-data manager reads: {count; image pointers}.
struct VDM_SETTINGS {
  uint16_t count;
  unsigned char* images[1];
};

struct VCE_COMMON;

// The voice-data manager: finds voices, elements, banks and waves in the image.
class VD_M {
 public:
  void Init(VDM_SETTINGS* settings, UTG_C* tg);
  // The voice of a bank and program, or null.
  VCE_COMMON* GetVce(uint8_t bankMsb, uint8_t bankLsb, uint8_t program);
  void GetVceInfo(VCE_COMMON* voice, UTG_VCE_INFO* info);

  UTG_C* owner = nullptr;
  unsigned char* image = nullptr;
};
