#pragma once

#include "core/mixer/CSetupData.h"
#include "core/model/types.h"

// The set-up state the style preview has sent. Each outgoing channel message or TQ
// parameter change is recorded, and only what changes that state is passed on, so the
// engine's repeated set-up on every loop costs nothing. No lock: the owner guards it.
class SetupChaseMngr {
 public:
  SetupChaseMngr();
  virtual ~SetupChaseMngr() = default;

  void resetByTQon();
  // Status without channel nibble (0x80-0xE0); true when the message is to be sent.
  bool filterChannelMessage(u8 status, u8 channel, u8 data1, u8 data2);
  bool filterParameterChange(u8 high, u8 mid, u8 low, const u8* data, u32 length);
  bool updateTempo(u16 bpm);

  void getEffectiveProgram(u8 channel, u8& msb, u8& lsb, u8& program) const;
  void getRpn(u8 channel, u8& msb, u8& lsb, u8& data) const;
  void getNrpn(u8 channel, u8& msb, u8& lsb, u8& data) const;

 private:
  bool filterController(u8 channel, u8 controller, u8 value);
  bool filterDataEntry(u8 channel, u8 value) const;
  bool filterProgram(u8 channel, u8 program);

  CSetupData state_;
};
