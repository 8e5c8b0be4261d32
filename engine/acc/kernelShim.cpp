/*
 * Implements the kernel services as plain functions that return at once, and gathers those the
 * engine calls in kernel_cnfgtbl. Set and wait work together on the shared kernelState, where bits
 * set by one call stay until a wait takes them or the state is reset.
 */
#include "engine/acc/kernelShim.h"

namespace fw {

KernelState kernelState;

s32 kernel_intfc_set_flg_p_tr(u32 id, u64 pattern) {
  if (id >= kKernelObjectCount) return E_ID;
  // Bits accumulate without being counted: setting one twice before a wait still yields it once.
  kernelState.gl_waitFlg[id].pattern |= pattern;
  return E_OK;
}

// Never blocks and ignores the mode: bits not set simply give 0.
s32 kernel_intfc_wai_flg_p_tr(u32 id, u64 waitPattern, u32 /*mode*/, u64* result) {
  if (id >= kKernelObjectCount) return E_ID;
  EventFlagRecord& flag = kernelState.gl_waitFlg[id];
  const u64 taken = flag.pattern & waitPattern;
  if (result != nullptr) *result = taken;
  // Clears just the awaited bits: pattern 6 with wait pattern 3 reports 2 and leaves 4. E_OK comes
  // back even when nothing was set, so callers must look at the result.
  flag.pattern &= ~waitPattern;
  return E_OK;
}

s32 kernel_intfc_slp_tsk_p_tr() {
  return E_OK;
}
s32 kernel_intfc_rot_rdq_p_tr(u32 /*priority*/) {
  return E_OK;
}
s32 kernel_intfc_chg_ims_p_tr(u32 /*level*/) {
  return E_OK;
}
s32 kernel_intfc_sns_ctx_p_tr() {
  return 1;
}
s32 kernel_intfc_sns_loc_p_tr() {
  return 1;
}
s32 kernel_intfc_sns_dsp_p_tr() {
  return 1;
}
s32 kernel_intfc_sns_dpn_p_tr() {
  return 1;
}

#define FW_KERNEL_DEFINE_UNUSED(name) \
  s32 kernel_intfc_##name##_p_tr() {  \
    return E_OK;                      \
  }
// Expands the same list as the header's declarations, so a service added there is defined here
// too.
FW_KERNEL_UNUSED_SERVICES(FW_KERNEL_DEFINE_UNUSED)
#undef FW_KERNEL_DEFINE_UNUSED

#define FW_KERNEL_DEFINE_VOID(name) \
  void kernel_##name() {}
FW_KERNEL_VOID_ENTRIES(FW_KERNEL_DEFINE_VOID)
#undef FW_KERNEL_DEFINE_VOID

const KernelCnfgTbl kernel_cnfgtbl = {
    kernel_intfc_slp_tsk_p_tr, kernel_intfc_set_flg_p_tr, kernel_intfc_wai_flg_p_tr,
    kernel_intfc_rot_rdq_p_tr, kernel_intfc_chg_ims_p_tr, kernel_intfc_sns_ctx_p_tr,
    kernel_intfc_sns_loc_p_tr, kernel_intfc_sns_dsp_p_tr, kernel_intfc_sns_dpn_p_tr,
};

void nop() {}
void set_imask(u32 /*level*/) {}
u32 get_imask() {
  return 0;
}
void set_cr() {}
u32 get_cr() {
  return 0;
}
void sleep(u32 /*count*/) {}

void initMyKernel() {}

void kernel_VResetState() {
  // Drops pending flag bits as well, so anything set before a reset is lost to later waits.
  kernelState = KernelState{};
}

void initMyItron() {
  kernel_VResetState();
}

}  // namespace fw
