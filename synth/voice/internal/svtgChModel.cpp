#include "synth/voice/internal/svtgChModel.h"

namespace wsyn::sopw::svtg::STQ032 {

// The base is built before these members exist; it keeps only their addresses.
CSvtgChModel::CSvtgChModel()
    : CSvtgCh(table_, &lfoUnit_, &dcfUnit_), table_{&silent_, &osc8_, &osc16_, &osc24_, &osc32_} {}

}  // namespace wsyn::sopw::svtg::STQ032
