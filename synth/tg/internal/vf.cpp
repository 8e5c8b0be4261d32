/*
 * Works out how far each key's damper is lifted and passes changes on. KeyOn, KeyOff and the pedal
 * calls change keyFelt, sost or pedalFelt, CalcFelt combines them into felt, and the felt before
 * the change tells UpdateFelt, KeyOffSound and CallSresoKeyOff whether anything has to follow.
 * Clear comes first, since it sets the owner whose part, tick and note keys the other methods use.
 */
#include "synth/tg/internal/vf.h"

#include <algorithm>

#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/vkpc.h"

namespace {
constexpr uint8_t kLifted = 127;
constexpr int32_t kMaxTime = 1999;
constexpr uint8_t kAutoDownStep = 45;

// Maps release velocity to the felt the damper starts falling from: 0 gives 90, 12 gives 77 and 29
// gives 6. From 30 up the zero fill puts the damper at rest at once.
constexpr std::array<uint8_t, 128> makeKeyOff2Felt() {
  constexpr uint8_t head[30] = {90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 77, 75, 73,
                                71, 68, 65, 62, 59, 55, 51, 47, 42, 37, 32, 26, 20, 13, 6};
  std::array<uint8_t, 128> t{};
  for (int i = 0; i < 30; ++i) t[i] = head[i];
  return t;
}
}  // namespace

const std::array<uint8_t, 128> VF_C::tCnvKeyOff2Felt = makeKeyOff2Felt();

void VF_C::Clear(VKPC_C* piano) {
  owner = piano;
  for (VF_KEY& k : keys) k = VF_KEY{};
  pedalFelt = 0;
}

// Sostenuto or a held key wins outright. Otherwise the higher of the falling damper and the pedal
// counts, so keyFelt 45 with pedalFelt 80 gives 80.
uint8_t VF_C::CalcFelt(uint8_t note) const {
  const VF_KEY& k = keys[note & 0x7F];
  if (k.sost == 1 || k.keyFelt == kLifted) return kLifted;
  if (k.keyFelt >= 1 && k.keyFelt <= 126) return std::max(k.keyFelt, pedalFelt);
  return pedalFelt;
}

void VF_C::UpdateFelt(uint8_t note, uint8_t old) {
  if (note > 127 || keys[note].felt == old || !owner || !owner->part) return;
  owner->part->afctdrv.AfctPartNt(AFCT_AEG_SUSTAIN, note);
}

// Ticks since the loudest stroke, kept within 0-1999. Without an owner the longest time is
// returned.
int32_t VF_C::CalcTime(uint8_t note) const {
  if (!owner || note > 127) return kMaxTime;
  return std::clamp(owner->tick - keys[note].tick, 0, kMaxTime);
}

void VF_C::SetStct(NKEY_C* nkey) {
  if (nkey) nkey->shortPressVel = nkey->velocity;
}

void VF_C::KeyOffSound(uint8_t note, uint8_t old) {
  VF_KEY& k = keys[note & 0x7F];
  // Only a damper that has just left 127 sounds, and clearing loudVel below keeps the same stroke
  // from sounding twice.
  if (old != kLifted || k.felt == kLifted || k.loudVel == 0 || !owner) return;
  KEYC_KON_PRM event{note, k.loudVel, 0};
  owner->kof.KeyOn(&event);
  k.loudVel = 0;
}

void VF_C::CallSresoKeyOff(uint8_t note, uint8_t old) {
  const VF_KEY& k = keys[note & 0x7F];
  if (old != kLifted || k.felt == kLifted || k.sost == 1 || k.keyFelt == kLifted || !owner) return;
  KEYC_KON_PRM event{note, 0, 0};
  owner->sr.KeyOff(&event);
}

void VF_C::Refelt(uint8_t note, bool keyOffSound) {
  const uint8_t old = keys[note].felt;
  keys[note].felt = CalcFelt(note);
  UpdateFelt(note, old);
  if (keyOffSound) KeyOffSound(note, old);
  CallSresoKeyOff(note, old);
}

void VF_C::KeyOn(uint8_t note, uint8_t velocity) {
  if (note > 127) return;
  VF_KEY& k = keys[note];
  const uint8_t old = k.felt;
  k.keyFelt = kLifted;
  // A repeat that is no louder leaves the tick alone, so CalcTime goes on measuring from the
  // loudest stroke.
  if (k.loudVel < velocity) {
    k.loudVel = velocity;
    k.tick = owner ? owner->tick : 0;
  }
  k.felt = kLifted;
  UpdateFelt(note, old);
}

// The walk counts strokes not yet keyed off, so the returned key has to be keyed off after this
// call, not before.
NKEY_C* VF_C::KeyOff(uint8_t note, uint8_t tag, uint8_t releaseVelocity) {
  if (note > 127 || !owner) return nullptr;
  VF_KEY& k = keys[note];
  const uint8_t g = tCnvKeyOff2Felt[releaseVelocity & 0x7F];
  NKEY_C* first = nullptr;
  int count = 0;
  for (NKEY_C* n = owner->firstNkey; n; n = n->next)
    if (!(n->flags & NKEY_C::kKeyedOff) && n->note == note &&
        (tag == KEYC_KON_PRM::kAnyTag || n->tag == tag))
      if (count++ == 0) first = n;
  const uint8_t old = k.felt;
  if (count > 1) {
    // Another stroke of the note still holds the damper up.
    k.keyFelt = k.felt = kLifted;
    UpdateFelt(note, old);
    return first;
  }
  k.keyFelt = g;
  k.felt = CalcFelt(note);
  // A stroke younger than dmpSet[23] ticks has its velocity noted in shortPressVel.
  if (count == 1 && owner->dmpSet && CalcTime(note) < owner->dmpSet[23]) SetStct(first);
  UpdateFelt(note, old);
  if (count == 1) KeyOffSound(note, old);
  CallSresoKeyOff(note, old);
  return first;
}

void VF_C::RcvDamper(uint8_t value) {
  pedalFelt = value;
  for (uint8_t n = 0; n < 128; ++n) {
    VF_KEY& k = keys[n];
    k.felt = CalcFelt(n);
    // Keys at rest forget their loudest stroke, so KeyOffSound stays silent for them until a new
    // one.
    if (k.sost != 1 && k.keyFelt == 0) k.loudVel = 0;
  }
}

void VF_C::RcvSost(uint8_t on) {
  if (!owner) return;
  if (on) {
    // Only keys that are on at this moment are caught; notes played later are not held by
    // sostenuto.
    for (NKEY_C* n = owner->firstNkey; n; n = n->next)
      if (!(n->flags & NKEY_C::kKeyedOff) && n->note < 128) keys[n->note].sost = 1;
    return;
  }
  for (uint8_t n = 0; n < 128; ++n) {
    keys[n].sost = 0;
    Refelt(n, true);
  }
}

void VF_C::AllKeyOff(uint8_t sounds) {
  for (uint8_t n = 0; n < 128; ++n) {
    VF_KEY& k = keys[n];
    if (k.keyFelt == 0 && k.sost == 0) continue;
    k.keyFelt = k.sost = 0;
    const uint8_t old = k.felt;
    // With the key and sostenuto cleared, only the pedal can still lift the damper.
    k.felt = pedalFelt;
    UpdateFelt(n, old);
    if (sounds) {
      KeyOffSound(n, old);
      CallSresoKeyOff(n, old);
    }
  }
}

// Dampers released slowly keep falling in steps until they rest.
void VF_C::AutoDown() {
  for (uint8_t n = 0; n < 128; ++n) {
    VF_KEY& k = keys[n];
    if (k.keyFelt < 1 || k.keyFelt > 126) continue;
    // A felt of 90 falls to 45 and then to 0; one of 20 goes straight to 0.
    k.keyFelt = static_cast<uint8_t>(std::max(0, k.keyFelt - kAutoDownStep));
    const uint8_t old = k.felt;
    k.felt = CalcFelt(n);
    UpdateFelt(n, old);
  }
}
