#pragma once

// The analysis and conversion configuration. Only the system settings are
// held so far; each reader takes its entries through a named view.

#include <array>
#include <cstddef>

#include "core/model/types.h"

// The system settings, one byte each, in the order of the settings dialog.
struct tConfigSys {
  static constexpr size_t kSize = 28;
  std::array<u8, kSize> entry = {1, 1, 0, 1, 1, 0, 0, 0, 1, 1,  0, 1, 1, 0,
                                 0, 1, 0, 2, 1, 0, 2, 4, 1, 12, 8, 1, 0, 0};

  u8& operator[](size_t i) { return entry[i]; }
  u8 operator[](size_t i) const { return entry[i]; }
};

class CalventoConfig {
 public:
  // Entries of tConfigSys read by chord adaptation.
  static constexpr size_t kSysNotTransposeSnapChord = 6;
  static constexpr size_t kSysConvProcessMode = 20;

  virtual ~CalventoConfig() = default;

  // 0 simple, 1 KeyTrns, 2 AreaSimple, 3 AreaKeyTrns, 4 AreaCRTrns.
  u8 convProcessMode() const { return sys[kSysConvProcessMode]; }
  bool notTransposeSnapChord() const { return sys[kSysNotTransposeSnapChord] != 0; }

  tConfigSys sys;
};
