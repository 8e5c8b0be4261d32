#pragma once

// Small sections for the style tests: a named region with sixteen (or fewer)
// track records whose parts are given per channel.

#include <initializer_list>
#include <string>
#include <utility>

#include "core/project/CFabricateSec.h"
#include "core/project/_tSecCandi.h"

// A section from start to end with `tracks` default track records; parts lists
// (channel, part) pairs to set.
inline CSecInfo makeSection(const std::string& name, u64 start = 0, u64 end = 7680, int tracks = 16,
                            std::initializer_list<std::pair<int, int>> parts = {}) {
  CSecInfo s;
  s.name = name;
  s.timeS = start;
  s.timeE = end;
  s.trkInfo.resize(static_cast<size_t>(tracks));
  for (const auto& [ch, part] : parts)
    s.trkInfo.at(static_cast<size_t>(ch)).asgn.part = static_cast<u8>(part);
  return s;
}

inline CFabricateSec makeStyle(std::initializer_list<CSecInfo> sections) {
  CFabricateSec style;
  for (const CSecInfo& s : sections) style.pushSection(s);
  return style;
}

// A section candidate of the region [s, e).
inline _tSecCandi makeCandidate(u64 s, u64 e, u8 kind) {
  _tSecCandi c;
  c.timeS = s;
  c.timeE = e;
  c.kind = kind;
  return c;
}
