#pragma once

// What a settings dialog's working record changed against the style's section: the extraction
// flags a re-extraction of that section needs, 0 when nothing that extraction reads changed.

#include "core/project/CFabricateSec.h"
#include "core/project/CSecInfo.h"

struct SectionChangeMask {
  // The area moved: the section is cut from the song again.
  static constexpr unsigned long kArea = 0x32;
  // Key, meter, part, split, chord tables or conversions: the notes are fitted again.
  static constexpr unsigned long kFit = 0x0A;
  // Limits, adjustments, quantise or the chord list: the notes are converted again.
  static constexpr unsigned long kConvert = 0x02;

  // index: the style section the record was copied from.
  static unsigned long of(const CFabricateSec& style, int index, const CSecInfo& edited);
};
