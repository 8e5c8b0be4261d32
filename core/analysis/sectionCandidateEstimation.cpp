// The section search behind the song analysis: candidates from the search
// schedule, then the chord-note similarity of the Mains among them. Naming the
// candidates comes with the naming pass, so fabricateAssign names nothing yet.

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/ChromaPrm.h"
#include "core/analysis/estimateSectionCandidate.h"
#include "core/analysis/evaAllianceSection.h"
#include "core/analysis/sectionEstimation.h"
#include "core/project/CAnadInfo.h"

namespace {

class sectionCandidateEstimation final : public sectionEstimation {
 public:
  explicit sectionCandidateEstimation(const tSectionEstimationInput& input)
      : input_(input),
        estimator_(input.config, input.song, input.anad.chExistLabels, input.anad.barProperty,
                   input.gridStep, input.env, input.anad.rhythmBarMarks, chroma_) {}

  void fabricateCandidate(std::vector<_tSecCandi>& candidates) override {
    estimator_.fabricateCandidate(input_.anad.chExistOfLabels, input_.anad.rhythmBarMarks,
                                  input_.anad.rhythmGroups, candidates, log_);
  }

  void fabricateAssign(std::vector<_tSecCandi>& candidates) override {
    similarity_.clear();
    evaAllianceSection(input_.smf, input_.song, candidates, similarity_, log_);
  }

 private:
  tSectionEstimationInput input_;
  // Stay empty until the chroma annotation of two-variation targets exists.
  std::vector<_tLabelRhythmGrp> chorus_;
  std::vector<_tLabelRhythmGrp> repeat_;
  std::vector<double> excitement_;
  Tavirel::ChromaPrm chroma_{&chorus_, &repeat_, &excitement_};
  estimateSectionCandidate estimator_;
  std::vector<nEvaAllianceSection::tResult> similarity_;  // read by the naming pass
  std::vector<std::string> log_;
};

}  // namespace

std::unique_ptr<sectionEstimation> makeSectionEstimation(const tSectionEstimationInput& input) {
  return std::make_unique<sectionCandidateEstimation>(input);
}
