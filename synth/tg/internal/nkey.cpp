/*
 * Carries one struck note from element choice to the channels that sound it. Key on picks the
 * elements, counts the slots they need, obtains channel keys and starts them, while legato takes
 * over the channels of an earlier note. Key off may wait for the hold or sostenuto state, and the
 * note leaves its owner's list once its last channel ends. NKOF_C adds a tick counter and elements
 * that start at key off. The element table, slot array and counts are shared by all these steps
 * and must stay in agreement.
 */
#include "synth/tg/internal/nkey.h"

#include <algorithm>

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/vkey.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kEleStereo = 0x80;
constexpr uint8_t kNoSlot = 0xFF;
constexpr RLS_MODE kSilentRelease = 6;
constexpr uint8_t kPortamentoLegato = 7;
}  // namespace

NKEY_C::NKEY_C() = default;

NKEY_C::NKEY_C(VKEY_C* vkey) : owner(vkey) {
  tg = vkey && vkey->part ? vkey->part->Tg() : nullptr;
}

void NKEY_C::StoreNote(KEY_ON_INFO* info) {
  note = info->note;
  velocity = info->velocity;
  effectiveVelocity = info->effectiveVelocity;
  tag = info->tag;
  soundingNote = info->soundingNote;
  voice = info->voice;
  intSetup = info->fixedNoteSource;
  setup = info->setup;
  info->nkey = this;
  // Hold eligibility is fixed at key on; KeyOff later tests this flag beside the part's hold
  // value.
  if (owner && (owner->flags & VKEY_C::kHoldKeeps)) flags |= kHoldApplies;
}

// Expects vkey's lastNkey to still name the previous tail; the list's own end pointers are not
// moved here.
void NKEY_C::LinkNkey(VKEY_C* vkey) {
  prev = vkey ? vkey->lastNkey : nullptr;
  if (prev) prev->next = this;
  next = nullptr;
}

int NKEY_C::KeyOn(KEY_ON_INFO* info) {
  if (!info || !tg) return -1;
  StoreNote(info);
  // Legato chooses no elements and obtains no channels; the source's keep sounding.
  if (info->portamentoType == kPortamentoLegato) {
    NOTE_CHG_INFO change{};
    change.portamentoTime = info->portamentoTime;
    PrtmChgPit(info->portamentoSourceNkey, &change);
    return 0;
  }
  // Shifts effective velocity down to an index: 128 becomes 127, and 0 stays 0.
  const uint8_t velocityIndex = static_cast<uint8_t>(std::max(0, effectiveVelocity - 1));
  const int n =
      tg->vd.GetEleBnk(voice, velocityIndex, info->selectNote, &info->condition, info->elements);
  if (n <= 0) {
    // Without an owner, a later Damp leaves the list alone; this key was never linked into it.
    owner = nullptr;
    return -1;
  }
  // Must be set before the calls below, which take the last n entries of a table of eleCount
  // elements.
  eleCount = static_cast<uint8_t>(n);
  ckeyCount = DecidePolyNumber(eleCount, info->elements);
  ObtainCkey(ckeyCount, 0);
  LinkNkey(owner);
  soundCount = CallCkey(info, 0, eleCount);
  if (soundCount) tg->drv.KeyOnTrigger();
  return 0;
}

// Lists the note without choosing elements or obtaining channels, so there is nothing to sound.
int NKEY_C::LogKeyOn(KEY_ON_INFO* info) {
  if (!info) return 0;
  StoreNote(info);
  ClearCounts();
  LinkNkey(owner);
  return 0;
}

// Stereo elements take two element keys; an element that no longer fits in the
// sixteen slots is left out.
uint8_t NKEY_C::DecidePolyNumber(uint8_t n, GET_ELE* table) {
  // Starts from the slots already in use, so elements added at key off extend the count. With
  // eleCount 5 and n 2, entries 3 and 4 are visited.
  uint8_t count = ckeyCount;
  for (int i = eleCount - n; i < eleCount; ++i) {
    if (i < 0) continue;
    const GET_ELE& e = table[i];
    const bool stereo = e.partner || (e.wave && e.wave->channels != 1);
    const uint8_t need = stereo ? 2 : 1;
    if (stereo) ele[i].flags |= kEleStereo;
    if (e.bnk) ele[i].volumeBits |= e.bnk->conditionLow;
    // A stereo element may be skipped while a later mono one fits: at count 15 a stereo element is
    // left out, but a mono one makes 16.
    if (count + need <= kSlots) count = static_cast<uint8_t>(count + need);
  }
  return count;
}

// Fills slots from first onwards. When too few channel keys are free, it releases one victim per
// round through that victim's owner, then asks again for all m.
void NKEY_C::ObtainCkey(uint8_t m, uint8_t first) {
  if (!tg) return;
  m = static_cast<uint8_t>(std::min<int>(m, kSlots - first));
  PART_C* part = owner ? owner->part : nullptr;
  ASS_IF_PRM prm{part ? part->Number() : uint8_t{0}, note, 0};
  CKEY_C* got[kSlots] = {};
  uint8_t n = m ? tg->asgn.GetNewCkey(got, &prm, m) : 0;
  CKEY_C* previous = nullptr;
  for (uint16_t k = 0; n < m; ++k) {
    CKEY_C* victim = tg->asgn.LiberateCkey(k, &prm);
    // Fewer channels than the note needs: it sounds with what it got. A victim that
    // did not come free would be found again, so the search stops there too.
    if (!victim || victim == previous || !victim->owner) break;
    previous = victim;
    victim->owner->RlsCkey(victim, 3);
    n = tg->asgn.GetNewCkey(got, &prm, m);
  }
  // Slots beyond n stay empty, and CallCkey leaves out the elements that would need them.
  for (uint8_t i = 0; i < n; ++i) {
    ckeys[first + i] = got[i];
    tg->asgn.RlsNucc(got[i], part);
    got[i]->driver.Damp(1);
  }
  tg->drv.DampTrigger();
}

// Returns the slot after the last one used. From slot 0 that is the number of channels started;
// KeyOff subtracts its starting slot.
uint8_t NKEY_C::CallCkey(KEY_ON_INFO* info, uint8_t slot, uint8_t n) {
  for (int i = eleCount - n; i < eleCount; ++i) {
    if (i < 0) continue;
    const bool stereo = ele[i].flags & kEleStereo;
    const int need = stereo ? 2 : 1;
    // A skipped element does not advance slot, so a following mono element can still use a channel
    // that was too little for stereo.
    if (slot + need > kSlots || !ckeys[slot] || (stereo && !ckeys[slot + 1])) {
      ele[i].slot1 = ele[i].slot2 = kNoSlot;
      continue;
    }
    info->elementIndex = static_cast<uint8_t>(i);
    info->ckeyFlags = 0;
    ele[i].slot1 = slot;
    ChkVol(ele[i].volumeBits, info);
    if (stereo) {
      ele[i].slot2 = static_cast<uint8_t>(slot + 1);
      info->ckeyFlags = CKEY_C::kStereo;
      ckeys[slot]->KeyOn(nullptr, this, info);
      info->ckeyFlags = CKEY_C::kStereo | CKEY_C::kRight;
      // The right side receives the left key, so the left must be started first.
      ckeys[slot + 1]->KeyOn(ckeys[slot], this, info);
    } else {
      ckeys[slot]->KeyOn(nullptr, this, info);
    }
    slot = static_cast<uint8_t>(slot + need);
  }
  return slot;
}

// The lowest set bit from 1 to 7 picks the source: bits 0x0C pick bit 2, hence volumeSources[1].
// Bit 0 counts only when none of those is set, and takes the key-off volume. The owner's offset is
// then added, so -200 and -100 end at -255.
void NKEY_C::ChkVol(uint16_t bits, KEY_ON_INFO* info) {
  int v = 0;
  int source = 0;
  for (int b = 1; b <= 7 && !source; ++b)
    if (bits & (1 << b)) source = b;
  if (source)
    v = info->volumeSources[source - 1];
  else if ((bits & 1) && owner)
    v = owner->keyOffVolume;
  if (owner) v += owner->volumeOffset;
  info->volumeOffset = static_cast<int16_t>(std::clamp(v, -255, 255));
}

void NKEY_C::KeyOff() {
  // Recorded before the hold and sostenuto tests, so that releasing sostenuto knows the key is
  // already up.
  flags |= kKeyedOff;
  PART_C* part = owner ? owner->part : nullptr;
  if (part && part->GetPartPrm(part_prm::kHold) >= 64 && (flags & kHoldApplies)) {
    flags |= kHeld;
    return;
  }
  if (flags & kSost) return;
  // With no channel left to report its end, the note must be released here.
  if (soundCount == 0) {
    if (owner) owner->RlsNkey(this, kSilentRelease);
    return;
  }
  for (CKEY_C* key : ckeys)
    if (key) key->KeyOff();
}

// Unlike KeyOff, this ignores hold and sostenuto.
void NKEY_C::LogKeyOff() {
  flags |= kKeyedOff;
  if (soundCount == 0) {
    if (owner) owner->RlsNkey(this, kSilentRelease);
    return;
  }
  for (CKEY_C* key : ckeys)
    if (key) key->LogKeyOff();
}

void NKEY_C::RcvHold(uint8_t value) {
  if (value < 64 && (flags & kHeld)) {
    // KeyOff reads the part's hold value again, so that must already be below 64 or the note is
    // held once more.
    flags &= static_cast<uint8_t>(~kHeld);
    KeyOff();
  }
}

void NKEY_C::SetSost(uint8_t on) {
  if (on == 1) {
    flags |= kSost;
    return;
  }
  flags &= static_cast<uint8_t>(~kSost);
  // Ending sostenuto repeats the key off, which can still be caught by hold.
  if (flags & kKeyedOff) KeyOff();
}

void NKEY_C::RlsCkey(CKEY_C* ckey, RLS_MODE mode) {
  for (CKEY_C*& key : ckeys)
    if (key && key == ckey) {
      key->Damp(mode);
      key = nullptr;
      break;
    }
  if (soundCount) --soundCount;
  // With kAllKofMode4 set but the key not yet released, the note stays listed; its later key off
  // finds no channels and releases it.
  if (soundCount == 0 && (flags & (kKeyedOff | kAllKofMode4)) != kAllKofMode4 && owner)
    owner->RlsNkey(this, kSilentRelease);
}

NKOF_C::NKOF_C(VKEY_C* vkey) : NKEY_C(vkey) {
  kind = 1;
  counter = 0;
  timer.Init(tg);
}

void NKOF_C::AttachTimer() {
  timer.Init(tg);
  timer.Attach([](void* self) { static_cast<NKOF_C*>(self)->Periodic(); }, this, 1);
}

int NKOF_C::KeyOn(KEY_ON_INFO* info) {
  NKEY_C* source = info ? info->portamentoSourceNkey : nullptr;
  const bool legato = info && info->portamentoType == kPortamentoLegato;
  const int result = NKEY_C::KeyOn(info);
  // This kind does not keep the set-up record that the base stored.
  setup = nullptr;
  if (result != 0) return result;
  // The hand-over does not copy the counter, so it is carried on here and the note's age runs from
  // the earlier strike.
  if (legato && source && source->kind == 1) counter = source->counter;
  AttachTimer();
  return 0;
}

void NKOF_C::Damp(RLS_MODE mode) {
  // Stops the ticks before the base clears the owner, slots and elements that they work on.
  timer.Detach();
  NKEY_C::Damp(mode);
}

void NKOF_C::KofofTimeChk(uint8_t n, GET_ELE* table) {
  for (int i = eleCount - n; i < eleCount; ++i) {
    if (i < 0) continue;
    const uint8_t ticks = table[i].bnk ? table[i].bnk->reserved9 : 0;
    // At counter 10 with 5 ticks the deadline is 15, and the element is keyed off at tick 16.
    // Without ticks, -1 compares as the largest unsigned value and does not expire.
    ele[i].keyOffTime = ticks ? counter + ticks : -1;
  }
}

// The key-off banks sound for the same note and velocity, starting logically keyed
// off, after the note's own elements.
void NKOF_C::KeyOff() {
  flags |= kKeyedOff;
  PART_C* part = owner ? owner->part : nullptr;
  if (part && part->GetPartPrm(part_prm::kHold) >= 64 && (flags & kHoldApplies)) {
    flags |= kHeld;
    return;
  }
  if (flags & kSost) return;
  // A key-off sound needs an owner, a note not released as a whole, the owner's 0x40 flag clear
  // and a key-off volume other than 256.
  const bool plays =
      !(flags & kReleased) && owner && !(owner->flags & 0x40) && owner->keyOffVolume != 256;
  if (!plays && soundCount == 0) {
    if (owner) owner->RlsNkey(this, kSilentRelease);
    return;
  }
  for (CKEY_C* key : ckeys)
    if (key) key->KeyOff();
  if (!plays || !tg) return;
  flags |= kKeyOffSounds;
  KEY_ON_INFO info{};
  info.condition = {1, 0};
  info.sourceNote = info.portamentoSourceNote = 255;
  const uint8_t velocityIndex = static_cast<uint8_t>(std::max(0, effectiveVelocity - 1));
  GET_ELE found[kMaxSelectedElements] = {};
  const int n = tg->vd.GetEleBnk(voice, velocityIndex, soundingNote, &info.condition, found);
  const uint8_t room = static_cast<uint8_t>(kSlots - eleCount);
  if (n > 0 && room > 0) {
    // The new elements follow the existing ones in the record's element table.
    const uint8_t added = static_cast<uint8_t>(std::min<int>(n, room));
    // Placed at their final indices before eleCount grows, because the calls below address the
    // last added entries.
    for (int i = 0; i < added; ++i) info.elements[eleCount + i] = found[i];
    // Taken before the count grows: it is both the first new slot and the base for counting the
    // channels started.
    const uint8_t oldKeys = ckeyCount;
    eleCount = static_cast<uint8_t>(eleCount + added);
    ckeyCount = DecidePolyNumber(added, info.elements);
    ObtainCkey(static_cast<uint8_t>(ckeyCount - oldKeys), oldKeys);
    // Must be nonzero to mark a logical key on, so a counter of 0 is passed as 1.
    info.logicalKeyOn = counter == 0 ? 1u : static_cast<uint32_t>(counter);
    KofofTimeChk(added, info.elements);
    info.note = info.selectNote = note;
    info.velocity = velocity;
    info.effectiveVelocity = effectiveVelocity;
    info.soundingNote = soundingNote;
    info.voice = voice;
    info.nkey = this;
    const uint8_t end = CallCkey(&info, oldKeys, added);
    const uint8_t keyedOn = static_cast<uint8_t>(end - oldKeys);
    soundCount = static_cast<uint8_t>(soundCount + keyedOn);
    if (keyedOn) tg->drv.KeyOnTrigger();
  }
  flags &= static_cast<uint8_t>(~kKeyOffSounds);
}

void NKOF_C::KeyOffElement(int i) {
  for (uint8_t slot : {ele[i].slot1, ele[i].slot2})
    if (slot < kSlots && ckeys[slot]) ckeys[slot]->KeyOff();
  // Clears the deadline so that Periodic does not key this element off again on each tick.
  ele[i].keyOffTime = -1;
}

void NKOF_C::Periodic() {
  // Counts while the key is still down too, since key off passes this value on and builds
  // deadlines from it.
  ++counter;
  if (!(flags & kKeyedOff)) return;
  for (int i = 0; i < eleCount; ++i)
    if ((ele[i].volumeBits & 1) &&
        static_cast<uint32_t>(ele[i].keyOffTime) < static_cast<uint32_t>(counter))
      KeyOffElement(i);
}

// Keys off the key-off elements at once, without waiting for their deadlines.
void NKOF_C::KeyOffKeyOff() {
  for (int i = 0; i < eleCount; ++i)
    if (ele[i].volumeBits & 1) KeyOffElement(i);
}

// A key-off note key whose channels stopped before the key was released stays
// listed, so its key-off sound can still play.
void NKOF_C::RlsCkey(CKEY_C* ckey, RLS_MODE mode) {
  for (CKEY_C*& key : ckeys)
    if (key && key == ckey) {
      key->Damp(mode);
      key = nullptr;
      break;
    }
  if (soundCount) --soundCount;
  if (soundCount != 0 || (flags & (kKeyedOff | kAllKofMode4)) == kAllKofMode4 || !owner) return;
  // Keeps the note listed when the owner has 0x80 without 0x40, unless the note's own flags masked
  // by 0xE4 equal 0x80: 0x83 masks to 0x80 and is released, 0x84 stays 0x84 and is kept.
  if ((owner->flags & 0xC0) == 0x80 && (flags & 0xE4) != 0x80) return;
  owner->RlsNkey(this, kSilentRelease);
}

void NKEY_C::DampSlots(RLS_MODE mode) {
  bool any = false;
  for (CKEY_C*& key : ckeys)
    if (key) {
      key->LogDamp(mode);
      key = nullptr;
      any = true;
    }
  // One trigger follows all the logical damps, and none is sent if no slot was filled.
  if (any && tg) tg->drv.DampTrigger();
}

void NKEY_C::RlsCkeyAll(RLS_MODE mode) {
  // Mode 4 lets the channels run through their key off, so the slots stay filled until RlsCkey
  // empties them.
  if (mode == 4) {
    flags |= kAllKofMode4;
    for (CKEY_C* key : ckeys)
      if (key) key->KeyOff();
    return;
  }
  // The note stays in its owner's list; this flag keeps a later key off from starting key-off
  // sounds.
  flags |= kReleased;
  ClearCounts();
  DampSlots(mode);
}

void NKEY_C::Damp(RLS_MODE mode) {
  ClearCounts();
  if (owner) {
    // List ends move only when they name this key, so damping a key that was not linked cannot cut
    // off others.
    if (prev)
      prev->next = next;
    else if (owner->firstNkey == this)
      owner->firstNkey = next;
    if (next)
      next->prev = prev;
    else if (owner->lastNkey == this)
      owner->lastNkey = prev;
  }
  owner = nullptr;
  prev = next = nullptr;
  DampSlots(mode);
  flags = 0;
  // DecidePolyNumber only adds bits to these entries, so they must return to zero before the key
  // is used again.
  for (NKEY_ELE_INFO& e : ele) e = NKEY_ELE_INFO{0, 0, kNoSlot, kNoSlot, -1};
}

void NKEY_C::ChgCkeyVol(int element, int16_t v) {
  if (element < 0 || element >= kSlots) return;
  for (uint8_t slot : {ele[element].slot1, ele[element].slot2})
    if (slot < kSlots && ckeys[slot]) ckeys[slot]->ChgVol(v);
}

void NKEY_C::MarkPianoCh(uint8_t volumeBits) {
  for (int i = 0; i < eleCount; ++i) {
    if (!(ele[i].volumeBits & volumeBits)) continue;
    for (uint8_t slot : {ele[i].slot1, ele[i].slot2})
      if (slot < kSlots && ckeys[slot]) ckeys[slot]->flags |= CKEY_C::kPiano;
  }
}

void NKEY_C::ChgVolSpEle(int16_t v, uint16_t mask) {
  // This mask resets the volume change of every channel to 0 and ignores v.
  if (mask == 0xFFFF) {
    for (CKEY_C* key : ckeys)
      if (key) key->ChgVol(0);
    return;
  }
  const int16_t clamped = static_cast<int16_t>(std::clamp<int>(v, -255, 255));
  for (int i = 0; i < eleCount; ++i)
    if (ele[i].volumeBits & (mask & 0xFF)) ChgCkeyVol(i, clamped);
}

// Legato hand-over: the sounding elements move to this key and slide to its pitch.
void NKEY_C::PrtmChgPit(NKEY_C* source, NOTE_CHG_INFO* change) {
  if (!source || source == this) return;
  const uint8_t ownNote = note, ownSounding = soundingNote;
  VKEY_C* vkey = owner;
  tg = source->tg;
  kind = source->kind;
  // The key joins the source's owner, and keeps its own only if the source has none.
  owner = source->owner ? source->owner : vkey;
  intSetup = source->intSetup;
  setup = source->setup;
  std::copy(std::begin(source->ckeys), std::end(source->ckeys), std::begin(ckeys));
  std::copy(std::begin(source->ele), std::end(source->ele), std::begin(ele));
  eleCount = source->eleCount;
  ckeyCount = source->ckeyCount;
  soundCount = source->soundCount;
  flags = source->flags;
  voice = source->voice;
  velocity = source->velocity;
  effectiveVelocity = source->effectiveVelocity;
  tag = source->tag;
  drumFlags = source->drumFlags;
  note = ownNote;
  soundingNote = ownSounding;
  for (int i = 0; i < eleCount; ++i)
    for (uint8_t slot : {ele[i].slot1, ele[i].slot2}) {
      if (slot >= kSlots) continue;
      // Each channel must belong to one key only; left in place, it would be silenced when the
      // source is damped.
      source->ckeys[slot] = nullptr;
      if (ckeys[slot]) ckeys[slot]->ChgPit(this, soundingNote, change);
    }
  source->ClearCounts();
  LinkNkey(owner);
}
