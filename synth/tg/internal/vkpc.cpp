/*
 * Plays a piano part, with pedal resonance and damper noises around the struck notes. Key events
 * create note keys, while vf tracks each key's felt and picks the note key that a key-off ends.
 * Pedal moves go from Hold through ChkDvMeasure, which times the press, to SusCmdJob, which sets
 * resonance targets; Periodic then glides the notes towards them. ChgVkey loads the voice and
 * damper set and starts the timer, so it must come before key events.
 */
#include "synth/tg/internal/vkpc.h"

#include <algorithm>
#include <limits>

#include "synth/tg/internal/asgn.h"
#include "synth/tg/internal/drvAmp.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kMainBanks = 0x04, kDamperBanks = 0x10, kTotalDamperBanks = 0x80;
constexpr uint8_t kSrcDamper = 0x10, kSrcTotalDamper = 0x80;
constexpr uint8_t kHoldOn = 0x40;
constexpr int kPrmAssignMode = part_prm::kAssignMode;
constexpr int kPrmHold = part_prm::kHold;
constexpr uint8_t kPedalUp = 19, kPedalMeasureLow = 20, kPedalDown = 108;
constexpr int32_t kMeasureTicks = 30;
constexpr int kPedalTable = 8, kTimeTable = 10, kReleaseDrop = 20, kFallDivisor = 21,
              kRiseDivisor = 22;

int8_t clampS8(int v) {
  return static_cast<int8_t>(std::clamp(v, -128, 127));
}

int16_t pianoVolume(uint8_t value, int limit) {
  // The result is an attenuation: with limit 80, value 1 gives 126, 64 gives 0, and 80 or more
  // gives -32. Zero is kept apart as kOff.
  return value == 0 ? VKPC_C::kOff : static_cast<int16_t>(128 - 2 * std::min<int>(value, limit));
}

// Ticks since a key-on as an index of the damper-resonance time table.
int timeIndex(int32_t ticks) {
  // Up to 70 the index equals the ticks, then each step covers ten: 80 gives 71, 639 gives 126,
  // and from 640 on it stays at 127.
  if (ticks < 71) return std::max(0, ticks);
  if (ticks < 640) return (ticks - 70) / 10 + 70;
  return 127;
}

constexpr std::array<uint8_t, 31> makeDvTbl() {
  std::array<uint8_t, 31> t{};
  for (int i = 0; i <= 30; ++i)
    t[i] = i <= 14 ? 127 : i <= 19 ? 104 : i <= 24 ? 88 : i <= 28 ? 72 : 64;
  return t;
}
constexpr std::array<uint8_t, 31> makeTtlDmpVel() {
  std::array<uint8_t, 31> t{};
  t[0] = 127;
  // The slower the press, the softer the noise: 1 tick gives 120, 10 ticks give 48, and 15 or more
  // give 8.
  for (int i = 1; i <= 30; ++i) t[i] = static_cast<uint8_t>(i < 15 ? 120 - 8 * (i - 1) : 8);
  return t;
}
}  // namespace

const std::array<uint8_t, 31> VKPC_C::tDvTbl = makeDvTbl();
const std::array<uint8_t, 31> VKPC_C::tTtlDmpVel = makeTtlDmpVel();

void VKPC_C::PwrOn(PART_C* owner) {
  timer.Init(owner ? owner->Tg() : nullptr);
}

void VKPC_C::Init(PART_C* owner) {
  // The base comes first because kof.Init reads the part pointer from this object.
  VKEY_BASE_C::Init(owner);
  self = this;
  kofVol = dmpRevVol = 0;
  keyOffVolume = 0;
  dmpSet = nullptr;
  sr.Init(this);
  kof.Init(this);
  vf.Clear(this);
  tick = measureStart = 0;
  measuring = lastPedal = lastSusCmd = 0;
}

void VKPC_C::RcvPrm(uint8_t type, uint8_t value) {
  if (type == 2) kofVol = keyOffVolume = pianoVolume(value, 80);
  if (type == 1) dmpRevVol = pianoVolume(value, 72);
  if (type == 0) sr.volume = pianoVolume(value, 72);
}

uint8_t VKPC_C::GetDamperPedal() const {
  return PartPrm(kPrmHold);
}

bool VKPC_C::TooBusy() {
  return tg && tg->asgn.GetPolyNum() > 95;
}

const uint8_t* VKPC_C::SetTable(int byte) {
  if (!dmpSet || !tg || !voice) return nullptr;
  // The set holds table numbers as little-endian 16-bit values, so offset 8 reads bytes 8 and 9.
  // On a null result callers leave that table's share out.
  const uint16_t number = le_U16(dmpSet + byte);
  if (number == kVdNone) return nullptr;
  return tg->vd.GetOfsTable(voice, number);
}

int VKPC_C::CalculateDmpRevVol(uint8_t pedal, int32_t ticks) {
  int v = dmpRevVol;
  if (const uint8_t* t = SetTable(kPedalTable)) v += 2 * t[pedal & 0x7F];
  if (const uint8_t* t = SetTable(kTimeTable)) v += 2 * t[timeIndex(ticks)];
  // These are attenuations too, so 255 caps how quiet the resonance gets.
  return std::min(v, 255);
}

int VKPC_C::SearchNkeyNum(NKEY_C** quietest, uint8_t note) {
  *quietest = nullptr;
  int count = 0;
  int quietestLevel = std::numeric_limits<int>::min();
  for (NKEY_C* n = firstNkey; n; n = n->next) {
    if (n->note != note) continue;
    ++count;
    // Held strokes and those kept by sostenuto are counted but never offered, so the caller can
    // get a count of four and a null pointer.
    if ((n->flags & (NKEY_C::kKeyedOff | NKEY_C::kSost)) != NKEY_C::kKeyedOff) continue;
    // The loudest element key speaks for the note key; strictly larger keeps the oldest on ties.
    const int level = QuietLevel(*n);
    if (level > quietestLevel) {
      quietestLevel = level;
      *quietest = n;
    }
  }
  return count;
}

int VKPC_C::QuietLevel(const NKEY_C& nkey) {
  int loudest = std::numeric_limits<int>::max();
  for (const CKEY_C* key : nkey.ckeys) {
    if (!key) continue;
    // An arithmetic shift rounds a negative attenuation down, not toward zero.
    const int level = ((3 * key->driver.amp->fixedAmp) >> 2) + (key->entry ? key->entry->level : 0);
    loudest = std::min(loudest, level);
  }
  return loudest >= 512 ? 255 : loudest >> 1;
}

void VKPC_C::ChkLastNkey() {
  ClearActiveUnlessCurrent();
}

void VKPC_C::ClearKeyFelts() {
  vf.AllKeyOff(0);
}

void VKPC_C::ChgVkey(VCE_COMMON* newVoice, VCE_ATTRIBUTE attribute) {
  if (part && part->curKind == kind) {
    PrtmCtrl(0x80);
    // This may start a new falling noise in kof, so kof.AllDmp has to follow it; both run while
    // the old voice is still set.
    TotalDamperKeyOff();
    kof.AllDmp();
    ClearKeyFelts();
  } else {
    SwitchKind();
  }
  voice = newVoice;
  sr.voice = kof.voice = newVoice;
  if (!voice || !tg) {
    flags = sr.flags = kof.flags = 0;
    timer.Detach();
    return;
  }
  const uint8_t hold = GetDamperPedal();
  flags = kActive;
  if (attribute & 2) flags = static_cast<uint8_t>(0x98 | (hold >= 64 ? kHoldOn : 0));
  sr.flags = kof.flags = kActive;
  const uint16_t set = le_U16(voice->svsNumber);
  dmpSet = set == kVdNone ? nullptr : tg->vd.GetSvs(voice, set);
  // Starting from the present pedal position keeps the next Hold from seeing a pedal move that did
  // not happen.
  lastPedal = lastSusCmd = hold;
  measuring = 0;
  tick = 0;
  vf.RcvDamper(hold);
  timer.Attach([](void* p) { static_cast<VKPC_C*>(p)->Periodic(); }, this, 1);
}

void VKPC_C::KeyOn(KEYC_KON_PRM* event) {
  if (!voice || !event || event->note > 127) return;
  KEY_ON_INFO info{};
  // Velocity 255 is a special stroke: it skips the ChkKeyOnforTq test and plays at the lowest
  // velocity.
  if (event->velocity == 255) {
    info.velocity = 1;
    info.effectiveVelocity = 2;
  } else {
    if (ChkKeyOnforTq(event->note, event->velocity) != 0) return;
    info.velocity = event->velocity;
    info.effectiveVelocity = CalcVel(event->velocity);
  }
  if (PartPrm(kPrmAssignMode) == 0) {
    for (NKEY_C* n = firstNkey; n;) {
      NKEY_C* following = n->next;
      if (n->note == event->note) RlsNkey(n, 2);
      n = following;
    }
  } else {
    // Many strokes of one note: the quietest released one goes first.
    NKEY_C* quietest = nullptr;
    if (SearchNkeyNum(&quietest, event->note) >= 4 && quietest) quietest->MarkPianoCh(0xFF);
  }
  const uint8_t d = SoundingNote(event->note);
  info.note = event->note;
  info.tag = event->tag;
  info.selectNote = info.soundingNote = d;
  info.voice = voice;
  info.pianoKey = this;
  info.sourceNote = info.portamentoSourceNote = 255;
  info.condition = {
      static_cast<uint16_t>(dmpRevVol != kOff ? kMainBanks | kDamperBanks : kMainBanks),
      BNK_CNDTN::kAnyValue};
  const bool logical = GetPrtmSrcKey(&info, d) == 1;
  const uint8_t hold = GetDamperPedal();
  // A note struck with the pedal down and no measurement running starts with the resonance for 0
  // ticks. Otherwise it starts at 255, which clampS8 stores as 127 in the damper fields.
  const int volume = !measuring && hold >= 64 ? CalculateDmpRevVol(hold, 0) : 255;
  info.volumeSources[3] = static_cast<int16_t>(volume);
  bool sounded = false;
  if (NKEY_C* nkey = NewPianoNkey()) {
    nkey->shortPressVel = 0;
    nkey->sustainValue = hold >= 64 ? hold : 0;
    nkey->dmpTarget = nkey->dmpNow = clampS8(volume);
    if (logical) {
      nkey->LogKeyOn(&info);
      sounded = true;
    } else if (nkey->KeyOn(&info) == 0) {
      sounded = true;
      ReleaseAfterKeyOn(nkey, info.portamentoSourceNkey);
    }
    if (sounded) {
      nkey->MarkPianoCh(kSrcDamper);
      AppendNkey(nkey);
      lastNote = d;
    }
  }
  if (sounded) {
    vf.KeyOn(event->note, event->velocity == 255 ? 1 : event->velocity);
  } else {
    // Without a sounding note key the key still counts as pressed, so its felt is lifted here. The
    // old felt is read first because UpdateFelt needs the value from before the change.
    const uint8_t old = vf.keys[event->note].felt;
    vf.keys[event->note].keyFelt = vf.keys[event->note].felt = 127;
    vf.UpdateFelt(event->note, old);
  }
  sr.KeyOn(event);
}

void VKPC_C::KeyOff(KEYC_KON_PRM* event) {
  if (!event || event->note > 127) return;
  const uint8_t release = event->velocity == 128 ? 64 : event->velocity;
  // vf decides which note key this event ends; null means there is none to key off now.
  NKEY_C* target = vf.KeyOff(event->note, event->tag, release);
  if (!target) return;
  if (PartPrm(part_prm::kMonoPoly) == 0) KeyOffMonoChk(target);
  target->KeyOff();
  ChkLastNkey();
}

void VKPC_C::AllKof() {
  VKEY_BASE_C::AllKof();
  kof.AllKof();
  vf.AllKeyOff(1);
  ChkLastNkey();
}

void VKPC_C::AllDmp() {
  VKEY_BASE_C::AllDmp();
  kof.AllDmp();
  ClearKeyFelts();
}

void VKPC_C::RlsVkey() {
  VKEY_BASE_C::RlsVkey();
  // Comes before kof.AllDmp, which then also silences the noise that this call may start.
  TotalDamperKeyOff();
  kof.AllDmp();
  ClearKeyFelts();
  timer.Detach();
}

void VKPC_C::RlsNkey(NKEY_C* nkey, RLS_MODE mode) {
  if (!nkey) return;
  // A key still down, or kept by sostenuto, outlives a release of mode 6.
  if (mode == 6 && (nkey->flags & (NKEY_C::kKeyedOff | NKEY_C::kSost)) != NKEY_C::kKeyedOff) return;
  VKEY_BASE_C::RlsNkey(nkey, mode);
}

void VKPC_C::Sost(uint8_t value) {
  vf.RcvSost(value > 63);
}

void VKPC_C::Hold() {
  const uint8_t a = GetDamperPedal();
  vf.RcvDamper(a);
  ChkDvMeasure(a);
}

// How fast the pedal went down decides the total-damper noise and the command.
void VKPC_C::ChkDvMeasure(uint8_t a) {
  if (measuring) {
    if (a < kPedalDown && a > kPedalMeasureLow) {
      lastPedal = a;
      return;
    }
    measuring = 0;
    if (a <= kPedalMeasureLow) {
      SusCmdJob(a);
    } else {
      const int32_t t = std::clamp(tick - measureStart, 0, kMeasureTicks);
      TotalDamperKeyOn(a, t);
      SusCmdJob(tDvTbl[t]);
    }
  } else if (lastPedal <= kPedalUp) {
    if (a >= kPedalMeasureLow && a < kPedalDown) {
      measuring = 1;
      measureStart = tick;
    } else if (a < kPedalMeasureLow) {
      SusCmdJob(a);
    } else {
      TotalDamperKeyOn(a, 0);
      SusCmdJob(a);
    }
  } else {
    SusCmdJob(a);
  }
  lastPedal = a;
}

void VKPC_C::TotalDamperKeyOn(uint8_t a, int32_t t) {
  if (!voice || dmpRevVol == kOff) return;
  NKEY_C* nkey = NewPianoNkey();
  if (!nkey) return;
  // The zeroed record leaves note and tag at 0, and TotalDamperKeyOff finds the sound by exactly
  // these.
  KEY_ON_INFO info{};
  info.velocity = tTtlDmpVel[std::clamp(t, 0, kMeasureTicks)];
  info.effectiveVelocity = static_cast<uint8_t>(info.velocity + 1);
  info.voice = voice;
  info.pianoKey = this;
  info.sourceNote = info.portamentoSourceNote = 255;
  info.condition = {kTotalDamperBanks, BNK_CNDTN::kAnyValue};
  info.volumeSources[6] = dmpRevVol;
  nkey->sustainValue = a < 64 ? 0 : a;
  if (nkey->KeyOn(&info) != 0) return;
  AppendNkey(nkey);
  nkey->MarkPianoCh(kSrcTotalDamper);
  lastNote = 0;
}

void VKPC_C::TotalDamperKeyOff() {
  NKEY_C* nkey = SearchKonNkey(0, 0);
  if (!nkey) return;
  keyOffVolume = TooBusy() ? kOff : kofVol;
  nkey->KeyOff();
  // Note 0 asks kof for the noise of all dampers, at the velocity the pedal noise was struck with.
  KEYC_KON_PRM event{0, nkey->velocity, 0};
  kof.KeyOn(&event);
}

void VKPC_C::SusCmdJob(uint8_t b) {
  if (b < 64) {
    flags &= static_cast<uint8_t>(~kHoldOn);
    // Notes let go only when the command crosses from 20 or more to 19 or less. Going from 100 to
    // 40 clears just the hold flag; going on to 10 releases them.
    if (lastSusCmd >= 20 && b <= 19) {
      TotalDamperKeyOff();
      for (NKEY_C* n = firstNkey; n; n = n->next) {
        if (!n->sustainValue) continue;
        int target = n->dmpTarget;
        // Adds 2 * (127 - drop) of attenuation: a drop of 100 turns target 20 into 74, and 127
        // changes nothing.
        if (dmpSet) target = target - 2 * dmpSet[kReleaseDrop] + 254;
        n->dmpTarget = clampS8(target);
        n->sustainValue = 0;
      }
    }
  } else {
    flags |= kHoldOn;
    for (NKEY_C* n = firstNkey; n; n = n->next) {
      // A nonzero sustainValue marks a note that already has its resonance, so further pedal moves
      // above 64 do not restart it.
      if (n->sustainValue) continue;
      n->dmpTarget = clampS8(CalculateDmpRevVol(b, vf.CalcTime(n->note)));
      n->sustainValue = b;
    }
  }
  lastSusCmd = b;
}

void VKPC_C::Periodic() {
  ++tick;
  // A press still unfinished after 31 ticks is closed here. At 64 or above it counts as the
  // slowest press, with noise velocity 8 and command 64; below that the position itself is the
  // command.
  if (measuring && tick - measureStart >= kMeasureTicks + 1) {
    uint8_t value = lastPedal;
    if (lastPedal >= 64) {
      TotalDamperKeyOn(64, kMeasureTicks);
      value = 64;
    }
    SusCmdJob(value);
    measuring = 0;
  }
  // A missing or zero divisor becomes 1, which avoids dividing by zero and reaches the target in
  // one tick.
  const int rise = dmpSet && dmpSet[kRiseDivisor] ? dmpSet[kRiseDivisor] : 1;
  const int fall = dmpSet && dmpSet[kFallDivisor] ? dmpSet[kFallDivisor] : 1;
  for (NKEY_C* n = firstNkey; n; n = n->next) {
    if (n->kind != 3 || n->dmpNow == n->dmpTarget) continue;
    const int now = n->dmpNow, target = n->dmpTarget;
    // Rounding up keeps the step at 1 or more, so the target is always reached: from 0 to 10 with
    // divisor 4 the first steps are 3 and 2.
    const int step =
        target > now ? (target - now + rise - 1) / rise : -((now - target + fall - 1) / fall);
    n->dmpNow = clampS8(now + step);
    n->ChgVolSpEle(n->dmpNow, kSrcDamper);
  }
  // This call ends the damper noises; without it they would stay keyed on.
  kof.Tick();
  if (tick % 20 == 0) vf.AutoDown();
}
