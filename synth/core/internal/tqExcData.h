#pragma once

#include <array>

#include "synth/core/midiMsg.h"

// Extended-format parameter changes and bulk dumps: F0 43 dev 4C high mid low
// data... F7, decoded by address block.
class TqExcData : public MidiMsg {
 public:
  void execute(MsgBuf* intake) override;
  void CmndFactory();
  void NoCnvt(unsigned char high, unsigned char mid, unsigned char low, int count);
  void System(unsigned char high, unsigned char mid, unsigned char low, int count);
  void Effect1(unsigned char high, unsigned char mid, unsigned char low, int count);
  void Effect2(unsigned char high, unsigned char mid, unsigned char low, int count);
  void Part(unsigned char high, unsigned char mid, unsigned char low, int count);
  void AdPart(unsigned char high, unsigned char mid, unsigned char low, int count);

  // Decoder entry per address high byte: 0 none, 1 drum set-up, 2 system, 3 effect
  // block 1, 4 effect block 2, 5 multi part, 6 audio-input part, 7 block 04H.
  static const std::array<uint8_t, 128> tFuncCRefTbl;
  // Two halves of 128 flags: address mid 01H, then mid 40H.
  static const std::array<uint8_t, 256> tEff1AvailableAdrsL;
  static const std::array<uint8_t, 128> tEff2AvailableAdrsL;

 private:
  uint8_t data(int i) const { return at(7 + static_cast<unsigned>(i)); }
  // The variation part code of address 5BH: audio-input part, part, or off.
  static uint8_t variationPartCode(uint8_t value);
};
