#pragma once

// A text row that marks the flagged entries of the analysis's markable-chord list with "DT".

#include "app/widgets/views/TextView.h"

class ChordTextView : public TextView {
  Q_OBJECT

 public:
  explicit ChordTextView(QComboBox* sectionSelector);

  // Rebuilds the marks from the facade; does not repaint.
  virtual void rebuildMarks();
};
