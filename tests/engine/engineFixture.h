#pragma once

// Engine start-up for tests: every fixture re-runs the wrapper's start-up sequence and
// resets the runtime modules, so no test sees state another test left behind.

#include <gtest/gtest.h>

#include "engine/acc/apm.h"
#include "engine/acc/engineCommon.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/sysServices.h"
#include "engine/appHookDouble.h"

namespace enginetest {

inline void startEngine() {
  fw::sys_VResetState();
  fw::stub_VResetState();
  fw::sys_VResetVerifyFunc();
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
