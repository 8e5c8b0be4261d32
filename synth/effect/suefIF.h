#pragma once

#include <cstdint>

// The effect unit's interface; the tone generator reaches it through the uef_
// entry points, the render frame through GeneratePage.
namespace wsyn::sopw {

// Insertion kind passed with insertion settings: 0 the variation block as insertion.
using UEF_INS_TYPE = int32_t;

// Writes the five controller values of a part (modulation wheel, pitch bend,
// channel aftertouch, assignable 1 and 2) into values.
using UefPartCtrlPrmFunc = void (*)(void* userData, int part, int16_t* values);

// Codes of CSuefIF::ProcessMessage.
enum UefMessageCode : uint8_t {
  kCodeReset = 0,
  kCodeTableSet = 1,
  kCodeRevMsb = 2,
  kCodeRevLsb = 3,
  kCodeRevParam = 4,
  kCodeChoMsb = 5,
  kCodeChoLsb = 6,
  kCodeChoParam = 7,
  kCodeVarMsb = 8,
  kCodeVarLsb = 9,
  kCodeVarParam = 10,
  kCodeCtrlDepth = 11,
  kCodeRevReturn = 12,
  kCodeRevPan = 13,
  kCodeChoReturn = 14,
  kCodeChoPan = 15,
  kCodeChoToRev = 16,
  kCodeVarReturn = 17,
  kCodeVarPan = 18,
  kCodeVarToRev = 19,
  kCodeVarToCho = 20,
  kCodeVarConnection = 21,
  kCodeGm2RevType = 22,
  kCodeGm2RevTime = 23,
  kCodeGm2ChoType = 24,
  kCodeGm2ChoRate = 25,
  kCodeGm2ChoDepth = 26,
  kCodeGm2ChoFeedback = 27,
  kCodeGm2ChoToRev = 28,
};

class CSuefIF {
 public:
  virtual ~CSuefIF() = default;
  virtual void Reset() = 0;
  virtual void SetSampleRate(float rate) = 0;
  virtual void SetEffectParameter(int block, int spare, int kind, int index, float value) = 0;
  virtual void GetEffectParameter(int block, int spare, int kind, int index, float* out) = 0;
  virtual void SetEffectDmiParameter(int block, int spare, int kind, int index, int16_t value) = 0;
  virtual void GetEffectDmiParameter(int block, int spare, int kind, int index, int16_t* out) = 0;
  virtual void ProcessMessage(uint8_t code, uint8_t sub, uint8_t value) = 0;
  virtual void SetInsPan(UEF_INS_TYPE kind, uint16_t unit, uint8_t pan) = 0;
  virtual void SetInsVolume(UEF_INS_TYPE kind, uint16_t unit, uint8_t attenuation) = 0;
  virtual void SetInsSend(UEF_INS_TYPE kind, uint16_t unit, uint16_t target,
                          uint8_t attenuation) = 0;
  virtual void EffectCtrlDepth() = 0;
  virtual void AttachPartCtrlPrmFunc(void* userData, UefPartCtrlPrmFunc callback) = 0;
  virtual void GeneratePage() = 0;
  virtual bool Initialize(float* buses) = 0;
};

}  // namespace wsyn::sopw
