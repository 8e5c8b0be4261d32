/*
 * Turns chord roots and types into text and reduces the detector's type codes to those the engine
 * takes. Names of types are looked up after folding, so a detector code shows the name of its
 * substitute; the row lookup skips the folding, and the search by text goes from name back to
 * code.
 */
#include "app/playback/chordNames.h"

#include <array>
#include <string_view>

namespace {

// The position is the type code, so the order is fixed. Rows 35-58 are reached through
// getChordTypeNameAt alone, because no folded type falls there.
constexpr std::array<std::string_view, 59> kTypeNames = {
    "Maj",           "M6",           "M7",           "M7(#11)",
    "Madd9",         "M7(9)",        "M6(9)",        "aug",
    "min",           "m6",           "m7",           "m7b5",
    "madd9",         "m7(9)",        "m7(11)",       "mM7",
    "mM(9)",         "dim",          "dim7",         "7",
    "7sus4",         "7b5",          "7(9)",         "7(#11)",
    "7(13)",         "7(b9)",        "7(b13)",       "7(#9)",
    "M7aug",         "7aug",         "1+8",          "1+5",
    "sus4",          "1+2+5",        "cc",           "M7b5",
    "Mb5",           "mM7b5",        "inha2",        "inha4",
    "inha5",         "inha6",        "inha7",        "1+b3",
    "1+3 (IAS)",     "1+4 (IAS)",    "1+b5 (IAS)",   "1+b6 (IAS)",
    "1+6 (IAS)",     "1+b7 (IAS)",   "1+7 (IAS)",    "1+2+5 (IAS)",
    "1+b3+b7 (IAS)", "1+b3+7 (IAS)", "1+3+b7 (IAS)", "1+3+7 (IAS)",
    "1+b5+b7 (IAS)", "1+5+b7 (IAS)", "1+5+7 (IAS)"};

constexpr std::array<std::string_view, 12> kRootNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};

// Detector types 35-57 onto the nearest engine type; 0 marks "major" for the rest.
constexpr std::array<u8, 23> kFoldFrom35 = {3, 3, 17, 8, 25, 7,  25, 0,  8, 0,  32, 0,
                                            0, 0, 19, 0, 33, 10, 8,  19, 0, 21, 19};

}  // namespace

u8 foldChordType(int type) {
  // Only the low byte counts: 259 is taken as 3, and -1 becomes 255, which ends as major.
  const u8 code = static_cast<u8>(type);
  if (code <= 34 || code == 127) return code;
  // Code 37 reads entry 2 and becomes 17, "mM7b5" onto "dim". Code 58 would be entry 23, one past
  // the end, and becomes 0.
  if (code - 35u < kFoldFrom35.size()) return kFoldFrom35[code - 35];
  return 0;
}

std::string getChordRootName(int root) {
  const u8 low = static_cast<u8>(root);
  return low < kRootNames.size() ? std::string(kRootNames[low]) : "X";
}

std::string getChordTypeName(int type) {
  const u8 folded = foldChordType(type);
  // 127 passes the folding unchanged and lies beyond the table, hence "X".
  return folded < kTypeNames.size() ? std::string(kTypeNames[folded]) : "X";
}

std::string getOnBassName(int root) {
  const u8 low = static_cast<u8>(root);
  std::string name(1, '/');
  name.append(low < kRootNames.size() ? kRootNames[low] : std::string_view("X"));
  return name;
}

std::string getChordTypeNameAt(int index) {
  return index >= 0 && index < static_cast<int>(kTypeNames.size()) ? std::string(kTypeNames[index])
                                                                   : std::string();
}

int chordTypeIndexOfName(const std::string& text) {
  // Stops at the engine's own codes: "M7b5" stands in row 35 and therefore gives -1.
  for (int code = 0; code <= 34; ++code) {
    if (kTypeNames[code] == text) return code;
  }
  return -1;
}
