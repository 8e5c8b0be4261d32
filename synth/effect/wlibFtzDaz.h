#pragma once

#include <cstdint>

// Scope guard for the calling thread's flush-to-zero and denormals-are-zero modes:
// sets both (or clears both) for its lifetime and puts the caller's control word
// back on destruction. A no-op where the processor has no such control word here.
class WlibFtzDaz {
 public:
  explicit WlibFtzDaz(bool enable);
  virtual ~WlibFtzDaz();
  WlibFtzDaz(const WlibFtzDaz&) = delete;
  WlibFtzDaz& operator=(const WlibFtzDaz&) = delete;

  // The thread's current control word (MXCSR on x86-64, 0 elsewhere).
  static uint32_t controlWord();
  static void setControlWord(uint32_t word);

 private:
  uint32_t savedControl;
};
