#pragma once

// Where the palette's one-octave keyboard takes each press. The image tool paints the key
// pictures from these same numbers, so the pictures and the hit test cannot disagree; this
// header therefore includes nothing.

namespace keyboardGeometry {

inline constexpr int kWidth = 299;
inline constexpr int kHeight = 70;
inline constexpr int kKeys = 12;

// Presses at or above this row fall among the black keys.
inline constexpr int kUpperLastRow = 31;

// Lower part: white keys only, on a fixed pitch; the pixels past the last offset are the
// gap before the next key.
inline constexpr int kWhitePitch = 41;
inline constexpr int kWhiteLastOffset = 38;
inline constexpr int kWhiteKeys = 7;
inline constexpr int kWhiteSemitones[kWhiteKeys] = {0, 2, 4, 5, 7, 9, 11};

// Upper part: each key's span of columns, key by key from C; columns outside every span
// select nothing.
struct KeySpan {
  int first;
  int last;
};
inline constexpr KeySpan kUpperSpans[kKeys] = {{3, 23},    {24, 52},   {53, 70},   {71, 99},
                                               {100, 125}, {126, 146}, {147, 175}, {176, 191},
                                               {192, 220}, {221, 236}, {237, 265}, {266, 284}};

inline constexpr bool isBlackKey(int key) {
  return key == 1 || key == 3 || key == 6 || key == 8 || key == 10;
}

// The key under (x, y), or -1 where a press keeps the key it had.
inline constexpr int keyAt(int x, int y) {
  if (y > kUpperLastRow) {
    if (x < 0) return -1;
    const int white = x / kWhitePitch;
    if (white >= kWhiteKeys || x - kWhitePitch * white > kWhiteLastOffset) return -1;
    return kWhiteSemitones[white];
  }
  for (int key = 0; key < kKeys; ++key) {
    if (x >= kUpperSpans[key].first && x <= kUpperSpans[key].last) return key;
  }
  return -1;
}

}  // namespace keyboardGeometry
