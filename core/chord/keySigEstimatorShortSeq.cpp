// Short-sequence weighting of the scale templates.

#include <array>

#include "core/chord/internal/keyScaleTables.h"
#include "core/chord/keySigEstimator.h"
#include "core/chord/noteSeq.h"

namespace {

constexpr int kNoRoot = -1;
using Roots = std::array<int, 3>;

// Roots, as steps above the window's lowest pitch, whose template weight a
// window shape doubles, by scale kind; kNoRoot pads a row.
struct ShapeWeights {
  int midStep;
  int highStep;
  std::array<Roots, keySigEstimator::kScaleKindCount> roots;
};

constexpr Roots kNo = {kNoRoot, kNoRoot, kNoRoot};
constexpr std::array<ShapeWeights, 4> kShapes = {{
    {1, 2, {{kNo, {10, kNoRoot, kNoRoot}, kNo, {2, kNoRoot, kNoRoot}, kNo}}},
    {1, 3, {{{8, 1, kNoRoot}, kNo, {10, 1, kNoRoot}, {10, 5, 1}, {10, 5, kNoRoot}}}},
    {2,
     3,
     {{{10, 3, kNoRoot}, {0, kNoRoot, kNoRoot}, {0, 3, kNoRoot}, {0, 7, 4}, {0, 3, kNoRoot}}}},
    {2, 4, {{{0, 7, 5}, kNo, {9, 7, 5}, {9, kNoRoot, kNoRoot}, {9, kNoRoot, kNoRoot}}}},
}};

}  // namespace

void keySigEstimator::getWeightByShortSeq(const std::vector<tNoteTracking>& notes,
                                          TemplateWeights& weights) const {
  if (notes.empty()) return;
  noteSeq window(0, notes.front().note);
  for (size_t i = 1; i < notes.size(); ++i) {
    const bool wasComplete = window.complete;
    bool restarted = false;
    window.newNote(static_cast<int>(i), notes[i].note, false, restarted);
    if (!wasComplete && window.complete) weightByShortSeq(window, weights);
    if (!restarted) continue;
    // Refill the restarted window from the notes before it, walking back; only
    // windows completed going forward are weighted.
    for (size_t j = i; j-- > 0 && !window.complete;) {
      const u8 note = notes[j].note;
      const noteSeq before = window;
      bool unused = false;
      window.newNote(static_cast<int>(j), note, true, unused);
      const bool changed =
          window.low != before.low || window.mid != before.mid || window.high != before.high;
      if (!changed && !before.holds(note)) break;
    }
  }
}

void keySigEstimator::weightByShortSeq(const noteSeq& window, TemplateWeights& weights) const {
  const int mid = window.mid - window.low;
  const int high = window.high - window.low;
  for (const ShapeWeights& shape : kShapes) {
    if (shape.midStep != mid || shape.highStep != high) continue;
    for (int kind = 0; kind < kScaleKindCount; ++kind) {
      for (int step : shape.roots[kind]) {
        if (step == kNoRoot) continue;
        weights[kind * keyScaleTables::kPitchClasses +
                (window.low + step) % keyScaleTables::kPitchClasses] *= 2;
      }
    }
  }
}
