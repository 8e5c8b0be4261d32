/*
 * Sends a channel message as one word; a lone data byte goes in data 2.
 */
#include "synth/core/internal/midiChMsg.h"

void MidiChMsg::execute(MsgBuf* intake) {
  InzCommon(intake);
  const uint8_t status = at(0);
  const uint8_t type = status & 0xF0;
  if (type == 0xC0 || type == 0xD0)
    add(type, 0, at(1), status & 0x0F);
  else
    add(type, at(1), at(2), status & 0x0F);
  SendToUtg();
}
