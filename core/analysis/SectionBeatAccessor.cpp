/*
 * Passes time signatures between the set-up state and the style's sections, with the set-up's own
 * as the fallback for a section without one.
 */
#include "core/analysis/SectionBeatAccessor.h"

#include "core/mixer/CSetupData.h"
#include "core/model/nameTables.h"

void SectionBeatAccessor::setAllBeats(const tTS& ts) {
  setup_.ts = ts;
  style_.updateTsForSecAll(ts);
}

void SectionBeatAccessor::setInitialSetupBeat(const tTS& ts) {
  setup_.ts = ts;
}

int SectionBeatAccessor::setSectionBeat(const tTS& ts, MAX_SECTION_T section) {
  return style_.updateTsForSec(ts, section);
}

tTS SectionBeatAccessor::getAllModeBeat() const {
  return setup_.ts;
}

tTS SectionBeatAccessor::getSectionModeBeat(MAX_SECTION_T section) const {
  tTS ts;
  ts.time = 0;
  if (style_.getTS(section, ts) != 0) return setup_.ts;
  return ts;
}

bool SectionBeatAccessor::areAllBeatsEqual() const {
  for (MAX_SECTION_T section = 0; section < kStyleSectionCount; ++section) {
    tTS ts;
    const int answer = style_.getTS(section, ts);
    // An answer of 1 means the style lacks the section, which cannot disagree; any other non-zero
    // answer counts as a difference.
    if (answer == 1) continue;
    if (answer != 0 || ts.numerator != setup_.ts.numerator ||
        ts.denominator != setup_.ts.denominator) {
      return false;
    }
  }
  return true;
}
