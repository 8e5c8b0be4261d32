#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A home folder of the test process's own, made in the temporary folder and named by HOME for
// as long as the object lives, then removed with all it holds, the environment as it was. Qt's
// test-mode settings, the data folder and everything else a case keeps below the home belong to
// this process alone, so suites and cases running side by side never share a file, and the user's
// own home is never written. A process started from a test (a death test's child, the application
// under test) finds SF_TEST_HOME set and keeps its parent's home, which the parent removes.
class TestProcessHome {
 public:
  TestProcessHome();
  ~TestProcessHome();
  TestProcessHome(const TestProcessHome&) = delete;
  TestProcessHome& operator=(const TestProcessHome&) = delete;

  // Empty when no folder could be made; the process then runs with the home it was given.
  const std::string& path() const { return path_; }

 private:
  // Sets the variable (unsets it for null), keeping what it held for the destructor.
  void change(const char* variable, const std::string* value);
  void pointTheProcessAt(const std::string& home);

  std::string path_;
  bool owned_ = false;
  // Each variable this object set or removed, with its value before (none: it was unset).
  std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

}  // namespace testsupport
