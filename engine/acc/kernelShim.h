#pragma once

// Stand-in for the real-time kernel the firmware was written against. Only event
// flags keep state; every wait returns at once because nothing could ever wake it.
// Kernel names drop the reserved leading underscore (kernel_* for _kernel_*).

#include <array>

#include "core/model/types.h"

namespace fw {

inline constexpr s32 E_OK = 0;
inline constexpr s32 E_ID = -18;  // object id outside the kernel object table

inline constexpr u32 kKernelObjectCount = 101;

struct EventFlagRecord {
  u64 pattern = 0;
  u32 word = 0;  // only ever cleared

  bool operator==(const EventFlagRecord&) const = default;
};

struct KernelState {
  std::array<u16, kKernelObjectCount> gl_idList{};
  std::array<EventFlagRecord, kKernelObjectCount> gl_waitFlg{};

  bool operator==(const KernelState&) const = default;
};
extern KernelState kernelState;

// Services the engine calls; ids index gl_waitFlg directly.
s32 kernel_intfc_set_flg_p_tr(u32 id, u64 pattern);
s32 kernel_intfc_wai_flg_p_tr(u32 id, u64 waitPattern, u32 mode, u64* result);
s32 kernel_intfc_slp_tsk_p_tr();
s32 kernel_intfc_rot_rdq_p_tr(u32 priority);
s32 kernel_intfc_chg_ims_p_tr(u32 level);
s32 kernel_intfc_sns_ctx_p_tr();
s32 kernel_intfc_sns_loc_p_tr();
s32 kernel_intfc_sns_dsp_p_tr();
s32 kernel_intfc_sns_dpn_p_tr();

// Service calls without effect that answer E_OK; nothing in the engine uses them,
// they complete the kernel interface.
// clang-format off
#define FW_KERNEL_UNUSED_SERVICES(X) \
  X(cre_tsk) X(acre_tsk) X(vscr_tsk) X(del_tsk) X(act_tsk) X(can_act) X(sta_tsk) X(ter_tsk) \
  X(chg_pri) X(get_pri) X(ref_tsk) X(ref_tst) X(vchg_tmd) X(tslp_tsk) X(wup_tsk) X(can_wup) \
  X(rel_wai) X(sus_tsk) X(rsm_tsk) X(frsm_tsk) X(dly_tsk) X(vset_tfl) X(vclr_tfl) X(vwai_tfl) \
  X(vpol_tfl) X(vtwai_tfl) X(cre_sem) X(acre_sem) X(del_sem) X(sig_sem) X(wai_sem) X(pol_sem) \
  X(twai_sem) X(ref_sem) X(cre_flg) X(acre_flg) X(del_flg) X(clr_flg) X(pol_flg) X(twai_flg) \
  X(ref_flg) X(cre_mbx) X(acre_mbx) X(del_mbx) X(snd_mbx) X(rcv_mbx) X(prcv_mbx) X(trcv_mbx) \
  X(ref_mbx) X(vcre_mpf) X(vacre_mpf) X(del_mpf) X(vget_mpf) X(vpget_mpf) X(vtget_mpf) \
  X(vrel_mpf) X(ref_mpf) X(vcre_mpl) X(vacre_mpl) X(vdel_mpl) X(vget_mpl) X(vpget_mpl) \
  X(vtget_mpl) X(vrel_mpl) X(vref_mpl) X(set_tim) X(get_tim) X(cre_cyc) X(acre_cyc) X(del_cyc) \
  X(sta_cyc) X(stp_cyc) X(ref_cyc) X(cre_alm) X(acre_alm) X(del_alm) X(sta_alm) X(stp_alm) \
  X(ref_alm) X(def_ovr) X(sta_ovr) X(stp_ovr) X(ref_ovr) X(get_tid) X(loc_cpu) X(unl_cpu) \
  X(dis_dsp) X(ena_dsp) X(vget_trc) X(ivbgn_int) X(ivend_int) X(def_inh) X(get_ims) X(def_exc) \
  X(vdef_trp) X(ref_cfg) X(ref_ver) X(vclr_cac) X(vfls_cac) X(vinv_cac) X(vini_cac) X(dact_trc) \
  X(ddel_tsk) X(dsus_tsk) X(dter_tsk)
// clang-format on

#define FW_KERNEL_DECLARE_UNUSED(name) s32 kernel_intfc_##name##_p_tr();
FW_KERNEL_UNUSED_SERVICES(FW_KERNEL_DECLARE_UNUSED)
#undef FW_KERNEL_DECLARE_UNUSED

// Kernel entry points and internals that return nothing and do nothing.
// clang-format off
#define FW_KERNEL_VOID_ENTRIES(X) \
  X(intfc_ext_tsk_p_tr) X(intfc_exd_tsk_p_tr) X(intfc_slp_tsk) X(intfc_slp_tsk_p) \
  X(intfc_slp_tsk_tr) X(intfc_vsys_dwn_p_tr) X(reset) X(isig_timdeno) X(isig_timnume) \
  X(undefint) X(undefexp) X(er_nospt) X(rts) X(dispatch_tn) X(dispatch_tn_sw) X(ent_svc_tr_110) \
  X(ent_svc_tr_210) X(qu_tim) X(dq_tim) X(qu_priq) X(qu_cyc) X(dq_cyc) X(stk_allc) X(mpl_vallc) \
  X(vct_cpy) X(trp_cpy) X(hdini) X(sv_trc) X(cre_tsk_pchk) X(vscr_tsk_pchk) X(cre_sem_pchk) \
  X(cre_flg_pchk) X(cre_mbx_pchk) X(vcre_mpf_pchk) X(vcre_mpl_pchk) X(cre_mpf_pchk) \
  X(cre_mpl_pchk) X(cre_cyc_pchk) X(def_ovr_pchk) X(def_inh_pchk) X(def_exc_pchk) \
  X(vdef_trp_pchk) X(trc_ini) X(tmrini)
// clang-format on

#define FW_KERNEL_DECLARE_VOID(name) void kernel_##name();
FW_KERNEL_VOID_ENTRIES(FW_KERNEL_DECLARE_VOID)
#undef FW_KERNEL_DECLARE_VOID

// The kernel configuration table: the engine reaches the kernel only through it.
struct KernelCnfgTbl {
  s32 (*slp_tsk)();
  s32 (*set_flg)(u32 id, u64 pattern);
  s32 (*wai_flg)(u32 id, u64 waitPattern, u32 mode, u64* result);
  s32 (*rot_rdq)(u32 priority);
  s32 (*chg_ims)(u32 level);
  s32 (*sns_ctx)();
  s32 (*sns_loc)();
  s32 (*sns_dsp)();
  s32 (*sns_dpn)();
};
extern const KernelCnfgTbl kernel_cnfgtbl;

// Processor primitives: the interrupt mask and control register do not exist here.
void nop();
void set_imask(u32 level);
u32 get_imask();
void set_cr();
u32 get_cr();
void sleep(u32 count);

// Start-up entry points the engine wrapper calls before each style load.
void kernel_VResetState();
void initMyKernel();
void initMyItron();

}  // namespace fw
