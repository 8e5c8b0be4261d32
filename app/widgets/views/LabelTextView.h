#pragma once

// The chord and label rows under the track row: one of six kinds of analysis labels or chord
// names along the song, each kind the item index of the main window's display boxes.

#include <optional>
#include <string>
#include <vector>

#include "app/widgets/views/TextView.h"
#include "core/model/tChord.h"

class LabelTextView : public TextView {
  Q_OBJECT

 public:
  enum Kind {
    kRhythmLabel = 0,
    kChSuite = 1,
    kRhythmMatch = 2,
    kMelody = 3,  // nothing fills melody labels: no marks, empty tooltips
    kChordOrg = 4,
    kChordSection = 5,
  };

  explicit LabelTextView(QComboBox* sectionSelector);

  // Stores the kind, rebuilds the marks and repaints; a kind outside 0..5 keeps the old marks.
  void setLabelType(int kind);
  int labelType() const { return labelType_; }
  QString textAt(s64 tick) const override;

 private:
  // The text of bar i in the per-bar kinds; nothing when the kind's list has no entry i.
  std::optional<std::string> barText(size_t bar) const;
  // The chords of the section the selector names; false when no section has that name.
  bool selectedSectionChords(std::vector<tChord>& chords) const;

  int labelType_ = kRhythmLabel;
};
