#pragma once

#include <QMutex>

#include "core/model/types.h"

// The last chord the detector reported, handed from the MIDI input thread to the UI timer.
class ChordDetectMemory {
 public:
  virtual ~ChordDetectMemory() = default;
  bool setChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
  bool getChord(u8& root, u8& type, u8& bassRoot, u8& bassType);

 private:
  QMutex mutex_;
  u8 chord_[4] = {0, 0, 0, 0};
};
