/*
 * Answers the model's fixed settings from a table by number, with 0 outside 0 to 12.
 */
#include "synth/voice/internal/svtgCmnModel.h"

namespace wsyn::sopw::svtg::STQ032 {

int32_t CSvtgCmnModel::ModelParameter(int number) const {
  static const int32_t kValues[13] = {0, 80, 0, 1, 1, 80, 0, 80, 12, 9, 7, 96, 0};
  return number >= 0 && number <= 12 ? kValues[number] : 0;
}

}  // namespace wsyn::sopw::svtg::STQ032
