#pragma once

// The accepted spellings of one marker meaning, with a tolerant comparison:
// songs write section and part names with any letter case and spacing.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class MarkerStringCandidates {
 public:
  MarkerStringCandidates(std::initializer_list<const char*> texts);

  // True when text equals one of the spellings. Without caseSensitive both sides
  // are lowered (C locale); without blankSensitive every space (0x20 only) is
  // dropped from both. Digits and punctuation always compare exactly.
  bool in(std::string_view text, bool caseSensitive, bool blankSensitive) const;

 private:
  std::vector<std::string> texts_;
};
