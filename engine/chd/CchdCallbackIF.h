#pragma once

// Receiver of the chords the detector facades report. Reports arrive on the caller's
// thread inside the facade call, so a receiver must not call back into the facade.

namespace ChordDetectExport {

class CchdCallbackIF {
 public:
  virtual ~CchdCallbackIF() = default;
  // Root and bass root are pitch classes; a bass type of 30 marks a bass below
  // another root.
  virtual void receiveChord(int root, int type, int bassRoot, int bassType) = 0;
};

}  // namespace ChordDetectExport
