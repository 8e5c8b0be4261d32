#pragma once

#include <cstdint>

class CKEY_C;

// What changed in a part, for the channels that sound its notes (the change kinds
// that parts, controllers and drum set-ups send).
enum AFCT_TYPE : uint8_t {
  AFCT_AMPLITUDE = 0,
  AFCT_PAN = 1,
  AFCT_DRY = 2,
  AFCT_REVERB = 3,
  AFCT_CHORUS = 4,
  AFCT_VARIATION = 5,
  AFCT_CONNECTION = 6,
  AFCT_PITCH = 7,
  AFCT_CUTOFF = 8,
  AFCT_RESONANCE = 9,
  AFCT_PMD = 10,
  AFCT_AMD = 11,
  AFCT_CMD = 12,
  AFCT_LFO_FREQUENCY = 13,
  AFCT_LFO_DELAY = 14,
  AFCT_AEG_ATTACK = 15,
  AFCT_AEG_DECAY = 16,
  AFCT_AEG_RELEASE = 17,
  AFCT_AEG_SUSTAIN = 18,
  AFCT_PEG_ATTACK = 19,
  AFCT_PEG_RELEASE = 20,
  AFCT_DRUM_EQ = 21,
  AFCT_PART_EQ = 22,
  AFCT_PORTAMENTO_TIME = 23,
  AFCT_CHANNEL_PRESSURE = 24,
  AFCT_VOICE_PMD = 25,
  AFCT_VOICE_AMD = 26,
  AFCT_VOICE_CMD = 27,
  AFCT_NTRL_ART_LFO = 28,
  AFCT_NTRL_ART_AMP = 29,
  AFCT_NTRL_ART_PCH = 30,
  AFCT_COUNT = 31,
};

// An element key's place in its part's list of sounding channels.
class CH_PLINK_C {
 public:
  void Init(CKEY_C* key);

  CKEY_C* next = nullptr;
  CKEY_C* owner = nullptr;
};

// A part's sounding channels, in the order they started; a change reaches each
// channel's driver through the kind's forwarder.
class AFCTDRV_C {
 public:
  void Init();
  void SetCh(CH_PLINK_C* link);
  void RemoveCh(CH_PLINK_C* link);
  void AfctPart(AFCT_TYPE kind);
  void AfctPartNt(AFCT_TYPE kind, uint8_t note);  // note 255: every key

  CKEY_C* first = nullptr;
  CKEY_C* last = nullptr;
};
