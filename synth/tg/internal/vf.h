#pragma once

#include <array>
#include <cstdint>

class NKEY_C;
class VKPC_C;

// One key of the felt model.
struct VF_KEY {
  uint8_t felt = 0;     // how far the damper is off the string: 127 lifted, 0 resting
  uint8_t keyFelt = 0;  // 127 while the key is down, the falling damper afterwards
  uint8_t sost = 0;     // 1: held up by sostenuto
  uint8_t loudVel = 0;  // loudest velocity since the damper last came down
  int32_t tick = 0;     // key-on tick of that velocity
};

// The dampers of a piano voice key: each key's felt follows the key, the damper
// pedal and sostenuto; a change reaches the note's channels as a sustain change.
class VF_C {
 public:
  void Clear(VKPC_C* piano);
  void KeyOn(uint8_t note, uint8_t velocity);
  // The keyed-on note key to key off, or null.
  NKEY_C* KeyOff(uint8_t note, uint8_t tag, uint8_t releaseVelocity);
  void RcvDamper(uint8_t value);
  void RcvSost(uint8_t on);
  // Every key felt and sostenuto state cleared; with sounds, the falling dampers
  // also give their key-off sounds and end their string resonance.
  void AllKeyOff(uint8_t sounds);
  void AutoDown();
  uint8_t CalcFelt(uint8_t note) const;
  void UpdateFelt(uint8_t note, uint8_t old);
  VF_KEY* GetKeyp(uint8_t note) { return note < 128 ? &keys[note] : nullptr; }
  int32_t CalcTime(uint8_t note) const;
  void SetStct(NKEY_C* nkey);
  void KeyOffSound(uint8_t note, uint8_t old);
  void CallSresoKeyOff(uint8_t note, uint8_t old);

  static const std::array<uint8_t, 128> tCnvKeyOff2Felt;

  VF_KEY keys[128];
  uint8_t pedalFelt = 0;
  VKPC_C* owner = nullptr;

 private:
  // Felt recomputed and propagated; the damper falls when it leaves 127.
  void Refelt(uint8_t note, bool keyOffSound);
};
