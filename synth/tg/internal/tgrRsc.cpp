/*
 * Forwards the volume, pan, dry level and sends of parts to the effect unit and keeps the links
 * between effect resources in step. When a block changes owner, the manager is asked for its
 * neighbours (4 upstream, 5 downstream) and RcvAss relinks them; an input or block whose link ends
 * at the main output then resends the part's values through SetNewPartValue. The manager's system
 * flag and bit 7 of flags shape what is sent. Init has to supply the manager before a resource is
 * given a part.
 */
#include "synth/tg/internal/tgrRsc.h"

#include <algorithm>

#include "synth/effect/uef.h"
#include "synth/tg/internal/adp.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tgr.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"

namespace {
// Destination codes for the assign calls; insertion targets use 9 or 10 from ChkDInsType, and
// individual outputs use 0x80 plus a number.
constexpr uint8_t kToMain = 14, kToVariation = 8;

PART_C* tgPart(APART_C* part) {
  return dynamic_cast<PART_C*>(part);
}
wsyn::sopw::CSuefIF* unitOf(const TGR_M* m) {
  return m && m->owner ? m->owner->effectUnit : nullptr;
}
}  // namespace

void TGR_AR::Init(int i, int b, uint8_t k, TGR_M* m) {
  manager = m;
  part = nullptr;
  index = i;
  block = b;
  kind = k;
  flags = 0;
  state = 0;
}

// Adds 8 steps of 0.375 dB, so the dry path sits 3 dB below a send of the same level: level 127
// gives 0 + 8 = 8. From 247 up the result is held at 255, because 248 + 8 would wrap to 0 in a
// byte.
uint8_t TGR_AR::GetDrySend(uint8_t v) {
  const uint8_t a = utgd_LevelToAtt(v);
  return a < 247 ? static_cast<uint8_t>(a + 8) : 255;
}

// Numbers 16 to 21 form pairs that share one output, so 18 and 19 both give 1, while 22 to 24 give
// 0 to 2.
uint8_t TGR_AR::TrnsIndivNum(uint8_t number) {
  if (number == 25) return 127;
  return number < 22 ? static_cast<uint8_t>((number - 16) / 2) : static_cast<uint8_t>(number - 22);
}

// Within a pair the even number is panned to 1 and the odd one to 127; from 22 up the part keeps
// its own pan.
uint8_t TGR_AR::TrnsIndivPan(APART_C* p, uint8_t number) const {
  if (number < 22) return number % 2 ? 127 : 1;
  return p ? p->GetPartPrm(part_prm::kPanMessage) : 64;
}

int TGR_AR::GetPartVol(APART_C* p) const {
  if (PART_C* tp = tgPart(p)) return std::min(tp->ctrlr.GetPartValue(254, 0), 255);
  if (ADP_C* ad = dynamic_cast<ADP_C*>(p)) return ad->GetMessage(4, 37);
  return 255;
}

void TGR_AR::SetNewPartValue(APART_C* p) {
  if (!p) return;
  RcvPan(p, p->GetPartPrm(part_prm::kPanMessage));
  RcvVol(p);
  // With the variation as an insertion, dry is forced to 127 and the variation send to 0, whatever
  // the part holds.
  const bool system = manager && manager->GetVarSysIns();
  RcvDry(p, system ? p->GetPartPrm(part_prm::kDryMessage) : 127);
  RcvVar(p, system ? p->GetPartPrm(part_prm::kVariationMessage) : 0);
  RcvRev(p, p->GetPartPrm(part_prm::kReverbMessage));
  RcvCho(p, p->GetPartPrm(part_prm::kChorusMessage));
}

// The external input serves the audio-input part (kind 1) or any part (kind 0).
void TGR_IR::Init(int i, int b, uint8_t k, TGR_M* m) {
  TGR_AR::Init(i, b, k, m);
  destination.Init(255, 255, 0, m);
  state = k == 0 ? 1 : 0;
  volume = 255;
  offset = 0;
}

bool TGR_IR::Serves(APART_C* p) const {
  if (state == 3 || !p) return false;
  return kind != 1 || dynamic_cast<ADP_C*>(p) != nullptr;
}

void TGR_IR::ChgPart(APART_C* p) {
  if (p == part) return;
  if (!p) {
    part = nullptr;
    uef_SetExtiVolume(unitOf(manager), 255);
    return;
  }
  part = p;
  GET_RSC down;
  manager->SearchAdaptedRsc(this, 5, &down);
  RcvAss(p, down.list[0]);
}

// The volume is remembered so that ChgOfsVol can resend the sum later without a part; 200 + 100 is
// limited to 255.
void TGR_IR::RcvVol(APART_C* p) {
  if (!Serves(p)) return;
  volume = static_cast<uint8_t>(GetPartVol(p));
  uef_SetExtiVolume(unitOf(manager), static_cast<uint8_t>(std::min(offset + volume, 255)));
}

void TGR_IR::ChgOfsVol(uint8_t v) {
  offset = v;
  uef_SetExtiVolume(unitOf(manager), static_cast<uint8_t>(std::min(offset + volume, 255)));
}

void TGR_IR::RcvPan(APART_C* p, uint8_t pan) {
  if (Serves(p) && !(flags & 0x80)) uef_SetExtiPan(unitOf(manager), pan);
}
void TGR_IR::RcvDry(APART_C* p, uint8_t v) {
  if (Serves(p)) uef_SetExtiSend(unitOf(manager), 0, GetDrySend(v));
}
void TGR_IR::RcvRev(APART_C* p, uint8_t v) {
  if (Serves(p)) uef_SetExtiSend(unitOf(manager), 1, utgd_LevelToAtt(v));
}
void TGR_IR::RcvCho(APART_C* p, uint8_t v) {
  if (Serves(p)) uef_SetExtiSend(unitOf(manager), 2, utgd_LevelToAtt(v));
}
void TGR_IR::RcvVar(APART_C* p, uint8_t v) {
  if (Serves(p)) uef_SetExtiSend(unitOf(manager), 3, utgd_LevelToAtt(v));
}

void TGR_IR::RcvAss(APART_C* p, TGR_AR* next) {
  if (state == 3) return;
  flags &= 0x7F;
  // With nothing downstream the input feeds the main output, so its levels and sends have to be
  // sent again here.
  if (!next) {
    destination.block = 255;
    uef_SetExtiAssign(unitOf(manager), kToMain);
    SetNewPartValue(p);
    return;
  }
  if (next->kind != 4 && next->kind != 7) destination.block = next->block;
  uef_SetExtiAssign(unitOf(manager), next->kind == 4 ? kToVariation : next->ChkDInsType());
}

// Moves the block to a new owner in two steps. The old owner's chain is closed first, linking each
// upstream resource directly to what followed this block; then the new owner's chain is opened
// around it. A null part leaves the block on the main output at volume 255. With ownFirst the
// block's own output is set before its upstream resources are pointed at it.
void TGR_CR::Assign(APART_C* p, bool ownFirst) {
  GET_RSC up, down;
  if (part) {
    // Both neighbours are looked up while part still names the old owner; the field changes only
    // before the relinking.
    manager->SearchAdaptedRsc(this, 4, &up);
    manager->SearchAdaptedRsc(this, 5, &down);
    APART_C* old = part;
    part = p;
    for (int i = 0; i < up.count; ++i) up.list[i]->RcvAss(old, down.list[0]);
  }
  part = p;
  if (p) {
    manager->SearchAdaptedRsc(this, 4, &up);
    manager->SearchAdaptedRsc(this, 5, &down);
    if (ownFirst) RcvAss(p, down.list[0]);
    for (int i = 0; i < up.count; ++i) up.list[i]->RcvAss(p, this);
    if (!ownFirst) RcvAss(p, down.list[0]);
  } else {
    uef_SetInsAssign(unitOf(manager), InsKind(), static_cast<uint16_t>(block), kToMain);
    uef_SetInsVolume(unitOf(manager), InsKind(), static_cast<uint16_t>(block), 255);
  }
}

void TGR_CR::ChgPart(APART_C* p) {
  if (p != part) Assign(p, true);
}

void TGR_VAR::ChgPart(APART_C* p) {
  // The request is kept even in system mode, where it has no other effect, so that ChgSysIns can
  // apply it on the return to insertion.
  requested = p;
  if (system || p == part) return;
  Assign(p, false);
}

void TGR_VAR::ChgSysIns(uint8_t value) {
  TGR_M* m = manager;
  const uint32_t word = 0x02u << 24 | 0x01u << 16 | 0x5Au << 8 | (value == 1 ? 1u : 0u);
  uef_RcvMessage(unitOf(m), word);
  if (value == 1) {
    // Set before the relinking, since SetNewPartValue reads this flag to choose between the part's
    // real dry and variation levels and the fixed insertion values.
    system = 1;
    if (part) {
      GET_RSC up, down;
      m->SearchAdaptedRsc(this, 4, &up);
      m->SearchAdaptedRsc(this, 5, &down);
      APART_C* old = part;
      part = nullptr;
      for (int i = 0; i < up.count; ++i) up.list[i]->RcvAss(old, down.list[0]);
    }
  } else {
    system = 0;
    Assign(requested, false);
  }
}

void TGR_CR::RcvAss(APART_C* p, TGR_AR* next) {
  // Dropped first so that a pan pinned by an earlier individual output does not outlive it.
  flags &= 0x7F;
  const uint16_t b = static_cast<uint16_t>(block);
  if (!next) {
    uef_SetInsAssign(unitOf(manager), InsKind(), b, kToMain);
    SetNewPartValue(p);
  } else if (next->kind == 7) {
    // The output number travels in the block field. Number 19 gives code 0x81 with pan 127, and
    // bit 7 of flags then stops RcvPan from overwriting that pan.
    const uint8_t number = static_cast<uint8_t>(next->block & 0xFF);
    uef_SetInsAssign(unitOf(manager), InsKind(), b,
                     static_cast<uint8_t>(0x80 | TrnsIndivNum(number)));
    if (number < 22) flags |= 0x80;
    uef_SetInsPan(unitOf(manager), InsKind(), b, TrnsIndivPan(p, number));
    RcvVol(p);
  } else {
    uef_SetInsAssign(unitOf(manager), InsKind(), b,
                     next->kind == 4 ? kToVariation : (kind == 4 ? 9 : ChkDInsType()));
  }
}

// A drum part owning the block keeps its own channel sends in step.
void TGR_CR::FollowDrumSends(APART_C* p, void (TGR_AR::*call)(APART_C*, uint8_t), uint8_t v) {
  // Applies to the variation block alone, and only for part modes from 2 up. The member pointer
  // still dispatches virtually, so the call reaches the channel-send resource's own override.
  if (kind != 4 || !p || p->GetPartPrm(part_prm::kPartMode) < 2) return;
  GET_RSC up;
  manager->SearchAdaptedRsc(this, 4, &up);
  for (int i = 0; i < up.count; ++i)
    if (up.list[i]->kind == 6) (up.list[i]->*call)(p, v);
}

// The current voice's insertion level is added to the part volume when there is a voice, and the
// sum is clamped, so 250 + 10 goes out as 255.
void TGR_CR::RcvVol(APART_C* p) {
  int v = GetPartVol(p);
  if (PART_C* tp = tgPart(p))
    if (VCE_COMMON* voice = tp->curVkey ? tp->curVkey->GetCurVce() : nullptr)
      v += voice->insertionOutLevel;
  uef_SetInsVolume(unitOf(manager), InsKind(), static_cast<uint16_t>(block),
                   static_cast<uint8_t>(std::clamp(v, 0, 255)));
  // Repeats the FollowDrumSends loop because RcvVol carries no value and does not fit that
  // helper's pointer type.
  if (kind == 4 && p && p->GetPartPrm(part_prm::kPartMode) >= 2) {
    GET_RSC up;
    manager->SearchAdaptedRsc(this, 4, &up);
    for (int i = 0; i < up.count; ++i)
      if (up.list[i]->kind == 6) up.list[i]->RcvVol(p);
  }
}

void TGR_CR::RcvPan(APART_C* p, uint8_t pan) {
  // Pan 0 is sent to the unit as 64, but the channel sends below receive the unchanged value.
  if (!(flags & 0x80))
    uef_SetInsPan(unitOf(manager), InsKind(), static_cast<uint16_t>(block), pan == 0 ? 64 : pan);
  FollowDrumSends(p, &TGR_AR::RcvPan, pan);
}
void TGR_CR::RcvDry(APART_C* p, uint8_t v) {
  uef_SetInsSend(unitOf(manager), InsKind(), static_cast<uint16_t>(block), 0, GetDrySend(v));
  FollowDrumSends(p, &TGR_AR::RcvDry, v);
}
void TGR_CR::RcvRev(APART_C* p, uint8_t v) {
  uef_SetInsSend(unitOf(manager), InsKind(), static_cast<uint16_t>(block), 1, utgd_LevelToAtt(v));
  FollowDrumSends(p, &TGR_AR::RcvRev, v);
}
void TGR_CR::RcvCho(APART_C* p, uint8_t v) {
  uef_SetInsSend(unitOf(manager), InsKind(), static_cast<uint16_t>(block), 2, utgd_LevelToAtt(v));
  FollowDrumSends(p, &TGR_AR::RcvCho, v);
}
void TGR_CR::RcvVar(APART_C* p, uint8_t v) {
  uef_SetInsSend(unitOf(manager), InsKind(), static_cast<uint16_t>(block), 3, utgd_LevelToAtt(v));
  FollowDrumSends(p, &TGR_AR::RcvVar, v);
}

void TGR_MR::Init(int i, int b, uint8_t k, TGR_M* m) {
  TGR_AR::Init(i, b, k, m);
  mask[0] = mask[1] = 0xFFFF;
}

// Part numbers 0 to 15 use the first mask word and part 16 uses bit 0 of the second; higher
// numbers and parts that are not PART_C count as disabled.
bool TGR_MR::GetEnblPart(APART_C* p) const {
  PART_C* tp = tgPart(p);
  if (!tp) return false;
  const uint8_t n = tp->Number();
  return n <= 16 && (mask[n / 16] >> (n % 16) & 1);
}

void TGR_MR::SetEnblPart(APART_C* p, bool on) {
  PART_C* tp = tgPart(p);
  if (!tp || tp->Number() > 16) return;
  const uint8_t n = tp->Number();
  const uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
  mask[n / 16] = static_cast<uint16_t>(on ? (mask[n / 16] | bit) : (mask[n / 16] & ~bit));
}

// Only the kind of change is passed on, not the new value the receivers were given.
void TGR_MR::Afct(APART_C* p, uint8_t afct) {
  if (PART_C* tp = tgPart(p)) tp->afctdrv.AfctPart(static_cast<AFCT_TYPE>(afct));
}
