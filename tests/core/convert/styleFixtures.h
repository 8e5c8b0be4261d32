#pragma once

// Hand-made styles under construction for the chunk, environment and export
// tests: named sections of sixteen unassigned tracks, one bar of 4/4 at 1920.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/styleEnvPrm.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CSecInfo.h"
#include "core/project/tAsgnInfo.h"

namespace stylefixtures {

inline CSecInfo section(const std::string& name, u64 start = 0, u64 end = 7680) {
  CSecInfo s;
  s.name = name;
  s.timeS = start;
  s.timeE = end;
  s.trkInfo.resize(16);
  return s;
}

inline tAsgnInfo& asgnOf(CFabricateSec& style, const std::string& name, u8 track) {
  for (CSecInfo& s : style.sections) {
    if (s.name == name) return s.trkInfo[track].asgn;
  }
  throw std::runtime_error("no section " + name);
}

inline void assign(CFabricateSec& style, const std::string& name, u8 track, u8 part, u8 ctab,
                   u8 conv = 0) {
  tAsgnInfo& a = asgnOf(style, name, track);
  a.part = part;
  a.prmMain.ctab = ctab;
  a.prmMain.conv = conv;
}

// The two formats of the data: four Main sections with two fills, and two Mains.
inline constexpr styleEnvPrm kTraEnv{0, 0, 1, 1};
inline constexpr styleEnvPrm kTrbEnv{1, 1, 0, 0};

// The section names of the style in list order.
inline std::vector<std::string> namesOf(const CFabricateSec& style) {
  std::vector<std::string> names;
  for (const CSecInfo& s : style.sections) names.push_back(s.name);
  return names;
}

}  // namespace stylefixtures
