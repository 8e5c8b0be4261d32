/*
 * Links tone-generator channels to the entries of one assignment object and hands most work on to
 * it. Init builds the channel map and starts the timer that calls Periodic, which refreshes
 * channel levels and releases faded channels. LinkChKey must then tie a key to each channel before
 * keys can be given out.
 */
#include "synth/tg/internal/asgn.h"

#include <algorithm>
#include <new>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/vkey.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint16_t kNoEntry = 0xFFFF;
constexpr uint8_t kPeriodTicks = 10;
}  // namespace

void ASGN_M::Init(UTG_C* tg) {
  owner = tg;
  for (uint16_t c = 0; c < 32; ++c) {
    // A channel that is not found keeps 0xFFFF as its object, so LinkChKey refuses it. With the
    // identity table in use, channel 5 maps to entry 5 of object 0.
    map[c] = {kNoEntry, kNoEntry};
    for (uint16_t j = 0; j < 32; ++j) {
      const uint16_t real = utg_tAsgnObjSetting.realCh[j];
      if (real == 255) break;
      if (real == c) {
        map[c] = {j, 0};
        break;
      }
    }
  }
  peak = 0;
  obj.Init(tg, utg_tAsgnObjSetting);
  timer.Init(tg);
  timer.Attach([](void* self) { static_cast<ASGN_M*>(self)->Periodic(); }, this, kPeriodTicks);
}

ASGNC_C* ASGN_M::LinkChKey(uint16_t channel, CKEY_C* key) {
  if (channel >= 32 || map[channel].object != 0) return nullptr;
  return obj.LnkChKey(map[channel].entry, key, channel);
}

uint8_t ASGN_M::GetNewCkey(CKEY_C** out, ASS_IF_PRM* prm, uint8_t n) {
  return out ? obj.GetCkey(out, prm, n) : 0;
}

ASGNC_C* ASGN_M::EntryOf(CKEY_C* key) {
  return key ? key->entry : nullptr;
}

void ASGN_M::RlsNucc(CKEY_C* key, PART_C* part) {
  obj.RlsNucc(EntryOf(key), part);
}

void ASGN_M::LnkNucc(CKEY_C* key, PART_C* part) {
  obj.LnkNucc(EntryOf(key), part);
}

CKEY_C* ASGN_M::LiberateCkey(uint16_t k, ASS_IF_PRM* prm) {
  return obj.LiberateCkey(k, prm);
}

// A free slot first, then one keyed off and silent, then any silent one, then
// slot 0; a reused slot is released from its voice key first.
NKEY_C* ASGN_M::GetNewNkey() {
  if (!owner) return nullptr;
  NKEY_C* keys = owner->nkeys;
  for (int i = 0; i < 64; ++i)
    if (!keys[i].owner) return &keys[i];
  NKEY_C* pick = nullptr;
  for (int i = 0; i < 64 && !pick; ++i)
    if ((keys[i].flags & NKEY_C::kKeyedOff) && keys[i].soundCount == 0) pick = &keys[i];
  for (int i = 0; i < 64 && !pick; ++i)
    if (keys[i].soundCount == 0) pick = &keys[i];
  if (!pick) pick = &keys[0];
  // The first loop found no free slot, so the owner is set here, whichever slot was picked.
  pick->owner->RlsNkey(pick, 3);
  return pick;
}

uint32_t ASGN_M::GetPolyMax() {
  // The peak is sampled just when this is called, so a higher count between two calls goes unseen.
  peak = std::max<int32_t>(peak, static_cast<int32_t>(obj.useCount));
  return static_cast<uint32_t>(peak);
}

uint16_t ASGN_M::GetChLevel(CKEY_C* key) {
  ASGNC_C* e = EntryOf(key);
  return e ? e->level : 0;
}

void ASGN_M::ChgMaxCh(uint16_t object, uint16_t n) {
  if (object == 0) obj.ChgMaxCh(n);
}

void ASGN_M::Periodic() {
  obj.PeriodicJobs();
}
