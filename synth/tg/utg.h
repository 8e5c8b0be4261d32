#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/adp.h"
#include "synth/tg/internal/asgn.h"
#include "synth/tg/internal/cTimer.h"
#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/dbg.h"
#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/drvM.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tgr.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/internal/utgTypes.h"
#include "synth/tg/internal/vd.h"

struct _VTG_SETUP;

// The tone generator: one block holding every tone-generator object. Entries from
// outside: MessageHandler for each message word, TimerHandler for the 10 ms job,
// and the parameter and voice queries. Allocated once by the synthesizer.
class UTG_C {
 public:
  void InitWithPrm(UTG_INIT_PRM* prm);
  void MessageHandler(const unsigned char* word, unsigned int length);
  void TimerHandler();
  void TimerSystem();
  unsigned char GetTgParameter(const unsigned char* address);
  void GetVceInfo(unsigned char bankMsb, unsigned char bankLsb, unsigned char program,
                  UTG_VCE_INFO* info);
  APART_C* GetPart(unsigned char part);
  PART_C* GetTgPart(unsigned char part);
  unsigned char* GetWvPtr() { return waveData; }
  void InitEffect();
  void InitAdPart();
  void InsSetting();
  bool ChkTgCtrl(MSG_TYPE msg);
  void RcvBulkMessage(unsigned char* bytes, unsigned int length);

  // Receivers, selected by the word's type byte.
  void DummyFunc(MSG_TYPE msg);
  void RcvSysMsg(MSG_TYPE msg);
  void RcvEff1Msg(MSG_TYPE msg);
  void RcvEff2Msg(MSG_TYPE msg);
  void RcvCantiloMsg(MSG_TYPE msg);
  void RcvEachPartMsg(MSG_TYPE msg);
  void RcvInstOutput(MSG_TYPE msg);
  void RcvAdMsg(MSG_TYPE msg);
  void RcvDrumsMsg(MSG_TYPE msg);
  void RcvPianelMsg(MSG_TYPE msg);
  void RcvSolvarMsg(MSG_TYPE msg);
  void RcvTarvoMsg(MSG_TYPE msg);
  void RcvOlvexMsg(MSG_TYPE msg);
  void RcvGmMsg(MSG_TYPE msg);
  void RcvVceEdit(MSG_TYPE msg);
  void RcvTgCtrl(MSG_TYPE msg);
  void RcvPartMsg(MSG_TYPE msg);
  void RcvGmCtrlrMsg(uint8_t d1, uint8_t d2, uint8_t part);
  void RcvGmKbcMsg(uint8_t d1, uint8_t d2, uint8_t value);
  void RcvMsgAllPart(uint8_t kind, uint8_t a, uint8_t b, uint8_t c);
  void RcvAdChMsg(MSG_TYPE msg, ADP_C* ad);

  // A GM2 range 0..127 as an amplitude-modulation depth.
  static const std::array<uint8_t, 128> tTrnsAmd;

  using RcvFunc = void (UTG_C::*)(MSG_TYPE);
  static const std::array<RcvFunc, 256> RcvMessageFuncAry;

  static constexpr uint32_t kInitMark = 0xAAAA5555u;
  static constexpr uint8_t kFlagOff = 0x80;          // tone generator off
  static constexpr uint8_t kFlagNoNoteOn = 0x40;     // note-ons ignored
  static constexpr uint8_t kFlagKeepVarMode = 0x10;  // resets keep the variation mode

  CTimer* timerHead = nullptr;
  CTimer* timerTail = nullptr;
  DBG_C dbg;
  TQD_C groups[2];
  PART_C parts[17];
  DRUMS_C drums[4];
  ADP_C adPart;
  TGR_M tgr;
  ASGN_M asgn;
  VD_M vd;
  DRV_M drv;
  CKEY_C ckeys[32];
  NKEY_C nkeys[64];
  unsigned char* voiceData = nullptr;
  unsigned char* waveData = nullptr;
  wsyn::sopw::CSuefIF* effectUnit = nullptr;
  wsyn::sopw::svtg::CSvtg* voiceGenerator = nullptr;
  uint32_t initMark = 0;
  uint8_t kbcChannel = 0x7F;
  uint8_t tgFlags = 0;
  uint8_t insParts[2] = {0, 0};
  uint8_t insPartSum = 0;
};

// Hands the effect unit a part's five controller values (wheel, bend, pressure,
// assignable 1 and 2).
void utg_GetPartCtrlPrm(void* tg, int part, int16_t* record);
// Puts the tone generator's interrupt hooks into the voice generator's set-up.
void utg_SetIntToVtg(_VTG_SETUP* setup);
void utg_VDi();
void utg_VEi();
void utg_Dummy();
