#pragma once

// v within lo..hi, both ends included.
constexpr bool inRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}
