#pragma once

// Marks the rhythm groups that hold the chorus or repeated music, for the
// section naming of two-variation styles. The group copies keep their score in
// `kind`, so nothing is written into the analysis' own groups.

#include <vector>

#include "core/model/types.h"
#include "core/project/_tLabelRhythmGrp.h"

class CInfoSmf;
class CSmf;

namespace Tavirel {

class ChromaRhythmDecorator {
 public:
  using Groups = std::vector<_tLabelRhythmGrp>;

  // smf holds channel n's events in track n.
  ChromaRhythmDecorator(const CSmf& smf, const CInfoSmf& infoSmf) : smf_(smf), infoSmf_(infoSmf) {}

  // Appends to the three outputs.
  void annotate(const Groups& rhythmGroups, Groups& chorusGroups, Groups& repeatGroups,
                std::vector<double>& excitement) const;
  // Score: mean excitement of the group's bars in tenths; groups below 4 go.
  void makeChorusRhythmGrp(const Groups& rhythmGroups, const std::vector<s32>& chorusBars,
                           const std::vector<double>& excitement, Groups& chorusGroups) const;
  // Count: repeat bars that hit the group, minus one; groups hit by fewer than a
  // third of their bars go.
  void makeRepeatRhythmGrp(const Groups& rhythmGroups, const std::vector<s32>& repeatBars,
                           Groups& repeatGroups) const;
  // The group of list with the same first and last bar.
  static Groups::iterator getSameRhythmGrpItr(const _tLabelRhythmGrp& group, Groups& list);

 private:
  const CSmf& smf_;
  const CInfoSmf& infoSmf_;
};

}  // namespace Tavirel
