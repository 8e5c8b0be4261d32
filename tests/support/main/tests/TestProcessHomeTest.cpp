#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/main/TestProcessHome.h"

namespace {

std::string variable(const char* name) {
  const char* value = ::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Cases of one suite run as processes side by side and used to share the account's home, so
// one case's settings file was another's: each process must have a home of its own.
TEST(TestProcessHomeTest, TheSuiteRunsInAFreshHomeOutsideTheAccountsOwn) {
  const std::string home = variable("HOME");
  ASSERT_FALSE(home.empty());
  EXPECT_TRUE(std::filesystem::is_directory(home));
  if (const passwd* account = ::getpwuid(::getuid()); account != nullptr) {
    EXPECT_NE(std::filesystem::weakly_canonical(home),
              std::filesystem::weakly_canonical(account->pw_dir));
  }
  EXPECT_EQ(variable("SF_TEST_HOME"), home);
  EXPECT_EQ(::getenv("XDG_DATA_HOME"), nullptr);
  EXPECT_EQ(::getenv("XDG_CONFIG_HOME"), nullptr);
}

// A process started by a test keeps its parent's home, which only the parent removes.
TEST(TestProcessHomeTest, AChildKeepsItsParentsHomeAndLeavesItInPlace) {
  const std::string parent = variable("HOME");
  {
    const testsupport::TestProcessHome child;
    EXPECT_EQ(child.path(), parent);
  }
  EXPECT_EQ(variable("HOME"), parent);
  EXPECT_TRUE(std::filesystem::is_directory(parent));
}

TEST(TestProcessHomeTest, AnOwnHomeIsRemovedWithWhatItHoldsAndTheEnvironmentRestored) {
  const std::string parent = variable("HOME");
  const std::string marker = variable("SF_TEST_HOME");
  ::unsetenv("SF_TEST_HOME");
  ::setenv("XDG_DATA_HOME", "/nonexistent/data", 1);
  std::string made;
  {
    const testsupport::TestProcessHome own;
    made = own.path();
    ASSERT_FALSE(made.empty());
    EXPECT_NE(made, parent);
    EXPECT_EQ(variable("HOME"), made);
    EXPECT_EQ(::getenv("XDG_DATA_HOME"), nullptr);
    std::filesystem::create_directories(made + "/.qttest/share");
    std::ofstream(made + "/.qttest/share/kept.ini") << "[General]\n";
  }
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_EQ(variable("HOME"), parent);
  EXPECT_EQ(variable("XDG_DATA_HOME"), "/nonexistent/data");
  EXPECT_EQ(::getenv("SF_TEST_HOME"), nullptr);
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("SF_TEST_HOME", marker.c_str(), 1);
}

}  // namespace
