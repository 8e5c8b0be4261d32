#pragma once

// Project XML as the tests handle it: written lines joined into one text, an engine's
// project as text, and a text read back into elements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/project/XmlNodes.h"
#include "core/project/projectXmlEngine.h"

namespace xmltext {

inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The engine's whole project as one text.
inline std::string projectTextOf(const projectXmlEngine& engine, bool forUndo = false) {
  std::vector<std::string> lines;
  EXPECT_EQ(engine.convToXml(forUndo, lines), kOk);
  return joined(lines);
}

inline XmlNodes nodesOf(const std::string& text) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  return nodes;
}

}  // namespace xmltext
