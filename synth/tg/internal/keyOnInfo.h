#pragma once

#include <cstdint>

#include "synth/tg/vdRecords.h"

class DRV_CH_C;
class PART_C;
class VKPC_C;
class NKEY_C;
class INT_SETUP;

// Everything one struck note needs on its way down the key layers to a channel
// driver; each layer fills in its own fields.
struct KEY_ON_INFO {
  uint8_t note;
  uint8_t velocity;
  uint8_t targetNote;
  uint8_t targetFraction;  // hundredths of a semitone
  uint8_t elementNote;
  uint8_t effectiveVelocity;  // 2..128
  int16_t volumeOffset;
  uint32_t portamentoType;  // 0 no glide .. 7 legato pitch change
  uint8_t portamentoTime;
  uint8_t sourceNote;  // 255: none
  uint8_t sourceFraction;
  DRV_CH_C* clogPartner;
  PART_C* part;
  VKPC_C* pianoKey;
  NKEY_C* nkey;
  INT_SETUP* fixedNoteSource;  // drum set-up object: sound at the sounding note
  EACH_SETUP* setup;
  VCE_COMMON* voice;
  VCE_ELE_ASGN* asgn;
  VCE_ELE_CMN* cmn;
  VCE_BNK_CMN* bnk;
  WAVE_PRM* wave;
  WAVE_PRM* partnerWave;
  uint32_t logicalKeyOn;
  uint8_t tag;
  uint8_t ckeyFlags;  // 0, 0x40 stereo left, 0x60 stereo right
  uint8_t selectNote;
  uint8_t soundingNote;
  uint8_t portamentoSourceNote;
  int16_t volumeSources[7];
  NKEY_C* portamentoSourceNkey;
  uint8_t elementIndex;
  BNK_CNDTN condition;
  GET_ELE elements[kMaxSelectedElements];
  uint32_t keyOnTime;  // no layer sets it: 0
};

// A sounding channel moved to a new note without a new key on.
struct NOTE_CHG_INFO {
  uint8_t keyNote;
  uint8_t targetNote;
  uint8_t targetFraction;
  uint8_t portamentoTime;
};
