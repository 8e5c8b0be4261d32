#pragma once

// Application manager: engine start-up, the main message box and its filters, message
// posting, and the fixed answers that stand in for keyboard state.
// Threading: one caller at a time; the application's engine wrapper holds the lock.

#include <array>

#include "core/model/types.h"
#include "engine/acc/msgBox.h"

namespace fw {

inline constexpr u16 kMainBoxId = 13;
inline constexpr u32 kMainRingSize = 2048;
inline constexpr u32 kMainBoxMaxPayload = 4;
inline constexpr u32 kApmModule = 5;
inline constexpr u32 kApmHandlerCount = 65;
inline constexpr u32 kMetroVoiceCount = 1;

using MsgFilter = u8 (*)(u32 word, u8 kind);
using ApmHandler = void (*)(u32 word, u32 param, u32 third);

struct ApmState {
  MsgBox mainBox;
  std::array<u32, kMainRingSize> ring{};
  MsgFilter filter = nullptr;
  u8 apm_bMetroVoice = 0;
  u8 apm_bMetroVolume = 0;

  bool operator==(const ApmState&) const = default;
};
extern ApmState apmState;
// Back to power-on values: the metronome voice and volume included.
void apm_VResetState();

// Metronome programme words (bank MSB, bank LSB, program on the metronome channel)
// by voice; the one voice is the first program of the first bank.
extern const std::array<std::array<u32, 3>, kMetroVoiceCount> apm_ltMetroPrgChg;
extern const std::array<ApmHandler, kApmHandlerCount> apm_ptMailJob;

// Start-up and shut-down entry points of the engine wrapper.
void initMyQuenta4();
void termMyQuenta4();

void apm_VMainApm();
void apm_VApcPowerOnJob();
void apm_VMsgBatchBegin(MsgBox& box);
u32 apm_VMsgHandle(MsgBox& box);
void apm_VMsgYield(MsgBox& box);

u8 apm_BMsgFilterNormal(u32 word, u8 kind);
u8 apm_BMsgFilterKind22(u32 word, u8 kind);

void apm_VSendMsg(u32 word, u32 param);
void apm_VMainMessageJob(u32 word, u32 param, u32 third, u32 fourth);
void apm_VApcMailJob(u32 word, u32 param, u32 third);
u32 apm_LSendMsg4(u8 kind, u32 word);
u32 apm_LSendMsg8(u8 kind, u32 word, u32 second);
u32 apm_LSendMsg16(u8 kind, u32 word, u32 second, u32 third, u32 fourth);
u32 apm_LSendMsgApm(const u32* message);
void apm_VExecApm();

u16 apm_HGetAbsoluteTmp();
u16 apm_HGetSettingTmp();
u32 apm_LGetAcmpPstTmp();
u32 apm_LGetAcmpMeter();
s8 apm_SBGetPnlTranspose();
u32 apm_LGetChord();
u32 apm_LGetRealTiming();
u32 apm_LGetDeltaTime(u32 kind);
u8 apm_BGetSongRunStatus();
u8 apm_BGetRitardando();
u8 apm_BGetAbcMd();
u32 apm_LGetApmTiming();
u8 apm_BGetRunStatus();
u32 apm_LGetRunModule();
u8 apm_BGetMetroVolume();
u8 apm_BChgVelAfterPrtmKeyOn(u32 keyOnTime, u8 channel, u8 velocity);
u16 apm_HGetDispTempo(u32 microsPerQuarter);
u32 apm_LGetAbsTempo(u32 microsPerQuarter, u32 factor);
u32 apm_LGetRelTempo(u32 a, u32 b);
void apm_VSendTempoToMix(u32 microsPerQuarter, u32 bpm, u32 format, u32 size);
void apm_VSendTempoNoMix();
void apm_VAddMidiClock(u32 word, u32 param, u32 third);
void apm_VEnablePstTmpFromAcmp();
void apm_VDisablePstTmpFromAcmp();
void apm_VEnableMeterFromAcmp();
void apm_VDisableMeterFromAcmp();

}  // namespace fw
