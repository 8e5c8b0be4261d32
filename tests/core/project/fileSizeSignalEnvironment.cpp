#include <gtest/gtest.h>

#include "core/project/StagedFile.h"

// The core test runner starts as the application does: a write past the
// file-size limit comes back as an error instead of ending the process.

namespace {

class IgnoreFileSizeSignal : public testing::Environment {
 public:
  void SetUp() override { ignoreFileSizeLimitSignal(); }
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new IgnoreFileSizeSignal);

}  // namespace
