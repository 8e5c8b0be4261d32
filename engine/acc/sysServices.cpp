/*
 * Backs the system services with one global SysState: the block allocator, the debug-print
 * pointer, the status byte and the timer bytes live there, so sys_VResetState sets them back
 * together. The mask calls store nothing here and go through kernel_cnfgtbl. sys_InzAllocBlk must
 * hand over an area before sys_AllocBlk can give out blocks, and blocks are not given back one by
 * one.
 */
#include "engine/acc/sysServices.h"

#include <cstdio>
#include <cstdlib>

#include "engine/acc/kernelShim.h"

namespace fw {

SysState sysState;

void sys_VResetState() {
  sysState = SysState{};
}

// The mask is raised but not lowered here. The caller keeps the returned old level and passes it
// to the release call, which sets it unconditionally, so nested brackets must close in reverse
// order.
u32 sys_LChg_ims(u32 level) {
  const u32 old = get_imask();
  if (old < level) kernel_cnfgtbl.chg_ims(level);
  return old;
}

void sys_VRel_ims(u32 level) {
  kernel_cnfgtbl.chg_ims(level);
}

u32 sys_LDiSub() {
  return sys_LChg_ims(15);
}

void sys_VEiSub(u32 level) {
  sys_VRel_ims(level);
}

void sys_InzAllocBlk(u8* area, u32 size) {
  sysState.allocBase = area;
  sysState.allocSize = size;
  sysState.allocUsed = 0;
}

u8* sys_AllocBlk(u32 n) {
  if (sysState.allocBase == nullptr) return nullptr;
  // Sizes round up to a multiple of 4, so 5 takes 8 bytes. The 64-bit sum keeps a size near the
  // u32 limit from wrapping round and passing the check.
  const u64 rounded = (static_cast<u64>(n) + 3) & ~u64{3};
  if (sysState.allocUsed + rounded > sysState.allocSize) return nullptr;
  u8* block = sysState.allocBase + sysState.allocUsed;
  sysState.allocUsed += static_cast<u32>(rounded);
  return block;
}

void* malloc3(std::size_t size) {
  return std::malloc(size);
}
void free3(void* p) {
  std::free(p);
}
void* malloc_forHTML(std::size_t size) {
  return std::malloc(size);
}
void free_forHTML(void* p) {
  std::free(p);
}

u8* sys_VGetNonCacheArea() {
  return sysState.sys_bNonCacheWorkArea.data();
}

u32 sys_LGetTimeCnt() {
  u32 count = 0;
  const u8* reg = sysState.timerUnitRegisters.data() + kTimerCountRegister;
  // The register bytes are little-endian: reg[3] ends up as the top byte.
  for (int i = 3; i >= 0; --i) count = count << 8 | reg[i];
  return count;
}

void sys_VMciCallbackSystem(u32 kind, const u32* word) {
  if (kind != 1 || word == nullptr) return;
  const u32 w = *word;
  if (w < 0x41000000 || w > 0x41FFFFFF || (w & 0x00FF0000) != 0) return;
  // 0x41000100 gives status 1 and 0x41000200 gives 0; the low byte has no effect.
  sysState.sys_OHPStatus = ((w >> 8) & 0xFF) == 1 ? 1 : 0;
}

s32 sys_LDebugPrintfDummy(const char* /*format*/, ...) {
  return 0;
}
void sys_VSetDebugPrintfFunc() {
  sysState.sys_VDebugPrintfFunc = sys_LDebugPrintfDummy;
}
void sys_VInitDebugPrintf() {
  sysState.sys_VDebugPrintfFunc = sys_LDebugPrintfDummy;
}

void sys_VAssertFunc() {
  std::puts("sys_VAssertFunc");
}
void sys_VAssertMsgFunc() {
  std::puts("sys_VAssertMsgFunc");
}

u16 sys_HGetCopyrightFirstYear() {
  return 2010;
}
u8 sys_OChkRelativePathMemoryMode() {
  return 1;
}
void sys_VWait1u() {}
void sys_VWait() {}
void sys_VOutportExt() {}

}  // namespace fw
