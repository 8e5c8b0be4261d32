/*
 * Gathers the words of one message and passes them on in order, four bytes each. InzCommon must
 * run first: it empties the list and sets msgBuf, which at() and size() read through.
 */
#include "synth/core/midiMsg.h"

#include "synth/core/msgBuf.h"
#include "synth/tg/utg.h"

void MidiMsg::InzCommon(MsgBuf* intake) {
  msgBuf = intake;
  wordCount = 0;
}

void MidiMsg::SetMsg(UtgMsg word) {
  // Words past the 256th are not kept.
  if (wordCount <= 255) words[wordCount++] = word;
}

void MidiMsg::SendToUtg() {
  if (wordCount < 1 || wordCount > 256 || !msgBuf || !msgBuf->owner) return;
  UTG_C* tg = msgBuf->owner->toneGenerator;
  if (!tg) return;
  for (int i = 0; i < wordCount; ++i) {
    const unsigned char bytes[4] = {words[i].type, words[i].data1, words[i].data2, words[i].part};
    tg->MessageHandler(bytes, 4);
  }
}

uint8_t MidiMsg::at(unsigned int position) const {
  return msgBuf->GetMsg(position);
}

int MidiMsg::size() const {
  return static_cast<int>(msgBuf->GetSize());
}
