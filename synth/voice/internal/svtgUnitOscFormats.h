/*
 * Adapts CSvtgUnitOsc00 to four sample widths, one subclass per width; they share the base class
 * and differ in their constructor and in how they override ReadWave and DecodeWave.
 */
#pragma once

#include "synth/voice/internal/svtgUnitOsc.h"

namespace wsyn::sopw::svtg {

// Oscillators for 8-, 16-, 24- and 32-bit samples (little endian; 24-bit words
// sit in the upper three bytes).
class CSvtgUnitOsc00_08 : public CSvtgUnitOsc00 {
 public:
  CSvtgUnitOsc00_08();
  bool ReadWave(int lane) override;
  // DecodeWave is const, unlike ReadWave, and hands back two values for a position through the
  // pointers.
  void DecodeWave(int32_t position, int32_t* first, int32_t* second) const override;
};

class CSvtgUnitOsc00_16 : public CSvtgUnitOsc00 {
 public:
  CSvtgUnitOsc00_16();
  bool ReadWave(int lane) override;
  void DecodeWave(int32_t position, int32_t* first, int32_t* second) const override;
};

class CSvtgUnitOsc00_24 : public CSvtgUnitOsc00 {
 public:
  CSvtgUnitOsc00_24();
  bool ReadWave(int lane) override;
  void DecodeWave(int32_t position, int32_t* first, int32_t* second) const override;
};

class CSvtgUnitOsc00_32 : public CSvtgUnitOsc00 {
 public:
  CSvtgUnitOsc00_32();
  bool ReadWave(int lane) override;
  void DecodeWave(int32_t position, int32_t* first, int32_t* second) const override;
};

}  // namespace wsyn::sopw::svtg
