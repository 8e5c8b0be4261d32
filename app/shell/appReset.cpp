/*
 * Runs the MIDI interface's reset, then hands over to playback's.
 */
#include "app/shell/appReset.h"

#include "app/playback/playbackReset.h"
#include "app/shell/MidiInterface.h"

void app_ResetModules() {
  resetMidiInterface();
  playback_ResetModules();
}
