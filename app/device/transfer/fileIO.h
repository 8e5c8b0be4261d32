#pragma once

#include <cstdio>
#include <string>

// Host-side file helpers: binary reads and the split of a file name.
class fileIO {
 public:
  virtual ~fileIO() = default;

  // Opens for binary reading; throws std::range_error for a path that is not valid UTF-32.
  static FILE* openFileAsBinary(const std::wstring& path);
  // Bytes to the end, then rewound; 0 for null or on a read error.
  static long getSize(FILE* file);
  // The whole file; empty for null, an empty file or any read error.
  static std::string binaryToText(FILE* file);
  // Splits at the last "/" and the last "." (the extension keeps its dot).
  static void divideFileName(const std::wstring& path, std::wstring* folder,
                             std::wstring* extension, std::wstring* baseName);
};
