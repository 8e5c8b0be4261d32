/*
 * Sends effect settings to the tone generator and keeps a copy of them in effectState, so that a
 * later setup block can be compared and only the differences sent. A byte equal to kUnset means
 * that no value is given. The play object calls these functions through slots, and the functions
 * that fill the slots choose between sending, storing only and doing nothing. While a DSP change
 * is under way the copy is still updated, but the variation and insertion setters send nothing.
 * The later functions handle single parameters and walk the style's drum setup lists.
 */
#include "engine/acc/accEffect.h"

#include <algorithm>

#include "core/model/midiBytes.h"
#include "engine/acc/accControl.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/appHook.h"
#include "engine/acc/mixFunnel.h"
#include "engine/acc/stubModules.h"

namespace fw {

EffectState effectState;

namespace {

constexpr u8 kSystemHigh = 0x02;
constexpr u8 kSystemMid = 0x01;
constexpr u8 kInsertionHigh = 0x03;
constexpr u32 kReverbBlock = 0;
constexpr u32 kChorusBlock = 32;
constexpr u32 kEffectBlockEnd = 128;
constexpr u8 kMixPlayEffect = 27;
constexpr u8 kMixBarTrigger = 28;
constexpr u32 kRegistPlayFlag = 0x9000000;

u8* copy() {
  return effectState.acc_sEffectData.data();
}

// Any non-zero change state counts, so both the waiting states and state 1 hold back direct
// sending.
bool preparing() {
  return acc_sPlayObject.bDspChgState != 0;
}

u32 paramWord(u8 high, u8 mid, u8 low, u8 value) {
  // Address bytes 2, 1 and 64 with the value 5 pack into 0x02014005.
  return static_cast<u32>(high) << 24 | static_cast<u32>(mid) << 16 | static_cast<u32>(low) << 8 |
         value;
}

// One parameter, or two at consecutive addresses as one block.
void sendParam(u8 high, u8 mid, u8 low, u8 value, u8 second = kUnset) {
  // kUnset in the second value means that there is none, so that value itself cannot be sent as
  // the second of a pair.
  if (second == kUnset) {
    mix_LSndPrmInCode(paramWord(high, mid, low, value), kFunnelFormat, kFunnelSize);
    return;
  }
  const u32 words[2] = {paramWord(high, mid, low, value),
                        paramWord(high, mid, static_cast<u8>(low + 1), second)};
  // Both bytes go out in one call, so that the two halves of a value stay together.
  mix_LSndPrmMultiCode(words, 2, kFunnelFormat, kFunnelSize);
}

void sendSystem(u8 low, u8 value, u8 second = kUnset) {
  sendParam(kSystemHigh, kSystemMid, low, value, second);
}

bool set(const u8* block, u32 k) {
  return block[k] != kUnset;
}

void sendSetSingles(const u8* block, u32 from, u32 to) {
  // Both ends of the range are included.
  for (u32 k = from; k <= to; ++k) {
    if (set(block, k)) sendSystem(static_cast<u8>(k), block[k]);
  }
}

void variationSetter(const u8* block) {
  if (set(block, 64)) {
    copy()[64] = block[64];
    // If only the first byte is given, it is sent alone and the stored second byte keeps its old
    // value.
    const bool pair = set(block, 65);
    if (pair) copy()[65] = block[65];
    if (!preparing()) sendSystem(64, block[64], pair ? block[65] : kUnset);
  }
  // Addresses 66 to 84 are the first bytes of ten two-byte parameters; the list after this loop
  // holds the one-byte ones.
  for (u32 k = 66; k <= 84; k += 2) {
    if (!set(block, k)) continue;
    copy()[k] = block[k];
    const bool pair = set(block, k + 1);
    if (pair) copy()[k + 1] = block[k + 1];
    if (!preparing()) sendSystem(static_cast<u8>(k), block[k], pair ? block[k + 1] : kUnset);
  }
  for (u32 k : {86u, 87u, 88u, 89u, 90u, 91u, 112u, 113u, 114u, 115u, 116u, 117u}) {
    if (!set(block, k)) continue;
    copy()[k] = block[k];
    if (!preparing()) sendSystem(static_cast<u8>(k), block[k]);
  }
}

void insertionSetter(const u8* setupBlock) {
  for (u32 d = 0; d < kInsertionBlockCount; ++d) {
    const u32 base = kInsertionBlock + kInsertionBlockSize * d;
    const u8* block = setupBlock + base;
    u8* stored = copy() + base;
    auto store = [&](u32 k) { stored[k] = block[k]; };
    auto send = [&](u32 k, u8 second) {
      // The block number goes out as the middle address byte, and k is the address inside that
      // block. Storing comes first in each case, so the copy is right even when sending is held
      // back.
      if (!preparing())
        sendParam(kInsertionHigh, static_cast<u8>(d), static_cast<u8>(k), block[k], second);
    };
    if (set(block, 0)) {
      store(0);
      const bool pair = set(block, 1);
      if (pair) store(1);
      send(0, pair ? block[1] : kUnset);
    }
    for (u32 k = 2; k <= 12; ++k) {
      if (!set(block, k)) continue;
      store(k);
      send(k, kUnset);
    }
    for (u32 k = 32; k <= 37; ++k) {
      if (!set(block, k)) continue;
      store(k);
      send(k, kUnset);
    }
  }
}

// The effect slots one DSP-output setter fills together.
struct DspSlots {
  SetupSlot muteInsPart;
  SetupSlot setDsp;
  SetupSlot playDsp;
  SetupSlot barTrigger;
  VarPrmSlot varPrm;
};

void setDspSlots(PlayObject& play, const DspSlots& slots) {
  // The five slots are replaced together, so none is left over from the mode set before.
  play.pfnSetMuteInsPart = slots.muteInsPart;
  play.pfnSetDspPrm = slots.setDsp;
  play.pfnPlayDspPrm = slots.playDsp;
  play.pfnSendDspBarTrigger = slots.barTrigger;
  play.pfnSendVarPrm = slots.varPrm;
}

void resetCopy(u32 from, u32 to, bool styleToo) {
  // The range ends before to. Bytes cleared here differ from whatever a setup block sets, so
  // acc_VPlayObjSendAllDspPrm will send those again.
  std::fill(copy() + from, copy() + to, kUnset);
  if (!styleToo || AppHook_ResetEffectData() == 0) return;
  const StyleRef style = acc_playingStyle();
  if (!style.valid()) return;
  if (u8* setup = styleAt(style, hdrWord(style, hdr::lISetupOfs), kEffectDataSize)) {
    // Writes into the loaded style itself, so the values are gone for later reads of its setup
    // block as well. This happens only if the application hook allows it.
    std::fill(setup + from, setup + to, kUnset);
  }
}

}  // namespace

void acc_VResetEffectState() {
  effectState.acc_sEffectData.fill(kUnset);
}

void acc_VPlayObjSetEffectOut(PlayObject& play) {
  play.pfnSendDspSysExAll = acc_VSendDspSysExAll;
}
void acc_VPlayObjClrEffectOut(PlayObject& play) {
  play.pfnSendDspSysExAll = acc_VSendDspSysExDummy;
}

void acc_VPlayObjSetDspOut(PlayObject& play) {
  setDspSlots(play, {acc_VSetMuteInsPart, acc_VSetDspPrm, acc_VPlayDspPrm, acc_VSendDspBarTrigger,
                     acc_VPlayObjSendVarPrm});
}

void acc_VPlayObjSetDspOutWithRegist(PlayObject& play) {
  setDspSlots(play, {acc_VSetMuteInsPart, acc_VSetDspPrmWithRegist, acc_VPlayDspPrmWithRegist,
                     acc_VSendDspBarTriggerWithRegist, acc_VPlayObjSendVarPrm});
}

void acc_VPlayObjClrDspOut(PlayObject& play) {
  // The variation slot still writes to the copy, so the copy keeps following the style while
  // nothing is sent.
  setDspSlots(play, {acc_VSetMuteInsPartDummy, acc_VSetDspPrmDummy, acc_VPlayDspPrmDummy,
                     acc_VSendDspBarTriggerDummy, acc_VPlayObjSendVarPrmMemOnly});
}

void acc_VPlayObjClrDspOutForSong(PlayObject& play) {
  // Setting, playing and bar trigger work as usual; only single variation parameters are stored
  // without being sent.
  setDspSlots(play, {acc_VSetMuteInsPart, acc_VSetDspPrmForSong, acc_VPlayDspPrm,
                     acc_VSendDspBarTrigger, acc_VPlayObjSendVarPrmMemOnly});
}

void acc_VPlayObjSetDspPrmOut(PlayObject& play) {
  play.pfnSendInsPrm = acc_VPlayObjSendInsPrm;
}
void acc_VPlayObjClrDspPrmOut(PlayObject& play) {
  play.pfnSendInsPrm = acc_VPlayObjSendInsPrmMemOnly;
}

void acc_VPlayObjDisableRegistDspData(PlayObject& play) {
  // The set slot tells whether the registration mode is active. Mute and variation slots are the
  // same in both modes and need no change.
  if (play.pfnSetDspPrm != acc_VSetDspPrmWithRegist) return;
  play.pfnSetDspPrm = acc_VSetDspPrm;
  play.pfnPlayDspPrm = acc_VPlayDspPrm;
  play.pfnSendDspBarTrigger = acc_VSendDspBarTrigger;
}

void acc_VSendDspSysExAll(const u8* block) {
  if (block == nullptr) return;
  // The reverb part is sent only if both of its first two bytes are set; the chorus part below has
  // the same condition for its own two.
  if (set(block, 0) && set(block, 1)) {
    sendSystem(0x00, block[0], block[1]);
    // An unset byte 12 or 13 would be skipped by the loop that follows, so a fixed value is sent
    // in its place.
    if (!set(block, 12)) sendSystem(0x0C, 0x40);
    if (!set(block, 13)) sendSystem(0x0D, 0x40);
    sendSetSingles(block, 2, 13);
    sendSetSingles(block, 16, 21);
  }
  if (set(block, kChorusBlock) && set(block, kChorusBlock + 1)) {
    sendSystem(0x20, block[32], block[33]);
    if (!set(block, 44)) sendSystem(0x2C, 0x40);
    if (!set(block, 45)) sendSystem(0x2D, 0x40);
    if (!set(block, 46)) sendSystem(0x2E, 0x00);
    sendSetSingles(block, 34, 46);
    sendSetSingles(block, 48, 53);
  }
}

void acc_VSendDspSysExDummy(const u8* /*block*/) {}

void acc_VSetDspPrm(const u8* block) {
  if (block == nullptr) return;
  variationSetter(block);
  insertionSetter(block);
}
void acc_VSetDspPrmWithRegist(const u8* block) {
  acc_VSetDspPrm(block);
}
void acc_VSetDspPrmForSong(const u8* block) {
  acc_VSetDspPrm(block);
}
void acc_VSetDspPrmDummy(const u8* /*block*/) {}

void acc_VSetMuteInsPart(const u8* /*block*/) {
  // Taken before the insertion parts are cleared, so that acc_VTrkObjAllTrkChgOnOff receives the
  // state from before the change.
  const u32 onTracks = acc_LTrkObjGetOnTrk();
  acc_VPartObjAllPartSetInsEffectPartOn(0);
  acc_VTrkObjAllTrkChgOnOff(onTracks);
  for (u8 channel = 8; channel <= 15; ++channel) {
    // Stops what is still sounding on channels 8 to 15 at once, without waiting for note-offs.
    acc_VSendData(static_cast<u8>(0xB0 | channel), midi::kControlAllSoundOff, 0, kCodeWordTag);
  }
}
void acc_VSetMuteInsPartDummy(const u8* /*block*/) {}

void acc_VPlayDspPrm(const u8* /*block*/) {
  mix_LSetEffMixPrm(kMixPlayEffect, 0, 255, 4);
}
void acc_VPlayDspPrmWithRegist(const u8* /*block*/) {
  // The mask keeps the bank number out of the flag bits: bank 5 is sent as 0x9000005.
  rst_HPlayRgstAcmp((static_cast<u32>(accState.acc_lRgstBankNum) & 0xFFFFFF) | kRegistPlayFlag);
}
void acc_VPlayDspPrmDummy(const u8* /*block*/) {}

void acc_VSendDspBarTrigger(const u8* /*block*/) {
  mix_LSetEffMixPrm(kMixBarTrigger, 0, 255, 4);
}
void acc_VSendDspBarTriggerWithRegist(const u8* /*block*/) {}
void acc_VSendDspBarTriggerDummy(const u8* /*block*/) {}

void acc_VPlayObjSendVarPrmMemOnly(u8 address, u8 value, u8 second) {
  if (address >= kEffectBlockEnd) return;
  copy()[address] = value;
  // The check on the next address matters at 127, where a second byte would land outside the
  // system effect range.
  if (second != kUnset && address + 1u < kEffectBlockEnd) copy()[address + 1] = second;
}

void acc_VPlayObjSendVarPrm(u8 address, u8 value, u8 second) {
  if (address >= kEffectBlockEnd) return;
  acc_VPlayObjSendVarPrmMemOnly(address, value, second);
  // The copy is written before this test, so a value that arrives during a change is kept even
  // though it is not sent.
  if (!preparing()) sendSystem(address, value, second);
}

void acc_VPlayObjSendInsPrmMemOnly(u8 block, u8 address, u8 value, u8 second) {
  if (block >= kInsertionBlockCount || address >= kInsertionBlockSize) return;
  // The copy holds the insertion blocks one after another, so block 2 starts two block sizes after
  // kInsertionBlock.
  u8* stored = copy() + kInsertionBlock + kInsertionBlockSize * block;
  stored[address] = value;
  if (second != kUnset && address + 1u < kInsertionBlockSize) stored[address + 1] = second;
}

void acc_VPlayObjSendInsPrm(u8 block, u8 address, u8 value, u8 second) {
  acc_VPlayObjSendInsPrmMemOnly(block, address, value, second);
  if (!preparing() && block < kInsertionBlockCount) {
    sendParam(kInsertionHigh, block, address, value, second);
  }
}

void acc_VSetDspPrmForRgstSameFile() {
  acc_VSetDspPrm(acc_setupBlock(accState.acc_psNewHeader));
}

void acc_VPlayObjSendAllDspPrm(const u8* block, PlayObject& play) {
  // The two parameter slots are called below without a null check, so they must be filled before
  // this runs with a block.
  if (block == nullptr) return;
  u8* c = copy();
  // These two bytes select the set of default values used when the new block leaves a parameter
  // unset.
  const u8 a = block[64];
  const u8 b = block[65];
  for (u32 k = 66; k <= 84; k += 2) {
    // Unchanged pairs are skipped, so moving to a style with equal settings sends nothing for
    // them.
    if (block[k] == c[k] && block[k + 1] == c[k + 1]) continue;
    if (block[k] == kUnset) {
      const u16 def = ton_HGetVarDfltPrm(a, b, (k - 66) / 2);
      // A default is one 14-bit number sent as two 7-bit bytes: 300 goes out as 2 and 44.
      play.pfnSendVarPrm(static_cast<u8>(k), def >> 7 & 0x7F, def & 0x7F);
      // The send slot has just stored the default. The copy must go back to unset, or the next
      // comparison with the same block would find a difference and send it again.
      c[k] = c[k + 1] = kUnset;
    } else {
      play.pfnSendVarPrm(static_cast<u8>(k), block[k], block[k + 1]);
    }
  }
  for (u32 k = 112; k <= 117; ++k) {
    if (block[k] == c[k]) continue;
    if (block[k] == kUnset) {
      // The ten pairs above use default entries 0 to 9, so the single bytes 112 to 117 continue
      // with entries 10 to 15.
      play.pfnSendVarPrm(static_cast<u8>(k), ton_HGetVarDfltPrm(a, b, 10 + (k - 112)) & 0xFF,
                         kUnset);
      c[k] = kUnset;
    } else {
      play.pfnSendVarPrm(static_cast<u8>(k), block[k], kUnset);
    }
  }
  for (u8 d = 0; d < kInsertionBlockCount; ++d) {
    const u32 base = kInsertionBlock + kInsertionBlockSize * d;
    const u8* nb = block + base;
    u8* cb = c + base;
    const u8 t = nb[0];
    const u8 u = nb[1];
    // Handles one byte of an insertion block by the same rules as the variation part: skip if
    // equal, send the default if unset, and then mark the copy unset again.
    auto single = [&](u32 k, u32 defaultIndex) {
      if (nb[k] == cb[k]) return;
      if (nb[k] == kUnset) {
        play.pfnSendInsPrm(d, static_cast<u8>(k), ton_hGetInsDfltPrm(t, u, defaultIndex) & 0xFF,
                           kUnset);
        cb[k] = kUnset;
      } else {
        play.pfnSendInsPrm(d, static_cast<u8>(k), nb[k], kUnset);
      }
    };
    for (u32 k = 2; k <= 11; ++k) single(k, k - 2);
    // Addresses 48 to 66 read the same default entries 0 to 9 as bytes 2 to 11 above, but send
    // them as two 7-bit halves.
    for (u32 k = 48; k <= 66; k += 2) {
      if (nb[k] == cb[k] && nb[k + 1] == cb[k + 1]) continue;
      if (nb[k] == kUnset) {
        const u16 def = ton_hGetInsDfltPrm(t, u, (k - 48) / 2);
        play.pfnSendInsPrm(d, static_cast<u8>(k), def >> 7 & 0x7F, def & 0x7F);
        cb[k] = cb[k + 1] = kUnset;
      } else {
        play.pfnSendInsPrm(d, static_cast<u8>(k), nb[k], nb[k + 1]);
      }
    }
    for (u32 k = 32; k <= 37; ++k) single(k, 10 + (k - 32));
  }
}

void acc_VPlayObjRenewEffectData(const u8* data) {
  // Replaces the whole copy without sending, so data must hold kEffectDataSize bytes.
  if (data != nullptr) std::copy_n(data, kEffectDataSize, copy());
}

void my_acc_VPlayObjResetRevEffectData() {
  resetCopy(kReverbBlock, kChorusBlock, true);
}
void my_acc_VPlayObjResetChoEffectData() {
  resetCopy(kChorusBlock, kVariationBlock, true);
}
void my_acc_VPlayObjResetDspEffectData() {
  resetCopy(kVariationBlock, kInsertionBlock, true);
}
void my_acc_VPlayObjResetInsEffectData() {
  resetCopy(kInsertionBlock, kEffectDataSize, true);
}

void my_acc_VPlayObjResetInsEffectDataByPart(u8 part) {
  const StyleRef style = acc_playingStyle();
  const u8* setup = acc_setupBlock(style);
  if (setup == nullptr) return;
  for (u32 d = 0; d < kInsertionBlockCount; ++d) {
    const u32 base = kInsertionBlock + kInsertionBlockSize * d;
    // Byte 12 of a block holds its part number. The search ends at the first match, and if no
    // block matches nothing is changed.
    if (setup[base + 12] != part) continue;
    // False keeps the style's data out of this step; the lines below clear only the matching block
    // there.
    resetCopy(kInsertionBlock, kEffectDataSize, false);
    if (AppHook_ResetEffectData() != 0) {
      u8* block = styleAt(style, hdrWord(style, hdr::lISetupOfs) + base, kInsertionBlockSize);
      if (block != nullptr) std::fill(block, block + kInsertionBlockSize, kUnset);
    }
    return;
  }
}

void acc_VPlayObjSendEffWordData(u8 address, u8 high, u8 low) {
  sendSystem(address, high, low);
}

void acc_VPlayObjSendEffDefaultByteData(const u8* block, u8 address, u8 value) {
  // Sends the fallback only if the block has no value of its own; the next function covers the
  // opposite case.
  if (block != nullptr && block[address & 0x7F] == kUnset) sendSystem(address, value);
}

void acc_VPlayObjSendEffNotDefaultByteData(const u8* block, u8 address) {
  if (block != nullptr && block[address & 0x7F] != kUnset)
    sendSystem(address, block[address & 0x7F]);
}

void acc_VPlayObjSendEffChgByteData(const u8* block, u8 address, u16 type) {
  if (block == nullptr) return;
  const u8 k = address & 0x7F;
  const u8 value =
      block[k] != kUnset ? block[k] : ton_HGetMultiEffDfltPrm(type >> 8, type & 0xFF, k) & 0xFF;
  sendSystem(address, value);
}

void acc_VPlayObjSendEffNotDefaultWordData(const u8* block, u8 address) {
  // Clearing the lowest bit moves an odd address to the start of its pair, so 0x43 is treated as
  // 0x42.
  const u8 k = address & 0x7E;
  if (block == nullptr || (block[k] == kUnset && block[k + 1] == kUnset)) return;
  sendSystem(k, block[k], block[k + 1]);
}

void acc_VPlayObjSendEffChgWordData(const u8* block, u8 address, u16 type) {
  if (block == nullptr) return;
  const u8 k = address & 0x7E;
  if (block[k] != kUnset || block[k + 1] != kUnset) {
    sendSystem(k, block[k], block[k + 1]);
    return;
  }
  const u16 def = ton_HGetMultiEffDfltPrm(type >> 8, type & 0xFF, k);
  sendSystem(k, def >> 7 & 0x7F, def & 0x7F);
}

void acc_VPlayObjSendEffNotDefaultInsPartData(const u8* record, const PlayObject& play) {
  if (record == nullptr || record[91] == kUnset) return;
  const u8 part = record[91];
  // A part above 15, or the last stage of a style change, sends 0x7F instead of a part; part 9 is
  // sent as 0x19.
  const bool none = part > 15 || play.bStyleChgState == kStyleChgLast;
  sendSystem(0x5B, none ? 0x7F : static_cast<u8>(0x10 | part));
}

void my_acc_VPlayObjSendMultiPartOptionalSetupData(const StyleRef& style) {
  if (!style.valid()) return;
  for (u32 j = 0; j < 16; ++j) {
    const u8 value = hdrByte(style, hdr::bElmVolCtrl + j);
    // The header holds one byte for each of the 16 parts; unset ones are skipped, so the receiver
    // keeps its value.
    if (value != kUnset) sendParam(0x0A, static_cast<u8>(j), 0x60, value);
  }
}

void my_acc_VPlayObjSendMultiSongSysExSetupData(const StyleRef& style) {
  if (!style.valid()) return;
  for (u32 j = 0; j < 16; ++j) {
    const u8 mode = hdrByte(style, hdr::bFmVoiceMode + j);
    const u8 detune = hdrByte(style, hdr::bFmVoiceDetune + j);
    const u8 spread = hdrByte(style, hdr::bFmVoiceSpread + j);
    if (mode != kUnset) my_mix_LSndPrmSongSysExCode(96, static_cast<u8>(j), mode);
    if (detune != kUnset) my_mix_LSndPrmSongSysExCode(97, static_cast<u8>(j), detune);
    if (spread != kUnset) my_mix_LSndPrmSongSysExCode(98, static_cast<u8>(j), spread);
  }
}

void acc_VPlayObjSendDrumSetupData(const StyleRef& style) {
  if (!style.valid()) return;
  u16 revoiced = 0;
  u16 voiced = 0;
  for (u32 i = 0; i < 2; ++i) {
    PartObject& part = objectState.parts[i];
    // The first two parts sort themselves into two masks: one for the revoice drum list, the other
    // for the style's ordinary list.
    part.revoiceCheck(part, revoiced, voiced);
  }
  const u8* styleEnd = style.header + style.size;
  const u32 rvceOfs = hdrWord(style, hdr::lRvceDSetupOfs);
  if (revoiced != 0 && rvceOfs != 0) {
    // styleAt is asked for only one byte here, as the length of the list is unknown; styleEnd is
    // what limits the reading.
    acc_VPlayObjReadDrumSetupDataSub(styleAt(style, rvceOfs, 1), styleEnd, revoiced);
  }
  u16 walk = voiced;
  // Runs from the last track down and clears a part's bits once a track is found for it, so each
  // part is handled by one track and the loop can end early.
  for (u32 t = kNormalTrackCount; t-- > 0 && walk != 0;) {
    TrackObject& track = objectState.tracks[t];
    if (track.ctab == nullptr || track.part == nullptr) continue;
    const u8 partNumber = track.ctab[ctab::kPart] & 0x0F;
    if ((walk & ht_Bit[partNumber]) == 0) continue;
    // Part 8 clears bits 8 and 1, any other part bits 9 and 0, so one track settles both bits of
    // its pair.
    const u16 bits = partNumber == 8 ? 0x102 : 0x201;
    walk = static_cast<u16>(walk & ~bits);
    PartObject& part = *track.part;
    if (track.play != nullptr) {
      u32 result = 0;
      // The voice travels through the hook as one number: bank MSB in bits 16 to 23, bank LSB in
      // bits 8 to 15, program in the low byte.
      u32 value = static_cast<u32>(part.sent[chrec::kBankMsb]) << 16 |
                  static_cast<u32>(part.sent[chrec::kBankLsb]) << 8 | part.sent[chrec::kProgram];
      AppHook_CheckEventForExtract(track.play->bSectNum, partNumber, 0xC0,
                                   track.state[chrec::kProgram], 1, &result, &value);
      // A replaced voice is written to the track and sent. Without a replacement the track's own
      // voice is sent and noted in the part, and a drop sends nothing.
      if (result == kExtractReplace || result == kExtractReplaceLevel) {
        track.state[chrec::kBankMsb] = value >> 16 & 0x7F;
        track.state[chrec::kBankLsb] = value >> 8 & 0x7F;
        track.state[chrec::kProgram] = value & 0x7F;
        part.voiceSender(part.channel, track.state[chrec::kBankMsb], track.state[chrec::kBankLsb],
                         track.state[chrec::kProgram]);
      } else if (result != kExtractDrop) {
        part.sent[chrec::kBankMsb] = track.state[chrec::kBankMsb];
        part.sent[chrec::kBankLsb] = track.state[chrec::kBankLsb];
        part.sent[chrec::kProgram] = track.state[chrec::kProgram];
        part.voiceSender(part.channel, track.state[chrec::kBankMsb], track.state[chrec::kBankLsb],
                         track.state[chrec::kProgram]);
      }
    }
    // Tested after the hook, so a voice put in by the hook counts too. Such a part is taken out of
    // the mask and gets nothing from the ordinary list.
    if (track.state[chrec::kBankMsb] == 62 && track.state[chrec::kBankLsb] == 0) {
      voiced = static_cast<u16>(voiced & ~bits);
    }
  }
  const u32 drumOfs = hdrWord(style, hdr::lDSetupOfs);
  if (drumOfs != 0) acc_VPlayObjReadDrumSetupDataSub(styleAt(style, drumOfs, 1), styleEnd, voiced);
}

void acc_VPlayObjReadDrumSetupDataSub(const u8* list, const u8* end, u16 mask) {
  if (list == nullptr) return;
  const u8* p = list;
  // The list ends at 0xFF or at the end of the style, whichever comes first; an entry cut off by
  // the end also stops the reading.
  while (p < end && *p != 0xFF) {
    const u8 status = *p;
    if ((status & 0xF0) == 0xB0) {
      if (end - p < 3) return;
      // The channel in the status byte picks the track, but the data goes out on the channel of
      // that track's part.
      TrackObject& track = objectState.tracks[status & 0x0F];
      const u8 controller = p[1];
      const u8 value = p[2];
      // Controllers 99 and 98 only store the parameter number in the track; data entry, controller
      // 6, then sends it with the value. The order in the list therefore matters.
      if (controller == 99) {
        track.state[chrec::kNrpnMsb] = value;
      } else if (controller == 98) {
        track.state[chrec::kNrpnLsb] = value;
      } else if (controller == 6 && track.ctab != nullptr) {
        const u8 partNumber = track.ctab[ctab::kPart] & 0x0F;
        const u8 msb = track.state[chrec::kNrpnMsb];
        if ((mask & ht_Bit[partNumber]) != 0 && msb >= 20 && msb <= 31) {
          acc_VSendNrpnData(static_cast<u8>(0xB0 | partNumber), msb, track.state[chrec::kNrpnLsb],
                            value);
        }
      }
      p += 3;
      continue;
    }
    if (status == 0xF0) {
      if (end - p < 2) return;
      // The length byte counts what follows it, so an entry takes length + 2 bytes in all.
      const u32 length = p[1];
      if (static_cast<u32>(end - p) < length + 2) return;
      const u8 high = length >= 4 ? p[5] : 0;
      // The lower digit of the address names the part, so 0x39 belongs to part 9 and is sent only
      // if the mask includes it. Six bytes are needed to reach the low address in p[7].
      if (high >= 0x30 && high <= 0x3F && (mask & ht_Bit[high & 0x0F]) != 0 && length >= 6) {
        const u8 mid = p[6];
        u32 low = p[7];
        // One message may carry several values; each goes to the next address, up to the closing
        // 0xF7 or the stated length.
        for (const u8* d = p + 8; d < p + 2 + length && *d != 0xF7; ++d, ++low) {
          if (low <= 15 || low == 0x41 || low == 0x52) {
            acc_VSendData(high, mid, static_cast<u8>(low), *d);
          }
        }
      }
      p += length + 2;
      continue;
    }
    // Other bytes are passed over one at a time until a control change or system exclusive status
    // comes up.
    ++p;
  }
}

}  // namespace fw
