/*
 * Keeps the pointer it is given, without owning or checking it.
 */
#include "synth/tg/drvM.h"

void DRV_M::Init(UTG_C* tg) {
  owner = tg;
}
