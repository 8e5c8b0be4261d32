#pragma once

#include <array>
#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Pitch driver of one channel: cents relative to the sample's own playback, from
// key, tunings of element, region and wave, the wave's sample rate, drum set-up,
// scale tuning, detune and the part's controller pitch.
class DRV_PITCH {
 public:
  virtual ~DRV_PITCH() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);  // slot 0
  virtual void SetKeyOn();                     // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }    // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);     // 3
  virtual void ChgPitch();                     // 4
  virtual void ChgRealTimePitch();             // 5
  virtual int CalcVceFixedPitch();             // 6
  virtual int ReflectVceVariablePitch(int pitch);
  virtual int ReflectCtrlrPitch(int pitch);
  virtual void Empty9() {}

  int GetWaveFixedPitch() const;
  int CalcWavePitch() const;
  int CalcPartDetune() const;
  // Semitones and 1/128 semitones of a sample rate against 44100 Hz.
  static void ConvFsToTune(uint32_t rate, int* semitones, int* fine);
  static int CheckFixedFs(uint32_t rate);  // row of a known rate, or -1

  static const std::array<int8_t, 256> tDetune;

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  int32_t fixedPitchFlag = 0;
  int32_t fixedPitch = 0;
  int32_t variablePitch = 0;

 protected:
  uint8_t PartPrm(int number) const;
  int KeyNumber() const;
};

// GS parts: a detune in hertz that follows the key, and an absolute drum pitch.
class DRV_PITCH_GS : public DRV_PITCH {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner) override { DRV_PITCH::Init(channel, owner); }
  int ReflectVceVariablePitch(int pitch) override;
  int ReflectCtrlrPitch(int pitch) override;
  int CalcPartDetuneGs() const;

  static const uint16_t tGSCnvtNoteToPitchPlusHz[128];
  static const uint16_t tGSCnvtNoteToPitchMinusHz[128];
};

using UTG_D_MVMNT_TYPE = uint32_t;

// Portamento driver of one channel: where a glide starts relative to the new note
// and how fast it moves.
class DRV_PRTM {
 public:
  void Init(DRV_CH_C* ch, UTG_D_MVMNT_TYPE movement);
  void SetKeyOn();
  void SetKeyOnPrtm(DRV_CH_C* previous);
  void SetKeyOnRt(DRV_CH_C* left);
  void SetKeyOnRtPrtm(DRV_CH_C* self, DRV_CH_C* left);
  void ChgPrtm();
  void ChgRealTimePrtmRate();
  int16_t CalcPortamentoLevel(DRV_CH_C* previous);
  int16_t CalcCtrlrPrtmRate();
  int16_t CalcCtrlrPrtmTime();

  // Rate by distance in semitones (row) and time value (column).
  static const std::array<std::array<uint8_t, 128>, 128> tCnvAbsPrtmTime;

  DRV_CH_C* ch = nullptr;
  uint8_t pitchNote = 0;
  uint8_t sourceNote = 0;
  uint8_t flag = 0;
  int16_t sourceLevel = 0;
  int16_t targetLevel = 0;
  UTG_D_MVMNT_TYPE movement = 0;

 private:
  void StoreNotes();
};
