#include "engine/acc/engineReset.h"

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/apm.h"
#include "engine/acc/engineCommon.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/sysServices.h"

namespace fw {

void eng_VResetModules() {
  sys_VResetState();
  sys_VResetVerifyFunc();
  stub_VResetState();
  kernel_VResetState();
  apm_VResetState();
  acc_VResetStyleLoadState();
  acc_VResetEffectState();
  acc_VSaveInitModule();
  // Also puts the part, track and read objects and the play object back.
  acc_VInitModule();
}

}  // namespace fw
