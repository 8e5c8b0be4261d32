#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits text at every separator; n separators give n + 1 parts, empty ones kept.
// Lets a test write a whole table of words as one readable line.
inline std::vector<std::string> splitText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}
