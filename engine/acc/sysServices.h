#pragma once

// sys_ services of the firmware runtime: interrupt-mask brackets, a block allocator,
// heap wrappers and a few fixed answers standing in for the keyboard's system layer.

#include <array>
#include <cstddef>

#include "core/model/types.h"

namespace fw {

using DebugPrintfFunc = s32 (*)(const char* format, ...);

inline constexpr u32 kNonCacheWorkAreaSize = 4096;
inline constexpr u32 kTimerCountRegister = 0x28;  // offset in the timer-unit registers

struct SysState {
  // Block allocator over a caller's area.
  u8* allocBase = nullptr;
  u32 allocSize = 0;
  u32 allocUsed = 0;
  DebugPrintfFunc sys_VDebugPrintfFunc = nullptr;
  u8 sys_OHPStatus = 0;
  // Emulated timer-unit registers: nothing advances them.
  std::array<u8, 0x40> timerUnitRegisters{};
  std::array<u8, kNonCacheWorkAreaSize> sys_bNonCacheWorkArea{};

  bool operator==(const SysState&) const = default;
};
extern SysState sysState;
void sys_VResetState();

u32 sys_LChg_ims(u32 level);
void sys_VRel_ims(u32 level);
u32 sys_LDiSub();
void sys_VEiSub(u32 level);

void sys_InzAllocBlk(u8* area, u32 size);
u8* sys_AllocBlk(u32 n);

void* malloc3(std::size_t size);
void free3(void* p);
void* malloc_forHTML(std::size_t size);
void free_forHTML(void* p);

u8* sys_VGetNonCacheArea();
u32 sys_LGetTimeCnt();
void sys_VMciCallbackSystem(u32 kind, const u32* word);

s32 sys_LDebugPrintfDummy(const char* format, ...);
void sys_VSetDebugPrintfFunc();
void sys_VInitDebugPrintf();
void sys_VAssertFunc();
void sys_VAssertMsgFunc();
u16 sys_HGetCopyrightFirstYear();
u8 sys_OChkRelativePathMemoryMode();
void sys_VWait1u();
void sys_VWait();
void sys_VOutportExt();

}  // namespace fw
