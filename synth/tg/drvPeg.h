/*
 * Declares the pitch envelope driver as virtual slots whose left and portamento variants fall back
 * on SetKeyOn or SetKeyOnRt, so a subclass that overrides one of those two changes the variants as
 * well.
 */
#pragma once

class DRV_CH_C;
class UTG_C;

// Pitch envelope driver of one channel. Until the envelope computation is built
// the envelope stays off.
class DRV_PEG {
 public:
  virtual ~DRV_PEG() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                              // slot 0
  virtual void SetKeyOn();                                                 // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                                // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                                 // 3
  virtual void SetKeyOnRtPrtm(DRV_CH_C* left) { SetKeyOnRt(left); }        // 4
  virtual void SetKeyOnPrtm(DRV_CH_C*) { SetKeyOn(); }                     // 5
  // Goes through SetKeyOnPrtm, so overriding that slot alone also changes how a left channel
  // starts with portamento.
  virtual void SetKeyOnLtPrtm(DRV_CH_C* source) { SetKeyOnPrtm(source); }  // 6
  virtual void SetKeyOff() {}                                              // 7
  virtual void ChgRealTimePegAtk() {}                                      // 8
  virtual void ChgRealTimeRls() {}                                         // 9
  virtual int CalcSegment() { return 0; }                                  // 10

  DRV_CH_C* ch = nullptr;
  UTG_C* tg = nullptr;
};
