/*
 * Starts the engine, then routes its messages and answers tempo questions. apm_VMainApm sets up
 * the message box over the ring in apmState and installs the callbacks. The apm_LSendMsg calls
 * queue words in that box. A queued word reaches apm_VMsgHandle, where the current filter may
 * consume it before its id picks a handler from the job table. The two filters replace each other
 * through apmState.filter, while apm_VSendMsg skips both box and filter and dispatches at once.
 */
#include "engine/acc/apm.h"

#include <algorithm>

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/engineCommon.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/mixFunnel.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u32 kSystemWord = 0xFF000000;
constexpr u32 kSystemIdPowerOn = 1;
constexpr u32 kFilterPostedWord = 0x0005C019;
constexpr u8 kKindPanel = 22;
constexpr u32 kYieldPriority = 8;
// Tempos are microseconds per quarter note, so the minimum is the fastest: 120000 is 500 bpm and
// 12000000 is 5 bpm.
constexpr u32 kMinTempo = 120000;
constexpr u32 kMaxTempo = 12000000;
constexpr u32 kUnitFactor = 0x10000;
constexpr u32 kPowerOnFormat = 3;
constexpr u32 kPowerOnSize = 0;

u32 messageModule(u32 word) {
  return word >> 24;
}
u32 messageId(u32 word) {
  return word >> 16 & 0xFF;
}

// Slots without a handler stay null, which apm_VApcMailJob tests before it calls.
constexpr std::array<ApmHandler, kApmHandlerCount> makeMailJobTable() {
  std::array<ApmHandler, kApmHandlerCount> table{};
  table[1] = apm_VAddMidiClock;
  return table;
}

}  // namespace

ApmState apmState;

void apm_VResetState() {
  apmState = ApmState{};
}

const std::array<std::array<u32, 3>, kMetroVoiceCount> apm_ltMetroPrgChg = {{
    {0xB9000000, 0xB9200000, 0xC9000000},
}};

const std::array<ApmHandler, kApmHandlerCount> apm_ptMailJob = makeMailJobTable();

void initMyQuenta4() {
  apm_VMainApm();
}

void termMyQuenta4() {}

void apm_VMainApm() {
  MsgBox& box = apmState.mainBox;
  // Stale words of an earlier session would make two start-ups differ.
  apmState.ring.fill(0);
  msg_VMsgBoxConstruct(box, kMainBoxId, apmState.ring.data(), kMainRingSize);
  box.batchBegin = apm_VMsgBatchBegin;
  box.handle = apm_VMsgHandle;
  box.batchEnd = apm_VMsgYield;
  box.maxPayload = kMainBoxMaxPayload;
  acc_VLoadInitModule();
  acc_VSaveInitModule();
  acc_VInitSpreadStyle();
  acc_VInitModule();
  // Set before the box starts, because apm_VMsgHandle treats a null filter as letting every word
  // through.
  apmState.filter = apm_BMsgFilterNormal;
  kernel_cnfgtbl.slp_tsk();
  apm_VApcPowerOnJob();
  box.start(box);
}

void apm_VApcPowerOnJob() {
  tmg_VSetTimerCntByTmp(500000);
  tmg_VTmpTimerStart();
  const u32 tempo[2] = {0xF0F50000u | 120u, 500000};
  mix_LSndPrmMultiCode(tempo, 2, kPowerOnFormat, kPowerOnSize);
  // An out-of-range voice falls back to entry 0, keeping the table read in bounds.
  const u8 voice = apmState.apm_bMetroVoice < kMetroVoiceCount ? apmState.apm_bMetroVoice : 0;
  const auto& program = apm_ltMetroPrgChg[voice];
  // The panel code of the current section fills bits 8 to 15: section 0 has code 8 and gives
  // 0x4002087F, while no section gives code 255.
  const u32 metronome[6] = {0x4002007Fu | static_cast<u32>(sectToCrvs(acc_sPlayObject.bSectNum))
                                              << 8,
                            program[0],
                            program[1],
                            program[2],
                            0xBB5B0000,
                            0xBB070000u | static_cast<u32>(apmState.apm_bMetroVolume) << 8};
  mix_LSndPrmMultiCode(metronome, 6, kPowerOnFormat, kPowerOnSize);
}

void apm_VMsgBatchBegin(MsgBox& /*box*/) {}

u32 apm_VMsgHandle(MsgBox& box) {
  u32 payload[kMsgBoxDefaultMaxPayload] = {};
  box.receive(box, payload, kMsgBoxDefaultMaxPayload);
  const u32 word = payload[0];
  const u8 consumed = apmState.filter != nullptr ? apmState.filter(word, msgKind(box.header)) : 0;
  // Only the first two payload words go on; a queued third word is replaced by 0 here.
  if (consumed == 0 && messageModule(word) == kApmModule) {
    apm_VApcMailJob(word, payload[1], 0);
  }
  return 0;
}

void apm_VMsgYield(MsgBox& /*box*/) {
  kernel_cnfgtbl.rot_rdq(kYieldPriority);
}

u8 apm_BMsgFilterNormal(u32 word, u8 /*kind*/) {
  // The result is the top nibble of the word, and non-zero means consumed. 0x05010000 yields 0 and
  // goes on to its handler, while 0x90000000 yields 0x90 and stops here.
  if (word < kSystemWord) return static_cast<u8>(word >> 24 & 0xF0);
  if (messageId(word) == kSystemIdPowerOn) {
    apm_VSendMsg(kFilterPostedWord, 0xFFFFFFFF);
    apmState.mainBox.batchEnd = apm_VMsgYield;
    apmState.filter = apm_BMsgFilterKind22;
  }
  return 255;
}

// Until a system word other than power-on restores the normal filter, ordinary words are consumed
// unless their kind is 22.
u8 apm_BMsgFilterKind22(u32 word, u8 kind) {
  if (word < kSystemWord) return kind == kKindPanel ? apm_BMsgFilterNormal(word, kind) : 255;
  if (messageId(word) != kSystemIdPowerOn) {
    apmState.filter = apm_BMsgFilterNormal;
    tmg_VTmpTimerReset();
  }
  return 255;
}

void apm_VSendMsg(u32 word, u32 param) {
  apm_VMainMessageJob(word, param, 0xFFFFFFFF, 0xFFFFFFFF);
}

void apm_VMainMessageJob(u32 word, u32 param, u32 third, u32 /*fourth*/) {
  if (messageModule(word) == kApmModule) apm_VApcMailJob(word, param, third);
}

void apm_VApcMailJob(u32 word, u32 param, u32 third) {
  const u32 id = messageId(word);
  // An id can be as high as 255 but the table has 65 slots, so the range test must precede the
  // lookup.
  if (id >= kApmHandlerCount) return;
  if (apm_ptMailJob[id] != nullptr) apm_ptMailJob[id](word, param, third);
}

// The header holds the kind in its top byte and the payload word count in bits 8 to 15, so kind 22
// with one word gives 0x16000100. Words with top nibble 1 or 2 return 0 without being queued.
u32 apm_LSendMsg4(u8 kind, u32 word) {
  const u32 nibble = word >> 28;
  if (nibble == 1 || nibble == 2) return 0;
  const u32 message[2] = {static_cast<u32>(kind) << 24 | 1u << 8, word};
  return apm_LSendMsgApm(message);
}

u32 apm_LSendMsg8(u8 kind, u32 word, u32 second) {
  // The longer forms accept only words whose top nibble is 0; others return 0 unqueued.
  if (word > 0x0FFFFFFF) return 0;
  const u32 message[3] = {static_cast<u32>(kind) << 24 | 2u << 8, word, second};
  return apm_LSendMsgApm(message);
}

u32 apm_LSendMsg16(u8 kind, u32 word, u32 second, u32 third, u32 fourth) {
  if (word > 0x0FFFFFFF) return 0;
  const u32 message[5] = {static_cast<u32>(kind) << 24 | 4u << 8, word, second, third, fourth};
  return apm_LSendMsgApm(message);
}

u32 apm_LSendMsgApm(const u32* message) {
  MsgBox& box = apmState.mainBox;
  // A box whose send callback is not set reports itself full instead of being called through null.
  if (box.send == nullptr) return kMsgBoxFull;
  return box.send(box, message);
}

void apm_VExecApm() {
  MsgBox& box = apmState.mainBox;
  if (box.exec != nullptr) box.exec(box);
}

u16 apm_HGetAbsoluteTmp() {
  return 120;
}
u16 apm_HGetSettingTmp() {
  return 120;
}

u32 apm_LGetAcmpPstTmp() {
  // The header may be read only through a valid reference; without a style the answer is 500000,
  // which is 120 bpm.
  const StyleRef style = acc_playingStyle();
  return style.valid() ? hdrWord(style, hdr::lTempo) : 500000;
}

u32 apm_LGetAcmpMeter() {
  return 0x04040120;
}
s8 apm_SBGetPnlTranspose() {
  return 0;
}
u32 apm_LGetChord() {
  return 0;
}
u32 apm_LGetRealTiming() {
  return 0;
}
u32 apm_LGetDeltaTime(u32 /*kind*/) {
  return 0;
}
u8 apm_BGetSongRunStatus() {
  return 0;
}
u8 apm_BGetRitardando() {
  return 0;
}
u8 apm_BGetAbcMd() {
  return 0;
}
u32 apm_LGetApmTiming() {
  return 1;
}
u8 apm_BGetRunStatus() {
  return 1;
}
u32 apm_LGetRunModule() {
  return 127;
}
u8 apm_BGetMetroVolume() {
  return apmState.apm_bMetroVolume;
}
u8 apm_BChgVelAfterPrtmKeyOn(u32 /*keyOnTime*/, u8 /*channel*/, u8 velocity) {
  return velocity;
}

u16 apm_HGetDispTempo(u32 microsPerQuarter) {
  if (microsPerQuarter == 0) return 120;
  if (microsPerQuarter > kMaxTempo) return 5;
  // 119881 is the smallest value for which the formula below still gives 500; 119880 would give
  // 501.
  if (microsPerQuarter < 119881) return 500;
  // Computes twice the bpm, then adds one and halves to round to nearest: 700000 gives 171, then
  // 172 / 2 = 86.
  return static_cast<u16>((120000000 / microsPerQuarter + 1) >> 1);
}

// The product can exceed 32 bits for slow tempos and large factors, so it is formed
// in 64 bits before the clamp.
u32 apm_LGetAbsTempo(u32 microsPerQuarter, u32 factor) {
  u64 tempo = microsPerQuarter;
  // The factor is 16.16 fixed point and scales the duration, not the speed: 500000 with 0x20000
  // becomes 1000000, halving 120 bpm to 60.
  if (factor != kUnitFactor) tempo = tempo * factor >> 16;
  return static_cast<u32>(std::clamp<u64>(tempo, kMinTempo, kMaxTempo));
}

// Returns b / a in 16.16 fixed point, the factor that apm_LGetAbsTempo applies to a. The fraction
// comes from long division, eight bits at a time: a = 400000 and b = 500000 give 0x10000, then
// 25600000 / 400000 = 64 adds 0x4000, making 0x14000 or 1.25. A zero a returns the unit factor,
// avoiding a division by zero.
u32 apm_LGetRelTempo(u32 a, u32 b) {
  if (a == 0 || a == b) return kUnitFactor;
  u64 remainder = b % a;
  u32 ratio = (b / a) << 16;
  remainder *= 256;
  ratio += static_cast<u32>(remainder / a) << 8;
  remainder = remainder % a * 256;
  ratio += static_cast<u32>(remainder / a);
  return ratio;
}

void apm_VSendTempoToMix(u32 microsPerQuarter, u32 bpm, u32 format, u32 size) {
  // The bpm is ORed into the low half, so it must fit in 16 bits or it would alter the message
  // code.
  const u32 words[2] = {0xF0F50000u | bpm, microsPerQuarter};
  mix_LSndPrmMultiCode(words, 2, format, size);
}

void apm_VSendTempoNoMix() {}
void apm_VAddMidiClock(u32 /*word*/, u32 /*param*/, u32 /*third*/) {}
void apm_VEnablePstTmpFromAcmp() {}
void apm_VDisablePstTmpFromAcmp() {}
void apm_VEnableMeterFromAcmp() {}
void apm_VDisableMeterFromAcmp() {}

}  // namespace fw
