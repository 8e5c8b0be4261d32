#include "core/project/internal/decimalText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A project file's bytes hold only while this text agrees with std::to_string on every
// value, the widest and the negative ones included.
TEST(decimalText, GivesTheDigitsOfToString) {
  const long long values[] = {
      0,      7,       -1,      10,       127,       255,       65535,
      -32768, INT_MAX, INT_MIN, UINT_MAX, LLONG_MAX, LLONG_MIN, -1000000000000LL};
  for (const long long value : values) {
    EXPECT_EQ(decimalText(value).view(), std::to_string(value)) << value;
  }
}

}  // namespace
