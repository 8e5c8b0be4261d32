#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Pitch driver of one channel. Until the pitch computation is built the channel
// plays at its sample's own pitch (0 cents).
class DRV_PITCH {
 public:
  virtual ~DRV_PITCH() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);  // slot 0
  virtual void SetKeyOn();                     // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }    // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);     // 3
  virtual void ChgPitch() {}                   // 4
  virtual void ChgRealTimePitch() {}           // 5

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
};

class DRV_PITCH_GS : public DRV_PITCH {};

using UTG_D_MVMNT_TYPE = uint32_t;

// Portamento driver of one channel: until the glide computation is built every
// key on starts at its own pitch (rate 127, instant).
class DRV_PRTM {
 public:
  void Init(DRV_CH_C* ch, UTG_D_MVMNT_TYPE movement);
  void SetKeyOn();
  void SetKeyOnPrtm(DRV_CH_C* previous);
  void SetKeyOnRt(DRV_CH_C* left);
  void SetKeyOnRtPrtm(DRV_CH_C* self, DRV_CH_C* left);
  void ChgPrtm() {}
  void ChgRealTimePrtmRate() {}

  DRV_CH_C* ch = nullptr;
  UTG_D_MVMNT_TYPE movement = 0;
};
