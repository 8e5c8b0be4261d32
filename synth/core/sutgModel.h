#pragma once

#include "synth/core/sutg.h"

namespace wsyn::sopw::STQ032 {

// The concrete model: master volume as parameter 0, raw tone-generator words,
// adjust level, effect level-table mode and the parameter and voice queries.
class CSutgModel : public CSutg {
 public:
  uint32_t SetParameter(int id, int sub, float value) override;
  uint32_t GetParameter(int id, int sub, float* out) override;
  uint32_t SetAdditionalData(int kind, const void* data, unsigned long size) override;
  uint32_t GetAdditionalData(int kind, void* data, unsigned long size) override;

  float masterVolumeParam = 1.0f;
};

}  // namespace wsyn::sopw::STQ032

// A new initialised model on a prepared image, or null. Destroy it with delete.
CWsynIF* STQ032_Create(T_WVD* wvd);
