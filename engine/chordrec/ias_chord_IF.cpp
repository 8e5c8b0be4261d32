/*
 * Passes each call on to the recogniser and reads the chord straight from the shared ias record,
 * so results depend on which calls ran before.
 */
#include "engine/chordrec/ias_chord_IF.h"

#include "engine/chordrec/internal/iasMidiIo.h"
#include "engine/chordrec/internal/iasPart.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

void ias_chord_IF::if_ias_VInitialize() {
  // The record is wiped first; in the other order the wipe would undo what ias_VInitialize sets.
  if_ias_initGlobal();
  ias_VInitialize();
}

void ias_chord_IF::if_ias_initGlobal() {
  // The scale's bar slot and a registered callback outlive a new song.
  const u8 barIndex = ias.ScaleBarIndex;
  const SendChordFunc callback = ias.SendChordFunc;
  // Every field falls back to its default, so whatever must survive has to be saved above and
  // restored below.
  ias = IasWork{};
  ias.ScaleBarIndex = barIndex;
  ias.SendChordFunc = callback;
}

void ias_chord_IF::if_ias_VSendKeyOnOff(unsigned char note, unsigned char velocity) {
  ias_VSendKeyOnOff(note, velocity);
}

void ias_chord_IF::if_ias_VMailJobIas(unsigned char beat, unsigned char offBeat,
                                      unsigned char timing) {
  ias_VMailJobIas(beat, offBeat, timing);
}

void ias_chord_IF::if_ias_getChord(unsigned char& root, unsigned char& type,
                                   unsigned char& bassRoot) {
  root = ias.ChordRoot;
  type = ias.ChordType;
  bassRoot = ias.BassRoot;
}

}  // namespace fw
