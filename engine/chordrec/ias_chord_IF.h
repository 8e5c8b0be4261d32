#pragma once

// Front door of the song-analysis chord recogniser. The recogniser keeps its state in
// one process-wide record, so one song is analysed at a time, on one thread; the object
// itself holds nothing.

namespace fw {

class ias_chord_IF {
 public:
  ias_chord_IF() = default;
  ~ias_chord_IF() = default;

  // Forgets every key, voice and chord; the chord reads root 0, type 34 (none), bass 0.
  void if_ias_VInitialize();
  // The resets of if_ias_VInitialize without the recogniser's own start values.
  void if_ias_initGlobal();
  // Queues one key event (velocity 0 = key off, note 255 = all keys off).
  void if_ias_VSendKeyOnOff(unsigned char note, unsigned char velocity);
  // Runs one detection step: timing 0 on the eighth, 1 just after it, 2 before the next.
  void if_ias_VMailJobIas(unsigned char beat, unsigned char offBeat, unsigned char timing);
  void if_ias_getChord(unsigned char& root, unsigned char& type, unsigned char& bassRoot);
};

}  // namespace fw
