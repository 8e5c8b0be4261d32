#pragma once

// Chroma records for the wave viewer tests, built from doubles as the analysis would store them.

#include <bit>
#include <cstdint>
#include <vector>

#include "core/project/CAnadInfo.h"

namespace wavtest {

inline std::vector<u64> words(const std::vector<double>& values) {
  std::vector<u64> out;
  for (double v : values) out.push_back(std::bit_cast<u64>(v));
  return out;
}

inline tAnalyzedCroma chromaOf(const std::vector<std::vector<double>>& matrix) {
  tAnalyzedCroma croma;
  for (const std::vector<double>& row : matrix) croma.groups64.push_back(words(row));
  return croma;
}

// An n x n matrix of zeros.
inline std::vector<std::vector<double>> zeros(int n) {
  return std::vector<std::vector<double>>(static_cast<size_t>(n),
                                          std::vector<double>(static_cast<size_t>(n), 0.0));
}

}  // namespace wavtest
