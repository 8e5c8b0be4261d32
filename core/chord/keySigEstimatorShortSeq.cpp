// Short-sequence weighting of the scale templates.

#include <array>

#include "core/chord/keySigEstimator.h"
#include "core/chord/noteSeq.h"

namespace {

constexpr int kPitchClasses = 12;

constexpr int kNone = -1;
using Roots = std::array<int, 3>;

// Roots, as steps above the window's lowest pitch, whose template weight a
// window shape doubles, by scale kind; kNone pads a row.
struct ShapeWeights {
  int midStep;
  int highStep;
  std::array<Roots, keySigEstimator::kScaleKindCount> roots;
};

constexpr Roots kNo = {kNone, kNone, kNone};
constexpr std::array<ShapeWeights, 4> kShapes = {{
    {1, 2, {{kNo, {10, kNone, kNone}, kNo, {2, kNone, kNone}, kNo}}},
    {1, 3, {{{8, 1, kNone}, kNo, {10, 1, kNone}, {10, 5, 1}, {10, 5, kNone}}}},
    {2, 3, {{{10, 3, kNone}, {0, kNone, kNone}, {0, 3, kNone}, {0, 7, 4}, {0, 3, kNone}}}},
    {2, 4, {{{0, 7, 5}, kNo, {9, 7, 5}, {9, kNone, kNone}, {9, kNone, kNone}}}},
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
        if (step == kNone) continue;
        weights[kind * kPitchClasses + (window.low + step) % kPitchClasses] *= 2;
      }
    }
  }
}
