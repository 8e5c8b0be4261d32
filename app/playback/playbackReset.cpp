#include "app/playback/playbackReset.h"

#include "app/device/deviceReset.h"
#include "app/playback/AppHookReceiver.h"
#include "app/playback/CMidiProcessor2.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"

void playback_ResetModules() {
  // Listeners go first, so that nothing hears the player stop as it is destroyed.
  resetSmfListeners();
  resetSongTransport();
  SmfPlayer_destroy();
  resetChordBridge();
  setSongViewHooks(nullptr, nullptr);
  setAppHookReceiver(nullptr);
  device_ResetModules();
}
