#pragma once

// Positions in the system settings (tConfigSys) that several files read.

#include <cstddef>

inline constexpr std::size_t kSysIntroTest = 13;
inline constexpr std::size_t kSysDefaultConvertMode = 26;
inline constexpr std::size_t kSysEstimateSplit = 17;
// Bar limits of the sections the analysis fabricates.
inline constexpr std::size_t kSysMainBars = 21;
inline constexpr std::size_t kSysFillBars = 22;
inline constexpr std::size_t kSysIntroBars = 23;
inline constexpr std::size_t kSysEndingBars = 24;
