#pragma once

#include <QString>

// What the player controller reads of the section views: the position text, the section the
// preview plays and where each section starts. The view models implement it; tests fake it.
class PlayerViewsIF {
 public:
  virtual ~PlayerViewsIF() = default;

  // Bar number, ".", beat number of a song tick.
  virtual QString positionText(int tick) = 0;
  // The section the style preview plays, -1 for none.
  virtual int playSectionNo() = 0;
  virtual int sectionStartTick(int section) = 0;
};
