#pragma once

#include <cstdint>

#include "synth/tg/afctdrv.h"
#include "synth/tg/drvCh.h"

class UTG_C;

// An element key: the tone generator's handle on one channel, with the channel's
// driver and its place in the owning part's list of sounding channels.
class CKEY_C {
 public:
  void PwrOn(UTG_C* tg, int channel);

  UTG_C* owner = nullptr;
  int channelIndex = 0;
  uint8_t note = 0;
  CH_PLINK_C link;
  DRV_CH_C driver;
};
