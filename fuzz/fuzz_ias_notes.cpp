// Plays an arbitrary stream of key events and detection jobs into the song-analysis
// chord recogniser through its front door. Notes (0-255), velocities, beats and timing
// bytes are not trusted: no crash, hang or sanitizer report, and the chord read back
// stays within its ranges.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/chordrec/ias_chord_IF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::ias_chord_IF ias;
  ias.if_ias_VInitialize();
  for (size_t i = 0; i + 2 <= size; i += 2) {
    const uint8_t kind = data[i];
    if ((kind & 0xC0) == 0xC0) {
      // A detection job: beat 0-3, the off-beat flag, and a timing byte 0-3.
      ias.if_ias_VMailJobIas(kind & 0x03, (kind >> 2) & 0x01, (kind >> 3) & 0x03);
      unsigned char root = 0, type = 0, bass = 0;
      ias.if_ias_getChord(root, type, bass);
      if (root > 11 || bass > 11) std::abort();
    } else {
      ias.if_ias_VSendKeyOnOff(data[i + 1], kind & 0x7F);
    }
  }
  return 0;
}
