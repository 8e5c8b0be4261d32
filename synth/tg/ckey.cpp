/*
 * Ties a channel's driver and list link to this key at power-on.
 */
#include "synth/tg/ckey.h"

#include "synth/tg/utg.h"

void CKEY_C::PwrOn(UTG_C* tg, int channel) {
  owner = tg;
  channelIndex = channel;
  note = 0;
  driver.Init(&tg->drv, tg, static_cast<unsigned short>(channel));
  link.Init(this);
}
