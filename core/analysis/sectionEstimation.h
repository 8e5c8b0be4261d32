#pragma once

// The section search as the song-analysis run sees it. On a song analysed
// without markers the run makes one estimation, asks it for the searched
// candidates, adds its own intro, ending and interlude candidates, then asks it
// to name the candidates. makeSectionEstimation is a link seam: exactly one
// source of core/analysis defines it.

#include <memory>
#include <vector>

#include "core/model/styleEnvPrm.h"
#include "core/project/_tSecCandi.h"

class CAnadInfo;
class CInfoSmf;
class CSmf;
struct tConfigSys;

// What the run hands over; every reference outlives the estimation.
struct tSectionEstimationInput {
  const CSmf& smf;        // the working song
  const CInfoSmf& song;   // the analysed song
  const CAnadInfo& anad;  // bar flags, drum labels, rhythm groups, fill marks, channel labels
  const tConfigSys& config;
  int gridStep;  // ticks of one rhythm cell
  const styleEnvPrm& env;
};

class sectionEstimation {
 public:
  virtual ~sectionEstimation() = default;

  // Appends the searched candidates, each without a name.
  virtual void fabricateCandidate(std::vector<_tSecCandi>& candidates) = 0;
  // Compares the candidate regions with each other and gives section names to
  // candidates of the list.
  virtual void fabricateAssign(std::vector<_tSecCandi>& candidates) = 0;
};

std::unique_ptr<sectionEstimation> makeSectionEstimation(const tSectionEstimationInput& input);
