#pragma once

#include <cstdint>

#include "synth/image/littleEndian.h"

// Layout of the voice-data area of the wave-data image: the records the voice-data
// manager hands to the tone generator, and the positions that this system fixes
// where the layout leaves them free. Every multi-byte value is little-endian and
// may sit at any alignment, so records are plain bytes read through le_U16/le_U32.
// Changing a position here invalidates every image already built.

inline constexpr uint16_t kVdNone = 0xFFFF;  // table, set-up, wave or record number: none

// Preset image header. Positions 0x18-0x38 are the manager's; the magic and the
// counts before them are this system's, read only by the validator.
inline constexpr uint32_t kVdMagic = 0x31414456;  // "VDA1"
inline constexpr uint32_t kVdHdrMagic = 0x00;
inline constexpr uint32_t kVdHdrBankCount = 0x04;     // u16: program tables
inline constexpr uint32_t kVdHdrVoiceCount = 0x06;    // u16
inline constexpr uint32_t kVdHdrElementCount = 0x08;  // u16
inline constexpr uint32_t kVdHdrSetupCount = 0x0A;    // u16
inline constexpr uint32_t kVdHdrAbsCount = 0x0C;      // u16: absolute tables
inline constexpr uint32_t kVdHdrOfsCount = 0x0E;      // u16: offset tables
inline constexpr uint32_t kVdHdrContentCount = 0x10;  // u16
inline constexpr uint32_t kVdHdrWaveBlock = 0x18;
inline constexpr uint32_t kVdHdrBankMap = 0x1C;
inline constexpr uint32_t kVdHdrProgramTables = 0x20;
inline constexpr uint32_t kVdHdrVoiceTable = 0x24;
inline constexpr uint32_t kVdHdrElementTable = 0x28;
inline constexpr uint32_t kVdHdrSetupTable = 0x2C;
inline constexpr uint32_t kVdHdrAbsTables = 0x30;
inline constexpr uint32_t kVdHdrOfsTables = 0x34;
inline constexpr uint32_t kVdHdrContentTable = 0x38;
inline constexpr uint32_t kVdHeaderLength = 0x3C;
inline constexpr uint32_t kVdBankMapSize = 128 * 128;
inline constexpr uint32_t kVdProgramTableSize = 128 * 2;
inline constexpr uint32_t kVdTableSize = 128;  // absolute and offset tables
inline constexpr uint8_t kVdNoBank = 255;

// Voice record; element assignments follow it, 12 bytes each.
struct VCE_COMMON {
  uint8_t type;         // 1, 2 natural; 4, 5, 6 GS; 7, 8 articulation; others plain
  uint8_t flags;        // bit 0: drum voice
  uint8_t sustainMode;  // bits 4-7
  uint8_t level;        // attenuation offset
  int8_t insertionLevel;
  int8_t insertionOutLevel;
  uint8_t reserved6[2];
  uint8_t setup[2];        // drum set-up or articulation record number
  uint8_t absVelTable[2];  // absolute velocity table (this system's position)
  uint8_t svsNumber[2];    // damper set record (this system's position)
  uint8_t reserved14;
  uint8_t elementCount;
};
static_assert(sizeof(VCE_COMMON) == 16);

struct VCE_ELE_ASGN {
  uint8_t level;
  uint8_t pan;        // bits 0-6
  uint8_t noteShift;  // 7-bit two's complement
  uint8_t fineTune;   // 7-bit two's complement, 1/128 semitone
  uint8_t pitchKeyTable[2];
  uint8_t highNote, lowNote;  // of the shifted note
  uint8_t highVel, lowVel;    // velocity index = velocity - 1
  uint8_t element[2];
};
static_assert(sizeof(VCE_ELE_ASGN) == 12);

inline constexpr uint32_t kVceCommonSize = 16;
inline constexpr uint32_t kVceEleAsgnSize = 12;

inline VCE_ELE_ASGN* vd_EleAsgn(VCE_COMMON* voice, int i) {
  return reinterpret_cast<VCE_ELE_ASGN*>(reinterpret_cast<uint8_t*>(voice) + kVceCommonSize +
                                         kVceEleAsgnSize * i);
}

// Element common record; the shared blocks and then the bank records follow it.
struct VCE_ELE_CMN {
  uint8_t wave[2];
  uint8_t reserved2[2];
  uint8_t bankCount;
  uint8_t placement;  // bits 7 LFO, 6 pitch, 5 amplitude, 4 filter: set = per bank
  uint8_t flags;      // bit 7: damp level from the amplitude envelope
  uint8_t reserved7;
  uint8_t panTable[2];
  uint8_t panDepth;  // bits 4-7
  uint8_t reserved11;
};
static_assert(sizeof(VCE_ELE_CMN) == 12);

inline constexpr uint8_t kVdPlaceLfo = 0x80;
inline constexpr uint8_t kVdPlacePit = 0x40;
inline constexpr uint8_t kVdPlaceAeg = 0x20;
inline constexpr uint8_t kVdPlaceFlt = 0x10;

struct VCE_BNK_CMN {
  uint8_t level;
  uint8_t pan;  // bits 0-6
  uint8_t highNote, lowNote;
  uint8_t highVel, lowVel;
  uint8_t conditionLow;
  uint8_t keyFollowCentre;
  uint8_t keyFollowMode;  // bits 0-2
  uint8_t reserved9;
  uint8_t keyOnDelay[2];  // bits 0-10, 10 ms units
  uint8_t reserved12[2];
  uint8_t conditionValue;
  uint8_t conditionHigh;
};
static_assert(sizeof(VCE_BNK_CMN) == 16);

struct VCE_AEG {
  uint8_t reserved0;
  uint8_t attack, decay1, decay2, decay3;
  uint8_t releaseUp, releaseDown;  // damper up / down
  uint8_t initialLevel, level1, level2, level3;
  uint8_t reserved11;
  uint8_t levelScaling[2], rateScaling[2];
  uint8_t velLevel[2], velAttack[2], velDecay1[2], velOtherRates[2];
  uint8_t softLevelScaling[2], softVelLevel[2], keyOnTimeLevel[2];
  uint8_t depthRateLevel;       // bits 0-3 rate scaling, 4-7 level scaling
  uint8_t depthVelAttackLevel;  // bits 0-3 velocity to attack (and soft pedal), 4-7 to level
  uint8_t depthVelOtherDecay1;  // bits 0-3 other rates, 4-7 decay 1
  uint8_t depthSoftLevel;       // bits 4-7
  uint8_t depthKeyOnTime;       // bits 4-7
  uint8_t reserved35;
};
static_assert(sizeof(VCE_AEG) == 36);

// The blocks whose fields other drivers define: bytes with the positions of the
// table numbers the validator checks.
struct VCE_LFO {
  uint8_t b[16];
};
struct VCE_PIT {
  uint8_t b[28];
};
struct VCE_FLT {
  uint8_t b[84];
};
inline constexpr uint32_t kVcePitTables[] = {18};
inline constexpr uint32_t kVceFltTables[] = {22,   24,   26,   28,   30,   0x26, 0x36,
                                             0x38, 0x3A, 0x3C, 0x4A, 0x4C, 0x4E};
inline constexpr uint32_t kVceAegTables[] = {12, 14, 16, 18, 20, 22, 24, 26, 28};

inline constexpr uint32_t kVceEleCmnSize = 12;
inline constexpr uint32_t kVceBnkCmnSize = 16;
inline constexpr uint32_t kVceLfoSize = 16;
inline constexpr uint32_t kVcePitSize = 28;
inline constexpr uint32_t kVceAegSize = 36;
inline constexpr uint32_t kVceFltSize = 84;
inline constexpr uint32_t kVceBlocksSize = kVceLfoSize + kVcePitSize + kVceAegSize + kVceFltSize;

// Drum set-up record: one entry per note 13..91.
struct EACH_SETUP {
  uint8_t b[24];
};
inline constexpr uint32_t kEachSetupSize = 24;
inline constexpr uint8_t kDrumFirstNote = 13;
inline constexpr uint8_t kDrumLastNote = 91;
inline constexpr uint32_t kDrumNoteCount = kDrumLastNote - kDrumFirstNote + 1;
inline constexpr uint32_t kDrumSetupRecordSize = kDrumNoteCount * kEachSetupSize;
inline constexpr uint32_t kArticulationRecordSize = 192;
inline constexpr uint32_t kType5SetupRecordSize = 31;

// Wave parameters: the block of a wave record that lookups hand to the drivers.
struct WAVE_PRM {
  uint8_t highNote, lowNote, highVel, lowVel;
  uint8_t level;
  uint8_t pan;
  uint8_t reserved6;
  uint8_t flags;     // bit 0: fixed pitch
  uint8_t rootKey;   // bits 0-6
  uint8_t coarse;    // 7-bit two's complement, semitones
  uint8_t fine;      // 7-bit two's complement, 1/128 semitone
  uint8_t channels;  // 1 mono; any other value: stereo, second channel at dataPos2
  uint8_t reserved12[3];
  uint8_t fineTune7;  // 7-bit two's complement, doubled into the record's fine tune
  uint8_t rate[4];    // Hz
  uint8_t start[4], loopStart[4], end[4];  // samples from the data position
  uint8_t reserved32[4];
  uint8_t format;    // 0..13; 8 8-bit and 10 16-bit play, 14 and 15 are silent
  uint8_t loopMode;  // 0 looped, 1 one-shot, up to 5
  uint8_t mute;      // bits 2-6
  uint8_t reserved39[13];
  uint8_t dataPos[4];  // 2-byte units from the wave area's start
  uint8_t reserved56[4];
  uint8_t dataPos2[4];
};
static_assert(sizeof(WAVE_PRM) == 0x40);

struct WAVE_REC {
  uint8_t next[2];  // next record of the same wave
  uint8_t reserved2[2];
  uint8_t partner[2];  // second wave of a stereo sample
  uint8_t reserved6[2];
  WAVE_PRM prm;
};
static_assert(sizeof(WAVE_REC) == 72);

// Wave block: offsets from the block; head entries are 4 bytes, the first record.
inline constexpr uint32_t kWaveBlkHeadTable = 0;
inline constexpr uint32_t kWaveBlkRecordTable = 4;
inline constexpr uint32_t kWaveBlkHeadCount = 8;     // this system's
inline constexpr uint32_t kWaveBlkRecordCount = 12;  // this system's
inline constexpr uint32_t kWaveBlkHeaderLength = 16;
inline constexpr uint32_t kWaveHeadEntrySize = 4;

inline constexpr uint8_t kWaveFormat8 = 8;
inline constexpr uint8_t kWaveFormat16 = 10;

// Condition a key-on asks of a bank.
struct BNK_CNDTN {
  uint16_t mask;
  uint8_t value;
  // A value that every bank of the mask meets.
  static constexpr uint8_t kAnyValue = 255;
};

// One selected element of a key-on.
struct GET_ELE {
  VCE_ELE_ASGN* asgn;
  VCE_ELE_CMN* cmn;
  VCE_BNK_CMN* bnk;
  WAVE_PRM* wave;
  WAVE_PRM* partner;
  uint8_t note;  // the element note
};
inline constexpr int kMaxSelectedElements = 16;
