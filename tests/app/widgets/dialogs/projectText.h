#pragma once

// The project text the dialog openers are judged by: what a project file would hold now, and
// the same text with one element left out, to show that an edit reached that element only.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tests/support/projectText.h"

namespace dialogtest {

using testsupport::projectText;

// The text without the element of that name, its children included.
inline std::string withoutElement(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  std::string kept;
  int depth = 0;
  while (std::getline(lines, line)) {
    const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    const bool opens =
        trimmed.rfind("<" + name + ">", 0) == 0 || trimmed.rfind("<" + name + " ", 0) == 0;
    if (opens) ++depth;
    if (depth == 0) kept += line + "\n";
    if (depth > 0 && trimmed.find("</" + name + ">") != std::string::npos) --depth;
  }
  return kept;
}

}  // namespace dialogtest
