#pragma once

// Small file helpers of the engine: the size of an open file and the parts of a path.

#include <cstdio>
#include <string>

#include "core/model/types.h"

class fileIO {
 public:
  virtual ~fileIO() = default;

  // Measures the file and rewinds it; 0 stands for both a null file and a failed
  // measurement.
  u64 getSize(std::FILE* file) const;
  // Splits at the last "/" and the last "." after it: "a/b/song.mid" gives
  // folder "a/b", name "song", extension "mid". All empty for an empty path.
  void divideFileName(const std::wstring& path, std::wstring& folder, std::wstring& extension,
                      std::wstring& name) const;
};
