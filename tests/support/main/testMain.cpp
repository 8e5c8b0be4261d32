#include <gtest/gtest.h>

#include "tests/support/main/TestProcessHome.h"

// The entry of every test suite: the home is made before any case or library reads it.
int main(int argc, char** argv) {
  const testsupport::TestProcessHome home;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
