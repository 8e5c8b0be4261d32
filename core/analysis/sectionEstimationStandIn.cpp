// Stand-in until the section search is built: it proposes and names nothing,
// so the run still fabricates its intro, ending and Main A on its own.

#include "core/analysis/sectionEstimation.h"

namespace {

class noSectionEstimation final : public sectionEstimation {
 public:
  void fabricateCandidate(std::vector<_tSecCandi>&) override {}
  void fabricateAssign(std::vector<_tSecCandi>&) override {}
};

}  // namespace

std::unique_ptr<sectionEstimation> makeSectionEstimation(const tSectionEstimationInput&) {
  return std::make_unique<noSectionEstimation>();
}
