#pragma once

#include <cstdint>
#include <string>

// One medium (drive) of the instrument as its media-type reply describes it.
struct MediaTypeInfo {
  uint8_t mediaKind = 0;
  uint8_t mediaAttr = 0;
  std::string name;     // for example "USER"
  std::string driveId;  // "<index>:", the prefix of every path on the medium
};
