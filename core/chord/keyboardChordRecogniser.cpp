/*
 * Creates the shared recogniser on the first call and returns it thereafter.
 */
#include "core/chord/keyboardChordRecogniser.h"

keyboardChordRecogniser& keyboardChordRecogniser::instance() {
  static keyboardChordRecogniser recogniser;
  return recogniser;
}
