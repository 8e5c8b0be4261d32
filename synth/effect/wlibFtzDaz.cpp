/*
 * Changes only two MXCSR bits, leaving the rounding and exception settings alone; on other
 * processors the word reads as 0 and writes are dropped.
 */
#include "synth/effect/wlibFtzDaz.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define SF_HAVE_MXCSR 1
#endif

namespace {
constexpr uint32_t kFlushToZero = 1u << 15;
constexpr uint32_t kDenormalsAreZero = 1u << 6;
}  // namespace

uint32_t WlibFtzDaz::controlWord() {
#ifdef SF_HAVE_MXCSR
  return _mm_getcsr();
#else
  return 0;
#endif
}

void WlibFtzDaz::setControlWord(uint32_t word) {
#ifdef SF_HAVE_MXCSR
  _mm_setcsr(word);
#else
  (void)word;
#endif
}

WlibFtzDaz::WlibFtzDaz(bool enable) : savedControl(controlWord()) {
  // Clearing first lets enable = false switch off modes the caller had on.
  uint32_t word = savedControl & ~(kFlushToZero | kDenormalsAreZero);
  if (enable) word |= kFlushToZero | kDenormalsAreZero;
  setControlWord(word);
}

WlibFtzDaz::~WlibFtzDaz() {
  // Nested guards must end in reverse order.
  setControlWord(savedControl);
}
