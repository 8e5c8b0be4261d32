#pragma once

// The facade bound to the left-hand chord detector: key source 2, fingered detection
// with the lowest key as bass. The detector is process-wide, so only one of these may
// be in use at a time; a new one resets the mode and the held keys, not the chord.

#include "engine/chd/CchdFacade.h"

namespace ChordDetectExport {

class Cq4chdFacade : public CchdFacade {
 public:
  explicit Cq4chdFacade(CchdCallbackIF* callback);

 protected:
  void clear_() override;
  void setNoteOn_(char note, char velocity) override;
  void setNoteOff_(char note) override;
  int getChordRoot_() const override;
  int getChordType_() const override;
  int getBassRoot_() const override;
  int getBassType_() const override;
};

}  // namespace ChordDetectExport
