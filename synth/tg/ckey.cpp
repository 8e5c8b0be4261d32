#include "synth/tg/ckey.h"

void CKEY_C::PwrOn(UTG_C* tg, int channel) {
  owner = tg;
  channelIndex = channel;
}
