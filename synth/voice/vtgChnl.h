#pragma once

#include <cstdint>

// The records through which the tone generator drives the voice generator: one
// channel record per tone-generator channel, and the set-up record.

namespace wsyn::sopw::svtg {
class CSvtg;
}

// One filter unit of a channel.
struct VTG_VR_DCF_UNIT {
  int32_t type;         // 0 and 8 filter; every other type silences the voice
  int16_t cutoff;       // cents above the filter's base; negative = lowest
  int16_t cutoffRate;   // decay rate at which the cutoff follows changes
  int16_t resonance;    // 32 minus the resonance amount
  int16_t gain;         // not read
  int8_t inputLevel;    // input gain 2^level, -4..3
  int16_t outputLevel;  // below -206 silences; about 2^(level/16)
  uint8_t cegEnable;    // the cutoff envelope moves the cutoff
  uint8_t cmEnable;     // the LFO's cutoff modulation moves the cutoff
};

// One LFO unit of a channel.
struct VTG_VR_LFO_UNIT {
  int32_t wave;       // 0..12
  int32_t frequency;  // hundredths of a hertz
  uint8_t initialPhase;
  uint8_t keyOnSync;
  uint8_t invertPm;
  uint8_t invertAm;
  uint8_t invertCm;
  int16_t pmDepth;  // cents
  int16_t amDepth;  // levels
  int16_t cmDepth;  // cents
  int16_t amDepthRate;
  uint8_t egPmEnable;
  uint8_t egAmEnable;
  uint8_t egCmEnable;
  int16_t egPmDepth;
  int16_t egAmDepth;
  int16_t egCmDepth;
  int16_t pmRange;
  int16_t amRange;
  int16_t cmRange;
};

struct VTG_VR_CEQ_UNIT {
  int16_t coef[4];
  int16_t word;
};

// Filter and LFO units in one channel record: the model has one of each.
inline constexpr uint8_t kVtgDcfUnits = 1;
inline constexpr uint8_t kVtgLfoUnits = 1;

// Levels 0..255 are attenuations of 4096 EG counts a step; times are 10 ms units;
// rates index the voice generator's tables (0 slowest .. 127 fastest).
struct _VTG_CHNL {
  uint16_t chnlNo;
  int16_t keyOnDelay;
  int32_t waveFormat;  // 1 8-bit, 3 16-bit, 4 24-bit, 5 32-bit
  uint8_t waveMute;
  uint8_t waveLoopFlagA;  // not read by the voice generator
  int32_t waveLoopMode;   // 0 looped, 1 one-shot
  const unsigned char* waveBase;
  uint32_t waveOffset;  // bytes from waveBase to the loop start
  uint32_t waveAttackLength;
  uint32_t waveLoopLength;
  int8_t waveFineTune;
  uint8_t waveReserved;
  int32_t waveInvalid;
  int16_t pitch;  // cents
  int16_t pegOn;
  int16_t pegHoldTime;
  int16_t pegRate1, pegRate2, pegRate3, pegReleaseRate;
  int16_t pegInitialLevel, pegLevel1, pegLevel2, pegLevel3, pegReleaseLevel;
  int16_t portaOn;
  int16_t portaSourceLevel;
  int16_t portaTargetLevel;
  int16_t portaRate;
  int32_t dcfWideRange;
  int32_t dcfConnection;
  int16_t dcfReserved;
  VTG_VR_DCF_UNIT dcfUnit[kVtgDcfUnits];
  int16_t cegOn;
  int16_t cegHoldTime;
  int16_t cegRate1, cegRate2, cegRate3, cegReleaseRate;
  int16_t cegInitialLevel, cegLevel1, cegLevel2, cegLevel3, cegReleaseLevel;
  int16_t lfoEgDelayTime, lfoEgFadeInTime;
  VTG_VR_LFO_UNIT lfoUnit[kVtgLfoUnits];
  uint8_t aegPianoDamperMode;
  int32_t aegKeyOffMode;
  int16_t aegAttackRate, aegDecay1Rate, aegDecay2Rate, aegDecay3Rate, aegReleaseRate;
  int16_t aegInitialLevel, aegAttackLevel, aegDecay1Level, aegDecay2Level;
  int32_t ceqMode;
  VTG_VR_CEQ_UNIT ceqUnit[2];  // the bass and treble shelves; no unit reads them
  int16_t volume, volumeRate;
  int16_t panLeft, panRight;
  int16_t dryLevel, reverbSend, chorusSend, variationSend, insertionSend, individualSend;
  int32_t connectDevice;  // 0 all buses, 1 no variation, 2 variation only, other none
  uint8_t connectAux;
  wsyn::sopw::svtg::CSvtg* owner;
};

using VtgInterruptHook = void (*)();

// Filled once by vtg_VtgConstruct; the voice generator never reads it back.
struct _VTG_SETUP {
  uint16_t channelCount;
  uint8_t flag;
  VtgInterruptHook hook1;
  VtgInterruptHook hook2;
  int32_t table[20];
  uint8_t ceqUnits;
  uint8_t dcfUnits;
  uint8_t lfoUnits;
  int32_t words[2];
  uint8_t bytes[8];
  uint8_t reserved[12];
  uint16_t word2;
  uint64_t eightBytes;
  uint32_t word3;
  uint16_t table2[24];
  uint32_t lastWord;
};
