#pragma once

#include <cstdint>

class DRV_CH_C;
class DRV_RND;
class UTG_C;

// Where a channel's signal goes: the connection type and the effect block.
struct UTG_D_CNCTN {
  uint32_t type;  // 0 normal, 1 variation as insertion elsewhere, 2 into the variation, ...
  uint8_t block;
};

// Mixer, pan and send drivers of one channel. Until the effect routing is built
// every channel takes the normal connection, centre pan and the dry path only.
class DRV_MIXER {
 public:
  virtual ~DRV_MIXER() = default;
  virtual void CalcCnct();
  void Init(DRV_CH_C* ch, UTG_C* tg);
  void SetKeyOn();
  void SetKeyOnRt(DRV_CH_C* left);
  void GetCnctInfo(UTG_D_CNCTN* out) const;
  void ChgRealTimeCnct() {}

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  UTG_D_CNCTN connection{};
};

class DRV_MIXER_NTRL : public DRV_MIXER {};

class DRV_PAN {
 public:
  void Init(DRV_CH_C* ch, UTG_C* tg, DRV_RND* random);
  void SetKeyOn(UTG_D_CNCTN* connection);
  void SetKeyOnLt(UTG_D_CNCTN* connection);
  void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);
  void ChgRealTimePan(UTG_D_CNCTN*) {}

  DRV_RND* random = nullptr;
  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
};

class DRV_SND {
 public:
  void Init(DRV_CH_C* ch);
  void SetKeyOn(UTG_D_CNCTN* connection);
  void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);
  void ChgRealTimeDryLvl(UTG_D_CNCTN*) {}
  void ChgRealTimeRevSnd(UTG_D_CNCTN*) {}
  void ChgRealTimeChoSnd(UTG_D_CNCTN*) {}
  void ChgRealTimeVarSnd(UTG_D_CNCTN*) {}

  DRV_CH_C* ch = nullptr;
};
