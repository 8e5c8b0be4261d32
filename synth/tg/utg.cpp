/*
 * Runs the tone generator from three outside entries: message words, the periodic timer and
 * queries. InitWithPrm must finish first, since these handlers and GetTgParameter check initMark.
 * A four-byte word goes through a table indexed by its first byte to a receiver, then on to the
 * effect unit. The timer path runs the effect unit, the linked timers and the voice generator in
 * that order. Parts are addressed by one byte that holds both group and index.
 */
#include "synth/tg/utg.h"

#include <new>
#include <utility>

#include "synth/effect/uef.h"
#include "synth/voice/vtg.h"
#include "synth/voice/vtgChnl.h"

namespace {
using U = UTG_C;

constexpr UTG_C::RcvFunc routeOf(int type) {
  if (type == 0x00 || type == 0x50 || type == 0x78) return &U::RcvSysMsg;
  if (type == 0x02) return &U::RcvEff1Msg;
  if (type == 0x03) return &U::RcvEff2Msg;
  if (type == 0x04) return &U::RcvCantiloMsg;
  if (type == 0x08 || type == 0x0A || type == 0x62 || type == 0x63) return &U::RcvEachPartMsg;
  if (type == 0x0F) return &U::RcvInstOutput;
  if (type == 0x10 || type == 0x11) return &U::RcvAdMsg;
  if (type >= 0x30 && type <= 0x3F) return &U::RcvDrumsMsg;
  if (type == 0x51) return &U::RcvPianelMsg;
  if (type == 0x53) return &U::RcvSolvarMsg;
  if (type == 0x58) return &U::RcvTarvoMsg;
  if (type == 0x60) return &U::RcvOlvexMsg;
  if (type >= 0x70 && type <= 0x77) return &U::RcvGmMsg;
  if (type >= 0x79 && type <= 0x7B) return &U::RcvVceEdit;
  if (type == 0x7C || type == 0x7F) return &U::RcvTgCtrl;
  if (type >= 0x80 && type <= 0xEF) return &U::RcvPartMsg;
  // Types without a receiver get an empty one, so no table entry is null.
  return &U::DummyFunc;
}

template <int... I>
constexpr std::array<UTG_C::RcvFunc, 256> buildRoutes(std::integer_sequence<int, I...>) {
  // Expands to routeOf(0) through routeOf(255), so the table position equals the type byte and
  // MessageHandler needs no range check.
  return {routeOf(I)...};
}
}  // namespace

const std::array<UTG_C::RcvFunc, 256> UTG_C::RcvMessageFuncAry =
    buildRoutes(std::make_integer_sequence<int, 256>{});

void UTG_C::InitWithPrm(UTG_INIT_PRM* prm) {
  // The mark stays cleared until the last step, so a message or timer call during set-up returns
  // at once.
  initMark = 0;
  kbcChannel = kUtgPartNone;
  tgFlags = 0;
  voiceData = prm->voiceData;
  waveData = prm->waveData;
  effectUnit = prm->effectUnit;
  voiceGenerator = prm->voiceGenerator;
  dbg.Init(this);
  // The timer list is emptied before the objects below are set up, as a later reset of the list
  // would lose timers attached by them.
  timerHead = timerTail = nullptr;
  InitEffect();
  _VTG_SETUP setup{};
  vtg_VtgConstruct(&setup, voiceGenerator);
  // The hooks have to be in setup before it is handed to vtg_InitializePowerOn.
  utg_SetIntToVtg(&setup);
  vtg_InitializePowerOn(&setup);
  drv.Init(this);
  tgr.Init(this);
  VDM_SETTINGS settings{1, {voiceData}};
  // PRG_C looks voices up through vd, so the voice data is put in place before the groups and
  // their parts.
  vd.Init(&settings, this);
  asgn.Init(this);
  // Placement new rebuilds each note key in its existing storage without running a destructor, so
  // a key must own nothing that needs one.
  for (NKEY_C& key : nkeys) new (&key) NKEY_C();
  for (int n = 0; n < 32; ++n) ckeys[n].PwrOn(this, n);
  groups[0].Init(this, 0, kUtgResetPowerOn);
  groups[1].Init(this, 1, kUtgResetPowerOn);
  adPart.Init(this, 17, &tAdpSetting);
  // Needs insParts from both groups, so it follows their Init.
  InsSetting();
  initMark = kInitMark;
}

void UTG_C::MessageHandler(const unsigned char* word, unsigned int length) {
  if (initMark != kInitMark || !word) return;
  if (tgFlags & kFlagOff) {
    // While off, only the word that turns the generator on is looked at.
    if (length >= 3 && word[0] == 0x7F && word[1] == 0 && word[2] == 0) tgFlags &= ~kFlagOff;
    return;
  }
  if (length != 4) {
    uef_RcvBulkMessage(effectUnit);
    return;
  }
  const MSG_TYPE msg = utg_MakeMsg(word[0], word[1], word[2], word[3]);
  (this->*RcvMessageFuncAry[word[0]])(msg);
  // The first byte ends up on top: 90 3C 64 00 becomes 0x903C6400. The casts matter because a byte
  // of 0x80 or more shifted by 24 does not fit a signed int.
  const uint32_t reversed = static_cast<uint32_t>(word[0]) << 24 |
                            static_cast<uint32_t>(word[1]) << 16 |
                            static_cast<uint32_t>(word[2]) << 8 | word[3];
  uef_RcvMessage(effectUnit, reversed);
}

void UTG_C::TimerHandler() {
  if (initMark != kInitMark) return;
  uef_Timer(effectUnit);
  TimerSystem();
  vtg_Cycle();
}

void UTG_C::TimerSystem() {
  // The next timer is taken first: a callback may detach its own timer.
  for (CTimer* timer = timerHead; timer;) {
    CTimer* next = timer->next;
    timer->Periodic();
    timer = next;
  }
}

unsigned char UTG_C::GetTgParameter(const unsigned char* address) {
  if (initMark != kInitMark || !address) return 0xFF;
  const uint8_t type = address[0], d1 = address[1], d2 = address[2], part = address[3];
  if (type >= 0x30 && type <= 0x3F) {
    // Bits 2 and 3 of the type select the group and bits 0 and 1 the drum set-up: 0x35 means group
    // 1, set-up 1. Types from 0x38 up name groups that do not exist and give 0xFF.
    const uint8_t group = (type >> 2) & 3, setup = type & 3;
    if (group > 1 || setup >= groups[group].drumCount) return 0xFF;
    return groups[group].drums[setup]->GetParameter(d1, d2 & 0x7F);
  }
  if (type == 0x00 || type == 0x70 || type == 0x78) {
    // Group values are addressed through a part number, 64 numbers to a group.
    const uint8_t group = part / 64;
    if (group > 1) return 0xFF;
    SYSD_C& sysd = groups[group].sysd;
    if (type == 0x00) return sysd.GetMessage(0, d1);
    if (type == 0x70) return sysd.GetMessage(1, d1);
    if (d1 <= 3) return sysd.GetMessage(2, d1);
    if (d1 == 4) return asgn.GetPolyNum();
    if (d1 == 5) return asgn.GetPolyMax();
    return 0xFF;
  }
  if (type == 0x10 || type == 0x11)
    return part == kUtgPartAudioInput ? adPart.GetMessage(type == 0x10 ? 2 : 3, d1) : 0xFF;
  uint8_t row;
  if (type >= 0x80)
    row = (type & 0xF0) == 0xB0 ? 1 : 0;
  else if (type == 0x08)
    row = 4;
  else if (type == 0x0A)
    row = 5;
  else if (type == 0x62)
    row = 7;
  else
    return 0xFF;
  PART_C* p = GetTgPart(part);
  // 0xFF is also the fallback, so a caller cannot tell an absent part from a parameter the part
  // does not have.
  return p ? p->GetMessage(row, d1, 0xFF) : 0xFF;
}

void UTG_C::GetVceInfo(unsigned char bankMsb, unsigned char bankLsb, unsigned char program,
                       UTG_VCE_INFO* info) {
  if (!info) return;
  // Cleared first, so a bank and program without a voice leave kind and word at 0.
  info->kind = 0;
  info->word = 0;
  if (VCE_COMMON* voice = vd.GetVce(bankMsb, bankLsb, program)) vd.GetVceInfo(voice, info);
}

APART_C* UTG_C::GetPart(unsigned char part) {
  // Tested before the groups are searched, because the audio input belongs to neither.
  if (part == kUtgPartAudioInput) return &adPart;
  return GetTgPart(part);
}

PART_C* UTG_C::GetTgPart(unsigned char part) {
  if (part >= kUtgPartNone) return nullptr;
  // The upper bits select the group and the low six the index: 64 is group 1's first part.
  // kUtgPartNone must not exceed 128, since groups has two entries.
  const TQD_C& group = groups[part >> 6];
  const uint8_t index = part & 0x3F;
  return index < group.partCount ? group.parts[index] : nullptr;
}

void UTG_C::InitEffect() {
  uef_Init(effectUnit, this);
  uef_AttachPartCtrlPrmFunc(effectUnit, this, utg_GetPartCtrlPrm);
}

void UTG_C::InitAdPart() {
  adPart.Init(this, 17, &tAdpSetting);
}

void UTG_C::InsSetting() {
  insPartSum = static_cast<uint8_t>(insParts[0] + insParts[1]);
  // Negating in eight bits makes the slots run up to 255: two insertion parts get 254 and 255.
  uint8_t slot = static_cast<uint8_t>(-insPartSum);
  for (uint8_t g = 0; g < 2; ++g) {
    if (insParts[g] == 0) continue;
    for (uint8_t j = 0; j < groups[g].partCount; ++j)
      if (_ptGrpSetting[g][j].insertion == 1) tgr.ChgPart(slot++, 2, groups[g].parts[j]);
  }
}

bool UTG_C::ChkTgCtrl(MSG_TYPE msg) {
  if (!(tgFlags & kFlagOff)) return true;
  if (utg_MsgType(msg) == 0x7F && utg_MsgData1(msg) == 0 && utg_MsgData2(msg) == 0)
    tgFlags &= ~kFlagOff;
  // The word that turns the generator on is itself refused; only messages after it pass.
  return false;
}

void UTG_C::RcvBulkMessage(unsigned char*, unsigned int) {}

void UTG_C::DummyFunc(MSG_TYPE) {}
void UTG_C::RcvCantiloMsg(MSG_TYPE) {}
void UTG_C::RcvInstOutput(MSG_TYPE) {}
void UTG_C::RcvSolvarMsg(MSG_TYPE) {}
void UTG_C::RcvOlvexMsg(MSG_TYPE) {}

void utg_GetPartCtrlPrm(void* tg, int part, int16_t* record) {
  // The range is checked before the cast to a byte, which would otherwise turn 256 into part 0.
  // For a rejected or absent part the record keeps its old contents, so the caller sets defaults
  // beforehand if it needs them.
  if (!tg || !record || part < 0 || part > 0x7E) return;
  PART_C* p = static_cast<UTG_C*>(tg)->GetTgPart(static_cast<unsigned char>(part));
  if (!p) return;
  static const uint8_t kSources[5] = {3, 0, 2, 4, 5};
  // The record's order differs from the controller numbers: record[0] takes source 3 and record[1]
  // source 0. The record needs room for five values.
  for (int k = 0; k < 5; ++k) record[k] = p->ctrlr.GetCtrlrValue(kSources[k], 0);
}

void utg_SetIntToVtg(_VTG_SETUP* setup) {
  // Both hooks point to functions that do nothing, so the voice generator is given real addresses
  // rather than null.
  setup->hook1 = utg_VDi;
  setup->hook2 = utg_VEi;
}

void utg_VDi() {}
void utg_VEi() {}
void utg_Dummy() {}
