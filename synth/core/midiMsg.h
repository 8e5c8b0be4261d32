#pragma once

#include <cstdint>

#include "synth/core/internal/utgMsg.h"

class MsgBuf;

// Base of the command objects: decodes the intake's current message into words,
// collects up to 256 of them and hands them to the tone generator in order.
class MidiMsg {
 public:
  virtual ~MidiMsg() = default;
  virtual void execute(MsgBuf* intake) = 0;

  void InzCommon(MsgBuf* intake);
  void SetMsg(UtgMsg word);
  void SendToUtg();
  static unsigned char MakePartNum(unsigned char part) { return part; }

  MsgBuf* msgBuf = nullptr;
  UtgMsg words[256] = {};
  int32_t wordCount = 0;

 protected:
  // The byte at a position of the current message; FFH past its end.
  uint8_t at(unsigned int position) const;
  int size() const;
  void add(uint8_t type, uint8_t d1, uint8_t d2, uint8_t part) { SetMsg({type, d1, d2, part}); }
};
