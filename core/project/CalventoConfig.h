#pragma once

// The analysis and conversion configuration: the system settings, the default
// quantise setting and the thresholds of the per-track checks.

#include <array>
#include <cstddef>

#include "core/model/tQntData.h"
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
  // Entries of tConfigSys read by the per-track checks and chord adaptation.
  static constexpr size_t kSysProgramSfx = 2;
  static constexpr size_t kSysProgramDrum = 3;
  static constexpr size_t kSysNotTransposeSnapChord = 6;
  static constexpr size_t kSysConsolidateChord = 12;
  static constexpr size_t kSysConvProcessMode = 20;
  // Entries the main window's widget controls show.
  static constexpr size_t kSysVariableMeter = 7;
  static constexpr size_t kSysAutoScroll = 8;
  static constexpr size_t kSysSnapAreaStart = 9;
  static constexpr size_t kSysSnapAreaEnd = 10;

  virtual ~CalventoConfig() = default;

  // 0 simple, 1 KeyTrns, 2 AreaSimple, 3 AreaKeyTrns, 4 AreaCRTrns.
  u8 convProcessMode() const { return sys[kSysConvProcessMode]; }
  bool notTransposeSnapChord() const { return sys[kSysNotTransposeSnapChord] != 0; }

  tConfigSys sys;
  // Setting of tracks without their own; song reading writes the estimated
  // length and offset indices back here.
  tQntData qntData;
  u8 songKey = 0;  // in force at the first note-on: 0-11 major, 12-23 minor
  u8 bassSplitNote = 48;
  double bassRatio = 0.6;
  double meloChordRatio = 0.1;
  double chordRatio = 0.6;
  double longNoteFactor = 2.65;  // a note longer than division x this is long
  double padRatio = 0.6;
  double patternChangeRatio = 0.9;
  double intervalDominanceRatio = 0.9;
  u64 extraValue = 15;
  // Last note-on and note-off of a song must lie below this tick.
  u64 sumDeltaTimeLimit = 6912000;
};
