#include "synth/tg/vkey.h"

#include "synth/tg/part.h"

void VKEY_BASE_C::Init(PART_C* owner) {
  part = owner;
  tg = owner ? owner->Tg() : nullptr;
  flags = 0;
  firstNkey = lastNkey = nullptr;
  voice = nullptr;
  lastNote = 60;
}

// The accepting voice key becomes its part's current one.
void VKEY_BASE_C::ChgVkey(VCE_COMMON* newVoice, VCE_ATTRIBUTE) {
  voice = newVoice;
  flags = newVoice ? kActive : 0;
  if (!part) return;
  part->curKind = kind;
  part->curVkey = this;
}
