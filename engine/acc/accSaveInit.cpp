#include "engine/acc/engineCommon.h"

namespace fw {

// The style saver keeps no state the engine's play side depends on; its module
// start-up has nothing to reset until the saver itself is built.
void acc_VSaveInitModule() {}

// The style spreader does nothing in this system.
void acc_VInitSpreadStyle() {}

}  // namespace fw
