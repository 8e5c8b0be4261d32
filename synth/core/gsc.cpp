/*
 * Holds the converter's state; construction must come first, as it clears the whole record before
 * storing the callback.
 */
#include "synth/core/gsc.h"

#include <cstring>

// Until the conversion tables exist the converter keeps its input and emits nothing.

void gsc_ConvGsToTqConstruct(GSC_STATE* state, GscOutputFunc output, void* outputContext) {
  std::memset(state, 0, sizeof(*state));
  state->output = output;
  state->outputContext = outputContext;
  state->devNo = 255;
}

void gsc_ConvGsToTqSetDevNo(GSC_STATE* state, uint8_t deviceNumber) {
  state->devNo = deviceNumber < 16 ? deviceNumber : 255;
}

void gsc_ConvGsToTqSetInputData(GSC_STATE* state, const unsigned char* bytes, uint32_t length) {
  // A message that is too long leaves the buffer, length and count unchanged; an empty one is
  // still counted.
  if (length > sizeof(state->buf)) return;
  if (length > 0) std::memcpy(state->buf, bytes, length);
  state->inputLength = length;
  ++state->inputCount;
}
