#pragma once

#include <cstdint>

#include "synth/tg/vdRecords.h"

class DRV_CH_C;
class UTG_C;

// What a wave record puts into the wave block of a channel record.
struct DRV_WAVE_SETUP {
  int32_t format;     // voice-generator format code
  uint8_t mute;       // 5-bit value
  uint8_t loopFlagA;  // not read by the voice generator
  int32_t loopMode;   // loop flag B: 0 looped, 1 one-shot
  uint64_t offset;    // bytes from the wave area to the loop start
  uint32_t attack;    // samples before the loop start
  uint32_t loop;      // samples from the loop start to the end
  int8_t fineTune;
  int32_t invalid;         // nonzero plays silence
  uint8_t bytesPerSample;  // of the formats the oscillator reads; 0 for the others
};

// Writes a channel's sample addresses and format from its wave record.
class DRV_WAVE {
 public:
  void Init(DRV_CH_C* ch, UTG_C* tg);
  // Starts the wave on one side: 0 plays a mono wave or a stereo left, 1 a stereo right.
  void SetKeyOn(uint8_t channel);
  void SetKeyOnStereoCh();

  // Formats 14 and 15 and loop modes above 5 have no table entries: such a record
  // plays silence rather than reading outside the tables.
  static DRV_WAVE_SETUP Calc(const WAVE_PRM& wave, uint8_t channel);

  static const uint8_t tFormatCode[13];
  static const uint8_t tFormatFlag[13];
  static const uint8_t tSamplesPerUnit[13];
  static const uint8_t tBytesPerUnit[13];

  DRV_CH_C* ch = nullptr;
  UTG_C* tg = nullptr;
};
