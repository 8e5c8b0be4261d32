#pragma once

#include <cstdint>

#include "synth/tg/internal/sysd.h"
#include "synth/tg/internal/utgTypes.h"

class UTG_C;
class PART_C;
class DRUMS_C;

// One part group: its system data, parts and drum set-ups; routes group-wide
// system messages and performs the group's resets.
class TQD_C {
 public:
  void Init(UTG_C* tg, uint8_t group, uint8_t flags);
  // The kit a part mode plays (2.. a kit, 130 the extra kit), or null.
  DRUMS_C* KitOfMode(uint8_t mode);
  DRUMS_C* ExtraKit() { return drumCount < 8 ? drums[drumCount] : nullptr; }
  void RcvGrpRxCh(uint8_t bits) { routeFlags |= bits; }
  void RcvEachGrpSysMsg(MSG_TYPE msg);
  void RcvEachGrpGmSysMsg(uint8_t d1, uint8_t d2);
  // 0 sends group 0's master-tune nibbles to both groups; any other value centres them.
  void SetAllGrpMstTune(uint8_t value);
  void RcvTqReset(uint8_t flags);
  static uint8_t GetGrpFirstPtNum(uint8_t group);
  static uint8_t GetGrpFirstDrNum(uint8_t group);

  SYSD_C sysd;
  PART_C* parts[64] = {};
  DRUMS_C* drums[8] = {};
  UTG_C* tg = nullptr;
  uint8_t partCount = 0;
  uint8_t drumCount = 0;
  uint8_t groupNumber = 0;
  uint8_t resetKind = 0;
  uint8_t setting3 = 0;
  uint8_t routeFlags = 0;
};

// Per group {part count, drum set-up count, third byte, fourth byte}.
struct UTG_GROUP_SETTING {
  uint8_t partCount;
  uint8_t drumCount;
  uint8_t third;
  uint8_t fourth;
};
extern const UTG_GROUP_SETTING utg_tGroupSetting[2];

// Per part {preset of part parameter 7 (FFH none), insertion-part mark}.
struct UTG_PART_SETTING {
  uint8_t preset;
  uint8_t insertion;
};
extern const UTG_PART_SETTING* const _ptGrpSetting[2];
