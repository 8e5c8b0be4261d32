/*
 * Defines the verify hook, which starts at a do-nothing default and can be reset to it.
 */
#include "engine/acc/engineCommon.h"

namespace fw {

void sys_VVerifyDefault(const char* /*condition*/, const char* /*path*/, u32 /*line*/) {}

VerifyFunc sys_VVerifyFunc = sys_VVerifyDefault;

void sys_VResetVerifyFunc() {
  sys_VVerifyFunc = sys_VVerifyDefault;
}

}  // namespace fw
