#pragma once

// Engine start-up for tests: every fixture resets all engine modules and re-runs the
// wrapper's start-up sequence, so no test sees state another test left behind.

#include <gtest/gtest.h>

#include "engine/acc/apm.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "tests/engine/acc/appHookDouble.h"

namespace enginetest {

inline void startEngine() {
  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  fw::initMyQuenta4();
  hookdouble::reset();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { startEngine(); }
};

}  // namespace enginetest
