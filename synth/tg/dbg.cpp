/*
 * Stores the owner's address and has no other effect.
 */
#include "synth/tg/dbg.h"

void DBG_C::Init(UTG_C* tg) {
  owner = tg;
}
