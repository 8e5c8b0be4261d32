#pragma once

#include <vector>

#include "app/qml/tSectionBeat.h"
#include "core/analysis/SectionBeatAccessor.h"
#include "core/model/masterRecords.h"

class TavirelCore;

// Writes time signatures into the style's sections and refits each changed section's area to
// whole bars of its new meter. Holds only the facade; UI thread only.
class SectionBeatApplier {
 public:
  static constexpr int kCommonBeat = 20;
  // applyBeat: the section still absent after placing it; applyBeats: a number above 20.
  static constexpr int kSectionMissing = 2;
  static constexpr int kBadSection = 1;

  explicit SectionBeatApplier(TavirelCore& core) : core_(core) {}

  // A first area of one bar of ts at the song player's area start, or ending at the song's
  // end when the song is shorter there; never before tick 0.
  void placeNewSection(int section, const tTS& ts);
  // Intros and fills keep their end, the others their start; fills and breaks become one bar,
  // the others the nearest whole number of bars, at least one. Absent sections stay as given.
  void fitAreaToBars(int section, unsigned long& start, unsigned long& end) const;
  // 0, or kSectionMissing. A section that already has ts keeps its area.
  int applyBeat(int section, const tTS& ts);
  // In order, stopping at the first failure; afterwards a Fill whose Main is missing gets
  // that Main with the Fill's meter. Entries with a zero numerator or denominator are skipped.
  int applyBeats(const std::vector<tSectionBeat>& entries);

  // The meters of the facade's sections and initial set-up.
  SectionBeatAccessor beats() const;

 private:
  u16 division() const;

  TavirelCore& core_;
};
