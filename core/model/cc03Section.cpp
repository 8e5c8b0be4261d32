/*
 * Translates between section numbers, their codes and layout positions through two constant
 * tables; forward lookups index a table and reverse ones scan it, so an edited entry changes both
 * directions together.
 */
#include "core/model/cc03Section.h"

#include <array>

namespace {

constexpr u8 kNone = 255;
constexpr int kSectionCount = 20;

// Cc03 code of every section number 0-19.
constexpr std::array<u8, kSectionCount> kCodeOfSection = {0,  6,  12, 18, 1,  7,  13, 19, 3,  9,
                                                          15, 21, 4,  10, 16, 22, 2,  8,  14, 20};

// Section numbers in the default order of laying out.
constexpr std::array<u8, kSectionCount> kDefaultOrder = {8,  4, 0,  5,  1,  6,  2,  7,  3,  17,
                                                         12, 9, 13, 10, 14, 11, 16, 18, 19, 15};

}  // namespace

extern "C" {

// Codes are unique in the table, so the first match is the only one; 5, 11, 17 and 23 have no
// entry and give -1.
s64 convFromCc03ToSection(u8 code) {
  for (int section = 0; section < kSectionCount; ++section) {
    if (kCodeOfSection[section] == code) return section;
  }
  return -1;
}

u8 convFromSectionToCc03(u64 section) {
  return section < kSectionCount ? kCodeOfSection[section] : kNone;
}

// Chains both tables: position 0 holds section 8, whose code is 3.
u8 getDefaultCc03Oder(u8 position) {
  return position < kSectionCount ? kCodeOfSection[kDefaultOrder[position]] : kNone;
}

u8 convSectionToDefaultOrder(u8 section) {
  for (u8 position = 0; position < kSectionCount; ++position) {
    if (kDefaultOrder[position] == section) return position;
  }
  return kNone;
}

}  // extern "C"
