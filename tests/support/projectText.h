#pragma once

// The project text an undo step would keep now, for cases that compare states by their text.

#include <gtest/gtest.h>

#include <string>

#include "core/convert/TavirelCore.h"

namespace testsupport {

inline std::string projectText(const TavirelCore& core) {
  std::string text;
  EXPECT_EQ(core.createCurrentXmlText(text), kOk);
  return text;
}

}  // namespace testsupport
