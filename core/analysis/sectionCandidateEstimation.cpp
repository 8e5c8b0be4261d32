// The section search behind the song analysis: chorus groups for two-variation
// styles, candidates from the search schedule, then the chord-note similarity
// of the Mains and the naming cascade.

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/ChromaPrm.h"
#include "core/analysis/ChromaRhythmDecorator.h"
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
                   input.gridStep, input.env, input.anad.rhythmBarMarks, chroma_) {
    // Only two-variation styles name a chorus Main; four variations leave the lists empty.
    if (input.env.VariCount == 0) {
      Tavirel::ChromaRhythmDecorator(input.smf, input.song)
          .annotate(input.anad.rhythmGroups, chorus_, repeat_, excitement_);
    }
  }

  void fabricateCandidate(std::vector<_tSecCandi>& candidates) override {
    estimator_.fabricateCandidate(input_.anad.chExistOfLabels, input_.anad.rhythmBarMarks,
                                  input_.anad.rhythmGroups, candidates, log_);
  }

  void fabricateAssign(std::vector<_tSecCandi>& candidates) override {
    similarity_.clear();
    evaAllianceSection::keepComparableMains(candidates, log_);
    evaAllianceSection(input_.smf, input_.song, candidates, similarity_, log_);
    // A failed pass keeps what was named before it; the analysis goes on with that.
    estimator_.fabricateAssign(input_.anad.chExistOfLabels, input_.anad.chExistLabels,
                               input_.anad.noteAlncLabels, input_.anad.rhythmBarMarks,
                               input_.anad.rhythmGroups, similarity_, candidates, log_);
  }

 private:
  tSectionEstimationInput input_;
  std::vector<_tLabelRhythmGrp> chorus_;
  std::vector<_tLabelRhythmGrp> repeat_;
  std::vector<double> excitement_;
  Tavirel::ChromaPrm chroma_{&chorus_, &repeat_, &excitement_};
  estimateSectionCandidate estimator_;
  std::vector<nEvaAllianceSection::tResult> similarity_;
  std::vector<std::string> log_;
};

}  // namespace

std::unique_ptr<sectionEstimation> makeSectionEstimation(const tSectionEstimationInput& input) {
  return std::make_unique<sectionCandidateEstimation>(input);
}
