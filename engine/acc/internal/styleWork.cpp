/*
 * Keeps the single state shared by the style loader's steps and the helpers that move bytes
 * through it, from input cursor to work buffer and from there to the output area. A load begins
 * with acc_ORestartLoadState, which clears the state and places the cursor; the budget
 * lStyleBufRem is 0 after it and must be set before a non-empty append can succeed. Appends all go
 * through reserveOutput, so cursor, budget and total size move together. A failed append leaves
 * its code in bLoadErrFlg for later steps to see.
 */
#include "engine/acc/internal/styleWork.h"

#include <algorithm>
#include <cstring>

#include "core/model/midiBytes.h"

namespace fw {

StyleLoadState styleLoad;

namespace {

// The bank MSB at index 12 is the only byte in which the two default records differ.
constexpr std::array<u8, kSetupChannelRecordSize> makeISetupDef(u8 bankMsb) {
  return {100, 0,  64, 127, 40, 0,  0,  127, 64, 64, 64, 64, bankMsb, 0, 0, 2, 64,  64,  64,  64,
          64,  64, 64, 0,   64, 64, 54, 12,  0,  0,  10, 0,  0,       0, 0, 0, 127, 127, 127, 127};
}

constexpr std::array<u8, kSetupChannelRecordSize> kISetupDef = makeISetupDef(0);
constexpr std::array<u8, kSetupChannelRecordSize> kISetupDef10 = makeISetupDef(127);

}  // namespace

const std::array<u8, kSetupChannelRecordSize>& acc_btISetupDef() {
  return kISetupDef;
}
const std::array<u8, kSetupChannelRecordSize>& acc_btISetupDef10() {
  return kISetupDef10;
}

u8 acc_BMatchMarkerName(const u8* text, u32 len) {
  for (u32 slot = 0; slot < acc_btSectMarkerName.size(); ++slot) {
    const std::string_view name = acc_btSectMarkerName[slot];
    // The length test comes first so that memcmp never reads past the text. Only the start has to
    // match: "Main B x" gives slot 1, while the five bytes "Main " give kMarkerNone.
    if (len >= name.size() && std::memcmp(text, name.data(), name.size()) == 0) {
      return static_cast<u8>(slot);
    }
  }
  return kMarkerNone;
}

void acc_VResetChgSectData() {
  for (ChgSectRecord& record : styleLoad.SChgSectData) {
    record.bSect = kNone;
    // 0xFF would decode as source channel 15 and target track 15, so it is bCount = 0, not this
    // fill, that makes a record empty.
    record.bTrk.fill(0xFF);
    record.bCount = 0;
  }
}

void acc_VResetStyleLoadState() {
  // Moving the vector out and back keeps its buffer at the same address, so the large area is
  // neither freed nor cleared by the assignment below.
  std::vector<u8> area = std::move(styleLoad.loadTemp);
  styleLoad = StyleLoadState{};
  styleLoad.loadTemp = std::move(area);
  acc_VResetChgSectData();
  styleLoad.hSectTimeSignature.fill(kDefaultTimeSig);
  // Entry 0 stays at position 0 with the default signature, so a lookup has a starting entry
  // before any signature has been read.
  styleLoad.timeSigCount = 1;
}

bool acc_ORestartLoadState(const StyleJobRecord& job, StyleLoadInfo& info) {
  StyleLoadState& st = styleLoad;
  const auto* given = static_cast<const StyleLoadInfo*>(job.info);
  // The copy is taken before the reset, so it holds even if job.info points into styleLoad itself.
  info = given != nullptr ? *given : StyleLoadInfo{};
  const StyleLoadInfo loadInfo = st.my_acc_sStyleLoadInfo;
  const StyleJobRecord loadData = st.my_acc_sLoadData;
  const u8 importSeq = st.bImportSEQ;
  const u8 indivTs = st.bIndivTS;
  acc_VResetStyleLoadState();
  st.my_acc_sStyleLoadInfo = loadInfo;
  st.my_acc_sLoadData = loadData;
  st.bImportSEQ = importSeq;
  st.bIndivTS = indivTs;
  // On failure the state is already reset and areaTop is null. The size test keeps the start
  // cursor, kStyleDataTop, within the area.
  if (info.areaTop == nullptr || info.areaSize < kStyleDataTop) return false;
  st.areaTop = info.areaTop;
  st.areaSize = info.areaSize;
  // Shift binds before mask, so this takes bits 1 to 13: 0xC007 gives 3. The result is never
  // negative and cannot be mistaken for the -1 start value.
  st.shLoadStyleNum = static_cast<s16>(info.hStyleWord >> 1 & 0x1FFF);
  st.hStylePathID = info.hStyleWord;
  st.lLoadStyleBuf = kStyleDataTop;
  return true;
}

StyleArea acc_sLoadTempArea() {
  if (styleLoad.loadTemp.size() != kLoadAreaSize) styleLoad.loadTemp.assign(kLoadAreaSize, 0);
  return {styleLoad.loadTemp.data(), kLoadAreaSize};
}

// --- header ------------------------------------------------------------------------

u8* acc_pbLoadHeader() {
  return styleLoad.areaTop + kOtsAreaSize;
}
StyleRef acc_sLoadHeader() {
  // An area smaller than the OTS part gives size 0 instead of a wrapped unsigned value.
  const u32 size = styleLoad.areaSize > kOtsAreaSize ? styleLoad.areaSize - kOtsAreaSize : 0;
  return {acc_pbLoadHeader(), size};
}
u32 sectSeqOfsField(u32 s) {
  return hdr::lSectSeqOfs + 4 * s;
}
u32 sectCtabOfsField(u32 s) {
  return hdr::lSectCtabOfs + 4 * s;
}
u32 trkSeqOfsField(u32 s, u32 t) {
  // The table is stored section by section, with the tracks of one section side by side.
  return hdr::lTrkSeqOfs + 4 * (kStyleTrackCount * s + t);
}
u32 trkCtabOfsField(u32 s, u32 t) {
  return hdr::lTrkCtabOfs + 4 * (kStyleTrackCount * s + t);
}

bool acc_ONextInputByte(u8& byte) {
  StyleLoadState& st = styleLoad;
  if (st.pbLoadDiskBuf == nullptr || st.pbLoadDiskBuf >= st.pbLoadDiskBufEnd) return false;
  byte = *st.pbLoadDiskBuf++;
  return true;
}

void acc_VPutWorkByte(u8 byte) {
  StyleLoadState& st = styleLoad;
  // The count runs on past the buffer: after 1030 bytes it is 1030, but only the first 1024 are
  // stored. Code that reads the buffer by this count must limit it first.
  if (st.lLoadDataCount < kLoadWorkSize) st.bLoadStyleWk[st.lLoadDataCount] = byte;
  ++st.lLoadDataCount;
}

// --- output ------------------------------------------------------------------------

u32 acc_LLoadOutOffset() {
  return styleLoad.lLoadStyleBuf - kOtsAreaSize;
}

u8* acc_pbWrittenAt(u32 ofs, u32 len) {
  const u32 written = acc_LLoadOutOffset();
  // Testing ofs first keeps the subtraction from wrapping. With 100 bytes written, offset 90
  // allows a length of 10 but not 11.
  if (ofs & kGhostRefBit || ofs > written || len > written - ofs) return nullptr;
  return acc_pbLoadHeader() + ofs;
}

void acc_VRaiseLoadErr(u8 code) {
  // With the budget at 0, later non-empty appends fail too, so nothing smaller slips in behind the
  // gap.
  if (code == kLoadNoRoom) styleLoad.lStyleBufRem = 0;
  styleLoad.bLoadErrFlg = code;
}

namespace {

// The cursor and the budget always agree with the area end; the second test keeps
// a write inside the area even if they ever did not.
u8* reserveOutput(u32 n) {
  StyleLoadState& st = styleLoad;
  if (n > st.lStyleBufRem || st.lLoadStyleBuf > st.areaSize || n > st.areaSize - st.lLoadStyleBuf) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return nullptr;
  }
  u8* out = st.areaTop + st.lLoadStyleBuf;
  st.lLoadStyleBuf += n;
  st.lStyleBufRem -= n;
  st.lLoadStyleTotalSize += n;
  return out;
}

}  // namespace

bool acc_OEmit(const u8* src, u32 n) {
  u8* out = reserveOutput(n);
  if (out == nullptr) return false;
  // memmove allows the source to lie in the output area itself; a zero length never touches src.
  if (n != 0) std::memmove(out, src, n);
  return true;
}

bool acc_OEmitFill(u8 value, u32 n) {
  u8* out = reserveOutput(n);
  if (out == nullptr) return false;
  std::memset(out, value, n);
  return true;
}

bool acc_OEmitSeq(const u8* src, u32 n) {
  if (!acc_OEmit(src, n)) return false;
  // Counted only after the write succeeded, so the count matches the bytes really stored.
  styleLoad.lSeqDataCnt += n;
  return true;
}

// --- header and setup block ----------------------------------------------------------

void acc_VInitStyleHeaderFields() {
  u8* header = acc_pbLoadHeader();
  // The clear has to come first, since the defaults below are written over it.
  std::memset(header + 4, 0, kStyleHeaderSize - 4);
  wr32(header + hdr::lMagic, kStyleMagic);
  wr32(header + hdr::lISetupOfs, 3072);
  header[hdr::bBeatNum] = 4;
  // The denominator is a power of two as in Standard MIDI Files, so 4 and 2 mean 4/4, matching
  // kDefaultTimeSig.
  header[hdr::bBeatDen] = 2;
  header[hdr::bClocks] = 24;
  header[hdr::bNotated32nd] = 8;
  wr32(header + hdr::lTempo, 500000);
  wr16(header + hdr::hTimeBase, 1920);
  std::memset(header + hdr::bDefMainSect, 0xFF, 8);
  wr16(header + hdr::hSmallPartOn, 0xFF00);
  wr16(header + hdr::hRvcePartOn, 0xFF00);
  wr16(header + hdr::hPathId, 0xFFFF);
  std::memset(header + hdr::reserved472, 0xFF, 8);
  header[hdr::reserved496] = 0xFF;
  std::memset(header + hdr::reserved508, 0xFF, 4);
  std::memset(header + hdr::bElmVolCtrl, 0xFF, kStyleHeaderSize - hdr::bElmVolCtrl);
  for (u32 s = 0; s < kSectionCount; ++s) {
    const std::string_view name = acc_btSectMarkerName[s];
    // Copies the characters without a terminator, and relies on the first kSectionCount marker
    // names being in section order.
    std::memcpy(header + hdr::bSectName + hdr::kSectNameSize * s, name.data(), name.size());
  }
}

void acc_VWriteStyleHeader(u8 flag) {
  acc_VInitStyleHeaderFields();
  if (flag == 0) {
    // The header lies in front of the cursor, so it is charged here by hand and the cursor stays
    // put. The min stops the budget from wrapping below 0.
    styleLoad.lStyleBufRem -= std::min(styleLoad.lStyleBufRem, kStyleHeaderSize);
    styleLoad.lLoadStyleTotalSize += kStyleHeaderSize;
  }
}

void acc_VWriteISetupInit() {
  if (!acc_OEmitFill(0xFF, 128)) return;
  if (!acc_OEmitFill(0xFF, 576)) return;
  // Records are written from channel 15 down to 0; acc_pbISetupRecord depends on this reversed
  // order.
  for (u32 c = 16; c-- > 0;) {
    const auto& record = c == midi::kDrumChannel ? kISetupDef10 : kISetupDef;
    if (!acc_OEmit(record.data(), kSetupChannelRecordSize)) return;
  }
}

u32 acc_LStyleISetupAddressEven() {
  // Evenness is that of the offset, not of the host address. The pad byte uses budget, which is
  // why kSetupRoomWithAlign is one larger than the block.
  if (styleLoad.lLoadStyleBuf & 1) {
    const u8 zero = 0;
    acc_OEmit(&zero, 1);
  }
  return styleLoad.lLoadStyleBuf;
}

void acc_VInitBankSelBuf() {
  styleLoad.bBankMsb.fill(0);
  styleLoad.bBankLsb.fill(0);
  // Mirrors the bank MSB in the default records just written: 127 for the drum channel, 0 for the
  // others.
  styleLoad.bBankMsb[midi::kDrumChannel] = 127;
}

void acc_VClearAddNoteOff() {
  for (auto& channel : styleLoad.btNtOnBuf) channel.fill(0);
}

void acc_VResetDeltaState() {
  StyleLoadState& st = styleLoad;
  st.lDeltaTime = 0;
  st.lDeltaTimeRem = 0;
  st.lDeltaTimeSum = 0;
  st.lDeltaTimeOld = 0;
  st.bLoadStyleRdStatus = kNone;
  st.bLoadStyleWrStatus = kNone;
}

void acc_VStartSetupBlock() {
  acc_LStyleISetupAddressEven();
  // Taken after the alignment and before the block is written, because both move the cursor.
  styleLoad.lISetupAddress = styleLoad.lLoadStyleBuf;
  acc_VWriteISetupInit();
  acc_VInitBankSelBuf();
  acc_VClearAddNoteOff();
}

u8* acc_pbISetupRecord(u32 channel) {
  if (styleLoad.lISetupAddress == 0 || channel > 15) return nullptr;
  // Channel 15 comes first and channel 0 last, so channel 9 is record 6.
  return styleLoad.areaTop + styleLoad.lISetupAddress + kSetupChannelRecordOfs +
         kSetupChannelRecordSize * (15 - channel);
}

u16 acc_GetTimeSignatureAsSMF(u32 position) {
  const StyleLoadState& st = styleLoad;
  u16 value = kDefaultTimeSig;
  for (u32 i = 0; i < st.timeSigCount; ++i) {
    // Entries must be in ascending position, as the search stops at the first later one. With
    // 0x0402 at 0 and 0x0302 at 7680, position 5000 gives 0x0402 and 7680 gives 0x0302.
    if (st.timeSigInfo[i].lPos > position) break;
    value = st.timeSigInfo[i].hTimeSig;
  }
  return value;
}

u16 acc_GetTimeSignatureAsQLF(u32 position) {
  const StyleLoadState& st = styleLoad;
  for (u32 i = 0; i < st.timeSigCount; ++i) {
    if (st.timeSigInfo[i].lPos > position) break;
    // Only an entry exactly at the position counts; between entries the header's own signature is
    // returned, numerator in the high byte. If two entries share a position the first wins here,
    // whereas the SMF lookup takes the last.
    if (st.timeSigInfo[i].lPos == position) return st.timeSigInfo[i].hTimeSig;
  }
  return static_cast<u16>(hdrByte(acc_sLoadHeader(), hdr::bBeatNum) << 8 |
                          hdrByte(acc_sLoadHeader(), hdr::bBeatDen));
}

}  // namespace fw
