#pragma once

// What the screen arrangement reads of the section list: which section is selected and its
// area in song ticks. The section view model implements it; tests fake it. UI thread only.
class SelectedSectionIF {
 public:
  virtual ~SelectedSectionIF() = default;

  // -1 while the style has no section.
  virtual int selectedSectionId() const = 0;
  virtual int sectionStartTick(int section) = 0;
  virtual int sectionEndTick(int section) = 0;
};
