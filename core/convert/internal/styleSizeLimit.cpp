#include "core/convert/internal/styleSizeLimit.h"

std::optional<std::string> styleSizeLimitError(u64 size, s64 limit, StyleSizeWording wording) {
  const s64 bytes = static_cast<s64>(size);
  if (bytes < limit) return std::nullopt;
  const std::string s = std::to_string(bytes / 1024);
  const std::string l = std::to_string(limit / 1024);
  if (wording == StyleSizeWording::kTwoVariation) {
    return "Style file size (" + s + "KB) exceeds the limit (" + l +
           "KB). Please reduce the size (e.g., reduce the number of measures).";
  }
  return "File size of the created Style (" + s + "KB) exceeds the limit (" + l +
         "KB). Reduce the size (for example, reduce the number of measures).";
}
