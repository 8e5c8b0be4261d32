#pragma once

#include <cstdint>

class PART_C;

// A part's registered and non-registered parameter state: number selection,
// data entry, increment and decrement; drum NRPNs reach the kit's note set-up.
class RPN_C {
 public:
  static constexpr uint8_t kNrpnLsb = 0x02, kNrpnMsb = 0x04, kNrpnSel = 0x08, kRpnLsb = 0x20,
                           kRpnMsb = 0x40, kRpnSel = 0x80;

  void Init(PART_C* part);
  void RcvMsg(uint8_t controller, uint8_t value);
  void RpnReset();
  void RcvRpnMsb(uint8_t value);
  void RcvRpnLsb(uint8_t value);
  void RcvNrpnMsb(uint8_t value);
  void RcvNrpnLsb(uint8_t value);
  void RcvDataMsb(uint8_t value);
  void RcvDataLsb(uint8_t value);
  void RcvDataIncDec(int8_t delta);
  void FineTuneCommand();
  void ModDptCommand();
  void NrpnDsuCommand();
  void ChgMsbForIncDec(uint8_t value, int8_t delta);
  void ChgMsbLsbForIncDec(uint8_t msb, uint8_t lsb, int8_t delta);

  // Set-up parameter of a drum NRPN MSB (20..53), 255 for none.
  static uint8_t DrumParameter(uint8_t msb);

  PART_C* part = nullptr;
  uint8_t nrpnMsb = 127, nrpnLsb = 127, rpnMsb = 127, rpnLsb = 127;
  uint8_t dataMsb = 255, dataLsb = 255;
  uint8_t rpnState = 0;

 private:
  bool ReceivesRpn() const;
  bool ReceivesNrpn() const;
  void RcvRpnByte(uint8_t value, bool msb);
  void RcvNrpnByte(uint8_t value, bool msb);
  void Reapply(uint8_t lsbParameter);
};
