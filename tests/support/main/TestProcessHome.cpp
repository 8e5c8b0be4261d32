/*
 * Gives a test process its private home purely by editing environment variables. The constructor
 * either adopts the folder that SF_TEST_HOME names or makes a new one. Each variable it alters
 * goes through change(), which first records the earlier value in before_. The destructor plays
 * that record back and removes the folder only when this object made it.
 */
#include "tests/support/main/TestProcessHome.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

namespace {

constexpr const char* kMarker = "SF_TEST_HOME";

// Locations that would otherwise point past HOME into the user's folders; without them Qt and
// every library derive theirs from HOME.
constexpr const char* kHomeDerived[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                        "XDG_STATE_HOME"};

std::string makeFolder() {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::string pattern = (temporary / "tavirel-test-home-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp writes the chosen name over the Xs, so it needs a writable buffer that ends in a null
  // byte.
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return {};
  return name.data();
}

}  // namespace

void TestProcessHome::change(const char* variable, const std::string* value) {
  const char* old = ::getenv(variable);
  // The old value is copied before the variable changes, because setenv and unsetenv can
  // invalidate the pointer from getenv.
  before_.emplace_back(variable, old == nullptr ? std::nullopt : std::optional<std::string>(old));
  if (value == nullptr) {
    ::unsetenv(variable);
  } else {
    ::setenv(variable, value->c_str(), 1);
  }
}

void TestProcessHome::pointTheProcessAt(const std::string& home) {
  change("HOME", &home);
  for (const char* variable : kHomeDerived) change(variable, nullptr);
}

TestProcessHome::TestProcessHome() {
  if (const char* inherited = ::getenv(kMarker); inherited != nullptr && *inherited != '\0') {
    path_ = inherited;
    pointTheProcessAt(path_);
    return;
  }
  path_ = makeFolder();
  if (path_.empty()) return;
  owned_ = true;
  change(kMarker, &path_);
  pointTheProcessAt(path_);
}

TestProcessHome::~TestProcessHome() {
  // Newest first, so a variable recorded twice would end with its oldest value.
  for (auto entry = before_.rbegin(); entry != before_.rend(); ++entry) {
    if (entry->second) {
      ::setenv(entry->first.c_str(), entry->second->c_str(), 1);
    } else {
      ::unsetenv(entry->first.c_str());
    }
  }
  if (!owned_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
