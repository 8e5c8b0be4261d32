#pragma once

// Fixture files of tests/data. Binary fixtures keep an annotated text source
// (.hex) beside them, and a test holds the two byte for byte, so a binary that
// drifts from its explanation fails instead of silently testing something else.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/types.h"

namespace fixtures {

// A path of plain characters as the converter's entry points take it.
inline std::wstring widen(const std::string& s) {
  return std::wstring(s.begin(), s.end());
}

// The bytes of tests/data/<name>; empty when the file is missing.
inline std::vector<u8> readFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(SF_TEST_DATA_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes an annotated fixture spells: hex byte pairs, "ASCII text" and
// comments from '#' to the line end. A hex digit left without its pair fails
// the calling test.
inline std::vector<u8> readHexFixture(const std::string& name) {
  const std::vector<u8> text = readFixture(name);
  std::vector<u8> out;
  bool inComment = false, inText = false;
  std::string digits;
  for (u8 c : text) {
    if (inComment) {
      inComment = c != '\n';
    } else if (inText) {
      if (c == '"') {
        inText = false;
      } else {
        out.push_back(c);
      }
    } else if (c == '#') {
      inComment = true;
    } else if (c == '"') {
      inText = true;
    } else if (std::isxdigit(c)) {
      digits.push_back(static_cast<char>(c));
      if (digits.size() == 2) {
        out.push_back(static_cast<u8>(std::stoi(digits, nullptr, 16)));
        digits.clear();
      }
    }
  }
  EXPECT_TRUE(digits.empty()) << name << ": odd number of hex digits";
  return out;
}

}  // namespace fixtures
