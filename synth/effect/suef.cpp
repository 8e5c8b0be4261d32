/*
 * Turns effect messages into processor calls and into left and right gain targets. A level message
 * stores its raw value in settings, a refresh method looks up the table words for it, and setRamp
 * adds the words and converts the sum to a linear gain. Type and parameter messages go to the
 * processor concerned, and a variation type change also renews the search for the parameter that
 * controllers may move. Initialize must have succeeded before Reset or ProcessMessage runs, since
 * both use the processors without a null test; suef_Create keeps that order.
 */
#include "synth/effect/suef.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "synth/effect/internal/weffFactory.h"
#include "synth/effect/wlibBuf.h"

namespace wsyn::sopw::suef::STQ032 {

namespace {

// Reset relies on the same order for its processors array and for the type pairs in defaultTypes.
enum Block { kReverb = 0, kChorus = 1, kVariation = 2 };

}  // namespace

// Only the tables can be chosen this early; the processors do not exist until Initialize.
CSuef::CSuef() {
  selectTables(0);
}

CSuef::~CSuef() {
  delete reverb;
  delete chorus;
  delete variation;
}

// An unknown number gives null, and the four parameter accessors then do nothing. A getter leaves
// *out as it was, so callers set it beforehand.
CWeffIF* CSuef::block(int number) const {
  switch (number) {
    case kReverb:
      return reverb;
    case kChorus:
      return chorus;
    case kVariation:
      return variation;
    default:
      return nullptr;
  }
}

bool CSuef::Initialize(float* buses) {
  if (!buses) return false;
  reverb = weff_rk30_CreateRev();
  // Each creation depends on the one before, so a null variation means that some step failed and a
  // single test covers all three.
  chorus = reverb ? weff_rk30_CreateCho() : nullptr;
  variation = chorus ? weff_rk30_CreateVar() : nullptr;
  if (!variation) {
    delete reverb;
    delete chorus;
    // Cleared because the destructor deletes these pointers again after a failed start.
    reverb = chorus = nullptr;
    return false;
  }
  // The buses are eight consecutive pages in one block owned by the caller: with 64 frames, bus[3]
  // starts at float 192 and the block must hold 512 floats.
  for (int k = 0; k < 8; ++k) bus[k] = buses + k * pageSize;
  Reset();
  SetSampleRate(44100.0f);
  return true;
}

void CSuef::SetSampleRate(float rate) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative rates.
  if (!(rate > 0.0f)) return;
  for (CWeffIF* processor : {reverb, chorus, variation})
    if (processor) processor->SetSampleRate(rate);
  for (WlibItpLvl& ramp : ramps) ramp.SetSampleRate(rate);
}

void CSuef::SetEffectParameter(int number, int, int kind, int index, float value) {
  if (CWeffIF* p = block(number)) p->SetParameter(kind, index, value);
}

void CSuef::GetEffectParameter(int number, int, int kind, int index, float* out) {
  CWeffIF* p = block(number);
  if (p && out) p->GetParameter(kind, index, out);
}

void CSuef::SetEffectDmiParameter(int number, int, int kind, int index, int16_t value) {
  if (CWeffIF* p = block(number)) p->SetDmiParameter(kind, index, value);
}

void CSuef::GetEffectDmiParameter(int number, int, int kind, int index, int16_t* out) {
  CWeffIF* p = block(number);
  if (p && out) p->GetDmiParameter(kind, index, out);
}

// Changes the tables, scales and offsets but no ramp target, so updateAllLevels has to follow, as
// it does for kCodeTableSet and through Reset in Initialize. It touches no processor, which lets
// the constructor call it.
void CSuef::selectTables(int set) {
  tableSet = static_cast<int16_t>(set);
  tables = &uef_LevelTables(set);
  pageGain1 = tables->exponent[0];
  pageGain2 = 4.0f * tables->exponent[0];
  const float scale = 2.0f * tables->exponent[0];
  revLevel.scale = choLevel.scale = varLevel.scale = insLevel.scale = scale;
  revLevel.offset = 0;
  choLevel.retOffset = choLevel.sendOffset = 0;
  varLevel.offsets[0] = varLevel.offsets[1] = varLevel.offsets[2] = 0;
  insLevel.offsets[0] = -96;
  insLevel.offsets[1] = insLevel.offsets[2] = -64;
}

// The two sides read the same table from opposite ends: 64 gives entry 64 to both, 127 gives left
// entry 1 and right entry 127. A value of 0 acts as 1, which keeps the left index from reaching
// 128.
CSuef::PanWords CSuef::panWords(int value) const {
  const int p = std::clamp(value, 1, 127);
  return {tables->pan[128 - p], tables->pan[p]};
}

// Settings come from whole bytes, so 128..255 can arrive here and count as 127; attenuationWord
// uses the full byte range.
int32_t CSuef::returnWord(int value) const {
  return tables->ret[std::clamp(value, 0, 127)];
}

int32_t CSuef::attenuationWord(int value) const {
  return tables->attenuation[std::clamp(value, 0, 255)];
}

// Words are summed before the one conversion to linear, so level, offset and pan combine by
// addition. Slot 0 is the left target and slot 2 the right.
void CSuef::setRamp(Ramp ramp, int32_t sum, const PanWords& pan, float scale) {
  WlibItpLvl& r = ramps[ramp];
  r.target[0] = uef_LevelToLinear(*tables, sum + pan.left) * scale * r.range;
  r.target[2] = uef_LevelToLinear(*tables, sum + pan.right) * scale * r.range;
}

void CSuef::refreshReverb() {
  revLevel.ret = returnWord(settings[kRevReturn]);
  revLevel.pan = panWords(settings[kRevPan]);
  setRamp(kRevReturnRamp, revLevel.ret + revLevel.offset, revLevel.pan, revLevel.scale);
}

void CSuef::refreshChorus() {
  choLevel.ret = returnWord(settings[kChoReturn]);
  choLevel.toRev = returnWord(settings[kChoToRev]);
  choLevel.pan = panWords(settings[kChoPan]);
  setRamp(kChoReturnRamp, choLevel.ret + choLevel.retOffset, choLevel.pan, choLevel.scale);
  setRamp(kChoToRevRamp, choLevel.toRev + choLevel.sendOffset, choLevel.pan, choLevel.scale);
}

void CSuef::refreshSystemVariation() {
  varLevel.ret = returnWord(settings[kVarReturn]);
  varLevel.toRev = returnWord(settings[kVarToRev]);
  varLevel.toCho = returnWord(settings[kVarToCho]);
  varLevel.pan = panWords(settings[kVarPan]);
  // The words above are refreshed in either connection, but the three variation ramps are shared
  // with refreshInsertion. Each method writes them only under its own connection value, so the two
  // never overwrite each other; with a value other than 0 or 1 the ramps keep their last targets.
  if (settings[kVarConnection] != 1) return;
  const auto& v = varLevel;
  setRamp(kVarReturnRamp, v.ret + v.offsets[0], v.pan, v.scale);
  setRamp(kVarToRevRamp, v.toRev + v.offsets[1], v.pan, v.scale);
  setRamp(kVarToChoRamp, v.toCho + v.offsets[2], v.pan, v.scale);
}

void CSuef::refreshInsertion() {
  insLevel.level = attenuationWord(settings[kInsAttenuation]);
  insLevel.revSend = attenuationWord(settings[kInsRevSend]);
  insLevel.choSend = attenuationWord(settings[kInsChoSend]);
  insLevel.pan = panWords(settings[kInsPan]);
  if (settings[kVarConnection] != 0) return;
  const auto& i = insLevel;
  setRamp(kVarReturnRamp, i.level + i.offsets[0], i.pan, i.scale);
  // The insertion level is part of both send sums, so attenuating the insertion changes its sends
  // too. In the system connection the sends do not depend on the return level.
  setRamp(kVarToRevRamp, i.level + i.revSend + i.offsets[1], i.pan, i.scale);
  setRamp(kVarToChoRamp, i.level + i.choSend + i.offsets[2], i.pan, i.scale);
}

void CSuef::refreshVariation() {
  refreshSystemVariation();
  refreshInsertion();
}

void CSuef::updateAllLevels() {
  refreshReverb();
  refreshChorus();
  refreshVariation();
  const int16_t connection = settings[kVarConnection];
  if (connection == 0 || connection == 1) variation->SetDmiParameter(kWeffMode, 0, connection);
}

void CSuef::Reset() {
  // Listed in the order of enum Setting. The last entry, 0, starts the variation as an insertion.
  const int16_t start[kSettingCount] = {64, 64, 64, 64, 0, 64, 64, 0, 0, 0, 64, 127, 127, 0};
  std::copy(std::begin(start), std::end(start), settings);
  updateAllLevels();
  CWeffIF* processors[3] = {reverb, chorus, variation};
  for (int b = 0; b < 3; ++b) {
    processors[b]->SetDmiParameter(kWeffTypeMsb, 0, defaultTypes[2 * b]);
    processors[b]->SetDmiParameter(kWeffTypeLsb, 0, defaultTypes[2 * b + 1]);
  }
  std::fill(&varParamPairs[0][0], &varParamPairs[0][0] + 32, int16_t{0});
  const uint8_t depths[6] = {127, 64, 64, 64, 64, 64};
  std::copy(std::begin(depths), std::end(depths), ctrlDepth);
  // Has to come after the types are sent, because the answer depends on the variation type.
  searchControllable();
}

// Takes the first index that answers nonzero. If none does, ctrlParamIndex keeps its last value
// and ctrlParamOn alone tells that it does not count.
void CSuef::searchControllable() {
  ctrlParamOn = false;
  for (int k = 0; k < 16; ++k) {
    int16_t answer = 0;
    GetEffectDmiParameter(kVariation, 0, kWeffControllable, k, &answer);
    if (answer != 0) {
      ctrlParamOn = true;
      ctrlParamIndex = static_cast<uint8_t>(k);
      return;
    }
  }
}

// Sums the five controllers, each weighted by its depth around 64, into one offset for the
// controllable parameter. Depth 127 with a modulation value of 127 gives 63 * 127 / 64 = 125; the
// bend is divided by 8192, so 8191 at the same depth gives 62. Each term is cut toward zero before
// it is added.
void CSuef::EffectCtrlDepth() {
  int offset = 0;
  if (ctrlParamOn && partCtrlFunc) {
    int16_t values[5] = {0, 0, 0, 0, 0};
    partCtrlFunc(partCtrlUser, ctrlDepth[kDepthPart], values);
    int16_t sum = 0;  // kept in 16 bits, as the controller words are
    for (int k = 0; k < 5; ++k) {
      const int depth = ctrlDepth[kDepthModWheel + k];
      if (depth == 64) continue;
      const int divisor = (kDepthModWheel + k == kDepthBend) ? 8192 : 64;
      sum = static_cast<int16_t>(sum + (depth - 64) * values[k] / divisor);
    }
    offset = std::clamp<int>(sum, -127, 127);
  }
  // Sent even when nothing is controllable or no callback is attached; the offset is then 0, which
  // replaces one sent earlier to that index.
  SetEffectDmiParameter(kVariation, 0, kWeffControllerOffset, ctrlParamIndex,
                        static_cast<int16_t>(offset));
}

void CSuef::AttachPartCtrlPrmFunc(void* userData, UefPartCtrlPrmFunc callback) {
  partCtrlUser = userData;
  partCtrlFunc = callback;
}

void CSuef::SetInsPan(UEF_INS_TYPE kind, uint16_t unit, uint8_t pan) {
  if (kind != 0 || unit != 0) return;
  settings[kInsPan] = pan;
  refreshInsertion();
}

void CSuef::SetInsVolume(UEF_INS_TYPE kind, uint16_t unit, uint8_t attenuation) {
  if (kind != 0 || unit != 0) return;
  settings[kInsAttenuation] = attenuation;
  refreshInsertion();
}

void CSuef::SetInsSend(UEF_INS_TYPE kind, uint16_t unit, uint16_t target, uint8_t attenuation) {
  if (kind != 0 || unit != 0) return;
  // Target 1 is the reverb send and 2 the chorus send; other targets change nothing.
  if (target == 1)
    settings[kInsRevSend] = attenuation;
  else if (target == 2)
    settings[kInsChoSend] = attenuation;
  else
    return;
  refreshInsertion();
}

void CSuef::ProcessMessage(uint8_t code, uint8_t sub, uint8_t value) {
  switch (code) {
    case kCodeReset:
      Reset();
      return;
    case kCodeTableSet:
      selectTables(value == 0 ? 0 : (value == 1 ? 1 : 2));
      updateAllLevels();
      return;
    case kCodeRevMsb:
    case kCodeRevLsb:
      reverb->SetDmiParameter(code == kCodeRevMsb ? kWeffTypeMsb : kWeffTypeLsb, 0, value);
      return;
    case kCodeRevParam:
      reverb->SetDmiParameter(kWeffParameter, sub, value);
      return;
    case kCodeChoMsb:
    case kCodeChoLsb:
      chorus->SetDmiParameter(code == kCodeChoMsb ? kWeffTypeMsb : kWeffTypeLsb, 0, value);
      return;
    case kCodeChoParam:
      chorus->SetDmiParameter(kWeffParameter, sub, value);
      return;
    case kCodeVarMsb:
    case kCodeVarLsb:
      variation->SetDmiParameter(code == kCodeVarMsb ? kWeffTypeMsb : kWeffTypeLsb, 0, value);
      // The stored halves belong to the previous type's parameters and must not be joined with
      // halves sent for the new one.
      std::fill(&varParamPairs[0][0], &varParamPairs[0][0] + 32, int16_t{0});
      searchControllable();
      EffectCtrlDepth();
      return;
    case kCodeVarParam: {
      const int n = sub & 0x7F;
      if (n > 15) return;
      // Bit 7 of sub marks the upper half. Each half is sent on at once, joined with the stored
      // other half: 26 with sub 0x80 gives 3328, then 5 with sub 0 gives 3333. After a type change
      // the missing half counts as 0.
      varParamPairs[n][(sub & 0x80) ? 0 : 1] = value;
      const int joined = (varParamPairs[n][0] & 0x7F) * 128 + (varParamPairs[n][1] & 0x7F);
      variation->SetDmiParameter(kWeffParameter, n, static_cast<int16_t>(joined));
      return;
    }
    case kCodeCtrlDepth:
      if (sub > 5) return;
      ctrlDepth[sub] = value;
      EffectCtrlDepth();
      return;
    case kCodeRevReturn:
    case kCodeRevPan:
      // The setting is found by the distance between codes, here and in the two groups below, so
      // the codes and enum Setting must keep the same order. kCodeChoToRev lies 2 after
      // kCodeChoReturn, as kChoToRev does after kChoReturn.
      settings[kRevReturn + (code - kCodeRevReturn)] = value;
      refreshReverb();
      return;
    case kCodeChoReturn:
    case kCodeChoPan:
    case kCodeChoToRev:
      settings[kChoReturn + (code - kCodeChoReturn)] = value;
      refreshChorus();
      return;
    case kCodeVarReturn:
    case kCodeVarPan:
    case kCodeVarToRev:
    case kCodeVarToCho:
      settings[kVarReturn + (code - kCodeVarReturn)] = value;
      refreshSystemVariation();
      return;
    case kCodeVarConnection:
      settings[kVarConnection] = value;
      // Another value is stored but changes neither the processor mode nor the ramps.
      if (value == 0 || value == 1) {
        variation->SetDmiParameter(kWeffMode, 0, value);
        refreshVariation();
      }
      searchControllable();
      EffectCtrlDepth();
      return;
    default:
      // Codes up to kCodeVarConnection are handled above, so just the GM2 codes pass; higher ones
      // are ignored.
      if (code <= kCodeGm2ChoToRev) processGm2(code, value);
      return;
  }
}

void CSuef::processGm2(uint8_t code, uint8_t value) {
  const UefGm2Tables& gm2 = uef_Gm2Tables();
  // Keeps the index within 0..127 for the conversion tables; the type codes use the raw value
  // instead.
  const uint8_t v = value > 127 ? 127 : value;
  switch (code) {
    case kCodeGm2RevType: {
      static const uint8_t kPairs[9][2] = {{2, 5}, {2, 6}, {2, 7}, {1, 6}, {1, 7},
                                           {0, 0}, {0, 0}, {0, 0}, {4, 7}};
      // Values 0..4 and 8 select their own pair and others take pair 4, so the filler pairs 5..7
      // are never reached.
      const int index = value <= 4 ? value : (value == 8 ? 8 : 4);
      gm2ReverbMsb = kPairs[index][0];
      ProcessMessage(kCodeRevMsb, 0, kPairs[index][0]);
      ProcessMessage(kCodeRevLsb, 0, kPairs[index][1]);
      return;
    }
    case kCodeGm2RevTime:
      if (gm2ReverbMsb <= 4) ProcessMessage(kCodeRevParam, 0, gm2.reverbTime[v]);
      return;
    case kCodeGm2ChoType: {
      static const uint8_t kPairs[6][2] = {{0x41, 3}, {0x41, 4}, {0x41, 5},
                                           {0x41, 6}, {0x41, 7}, {0x43, 7}};
      const int index = value >= 6 ? 2 : value;
      gm2ChorusMsb = kPairs[index][0];
      ProcessMessage(kCodeChoMsb, 0, kPairs[index][0]);
      ProcessMessage(kCodeChoLsb, 0, kPairs[index][1]);
      // Choosing a chorus type also closes its reverb send, so a send level must be sent after the
      // type.
      ProcessMessage(kCodeChoToRev, 0, 0);
      return;
    }
    case kCodeGm2ChoRate:
      if (gm2ChorusMsb == 0x41 || gm2ChorusMsb == 0x43)
        ProcessMessage(kCodeChoParam, 0, gm2.chorusRate[v]);
      return;
    case kCodeGm2ChoDepth:
      // The two chorus families use separate curves, chosen by the MSB kept from the last GM2
      // chorus type.
      if (gm2ChorusMsb == 0x41) ProcessMessage(kCodeChoParam, 1, gm2.chorusDepth41[v]);
      if (gm2ChorusMsb == 0x43) ProcessMessage(kCodeChoParam, 1, gm2.chorusDepth43[v]);
      return;
    case kCodeGm2ChoFeedback:
      if (gm2ChorusMsb == 0x41) ProcessMessage(kCodeChoParam, 2, gm2.chorusFeedback41[v]);
      if (gm2ChorusMsb == 0x43) ProcessMessage(kCodeChoParam, 2, gm2.chorusFeedback43[v]);
      return;
    case kCodeGm2ChoToRev:
      ProcessMessage(kCodeChoToRev, 0, v);
      return;
    default:
      return;
  }
}

// Audio thread: no allocation. The processors are not rendered here: the send pairs
// keep what the voices wrote and the main pair is raised by 12 dB.
void CSuef::GeneratePage() {
  // Works in place on all four pairs. The main pair then gets a second pass, so its total gain is
  // pageGain1 * pageGain2, or four times the square of the table's first exponent entry.
  for (int pair = 0; pair < 4; ++pair)
    wlib_buf_MulRep(bus[2 * pair], pageGain1, bus[2 * pair + 1], pageGain1, bus[2 * pair],
                    bus[2 * pair + 1], pageSize);
  wlib_buf_MulRep(bus[0], pageGain2, bus[1], pageGain2, bus[0], bus[1], pageSize);
}

CSuefIF* suef_Create(float* buses) {
  CSuef* unit = new (std::nothrow) CSuef();
  if (!unit) return nullptr;
  if (!unit->Initialize(buses)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

}  // namespace wsyn::sopw::suef::STQ032
