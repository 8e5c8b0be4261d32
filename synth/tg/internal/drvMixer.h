#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Where a channel's signal goes: the connection type and the effect block.
// 0 normal (variation as a send), 1 variation inserted on another part, 2 into
// the variation block, 3 into another insertion block, 4 and 5 individual output.
struct UTG_D_CNCTN {
  uint32_t type;
  uint8_t block;
};

// Mixer driver of one channel: asks the effect resources for the channel's
// connection and writes it into the channel record.
class DRV_MIXER {
 public:
  virtual ~DRV_MIXER() = default;
  virtual void CalcCnct();
  void Init(DRV_CH_C* ch, UTG_C* tg);
  void SetKeyOn();
  void SetKeyOnRt(DRV_CH_C* left);
  void GetCnctInfo(UTG_D_CNCTN* out) const;
  void ChgRealTimeCnct();

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  UTG_D_CNCTN connection{};
};

// Natural-instrument voices: the same connection.
class DRV_MIXER_NTRL : public DRV_MIXER {};
