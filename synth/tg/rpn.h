#pragma once

#include <cstdint>

class PART_C;

// A part's RPN and NRPN state. Until parameter-number handling is built only the
// null request (127) is acted on: it clears the selection.
class RPN_C {
 public:
  void Init(PART_C* part);
  void RcvMsg(uint8_t controller, uint8_t value);
  void RpnReset();

  PART_C* part = nullptr;
  uint8_t nrpnMsb = 127, nrpnLsb = 127, rpnMsb = 127, rpnLsb = 127;
  uint8_t dataMsb = 255, dataLsb = 255;
  uint8_t rpnState = 0;
};
