/*
 * Collects tick marks for chord entries whose valueB is odd, placing each at valueA; without a
 * facade the list stays empty.
 */
#include "app/widgets/views/ChordTextView.h"

#include "core/convert/TavirelCore.h"

ChordTextView::ChordTextView(QComboBox* sectionSelector) : TextView(sectionSelector) {}

void ChordTextView::rebuildMarks() {
  marks_.clear();
  if (facade() == nullptr) return;
  for (const tMarkableChordEntry& entry : facade()->getAnadInfo().markableChord) {
    if ((entry.valueB & 1) != 0) marks_.push_back({entry.valueA, "DT"});
  }
}
