/*
 * Declares the effect unit together with its whole state, which runs in stages from raw settings
 * through table words to ramp targets. The private refresh methods derive each stage from the one
 * before, so a direct write to settings has no effect on the ramps until the matching refresh
 * runs. The buses and the controller callback belong to the caller; only the three processors are
 * owned.
 */
#pragma once

#include <cstdint>

#include "synth/effect/internal/suefTables.h"
#include "synth/effect/internal/weffIF.h"
#include "synth/effect/suefIF.h"
#include "synth/effect/wlibItpLvl.h"

namespace wsyn::sopw::suef::STQ032 {

// The effect section: owns the reverb, chorus and variation processors, decodes
// effect messages into their types and parameters, keeps the return, pan and send
// levels, and per page scales the mix buses (no processor is rendered).
class CSuef : public CSuefIF {
 public:
  CSuef();
  ~CSuef() override;

  void Reset() override;
  void SetSampleRate(float rate) override;
  void SetEffectParameter(int block, int spare, int kind, int index, float value) override;
  void GetEffectParameter(int block, int spare, int kind, int index, float* out) override;
  void SetEffectDmiParameter(int block, int spare, int kind, int index, int16_t value) override;
  void GetEffectDmiParameter(int block, int spare, int kind, int index, int16_t* out) override;
  void ProcessMessage(uint8_t code, uint8_t sub, uint8_t value) override;
  void SetInsPan(UEF_INS_TYPE kind, uint16_t unit, uint8_t pan) override;
  void SetInsVolume(UEF_INS_TYPE kind, uint16_t unit, uint8_t attenuation) override;
  void SetInsSend(UEF_INS_TYPE kind, uint16_t unit, uint16_t target, uint8_t attenuation) override;
  void EffectCtrlDepth() override;
  void AttachPartCtrlPrmFunc(void* userData, UefPartCtrlPrmFunc callback) override;
  void GeneratePage() override;
  bool Initialize(float* buses) override;

  // Stored effect settings, by index.
  enum Setting {
    // The order is relied on twice: ProcessMessage computes an index from the message code, and
    // Reset copies its start values by position.
    kRevReturn,
    kRevPan,
    kChoReturn,
    kChoPan,
    kChoToRev,
    kVarReturn,
    kVarPan,
    kVarToRev,
    kVarToCho,
    kInsAttenuation,
    kInsPan,
    kInsRevSend,
    kInsChoSend,
    kVarConnection,
    kSettingCount
  };
  // Level ramps, by index.
  enum Ramp {
    kRevReturnRamp,
    kChoReturnRamp,
    kChoToRevRamp,
    // This ramp and the next two serve the variation in both connections; kVarConnection decides
    // which level group writes them.
    kVarReturnRamp,
    kVarToRevRamp,
    kVarToChoRamp,
    kRampCount
  };
  // Controller depths: the variation part, then the five controller depths.
  enum Depth { kDepthPart, kDepthModWheel, kDepthBend, kDepthAftertouch, kDepthAc1, kDepthAc2 };

  struct PanWords {
    int32_t left = 0;
    int32_t right = 0;
  };

  // Frames per page, and also the distance between neighbouring buses in the caller's block.
  int32_t pageSize = 64;
  // MSB and LSB pairs for reverb, chorus and variation, in that order.
  int16_t defaultTypes[6] = {1, 0, 0x41, 0, 5, 0};
  CWeffIF* reverb = nullptr;
  CWeffIF* chorus = nullptr;
  CWeffIF* variation = nullptr;
  int16_t varParamPairs[16][2] = {};  // MSB, LSB halves
  // The MSB last chosen by a GM2 reverb type message; it decides whether a GM2 reverb time is
  // passed on.
  uint8_t gm2ReverbMsb = 1;
  uint8_t gm2ChorusMsb = 0x41;
  int16_t tableSet = 0;
  const UefLevelTables* tables = nullptr;
  int16_t settings[kSettingCount] = {};
  float* bus[8] = {};
  // Both page gains are recomputed from the level tables by selectTables.
  float pageGain1 = 1.0f;
  float pageGain2 = 4.0f;

  // In this and the next three groups, pan, returns and sends are table words to be added, while
  // scale is a linear factor applied after conversion.
  struct {
    PanWords pan;
    int32_t ret = 0;
    float scale = 2.0f;
    int32_t offset = 0;
  } revLevel;
  struct {
    PanWords pan;
    int32_t ret = 0;
    int32_t toRev = 0;
    float scale = 2.0f;
    int32_t retOffset = 0;
    int32_t sendOffset = 0;
  } choLevel;
  struct {
    PanWords pan;
    int32_t ret = 0;
    int32_t toRev = 0;
    int32_t toCho = 0;
    float scale = 2.0f;
    int32_t offsets[3] = {0, 0, 0};
  } varLevel;
  struct {
    PanWords pan;
    int32_t level = 0;
    int32_t revSend = 0;
    int32_t choSend = 0;
    float scale = 2.0f;
    // Added to the main, reverb and chorus sums, in that order; selectTables writes the same
    // values again.
    int32_t offsets[3] = {-96, -64, -64};
  } insLevel;

  // One entry per Ramp value, so a new ramp needs an initialiser here.
  WlibItpLvl ramps[kRampCount] = {{0.043f, 1.0f}, {0.043f, 1.0f}, {0.043f, 1.0f},
                                  {0.043f, 1.0f}, {0.043f, 1.0f}, {0.043f, 1.0f}};
  UefPartCtrlPrmFunc partCtrlFunc = nullptr;
  void* partCtrlUser = nullptr;
  // Indexed by enum Depth. Entry 0 is a part number; in the others 64 means no influence and lower
  // values invert the controller.
  uint8_t ctrlDepth[6] = {127, 64, 64, 64, 64, 64};
  bool ctrlParamOn = false;
  // Meaningful only while ctrlParamOn is true.
  uint8_t ctrlParamIndex = 0;

 private:
  CWeffIF* block(int number) const;
  void selectTables(int set);
  PanWords panWords(int value) const;
  int32_t returnWord(int value) const;
  int32_t attenuationWord(int value) const;
  void setRamp(Ramp ramp, int32_t sum, const PanWords& pan, float scale);
  void refreshReverb();
  void refreshChorus();
  void refreshSystemVariation();
  void refreshInsertion();
  void refreshVariation();
  void updateAllLevels();
  void searchControllable();
  void processGm2(uint8_t code, uint8_t value);
};

// Allocates and initialises the unit on the eight mix buses; null on failure.
CSuefIF* suef_Create(float* buses);

}  // namespace wsyn::sopw::suef::STQ032
