#pragma once

// Positions in the system settings (tConfigSys) of the inputs of the default
// note-conversion choice, shared by the part assigner and the parameter editor.

#include <cstddef>

inline constexpr std::size_t kSysIntroTest = 13;
inline constexpr std::size_t kSysDefaultConvertMode = 26;
