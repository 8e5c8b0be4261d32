#pragma once

// What the chroma annotation hands to the section estimation: lists owned by the
// song analysis, left empty when the annotation did not run (four variations).

#include <vector>

#include "core/project/_tLabelRhythmGrp.h"

namespace Tavirel {

struct ChromaPrm {
  std::vector<_tLabelRhythmGrp>* chorusRhythmGrp = nullptr;
  std::vector<_tLabelRhythmGrp>* repeatRhythmGrp = nullptr;
  std::vector<double>* excitement = nullptr;  // per bar
};

}  // namespace Tavirel
