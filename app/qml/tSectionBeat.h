#pragma once

// One time signature the beat editor hands over: for a section 0-19, or 20 for the style's
// initial set-up (the common meter).
struct tSectionBeat {
  int numerator = 0;
  int denominator = 0;
  int sectionId = 0;
};
