// Plays arbitrary key events from a connected keyboard into the left-hand chord
// detector, in every detection mode and from every key source. Notes, velocities and
// sources are not trusted: no crash, hang or sanitizer report.

#include <cstddef>
#include <cstdint>

#include "engine/chd/Cq4chdFacade.h"
#include "engine/chd/internal/chdDetect.h"
#include "engine/chd/internal/chdState.h"

namespace {

class IgnoreChords : public ChordDetectExport::CchdCallbackIF {
 public:
  void receiveChord(int, int, int, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fw::chd_VResetState();
  IgnoreChords callback;
  ChordDetectExport::Cq4chdFacade facade(&callback);
  fw::chdState.chd_bDctMd = static_cast<u8>(data[0] % 14);
  for (size_t i = 1; i + 3 <= size; i += 3) {
    const char note = static_cast<char>(data[i + 1]);
    const char velocity = static_cast<char>(data[i + 2]);
    const long time = data[i + 1] % 16;
    switch (data[i] % 8) {
      case 0:
        facade.receiveNoteOn(time, note, velocity);
        break;
      case 1:
        facade.receiveNoteOff(time, note);
        break;
      case 2:
        facade.receiveNoteOnQueue(time, note, velocity);
        break;
      case 3:
        facade.receiveNoteOffQueue(time, note);
        break;
      case 4:
        facade.playAction(data[i + 1] % 16, data[i + 2] % 16);
        break;
      case 5:
        facade.stopAction(0);
        break;
      case 6:
        // Other key sources reach the detector's ring directly on the keyboard.
        fw::chd_VDctKeyPut(data[i] >> 3 & 3, data[i + 1], data[i + 2]);
        fw::chd_VDetect();
        break;
      default:
        fw::chd_VReDetect(data[i + 2] % 4);
        break;
    }
  }
  return 0;
}
