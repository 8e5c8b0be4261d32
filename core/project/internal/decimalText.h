#pragma once

// A number's decimal text kept in place, for the writers that put thousands of small numbers
// into a project's lines: std::to_string built a string for each one. The digits are the ones
// std::to_string gives; the view lives as long as the object.

#include <charconv>
#include <string_view>

class decimalText {
 public:
  explicit decimalText(long long value) {
    end_ = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
  }
  decimalText(const decimalText&) = delete;
  decimalText& operator=(const decimalText&) = delete;

  std::string_view view() const { return {digits_, static_cast<size_t>(end_ - digits_)}; }

 private:
  // The longest is the sign and nineteen digits of the lowest 64-bit value.
  char digits_[20];
  char* end_ = digits_;
};
