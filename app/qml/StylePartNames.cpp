/*
 * Maps a style part number to its English name through a fixed table.
 */
#include "app/qml/StylePartNames.h"

#include <array>

#include "core/project/tAsgnInfo.h"

namespace {

constexpr std::array<const char*, 8> kNames = {"Rhythm1", "Rhythm2", "Bass",    "Chord1",
                                               "Chord2",  "Pad",     "Phrase1", "Phrase2"};

}  // namespace

std::string stylePartLongName(int part) {
  // With parts starting at 8, part 10 is row 2, "Bass".
  const int row = part - kFirstStylePart;
  if (row < 0 || row >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<size_t>(row)];
}
