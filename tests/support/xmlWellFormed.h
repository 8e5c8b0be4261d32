#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

// True when xmllint accepts text as a well-formed document. Lets a test check
// that a writer's lines, markers and other free text included, form real XML.
inline bool isWellFormedXml(const std::string& text) {
  // ctest runs tests in parallel processes: the process id keeps their files apart.
  static int counter = 0;
  const std::string path = testing::TempDir() + "wellFormed" + std::to_string(getpid()) + "_" +
                           std::to_string(++counter) + ".xml";
  std::ofstream(path, std::ios::binary) << text;
  const int status = std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str());
  std::remove(path.c_str());
  return status == 0;
}
