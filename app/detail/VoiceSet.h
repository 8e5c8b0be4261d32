#pragma once

#include <string>

namespace Tavirel {

// One voice of a target keyboard: where it sits in the list and the numbers that select it.
// The strings keep the list's bytes as they were read.
struct VoiceSet {
  std::string category{};
  std::string subCategory{};
  std::string name{};
  int msb = 0;
  int lsb = 0;
  int program = 0;
};

}  // namespace Tavirel
