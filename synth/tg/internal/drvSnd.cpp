/*
 * Turns part levels and drum set-up sends into six attenuations for a channel, where 255 closes a
 * path. The connection's type picks the open paths: 0 mixes dry and effect sends, 1 keeps dry,
 * reverb and chorus, 2 feeds variation, 3 insertion, 4 and 5 individual. Key on stores the drum
 * terms, then writes all six values to the channel record; a later change refreshes one term and
 * goes through the voice generator's setters.
 */
#include "synth/tg/internal/drvSnd.h"

#include <algorithm>

#include "synth/tg/internal/apart.h"
#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/drvMixer.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmDry = 27, kPrmChorus = 28, kPrmReverb = 29, kPrmVariation = 30;
constexpr uint8_t kDrumReverb = 5, kDrumChorus = 6, kDrumVariation = 7;
constexpr int16_t kOff = 255;

uint32_t typeOf(const UTG_D_CNCTN* c) {
  return c ? c->type : 0;
}
}  // namespace

void DRV_SND::Init(DRV_CH_C* channel) {
  ch = channel;
}

uint8_t DRV_SND::PartPrm(int number) const {
  return ch->part ? ch->part->GetPartPrm(number) : 0;
}

// A channel without drumFlag gets 0, so its part send is not attenuated further.
int16_t DRV_SND::DrumSend(uint8_t number) const {
  return ch->drumFlag ? utgd_LevelToAtt(ch->GetDrumMessage(number)) : 0;
}

int16_t DRV_SND::CalcVceVariableRevSnd() {
  return drumReverb = DrumSend(kDrumReverb);
}
int16_t DRV_SND::CalcVceVariableChoSnd() {
  return drumChorus = DrumSend(kDrumChorus);
}
int16_t DRV_SND::CalcVceVariableVarSnd() {
  return drumVariation = DrumSend(kDrumVariation);
}

// Capping at 247 before adding 8 keeps the result within 255: an attenuation of 10 gives 18, one
// of 250 gives 255.
int16_t DRV_SND::ReflectCtrlrDryLvl(UTG_D_CNCTN* c) const {
  const uint32_t t = typeOf(c);
  if (t == 0)
    return static_cast<int16_t>(std::min<int>(utgd_LevelToAtt(PartPrm(kPrmDry)), 247) + 8);
  return t == 1 ? 8 : kOff;
}

// Attenuations add, so drum 100 and part 200 make 300, held at 255. A null connection counts as
// type 0.
int16_t DRV_SND::ReflectCtrlrRevSnd(UTG_D_CNCTN* c) const {
  if (typeOf(c) > 1) return kOff;
  return static_cast<int16_t>(std::min(drumReverb + utgd_LevelToAtt(PartPrm(kPrmReverb)), 255));
}

int16_t DRV_SND::ReflectCtrlrChoSnd(UTG_D_CNCTN* c) const {
  if (typeOf(c) > 1) return kOff;
  return static_cast<int16_t>(std::min(drumChorus + utgd_LevelToAtt(PartPrm(kPrmChorus)), 255));
}

// Type 2 sends at zero attenuation, ignoring part and drum levels.
int16_t DRV_SND::ReflectCtrlrVarSnd(UTG_D_CNCTN* c) const {
  const uint32_t t = typeOf(c);
  if (t == 0)
    return static_cast<int16_t>(
        std::min(drumVariation + utgd_LevelToAtt(PartPrm(kPrmVariation)), 255));
  return t == 2 ? 0 : kOff;
}

int16_t DRV_SND::ReflectCtrlrInsSnd(UTG_D_CNCTN* c) {
  return typeOf(c) == 3 ? 0 : kOff;
}

int16_t DRV_SND::ReflectCtrlrIndivSnd(UTG_D_CNCTN* c) {
  const uint32_t t = typeOf(c);
  return t == 4 || t == 5 ? 8 : kOff;
}

// Brings the stored drum terms into 0..255 first, as the send methods limit their sums only from
// above. The initializer must follow the field order of UTGD_SND_INFO.
void DRV_SND::CalcSnd(UTGD_SND_INFO* info, UTG_D_CNCTN* c) {
  if (!info) return;
  drumReverb = std::clamp<int16_t>(drumReverb, 0, 255);
  drumChorus = std::clamp<int16_t>(drumChorus, 0, 255);
  drumVariation = std::clamp<int16_t>(drumVariation, 0, 255);
  *info = {ReflectCtrlrDryLvl(c), ReflectCtrlrRevSnd(c), ReflectCtrlrChoSnd(c),
           ReflectCtrlrVarSnd(c), ReflectCtrlrInsSnd(c), ReflectCtrlrIndivSnd(c)};
}

void DRV_SND::SetKeyOn(UTG_D_CNCTN* c) {
  dryOffset = 0;
  cleared[0] = cleared[1] = 0;
  // These three calls must precede CalcSnd, which reads only the stored drum terms.
  CalcVceVariableRevSnd();
  CalcVceVariableChoSnd();
  CalcVceVariableVarSnd();
  UTGD_SND_INFO s{};
  CalcSnd(&s, c);
  _VTG_CHNL& r = *ch->chnl;
  r.dryLevel = s.dry;
  r.reverbSend = s.reverb;
  r.chorusSend = s.chorus;
  r.variationSend = s.variation;
  r.insertionSend = s.insertion;
  r.individualSend = s.individual;
}

// Copies the left channel's results instead of recalculating, so both sides match; the left must
// be keyed on first.
void DRV_SND::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* left) {
  const DRV_SND& l = left->snd;
  dryOffset = l.dryOffset;
  drumReverb = l.drumReverb;
  drumChorus = l.drumChorus;
  drumVariation = l.drumVariation;
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& s = *left->chnl;
  r.dryLevel = s.dryLevel;
  r.reverbSend = s.reverbSend;
  r.chorusSend = s.chorusSend;
  r.variationSend = s.variationSend;
  r.insertionSend = s.insertionSend;
  r.individualSend = s.individualSend;
}

void DRV_SND::ChgRealTimeDryLvl(UTG_D_CNCTN* c) {
  vtg_SetDryLevel(ch->chnl, ReflectCtrlrDryLvl(c));
}

// The drum term is fetched again because the set-up may have changed since key on.
void DRV_SND::ChgRealTimeRevSnd(UTG_D_CNCTN* c) {
  CalcVceVariableRevSnd();
  vtg_SetReverbSend(ch->chnl, ReflectCtrlrRevSnd(c));
}

void DRV_SND::ChgRealTimeChoSnd(UTG_D_CNCTN* c) {
  CalcVceVariableChoSnd();
  vtg_SetChorusSend(ch->chnl, ReflectCtrlrChoSnd(c));
}

void DRV_SND::ChgRealTimeVarSnd(UTG_D_CNCTN* c) {
  CalcVceVariableVarSnd();
  vtg_SetVariationSend(ch->chnl, ReflectCtrlrVarSnd(c));
}
