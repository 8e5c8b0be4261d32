#pragma once

// What one style build carries from section to section, and the engine's tempo
// settings as the extraction reads and updates them.

#include <array>

#include "core/mixer/CSetupData.h"
#include "core/model/types.h"

struct extractSectionPassingPrm {
  // Section number of "no section yet" in lastSectionOfCh.
  static constexpr u8 kNoSectionYet = 20;

  bool forExport = false;
  bool smallFill = false;
  // Everything written into the style so far.
  CSetupData setup{true};
  std::array<u8, 16> lastSectionOfCh = filledLastSections();
  // Silence put before each section's first bar, in style ticks (1920 a quarter).
  std::array<u64, 20> headOffset{};

  // A build starts from the state after a TQ System On.
  void resetForBuild() {
    setup.resetByTQon();
    lastSectionOfCh = filledLastSections();
    headOffset.fill(0);
  }

 private:
  static std::array<u8, 16> filledLastSections() {
    std::array<u8, 16> all{};
    all.fill(kNoSectionYet);
    return all;
  }
};

struct _tTempoConvPrm {
  bool fixTempo = false;  // the song's tempo events stay out of the style
  s16 editTempo = 120;    // beats per minute
  s16 tempoMainA = 120;   // beats per minute, written by the extraction
};
