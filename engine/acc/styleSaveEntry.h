#pragma once

// Entry state of the style saver that the engine wrapper reaches now: the division of
// the images it writes and the triplet flag of the style being loaded; the style spreader
// is an empty module here.

#include "core/model/types.h"

namespace fw {

struct SaveEntryState {
  // 1920 from the start, so an image saved without a set division still loads.
  u16 acc_division = 1920;

  bool operator==(const SaveEntryState&) const = default;
};
extern SaveEntryState saveEntryState;

u16 my_acc_oGetDivision();
void my_acc_oSetDivision(u16 division);
u8 my_acc_oGetTriplet();
void my_acc_oSetTriplet(u8 triplet);

void acc_VSpreadMailJob();
void acc_VStopSpreadStyle();
u8 acc_OGetSpreadStyleMode();

}  // namespace fw
