#include "engine/acc/styleSaveEntry.h"

#include "engine/acc/engineCommon.h"
#include "engine/acc/internal/styleWork.h"

namespace fw {

SaveEntryState saveEntryState;

void acc_VSaveInitModule() {
  saveEntryState = SaveEntryState{};
}

u16 my_acc_oGetDivision() {
  return saveEntryState.acc_division;
}

void my_acc_oSetDivision(u16 division) {
  saveEntryState.acc_division = division;
}

u8 my_acc_oGetTriplet() {
  return styleLoad.areaTop != nullptr ? hdrGetB(hdr::bTriplet) : 0;
}

void my_acc_oSetTriplet(u8 triplet) {
  if (styleLoad.areaTop != nullptr) hdrSetB(hdr::bTriplet, triplet);
}

void acc_VInitSpreadStyle() {}
void acc_VSpreadMailJob() {}
void acc_VStopSpreadStyle() {}
u8 acc_OGetSpreadStyleMode() {
  return 0;
}

}  // namespace fw
