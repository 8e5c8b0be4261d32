#pragma once

// Cells of the detail-edit window's part table (display column by channel) over an analysed
// song, for the parameter popup's tests.

#include <optional>

class TavirelCore;

namespace testsupport {

struct DetailCell {
  int column;   // display column 0-14
  int section;  // its section number
  int channel;  // 0-15
  int part;     // the style part the channel carries there, 8-15
};

// The first cell, columns first, whose section exists and whose channel carries a style part;
// skipColumn leaves one column out, to find a second section.
std::optional<DetailCell> firstCellWithPart(const TavirelCore& core, int skipColumn = -1);

}  // namespace testsupport
