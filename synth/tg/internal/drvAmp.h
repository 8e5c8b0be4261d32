#pragma once

#include <array>
#include <cstdint>

class DRV_CH_C;
class UTG_C;
struct UTG_D_CNCTN;

using UTG_D_EVENT = uint32_t;  // 0 key on, 1 real-time change

// Amplitude driver of one channel: the channel volume as an attenuation from the
// level offsets of voice, element, bank and wave, the element's level curves, the
// drum set-up level, the key's volume offset and the part's controller value.
class DRV_AMP {
 public:
  virtual ~DRV_AMP() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                                 // slot 0
  virtual void SetKeyOn(UTG_D_CNCTN* connection);                             // 1
  virtual void SetKeyOnLt(UTG_D_CNCTN* connection) { SetKeyOn(connection); }  // 2
  virtual void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);           // 3
  virtual void ChgRealTimeAmp(UTG_D_CNCTN* connection);                       // 4
  virtual void Empty5() {}                                                    // 5
  virtual void Empty6() {}                                                    // 6
  virtual int16_t ReflectCtrlrAmp(short amplitude, UTG_D_CNCTN* connection,
                                  UTG_D_EVENT event);  // 7

  int16_t CalcVceFixedAmp(short* velocityPart, UTG_D_CNCTN* connection);
  int16_t ReflectVceVariableAmp(short fixed, UTG_D_CNCTN* connection);
  static int16_t CalcRateAmp() { return 80; }
  int16_t ReflectLvlScaling(short amplitude);
  int16_t CalcVelocityToLvl();
  int16_t ReflectSoftPedalAmpWithSoftPedalDepth(short amplitude, short* velocityPart,
                                                UTG_D_CNCTN* connection);
  int16_t ReflectSoftPedalAmp(short amplitude, short* velocityPart, UTG_D_CNCTN* connection);
  int16_t CalcSoftPedalLevelScaling();
  int16_t CalcSoftPedalVelocityToLevel();
  int16_t ReflectKeyOnTimeToLvl(short amplitude);
  int16_t ReflectDrumSupLvl(short amplitude);
  int16_t ReflectInsInputVol(short amplitude, UTG_D_CNCTN* connection);
  int16_t ReflectPartAmp(short amplitude, UTG_D_EVENT event);

  // Key-on time (0..1999) to a curve index.
  static const std::array<uint8_t, 2000> tCnvTimeToTableIndex;

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  int16_t fixedAmp = 0;
  int16_t variableAmp = 0;
  int16_t velocityPart = 0;
  int16_t naturalAdjust = 0;

 protected:
  // The attenuation term of an offset table of the amplitude block.
  int16_t Term(const uint8_t* tableNumber, int index, int depth) const;
  uint8_t PartPrm(int number) const;
  void WriteKeyOn(UTG_D_CNCTN* connection);
};

// Natural-instrument voices: the velocity part counts the element level.
class DRV_AMP_NTRL : public DRV_AMP {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner) override { DRV_AMP::Init(channel, owner); }
  void SetKeyOn(UTG_D_CNCTN* connection) override;
  void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left) override;
  int16_t ReflectCtrlrAmp(short amplitude, UTG_D_CNCTN* connection, UTG_D_EVENT event) override;
};
