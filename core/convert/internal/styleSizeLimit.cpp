#include "core/convert/internal/styleSizeLimit.h"

std::optional<std::string> styleSizeLimitError(u64 size, s64 limit, StyleSizeWording wording) {
  const s64 bytes = static_cast<s64>(size);
  if (bytes < limit) return std::nullopt;
  // The size is rounded up and the limit down, so a refused size never reads as one that fits:
  // 7,162 bytes against 6 KB used to read "6KB exceeds the limit (6KB)". Only a size exactly at a
  // whole-kilobyte limit reads as the limit, and that one is said to reach it.
  const s64 sizeKb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  const s64 limitKb = limit / 1024;
  const std::string s = std::to_string(sizeKb);
  const std::string l = std::to_string(limitKb);
  const std::string verb = sizeKb > limitKb ? ") exceeds the limit (" : ") reaches the limit (";
  if (wording == StyleSizeWording::kTwoVariation) {
    return "Style file size (" + s + "KB" + verb + l +
           "KB). Please reduce the size (e.g., reduce the number of measures).";
  }
  return "File size of the created Style (" + s + "KB" + verb + l +
         "KB). Reduce the size (for example, reduce the number of measures).";
}
