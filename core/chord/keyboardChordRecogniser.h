#pragma once

#include "core/chord/songChordRecogniser.h"
#include "engine/chordrec/ias_chord_IF.h"

// The keyboard's song-analysis recogniser behind the detection's four calls.
// Its state is process-wide, so one instance serves every detection.
class keyboardChordRecogniser : public songChordRecogniser {
 public:
  static keyboardChordRecogniser& instance();

  void if_ias_VInitialize() override { facade_.if_ias_VInitialize(); }
  void if_ias_VSendKeyOnOff(u8 note, u8 velocity) override {
    facade_.if_ias_VSendKeyOnOff(note, velocity);
  }
  void if_ias_VMailJobIas(u8 beat, u8 offBeat, u8 timing) override {
    facade_.if_ias_VMailJobIas(beat, offBeat, timing);
  }
  void if_ias_getChord(u8& root, u8& type, u8& bassRoot) override {
    facade_.if_ias_getChord(root, type, bassRoot);
  }

 private:
  keyboardChordRecogniser() = default;

  fw::ias_chord_IF facade_;
};
