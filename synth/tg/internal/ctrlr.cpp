/*
 * Turns a part's controllers into the volume, filter, pitch and LFO depth values read for its
 * notes. RcvCtrlrValue stores a controller, writes what it adds to each destination into that
 * source's contribution block and marks the destination in mask. The timer runs Periodic, which
 * sums the marked destinations and notifies the part, so several changes between two jobs cost one
 * update. Polyphonic pressure has no block: the getters work it out per note and add it to the
 * sums. Init must run first, as it sets the part and attaches the timer.
 */
#include "synth/tg/internal/ctrlr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "synth/effect/uef.h"
#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"

namespace {

// Builds attenuation by control g and controller value x, in steps of 0.1875 dB. Row 64 is all 0;
// row 0 reaches 32 at x 64 (half the gain) and 257 at x 127 (a gain of 1/256).
std::array<std::array<int16_t, 128>, 128> buildAmpToDb() {
  std::array<std::array<int16_t, 128>, 128> t{};
  for (int g = 0; g <= 64; ++g) {
    const double k = std::floor(256.0 * std::pow(10.0, -0.0375 * (64 - g)) + 0.5);
    for (int x = 0; x < 128; ++x) {
      // The last column takes the end gain directly, because x / 128 would stop just short of it.
      const double gain = x < 127 ? 1.0 - (x / 128.0) * (1.0 - (k - 1.0) / 255.0) : k / 256.0;
      t[g][x] = static_cast<int16_t>(std::floor(320.0 / 3.0 * std::log10(1.0 / gain) + 0.5));
    }
  }
  // Controls above 64 mirror those below as negative attenuation, that is, a boost: row 96 is row
  // 32 negated.
  for (int g = 65; g < 128; ++g)
    for (int x = 0; x < 128; ++x) t[g][x] = static_cast<int16_t>(-t[128 - g][x]);
  return t;
}

constexpr uint16_t kDestBit[7] = {CTRLR_C::kAmp,      CTRLR_C::kFlt,    CTRLR_C::kPitch,
                                  CTRLR_C::kLfoPitch, CTRLR_C::kLfoFlt, CTRLR_C::kLfoAmp,
                                  CTRLR_C::kExt};
// Neutral value of each control: 64 for the controls, 0 for the depths.
constexpr uint8_t kNeutral[7] = {64, 64, 64, 0, 0, 0, 64};
// Source 1, polyphonic pressure, has no block because its effect differs from note to note.
constexpr int8_t kBlockOfSource[6] = {0, -1, 1, 2, 3, 4};
constexpr uint8_t kFirstPolyNote = 36, kLastPolyNote = 97;

// The extended attenuation of an extended control at scaled value q.
int16_t extended(uint8_t control, int q) {
  // Control 127 counts as a full +64. Above 64 the table index rises with the controller, below 64
  // it falls: control 96 goes from index 128 at q 0 to 255 at q 128, and control 32 goes from 255
  // to 128.
  const int d = control == 127 ? 64 : control - 64;
  const int t = d < 0 ? (d * q) >> 6 : ((d * q) >> 6) - 2 * d;
  return static_cast<int16_t>(tCnvSquareDB[std::min(255, (t + 128) * 2)]);
}

}  // namespace

const std::array<std::array<int16_t, 128>, 128> CTRLR_C::tCnvtAmpToDb = buildAmpToDb();

// Part parameter numbers holding each controller's settings: one row per source, with the columns
// in the same destination order as kDestBit.
const uint8_t CTRLR_C::ptCmnd[6][7] = {
    {47, 46, 45, 48, 49, 50, 123}, {88, 87, 86, 89, 90, 91, 125},
    {82, 81, 80, 83, 84, 85, 124}, {41, 40, 39, 42, 43, 44, 122},
    {95, 94, 93, 96, 97, 98, 126}, {102, 101, 100, 103, 104, 105, 127}};

uint8_t CTRLR_C::Prm(int number) const {
  return part->GetPartPrm(number);
}

int16_t* CTRLR_C::Block(uint8_t source) {
  return source < 6 && kBlockOfSource[source] >= 0 ? contribution[kBlockOfSource[source]] : nullptr;
}

void CTRLR_C::Init(PART_C* owner, uint8_t reset) {
  part = owner;
  mask = 0;
  bend = 0;
  std::fill(std::begin(polyPressure), std::end(polyPressure), 0);
  chPressure = modWheel = ac1 = ac2 = 0;
  for (auto& block : contribution) std::fill(std::begin(block), std::end(block), 0);
  sumAmp = sumPitch = sumFlt = sumExt = 0;
  lfoPitchDepth = lfoFltDepth = lfoAmpDepth = 0;
  glidePosition = glideTarget = glideStep = 0;
  UTG_C* tg = part ? part->Tg() : nullptr;
  // Only at power-on, because Init clears the list links; on a later reset the timer may still be
  // attached, and Attach then merely restarts it.
  if (reset & kUtgResetPowerOn) timer.Init(tg);
  timer.Attach([](void* self) { static_cast<CTRLR_C*>(self)->Periodic(); }, this, 1);
  for (uint8_t kind = 0; kind < 3; ++kind) RcvPartValue(kind);
}

void CTRLR_C::RcvPartValue(uint8_t kind) {
  if (!part) return;
  UTG_C* tg = part->Tg();
  if (kind == 0) {
    const uint8_t master = part->group ? part->group->sysd.GetMessage(3, 4) : 127;
    const int v = tCnv127To256[Prm(part_prm::kVolume) & 0x7F];
    const int e = tCnv127To256[Prm(part_prm::kExpression) & 0x7F];
    const int m = tCnv127To256[master & 0x7F];
    const int offset = part->group ? part->group->setting3 : 0;
    // Volume, expression and master level are multiplied, with each product scaled back by 256,
    // and the result is capped at index 255 before the conversion to attenuation.
    partVol = offset + tCnvSquareDB[std::min(255, (((v * e) >> 8) * m) >> 8)];
    if (tg) tg->tgr.ChgVol(part);
  } else if (kind == 1) {
    partFlt = tCnv127To128[Prm(part_prm::kCutoff) & 0x7F] * 128 - 8192;
    part->afctdrv.AfctPart(AFCT_CUTOFF);
  } else if (kind == 2) {
    const int h = Prm(part_prm::kFineMsb) << 7 | Prm(part_prm::kFineLsb);
    // The 14-bit fine tune is centred on 8192 and spans -100 to 100 hundredths of a semitone:
    // 12288 gives 50. The top 64 values are set to 100 because the formula would stop at 99.
    const int fine = h < 16320 ? (((h - 8192) >> 6) * 100) >> 7 : 100;
    partPitch = Prm(part_prm::kCoarse) * 100 + fine - 6400;
    part->afctdrv.AfctPart(AFCT_PITCH);
  }
}

void CTRLR_C::SetBend(bool reEvaluate) {
  int16_t* c = contribution[0];
  // The largest upward bend is rounded up to 8192 so that it reaches the full range, as -8192 does
  // downwards.
  const int f = bend == 8191 ? 8192 : bend;
  const uint8_t* p = ptCmnd[0];
  // In hundredths of a semitone: a setting of 66 at full bend gives 2 * 8192 * 25 >> 11 = 200.
  c[kDestPitch] = static_cast<int16_t>(((Prm(p[kDestPitch]) - 64) * f * 25) >> 11);
  mask |= kPitch;
  auto wants = [&](int dest) {
    // A destination at its neutral setting is normally skipped. Re-evaluation writes it anyway;
    // otherwise a setting just returned to neutral would leave its old contribution in the block.
    const bool on = reEvaluate || Prm(p[dest]) != kNeutral[dest];
    if (on) mask |= kDestBit[dest];
    return on;
  };
  if (wants(kDestFlt))
    c[kDestFlt] = static_cast<int16_t>((f * (tCnv127To128[Prm(p[kDestFlt])] - 64)) >> 6);
  if (wants(kDestAmp)) {
    const int i = (std::abs(f) * 127) >> 13;
    const int16_t a = tCnvtAmpToDb[Prm(p[kDestAmp]) & 0x7F][i];
    // Bending down reverses the sign, so a setting that boosts upwards attenuates downwards.
    c[kDestAmp] = static_cast<int16_t>(f < 0 ? -a : a);
  }
  if (wants(kDestExt))
    c[kDestExt] = extended(Prm(p[kDestExt]), tCnv127To128[std::min(127, std::abs(bend) >> 6)]);
  for (int dest : {kDestLfoPitch, kDestLfoFlt, kDestLfoAmp})
    if (wants(dest))
      c[dest] = static_cast<int16_t>(std::abs(f * tCnv127To128[Prm(p[dest]) & 0x7F]) >> 6);
}

// Handles the single-byte sources 2 to 5, which all have a block. Results use the same scale as
// those of SetBend so that Periodic can add them: a pitch setting of 76 at q 64 gives 1200 * 64 >>
// 7 = 600.
void CTRLR_C::SetByte(uint8_t source, bool reEvaluate) {
  int16_t* c = Block(source);
  const uint8_t s = source == 2 ? chPressure : source == 3 ? modWheel : source == 4 ? ac1 : ac2;
  const int q = tCnv127To128[s & 0x7F];
  const uint8_t* p = ptCmnd[source];
  auto wants = [&](int dest) {
    const bool on = reEvaluate || Prm(p[dest]) != kNeutral[dest];
    if (on) mask |= kDestBit[dest];
    return on;
  };
  if (wants(kDestPitch))
    c[kDestPitch] = static_cast<int16_t>(((Prm(p[kDestPitch]) * 100 - 6400) * q) >> 7);
  if (wants(kDestFlt))
    c[kDestFlt] = static_cast<int16_t>((tCnv127To128[Prm(p[kDestFlt]) & 0x7F] - 64) * q);
  if (wants(kDestAmp)) c[kDestAmp] = tCnvtAmpToDb[Prm(p[kDestAmp]) & 0x7F][s & 0x7F];
  if (wants(kDestExt)) c[kDestExt] = extended(Prm(p[kDestExt]), q);
  for (int dest : {kDestLfoPitch, kDestLfoFlt, kDestLfoAmp})
    if (wants(dest)) c[dest] = static_cast<int16_t>(tCnv127To128[Prm(p[dest]) & 0x7F] * q);
}

// Note 1 clears every note; only notes 36..97 keep a pressure.
void CTRLR_C::SetPoly(uint8_t note, int16_t value) {
  if (note == 1) {
    std::fill(std::begin(polyPressure), std::end(polyPressure), 0);
    return;
  }
  if (note >= kFirstPolyNote && note <= kLastPolyNote && value != kReEvaluate)
    polyPressure[note - kFirstPolyNote] = static_cast<uint8_t>(value & 0x7F);
  // Opens the way for PolyTerms and stays set until Init. The destination bits below make Periodic
  // notify the part, although the sums themselves do not change.
  mask |= kPolyActive;
  for (int dest = 0; dest < 7; ++dest)
    if (Prm(ptCmnd[1][dest]) != kNeutral[dest]) mask |= kDestBit[dest];
}

void CTRLR_C::RcvCtrlrValue(uint8_t source, int16_t value, uint8_t note) {
  if (!part || source > 5) return;
  // kReEvaluate keeps the stored controller value and only recomputes its contributions, for use
  // after a setting has changed.
  const bool reEvaluate = value == kReEvaluate;
  switch (source) {
    case 0:
      if (!reEvaluate) bend = std::clamp<int16_t>(value, -8192, 8191);
      SetBend(reEvaluate);
      break;
    case 1:
      SetPoly(note, value);
      break;
    default: {
      uint8_t& stored = source == 2 ? chPressure : source == 3 ? modWheel : source == 4 ? ac1 : ac2;
      if (!reEvaluate) stored = static_cast<uint8_t>(std::clamp<int16_t>(value, 0, 127));
      SetByte(source, reEvaluate);
    }
  }
  if (UTG_C* tg = part->Tg()) uef_EffectCtrlDepth(tg->effectUnit);
}

void CTRLR_C::RcvGlideEv() {
  if (!part) return;
  const uint8_t value = Prm(part_prm::kGlideValue);
  const int range = Prm(part_prm::kGlideRange);
  // Glide positions are in hundredths of the pitch unit, which GetPartPitch divides away: range 66
  // gives 20000, or two semitones.
  glideTarget = value != 0 ? (range - 64) * 10000 : 0;
  const int time = Prm(value != 0 ? part_prm::kGlideTimeUp : part_prm::kGlideTimeBack);
  // The distance runs from where the glide stands, so a new glide started part way
  // never overshoots its target.
  const int distance = glideTarget - glidePosition;
  // Periodic runs every 10 ms, so one unit of time lasts 20 ms: a distance of 20000 with time 5
  // takes ten steps of 2000. Time 0 covers the distance in a single step.
  glideStep = time != 0 ? distance / (time * 2) : distance;
  mask |= kGlide;
}

int CTRLR_C::Sum(int dest) const {
  int s = 0;
  for (const auto& block : contribution) s += block[dest];
  return s;
}

// Each limit is what a sum of 16384 yields, for example 16384 * 10 >> 7 = 1280 for pitch, so
// larger sums add nothing more. Negative sums give 0.
int CTRLR_C::LfoDepth(int dest, int s) {
  if (dest == kDestLfoPitch) return std::clamp((s * 10) >> 7, 0, 1280);
  if (dest == kDestLfoFlt) return std::clamp((s * 75) >> 8, 0, 4800);
  return std::clamp(s >> 8, 0, 64);
}

void CTRLR_C::Periodic() {
  if (!part || !(mask & 0xFD80)) return;
  UTG_C* tg = part->Tg();
  if (mask & kAmp) {
    mask &= ~kAmp;
    sumAmp = Sum(kDestAmp);
    if (tg) tg->tgr.ChgVol(part);
  }
  if (mask & kExt) {
    mask &= ~kExt;
    sumExt = Sum(kDestExt);
    part->afctdrv.AfctPart(AFCT_AMPLITUDE);
  }
  if (mask & kFlt) {
    mask &= ~kFlt;
    sumFlt = Sum(kDestFlt);
    part->afctdrv.AfctPart(AFCT_CUTOFF);
  }
  if (mask & kPitch) {
    mask &= ~kPitch;
    sumPitch = Sum(kDestPitch);
    part->afctdrv.AfctPart(AFCT_PITCH);
  }
  if (mask & kLfoPitch) {
    mask &= ~kLfoPitch;
    lfoPitchDepth = static_cast<int16_t>(LfoDepth(kDestLfoPitch, Sum(kDestLfoPitch)));
    part->afctdrv.AfctPart(AFCT_PMD);
  }
  if (mask & kLfoFlt) {
    mask &= ~kLfoFlt;
    lfoFltDepth = static_cast<int16_t>(LfoDepth(kDestLfoFlt, Sum(kDestLfoFlt)));
    part->afctdrv.AfctPart(AFCT_CMD);
  }
  if (mask & kLfoAmp) {
    mask &= ~kLfoAmp;
    lfoAmpDepth = static_cast<int16_t>(LfoDepth(kDestLfoAmp, Sum(kDestLfoAmp)));
    part->afctdrv.AfctPart(AFCT_AMD);
  }
  if (mask & kGlide) {
    // A step of 0 would never arrive: the glide ends at its target at once.
    glidePosition += glideStep;
    if (glideStep == 0 || (glideStep > 0 && glidePosition >= glideTarget) ||
        (glideStep < 0 && glidePosition <= glideTarget)) {
      // Division drops the remainder, so the last step can pass the target: with 20000 and time 3
      // the step is 3333, and the seventh would land on 23331.
      glidePosition = glideTarget;
      mask &= ~kGlide;
    }
    part->afctdrv.AfctPart(AFCT_PITCH);
  }
}

// Fills in one note's pressure terms. On false the terms are left untouched, so callers pass a
// zeroed array and can add it regardless.
bool CTRLR_C::PolyTerms(uint8_t note, int16_t* terms) {
  if (!(mask & kPolyActive) || Prm(part_prm::kPartMode) != 0) return false;
  if (note < kFirstPolyNote || note > kLastPolyNote) return false;
  const uint8_t pressure = polyPressure[note - kFirstPolyNote];
  const int q = tCnv127To128[pressure];
  const uint8_t* p = ptCmnd[1];
  terms[kDestPitch] = static_cast<int16_t>(((Prm(p[kDestPitch]) * 100 - 6400) * q) >> 7);
  terms[kDestFlt] = static_cast<int16_t>((tCnv127To128[Prm(p[kDestFlt]) & 0x7F] - 64) * q);
  terms[kDestAmp] = tCnvtAmpToDb[Prm(p[kDestAmp]) & 0x7F][pressure];
  terms[kDestExt] = extended(Prm(p[kDestExt]), q);
  for (int dest : {kDestLfoPitch, kDestLfoFlt, kDestLfoAmp})
    terms[dest] = static_cast<int16_t>(q * tCnv127To128[Prm(p[dest]) & 0x7F]);
  return true;
}

int CTRLR_C::GetPartVol(uint8_t note) {
  int16_t poly[7] = {};
  PolyTerms(note, poly);
  int a = partVol;
  // Controllers are left out once the part level is attenuated by 255 or more, so a boost cannot
  // bring such a part back up.
  if (a <= 254) a += sumAmp + poly[kDestAmp];
  return std::clamp(a, 0, 257);
}

int CTRLR_C::GetPartInstAmp(uint8_t note, int base) {
  int16_t poly[7] = {};
  PolyTerms(note, poly);
  return std::min(257, sumExt + base + poly[kDestExt]);
}

int CTRLR_C::GetPartFlt(uint8_t note) {
  int16_t poly[7] = {};
  PolyTerms(note, poly);
  // Scales 8192 to 4800 and limits the result to that range either way.
  return std::clamp(((sumFlt + partFlt + poly[kDestFlt]) * 4800) >> 13, -4800, 4800);
}

int CTRLR_C::GetPartPitch(uint8_t note, uint8_t kind) {
  int16_t poly[7] = {};
  PolyTerms(note, poly);
  int pitch = glidePosition / 100 + partPitch + sumPitch + poly[kDestPitch];
  // Kind 253 adds the part's own note shift, in semitones from 64, in place of the group's
  // setting.
  if (kind == 253)
    pitch += (Prm(part_prm::kNoteShift) - 64) * 100;
  else if (part->group)
    pitch += part->group->sysd.GetMessage(3, 14);
  return std::clamp(pitch, -9600, 9600);
}

int CTRLR_C::GetPartPmd(uint8_t note) {
  int16_t poly[7] = {};
  // Without pressure the depth cached by Periodic is enough. Otherwise the blocks are summed
  // afresh, because the cached depth is already scaled and limited and the pressure has to go in
  // before that.
  if (!PolyTerms(note, poly)) return lfoPitchDepth;
  return LfoDepth(kDestLfoPitch, Sum(kDestLfoPitch) + poly[kDestLfoPitch]);
}

int CTRLR_C::GetPartCmd(uint8_t note) {
  int16_t poly[7] = {};
  if (!PolyTerms(note, poly)) return lfoFltDepth;
  return LfoDepth(kDestLfoFlt, Sum(kDestLfoFlt) + poly[kDestLfoFlt]);
}

int CTRLR_C::GetPartAmd(uint8_t note) {
  int16_t poly[7] = {};
  if (!PolyTerms(note, poly)) return lfoAmpDepth;
  return LfoDepth(kDestLfoAmp, Sum(kDestLfoAmp) + poly[kDestLfoAmp]);
}

// Kind 252 combines the part volume with the extended attenuation, and 254 gives the volume alone.
// Kinds 0 and 255 choose between 252 and the extended attenuation by itself.
int CTRLR_C::GetPartValue(uint8_t kind, uint8_t note) {
  if (!part) return 0;
  switch (kind) {
    case 0:
    case 255: {
      // While the part owns the variation effect the effect applies the part level,
      // except for a drum note that does not send to it.
      UTG_C* tg = part->Tg();
      const TGR_RSC* resource = tg ? tg->tgr.SearchRsc(part, 3) : nullptr;
      if (!resource) return GetPartValue(252, note);
      if (resource->kind == 4 && Prm(part_prm::kPartMode) != 0)
        if (INT_SETUP* setup = part->GetIntSetup(note))
          if (setup->GetMessage(7, part->GetSetup(note)) == 0) return GetPartValue(252, note);
      return GetPartInstAmp(note, 0);
    }
    case 252:
      return GetPartInstAmp(note, GetPartVol(note));
    case 254:
      return GetPartVol(note);
    case 1:
      return GetPartFlt(note);
    case 2:
    case 253:
      return GetPartPitch(note, kind);
    case 3:
      return GetPartPmd(note);
    case 4:
      return GetPartCmd(note);
    case 5:
      return GetPartAmd(note);
    default:
      return 0;
  }
}

// Returns the value as received, before any setting is applied; note matters only for polyphonic
// pressure, which reads 0 outside the stored notes.
int16_t CTRLR_C::GetCtrlrValue(uint8_t source, uint8_t note) {
  switch (source) {
    case 0:
      return bend;
    case 1:
      return note >= kFirstPolyNote && note <= kLastPolyNote ? polyPressure[note - kFirstPolyNote]
                                                             : 0;
    case 2:
      return chPressure;
    case 3:
      return modWheel;
    case 4:
      return ac1;
    case 5:
      return ac2;
    default:
      return 0;
  }
}
