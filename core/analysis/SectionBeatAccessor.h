#pragma once

// The one reader and writer of a style's time signatures: the initial set-up's
// own (kept in the set-up state) and each section's (kept in its record). When
// sections share one meter ("all" mode) the initial set-up's is the one shown.

#include "core/model/masterRecords.h"
#include "core/project/CFabricateSec.h"

class CSetupData;

class SectionBeatAccessor {
 public:
  // Binds both for the accessor's life; it owns neither.
  SectionBeatAccessor(CFabricateSec& style, CSetupData& setup) : style_(style), setup_(setup) {}

  // The initial set-up takes the whole record, every section its meter.
  void setAllBeats(const tTS& ts);
  void setInitialSetupBeat(const tTS& ts);
  // 0, or 1 when the style lacks the section (nothing changes).
  int setSectionBeat(const tTS& ts, MAX_SECTION_T section);

  tTS getAllModeBeat() const;
  // The section's meter at tick 0, or the initial set-up's when the style lacks it.
  tTS getSectionModeBeat(MAX_SECTION_T section) const;
  // True when every section the style has carries the initial set-up's meter.
  bool areAllBeatsEqual() const;

 private:
  CFabricateSec& style_;
  CSetupData& setup_;
};
