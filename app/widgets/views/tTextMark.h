#pragma once

// One text of a text row, at a tick of the analysed song.

#include <string>

#include "core/model/types.h"

struct tTextMark {
  u64 tick = 0;
  std::string text;  // UTF-8
};
