#pragma once

class UTG_C;

// An element key: one tone-generator channel of a sounding note.
class CKEY_C {
 public:
  void PwrOn(UTG_C* tg, int channel);

  UTG_C* owner = nullptr;
  int channelIndex = 0;
};
