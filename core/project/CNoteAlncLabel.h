#pragma once

// One rhythm label of the note-alliance (drum-alliance) analysis: the label of
// a note's pattern in a bar, or of a whole bar. The analysis produces and
// consumes the values; the records here only store and copy them.

#include <vector>

#include "core/model/types.h"

// A label united into another one: the note it belongs to and that label's numbers.
struct tNoteAlncMember {
  u8 trk = 0;
  u8 noteNo = 0;
  s64 label = 0;
  s64 altLabel = 0;
};

class CNoteAlncLabel {
 public:
  CNoteAlncLabel() = default;
  CNoteAlncLabel(const CNoteAlncLabel&) = default;
  CNoteAlncLabel& operator=(const CNoteAlncLabel&) = default;
  CNoteAlncLabel(CNoteAlncLabel&&) noexcept = default;
  CNoteAlncLabel& operator=(CNoteAlncLabel&&) noexcept = default;
  virtual ~CNoteAlncLabel() = default;

  u64 label = 0;
  // Alternative label; callers that accept alternatives read its low 32 bits when set.
  s64 altLabel = 0;
  u8 atrb = 0;
  s64 value2 = 0;
  s64 value3 = 0;
  s64 value4 = 0;
  s64 value5 = 0;
  u64 patternBits = 0;  // bit c % 32 set when the note is struck in rhythm cell c
  std::vector<tNoteAlncMember> members;
};
