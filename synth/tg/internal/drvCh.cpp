/*
 * Runs one voice-generator channel by passing key on, key off, damping and real-time changes to
 * its element drivers. A key on first copies the note and voice data out of the key-on info, then
 * replaces the variant drivers to suit the voice type, then runs the drivers in a fixed order over
 * the channel record and finally registers the channel with the generator. Later changes go
 * straight to the driver concerned; those for amplitude, pan and send levels also take a
 * connection record read from the mixer at that moment. Damping only queues the channel in a list
 * owned by the manager.
 */
#include "synth/tg/internal/drvCh.h"

#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/drvM.h"
#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

namespace {
constexpr uint8_t kNaturalVoice = 2, kGsVoice = 6;
constexpr int kDampedStatus = 3;
}  // namespace

// Generator rate codes 5..7 have no index of their own and share index 0 with 11025 Hz.
const uint32_t DRV_CH_C::tCnvDrvFs[8] = {0, 1, 2, 3, 4, 0, 0, 0};
const int DRV_CH_C::tCnvChnlStatus[4] = {0, 1, 2, 3};

void DRV_CH_C::Init(DRV_M* manager, UTG_C* owner, unsigned short number) {
  channel = number;
  tg = owner;
  // The channel pointer comes first because the unit counts, the detect time and the sample rate
  // are all read through it. Those values must in turn be known before the drivers' Init calls
  // below, which take them as arguments; ceq.Init, for one, needs the fsIndex that ChgChFs has
  // just set.
  chnl = vtg_GetChnlPtr(number, owner->voiceGenerator);
  ceqCount = vtg_GetCeqCount(chnl);
  dcfCount = vtg_GetDcfCount(chnl);
  lfoCount = vtg_GetLfoCount(chnl);
  detectTime = static_cast<uint16_t>(vtg_GetWaveAegLevelDetectTime(chnl));
  ChgChFs();
  ceq.Init(this, fsIndex, ceqCount);
  kdly.Init(this);
  snd.Init(this);
  waveDrv.Init(this, owner);
  rnd = &manager->rnd;
  damp = &manager->damp;
  cycle = &manager->cycle;
  // Until the first key on the variant drivers are the plain ones.
  pitch = &pitchStore.emplace<DRV_PITCH>();
  ceg = &cegStore.emplace<DRV_CEG>();
  lfoDrv = &lfoStore.emplace<DRV_LFO>();
  amp = &ampStore.emplace<DRV_AMP>();
  aegDrv = &aegStore.emplace<DRV_AEG>();
  mixer = &mixerStore.emplace<DRV_MIXER>();
  pitch->Init(this, owner);
  ceg->Init(this, owner);
  lfoDrv->Init(this, owner, lfoCount);
  amp->Init(this, owner);
  aegDrv->Init(this, owner, detectTime);
  mixer->Init(this, owner);
  peg.Init(this, owner);
  prtm.Init(this, 0);
  dcf.Init(this, owner, dcfCount);
  pan.Init(this, owner, rnd);
}

void DRV_CH_C::ChgChFs() {
  const int fs = vtg_GetFs(chnl);
  // A code outside 0..7 gives index 0 instead of reading past the table.
  fsIndex = fs >= 0 && fs < 8 ? tCnvDrvFs[fs] : 0;
}

void DRV_CH_C::InitChnlChnlPrmKeyOn(KEY_ON_INFO* info, UTG_D_WAVE_ATTR attribute) {
  keyNote = info->note;
  targetNote = info->targetNote;
  targetFraction = info->targetFraction;
  elementNote = info->elementNote;
  velocity = info->effectiveVelocity;
  keyOnTime = info->keyOnTime;
  prtmSourceNote = info->sourceNote;
  prtmSourceFraction = info->sourceFraction;
  prtmTime = info->portamentoTime;
  part = info->part;
  nkey = info->nkey;
  amplitudeOffset = info->volumeOffset;
  intSetup = info->fixedNoteSource;
  eachSetup = info->setup;
  voice = info->voice;
  asgn = info->asgn;
  cmn = info->cmn;
  bnk = info->bnk;
  // The right side of a partner pair takes the partner wave as its own and sees the left side's
  // wave as its partner. The other attributes keep the two as the info has them.
  wave = attribute == WAVE_RIGHT_PARTNER ? info->partnerWave : info->wave;
  partnerWave = attribute == WAVE_RIGHT_PARTNER ? info->wave : info->partnerWave;
  VD_M& vd = tg->vd;
  // The region look-ups take voice, cmn and bnk from the members, so they have to follow the
  // copies above.
  pit = vd.GetRgnPit(voice, cmn, bnk);
  flt = vd.GetRgnFlt(voice, cmn, bnk);
  lfo = vd.GetRgnLfo(voice, cmn, bnk);
  aeg = vd.GetRgnAeg(voice, cmn, bnk);
  waveAttr = attribute;
  // Without a voice the channel counts as a non-drum of type 0, which makes CallConstructor choose
  // the plain drivers.
  drumFlag = voice ? (voice->flags & 1) : 0;
  voiceType = voice ? voice->type : 0;
  cleared[0] = cleared[1] = 0;
}

// The variant of each driver follows the voice type at every key on.
void DRV_CH_C::CallConstructor(KEY_ON_INFO* info) {
  // voiceType must already be set by InitChnlChnlPrmKeyOn. Type 2 has its own aeg, mixer and amp
  // drivers, type 6 its own aeg, ceg, lfo and pitch drivers; any other type gets the plain ones.
  const bool gs = voiceType == kGsVoice, natural = voiceType == kNaturalVoice;
  prtm.Init(this, info->portamentoTime);
  // emplace destroys the driver held so far, so the base pointer must be taken again and Init
  // repeated. Nothing the former note left in a variant driver survives this.
  aegDrv = natural ? static_cast<DRV_AEG*>(&aegStore.emplace<DRV_AEG_NTRL>())
           : gs    ? &aegStore.emplace<DRV_AEG_GS>()
                   : &aegStore.emplace<DRV_AEG>();
  aegDrv->Init(this, tg, detectTime);
  ceg = gs ? static_cast<DRV_CEG*>(&cegStore.emplace<DRV_CEG_GS>()) : &cegStore.emplace<DRV_CEG>();
  ceg->Init(this, tg);
  dcf.Init(this, tg, dcfCount);
  lfoDrv =
      gs ? static_cast<DRV_LFO*>(&lfoStore.emplace<DRV_LFO_GS>()) : &lfoStore.emplace<DRV_LFO>();
  lfoDrv->Init(this, tg, lfoCount);
  peg.Init(this, tg);
  pitch = gs ? static_cast<DRV_PITCH*>(&pitchStore.emplace<DRV_PITCH_GS>())
             : &pitchStore.emplace<DRV_PITCH>();
  pitch->Init(this, tg);
  mixer = natural ? static_cast<DRV_MIXER*>(&mixerStore.emplace<DRV_MIXER_NTRL>())
                  : &mixerStore.emplace<DRV_MIXER>();
  mixer->Init(this, tg);
  amp = natural ? static_cast<DRV_AMP*>(&ampStore.emplace<DRV_AMP_NTRL>())
                : &ampStore.emplace<DRV_AMP>();
  amp->Init(this, tg);
  pan.Init(this, tg, rnd);
}

// Mono and left channels run the same order; the left one through the
// forwarding slots, its pan as the left side and its wave as the first channel.
void DRV_CH_C::PrepareKeyOnFirst(KEY_ON_INFO* info, Side side) {
  const bool left = side == Side::kLeft;
  const bool hasPartner = info->partnerWave != nullptr;
  InitChnlChnlPrmKeyOn(info, left ? (hasPartner ? WAVE_LEFT_PARTNER : WAVE_LEFT) : WAVE_MONO);
  CallConstructor(info);
  // Kind 0 is a plain key on. Kinds 1 and 2 involve only prtm, kinds from 3 up also continue ceg
  // and peg from the source channel, and kinds 5 and 6 continue aeg as well. With kind 4 and a
  // source, for example, ceg and peg carry on while aeg starts afresh. Without a source all three
  // envelopes start afresh, but prtm still gets its portamento call, with a null source.
  const uint32_t kind = info->portamentoType;
  DRV_CH_C* source = info->clogPartner;
  const bool continueAmp = (kind == 5 || kind == 6) && source;
  const bool continueEnv = kind >= 3 && source;
  if (kind == 0)
    prtm.SetKeyOn();
  else
    prtm.SetKeyOnPrtm(source);
  kdly.SetKeyOn();
  if (continueAmp)
    left ? aegDrv->SetKeyOnLtPrtm(source) : aegDrv->SetKeyOnPrtm(source);
  else
    left ? aegDrv->SetKeyOnLt() : aegDrv->SetKeyOn();
  if (continueEnv)
    left ? ceg->SetKeyOnLtPrtm(source) : ceg->SetKeyOnPrtm(source);
  else
    left ? ceg->SetKeyOnLt() : ceg->SetKeyOn();
  dcf.SetKeyOn();
  left ? lfoDrv->SetKeyOnLt() : lfoDrv->SetKeyOn();
  if (continueEnv)
    left ? peg.SetKeyOnLtPrtm(source) : peg.SetKeyOnPrtm(source);
  else
    left ? peg.SetKeyOnLt() : peg.SetKeyOn();
  left ? pitch->SetKeyOnLt() : pitch->SetKeyOn();
  mixer->SetKeyOn();
  // The mixer must have had its own key on before the connection is read; amp, pan and snd then
  // all work from this one record.
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  left ? amp->SetKeyOnLt(&connection) : amp->SetKeyOn(&connection);
  left ? pan.SetKeyOnLt(&connection) : pan.SetKeyOn(&connection);
  snd.SetKeyOn(&connection);
  left ? ceq.SetKeyOnLt() : ceq.SetKeyOnMono();
  // A left channel leaves the partner wave to its right channel, so only a mono one takes the
  // stereo path here.
  if (!left && hasPartner)
    waveDrv.SetKeyOnStereoCh();
  else
    waveDrv.SetKeyOn(0);
  // Registration comes last, once the drivers have filled in the record.
  vtg_RegisterKeyOn(chnl);
}

void DRV_CH_C::PrepareKeyOnMono(KEY_ON_INFO* info) {
  PrepareKeyOnFirst(info, Side::kMono);
}

void DRV_CH_C::PrepareKeyOnStereoL(KEY_ON_INFO* info) {
  PrepareKeyOnFirst(info, Side::kLeft);
}

// The right channel copies every driver's state from the left one, which must
// have been prepared first.
void DRV_CH_C::PrepareKeyOnStereoR(DRV_CH_C* left, KEY_ON_INFO* info) {
  // Without a left channel there is no state to copy, so the channel is left as it was and is not
  // registered.
  if (!left) return;
  const bool hasPartner = info->partnerWave != nullptr;
  InitChnlChnlPrmKeyOn(info, hasPartner ? WAVE_RIGHT_PARTNER : WAVE_RIGHT);
  CallConstructor(info);
  const uint32_t kind = info->portamentoType;
  DRV_CH_C* source = info->clogPartner;
  // Only prtm is handed the source itself. The envelopes copy from the left channel, yet the same
  // tests on kind and source choose the call, so both sides of a pair make the same choice.
  if (kind != 0)
    prtm.SetKeyOnRtPrtm(source, left);
  else
    prtm.SetKeyOnRt(left);
  kdly.SetKeyOnRt(left);
  if ((kind == 5 || kind == 6) && source)
    aegDrv->SetKeyOnRtPrtm(left);
  else
    aegDrv->SetKeyOnRt(left);
  if (kind >= 3 && source) {
    ceg->SetKeyOnRtPrtm(left);
    peg.SetKeyOnRtPrtm(left);
  } else {
    ceg->SetKeyOnRt(left);
    peg.SetKeyOnRt(left);
  }
  dcf.SetKeyOnRt(left);
  lfoDrv->SetKeyOnRt(left);
  pitch->SetKeyOnRt(left);
  mixer->SetKeyOnRt(left);
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  amp->SetKeyOnRt(&connection, left);
  pan.SetKeyOnRt(&connection, left);
  snd.SetKeyOnRt(&connection, left);
  ceq.SetKeyOnRt(left);
  // A plain right channel plays the second channel of the wave it shares with the left. A right
  // partner has a wave of its own and starts at that wave's first channel.
  waveDrv.SetKeyOn(waveAttr == WAVE_RIGHT ? 1 : 0);
  vtg_RegisterKeyOn(chnl);
}

// Moves a sounding note to another key without a new key on. elementNote and velocity keep their
// key-on values, so table reads based on them do not change.
void DRV_CH_C::NoteChange(NOTE_CHG_INFO* change) {
  if (!change) return;
  // The old target must be saved before it is overwritten: going from note 60 to 64 leaves 60 as
  // the start of the glide and 64 as its end.
  prtmSourceNote = targetNote;
  keyNote = change->keyNote;
  targetNote = change->targetNote;
  targetFraction = change->targetFraction;
  prtmTime = change->portamentoTime;
  pitch->ChgPitch();
  prtm.ChgPrtm();
}

void DRV_CH_C::KeyOff() {
  aegDrv->SetKeyOff();
  ceg->SetKeyOff();
  peg.SetKeyOff();
  // 126 and 128 are the same pair that damp mode 1 uses below.
  vtg_KeyOff(chnl, 126, 128);
}

// Modes above 4 fall back to 126 and 128, the pair of mode 1. Mode 3, for example, gives 112 and
// 128. Either pointer may be null when only one value is wanted.
void DRV_CH_C::GetChnlDampRateAndWaitLevel(UTG_D_DAMP_MODE mode, short* rate, short* waitLevel) {
  static constexpr short kRate[5] = {112, 126, 112, 112, 112};
  static constexpr short kWait[5] = {0, 128, 0, 128, 128};
  if (rate) *rate = mode < 5 ? kRate[mode] : 126;
  if (waitLevel) *waitLevel = mode < 5 ? kWait[mode] : 128;
}

// Queues the channel instead of damping it at once: the generator hears of it when DampCh hands
// over the list, or earlier if the list fills up. A channel already at status 3 is not queued.
void DRV_CH_C::Damp(UTG_D_DAMP_MODE mode) {
  if (vtg_GetStatus(chnl) == kDampedStatus) return;
  short rate, waitLevel;
  GetChnlDampRateAndWaitLevel(mode, &rate, &waitLevel);
  damp->AddDampCh(this, rate, waitLevel);
}

int DRV_CH_C::GetChStatus() {
  const int status = vtg_GetStatus(chnl);
  // A status outside 0..3 is passed on unconverted.
  return status >= 0 && status < 4 ? tCnvChnlStatus[status] : status;
}

// The driver's direction is reduced to 0 or 1, and a null pointer means the caller does not want
// it.
int DRV_CH_C::GetChAegLvl(UTG_D_BOOL* direction) {
  UTGD_DRCTN d = 0;
  const int level = aegDrv->CalcAegLvl(&d);
  if (direction) *direction = d != 0;
  return level;
}

int DRV_CH_C::GetChWaveAegLvl(UTG_D_BOOL* direction) {
  UTGD_DRCTN d = 0;
  const int level = aegDrv->CalcWaveAegLvl(&d);
  if (direction) *direction = d != 0;
  return level;
}

void DRV_CH_C::SetChOfsAmplitude(short offset) {
  // The offset has to be stored before the refresh, because no argument carries it to the amp
  // driver.
  amplitudeOffset = offset;
  ChgChAmplitude();
}

// A note without a set-up reads the through values, which change nothing.
uint8_t DRV_CH_C::GetDrumMessage(unsigned char number) {
  if (intSetup) return intSetup->GetMessage(number, eachSetup);
  // Numbers past the parameter count read 0 here.
  return number < INT_SETUP::kParameterCount ? DRUMS_C::tEsuThroughTbl[number] : 0;
}

uint8_t DRV_CH_C::PartPrm(int number) const {
  return part ? part->GetPartPrm(number) : 64;
}

uint8_t DRV_CH_C::OfsByte(const uint8_t* tableNumber, int index) const {
  const uint16_t n = le_U16(tableNumber);
  // Callers pass velocity - 1 as index, so a velocity of 0 arrives as -1 and reads 0.
  if (n == kVdNone || index < 0 || index > 127 || !tg) return 0;
  const uint8_t* table = tg->vd.GetOfsTable(voice, n);
  return table ? table[index] : 0;
}

int16_t DRV_CH_C::OfsScaling(const uint8_t* tableNumber, int index, int depth) const {
  const uint8_t t = OfsByte(tableNumber, index);
  // Depth 15 gives the full entry and lower depths a fraction of it: a signed entry of -10 at
  // depth 7 gives 8 x -10 / 16 = -5. Small products vanish, as 10 at depth 0 gives 10 / 16 = 0.
  return static_cast<int16_t>(t == 0 ? 0 : (depth + 1) * utgd_tCnv8bit2compToPm128[t] / 16);
}

// A negative entry counts from the top (p + 129), so the factor stays 1..128.
int16_t DRV_CH_C::VelocitySens(const uint8_t* tableNumber, int depth) const {
  if (le_U16(tableNumber) == kVdNone) return 128;
  const uint8_t t = OfsByte(tableNumber, velocity - 1);
  if (t == 0) return 0;
  int p = utgd_tCnv8bit2compToPm128[t];
  if (p < 0) p += 129;
  // A signed entry of -29 becomes 100 above; depth 15 keeps it at 100 and depth 7 halves it to 50.
  return static_cast<int16_t>(p * (depth + 1) / 16);
}

int DRV_CH_C::CtrlrValue(uint8_t kind) const {
  // The cast is unchecked, so a part set on the channel must really be a PART_C. The value is read
  // for keyNote, which NoteChange updates.
  return part ? static_cast<PART_C*>(part)->ctrlr.GetPartValue(kind, keyNote) : 0;
}

void DRV_CH_C::ChgChAmplitude() {
  // The connection is read from the mixer for each change rather than kept from key on, so the
  // levels follow the routing in force now. Pan, dry level and the sends below do the same.
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  amp->ChgRealTimeAmp(&connection);
}

void DRV_CH_C::ChgChPan() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  pan.ChgRealTimePan(&connection);
}

void DRV_CH_C::ChgChDryLevel() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  snd.ChgRealTimeDryLvl(&connection);
}

void DRV_CH_C::ChgChReverbSend() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  snd.ChgRealTimeRevSnd(&connection);
}

void DRV_CH_C::ChgChChorusSend() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  snd.ChgRealTimeChoSnd(&connection);
}

void DRV_CH_C::ChgChVariationSend() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  snd.ChgRealTimeVarSnd(&connection);
}

void DRV_CH_C::ChgChEffectConnection() {
  mixer->ChgRealTimeCnct();
}

void DRV_CH_C::ChgChPitch() {
  pitch->ChgRealTimePitch();
}

void DRV_CH_C::ChgChCutoffFrequency() {
  dcf.ChgRealTimeCutoff();
}

void DRV_CH_C::ChgChResonance() {
  dcf.ChgRealTimeResonance();
}

void DRV_CH_C::ChgChPmd() {
  lfoDrv->ChgRealTimePmd();
}

void DRV_CH_C::ChgChAmd() {
  lfoDrv->ChgRealTimeAmd();
}

void DRV_CH_C::ChgChCmd() {
  lfoDrv->ChgRealTimeCmd();
}

void DRV_CH_C::ChgChLfoFrequency() {
  lfoDrv->ChgRealTimeFrq();
}

void DRV_CH_C::ChgChLfoVibratoDelay() {
  lfoDrv->Empty12();
}

void DRV_CH_C::ChgChAegAttack() {
  // Attack, decay and release changes concern both aeg and ceg, so both must be refreshed or the
  // two envelopes would drift apart.
  aegDrv->ChgRealTimeAtk();
  ceg->ChgRealTimeAtk();
}

void DRV_CH_C::ChgChAegDecay() {
  aegDrv->ChgRealTimeDcy();
  ceg->ChgRealTimeDcy();
}

void DRV_CH_C::ChgChAegRelease() {
  aegDrv->ChgRealTimeRls();
  ceg->ChgRealTimeRls();
}

void DRV_CH_C::ChgChAegSustain() {
  // Unlike the three changes above, this one reaches aeg alone; its release is refreshed after the
  // damper mode.
  aegDrv->ChgRealTimePianoDamperMode();
  aegDrv->ChgRealTimeRls();
}

void DRV_CH_C::ChgChPegAttack() {
  peg.ChgRealTimePegAtk();
}

void DRV_CH_C::ChgChPegRelease() {
  peg.ChgRealTimeRls();
}

void DRV_CH_C::ChgChDrumSetupEq() {
  ceq.ChgRealTimeSetupInstEq();
}

void DRV_CH_C::ChgChMultiPartEq() {
  ceq.ChgRealTimePtEq();
}

void DRV_CH_C::ChgChPortamentoTime() {
  prtm.ChgRealTimePrtmRate();
}

void DRV_CH_C::ChgChCat() {
  UTG_D_CNCTN connection{};
  mixer->GetCnctInfo(&connection);
  amp->Empty6();
  dcf.ChgRealTimeDcfCat();
  lfoDrv->Empty11();
}

void DRV_CH_C::ChgChVcePmd() {
  lfoDrv->ChgRealTimeEgPmd();
}

void DRV_CH_C::ChgChVceAmd() {
  lfoDrv->ChgRealTimeEgAmd();
}

void DRV_CH_C::ChgChVceCmd() {
  lfoDrv->ChgRealTimeEgCmd();
}
