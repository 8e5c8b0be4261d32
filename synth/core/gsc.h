#pragma once

#include <cstdint>

// The GS-to-TQ converter of the MIDI intake in GS mode. Converted messages come
// back through the output function with the context given at construction.

using GscOutputFunc = void (*)(int kind, const unsigned char* bytes, unsigned int length,
                               void* context);

struct GSC_STATE {
  unsigned char buf[128];
  GscOutputFunc output;
  void* outputContext;
  uint8_t devNo;  // 0..15, 255 none
  // What the converter was last given and how many messages in all.
  uint32_t inputLength;
  uint32_t inputCount;
};

void gsc_ConvGsToTqConstruct(GSC_STATE* state, GscOutputFunc output, void* outputContext);
void gsc_ConvGsToTqSetDevNo(GSC_STATE* state, uint8_t deviceNumber);
// One complete MIDI message; longer than 128 bytes is ignored.
void gsc_ConvGsToTqSetInputData(GSC_STATE* state, const unsigned char* bytes, uint32_t length);
