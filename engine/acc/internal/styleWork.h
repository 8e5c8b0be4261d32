#pragma once

// The engine style work area: the memory load area, the style header, the setup
// block and the process-wide state the style loader keeps while it fills them.
// The output cursor and every stored position are offsets into the area; the
// input cursor is the only host pointer and never leaves this state.

#include <array>
#include <string_view>
#include <vector>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

// Load status values (also the byte results of every chunk handler).
inline constexpr u8 kLoadCarryOn = 0x00;
inline constexpr u8 kLoadInputDone = 0x10;
inline constexpr u8 kLoadNoRoom = 0x20;
inline constexpr u8 kLoadMalformed = 0x30;

inline constexpr u32 kLoadWorkSize = 1024;  // work buffer for one field or event
inline constexpr u32 kCtabRecordSize = 65;  // CTAB work record: a full Ctb2 chunk
inline constexpr u32 kCtabBodySize = 57;
inline constexpr u32 kChgSectRecordCount = 20;
inline constexpr u32 kTimeSigCapacity = 20;
inline constexpr u32 kSectBeginCount = 25;  // sections 0..19, Break 23, "Solo " 24
inline constexpr u32 kLoadAreaCapacity = kLoadAreaSize - kOtsAreaSize;
inline constexpr u32 kSetupRoomWithAlign = kSetupBlockSize + 1;
inline constexpr u32 kHeaderRoom = kStyleHeaderSize + 1;
inline constexpr u16 kDefaultTimeSig = 0x0402;
inline constexpr u32 kGhostRefBit = 0x80000000;
inline constexpr u32 kSeqOfsTracksOnly = 0xFFFFFFFF;  // -1: section exists through tracks

// Load information record of a load.
struct StyleLoadInfo {
  u16 hStyleWord = 0;
  u8* areaTop = nullptr;
  u32 areaSize = 0;
  u8 unread = 0;
  const char* currentPath = nullptr;
};

// Sections and tracks an Rsec or Rtrk container replaces: track entries carry the
// source channel in the high nibble and the target track in the low nibble.
struct ChgSectRecord {
  u8 bSect = kNone;
  std::array<u8, kStyleTrackCount> bTrk{};
  u8 bCount = 0;
};

// Calls `visit` with the target track of every entry of `record` that source channel
// `channel` feeds, in entry order: each one gets its own copy of the channel's events.
template <typename Visit>
void acc_VForEachRtrkTarget(const ChgSectRecord& record, u8 channel, Visit visit) {
  const u32 count = record.bCount < kStyleTrackCount ? record.bCount : kStyleTrackCount;
  for (u32 e = 0; e < count; ++e) {
    if ((record.bTrk[e] >> 4) == channel) visit(static_cast<u8>(record.bTrk[e] & 0x0F));
  }
}

struct TimeSigEntry {
  u32 lPos = 0;
  u16 hTimeSig = kDefaultTimeSig;
};

// Marker and section names, matched against the start of a text in this order.
inline constexpr std::array<std::string_view, 25> acc_btSectMarkerName = {
    "Main A",     "Main B",   "Main C",     "Main D",     "Fill In AA", "Fill In BB", "Fill In CC",
    "Fill In DD", "Intro A",  "Intro B",    "Intro C",    "Intro D",    "Ending A",   "Ending B",
    "Ending C",   "Ending D", "Fill In AB", "Fill In BA", "Fill In CD", "Fill In DC", "Triplet",
    "QLF",        "SInt",     "Break",      "Solo "};
inline constexpr u8 kMarkerTriplet = 20;
inline constexpr u8 kMarkerQlf = 21;
inline constexpr u8 kMarkerSInt = 22;
inline constexpr u8 kMarkerBreak = 23;
inline constexpr u8 kMarkerSolo = 24;
inline constexpr u8 kMarkerNone = 255;

// Slot of the first name the text begins with, or kMarkerNone.
u8 acc_BMatchMarkerName(const u8* text, u32 len);

struct StyleLoadState {
  std::vector<u8> loadTemp;  // my_acc_sLoadTemp, allocated at the first load
  StyleLoadInfo my_acc_sStyleLoadInfo;
  StyleJobRecord my_acc_sLoadData;

  // The area being filled: the header sits kOtsAreaSize bytes into it.
  u8* areaTop = nullptr;
  u32 areaSize = 0;

  u8 bLoadStyleFlag = 0;
  u8 bLoadErrFlg = 0;
  u8 bLoadStylePart = 0;
  bool chunkEntry = false;  // the current chunk's handler has not run yet
  u8 bLoadEvent = 0;
  u8 bLoadStyleRdStatus = kNone;
  u8 bLoadStyleWrStatus = kNone;
  u8 bLoadStyleSection = kNone;
  std::array<u8, kLoadWorkSize + 1> bLoadStyleWk{};
  u32 lLoadDataCount = 0;
  u32 lLoadDataSize = 0;
  u32 lLenDataSize = 0;  // bytes of a long meta or system-exclusive event still to skip
  u8 bLenDataCnt = 0;    // offset of the event data in the work buffer; 0 while unknown
  u8 lenBytes = 0;       // length bytes of the event gathered so far

  const u8* pbLoadDiskBuf = nullptr;
  const u8* pbLoadDiskBufEnd = nullptr;
  u32 lLoadStyleBuf = 0;  // output cursor, offset from the area top
  u32 lStyleBufRem = 0;
  u32 lLoadStyleTotalSize = 0;
  u32 lSeqDataCnt = 0;
  u32 lISetupAddress = 0;  // setup block, offset from the area top; 0 = none made

  u32 lDeltaTime = 0;
  u32 lDeltaTimeOld = 0;
  u32 lDeltaTimeRem = 0;
  u32 lDeltaTimeSum = 0;
  u32 lDeltaTimeSumForTimeSig = 0;
  u32 lMeasureTime = 0;
  u16 hStyleFormat = 0;
  u16 hStyleNtrks = 0;
  u16 hStyleDivision = 0;

  u32 lChunkLength = 0;
  u32 lChunkLengthWk = 0;
  u32 lCsegLength = 0;
  u32 lSdecLength = 0;
  u32 lTdecLength = 0;
  u32 lGhostLength = 0;
  u32 lChunkBodyLeft = 0;  // body bytes of the open chunk still to come
  bool chunkLengthRead = false;

  u8 bKinouNum = 0;
  u32 lKinouLenCnt = 0;
  u8 bChgSeqCnt = 0;
  u8 bChgCtabCnt = 0;
  u8 bGetChgSect = 0;
  u8 bLoadGmOnFlag = 0;
  u8 bLoadOkNg = 0;
  u8 bQLFVer = kNone;
  u8 bCnttCopy = 0;
  u8 bImportSEQ = 0;
  u8 bIndivTS = 0;
  u32 lSectionFlg = 0;

  std::array<std::array<u8, 128>, 16> btNtOnBuf{};
  std::array<u8, 16> bBankMsb{};
  std::array<u8, 16> bBankLsb{};
  std::array<ChgSectRecord, kChgSectRecordCount> SChgSectData{};
  std::array<TimeSigEntry, kTimeSigCapacity> timeSigInfo{};
  u32 timeSigCount = 0;
  std::array<u16, kSectionCount> hSectTimeSignature{};
  std::array<u32, kSectBeginCount> lSecBeginTime{};
  std::array<std::array<u8, kCtabRecordSize>, 16> sLoadStyleCtb2Wk{};

  // Copying loads: the file header of an internal-format file and the OTS job.
  std::array<u8, 12> sLoadHeaderFromFFS{};
  u32 lFileHeaderCount = 0;
  bool otsJobPending = false;
  u32 lOtsLeft = 0;
  StyleJobRecord otsJob;

  s16 shLoadStyleNum = -1;
  u16 hStylePathID = 0;
  const char* pLoadCurrentPath = nullptr;
};
extern StyleLoadState styleLoad;

// Puts every loader state back to its start-up value; the load area stays allocated.
void acc_VResetStyleLoadState();

// Resets the loader state for a new load of `job`, keeping the request records and
// the load-call flags, and places the output cursor behind the header of the job's
// area. False when the job names no usable area; `info` is a copy of its record.
bool acc_ORestartLoadState(const StyleJobRecord& job, StyleLoadInfo& info);

// The memory load area, allocated on first use.
StyleArea acc_sLoadTempArea();

// --- header access of the style being loaded --------------------------------------
u8* acc_pbLoadHeader();
// The same header with the rest of its area, for the hdrByte/hdrSetByte family.
StyleRef acc_sLoadHeader();
u32 sectSeqOfsField(u32 s);
u32 sectCtabOfsField(u32 s);
u32 trkSeqOfsField(u32 s, u32 t);
u32 trkCtabOfsField(u32 s, u32 t);

// Next input byte; false when the input is exhausted.
bool acc_ONextInputByte(u8& byte);
// Stores a byte in the work buffer (bytes beyond its capacity are counted, not kept).
void acc_VPutWorkByte(u8 byte);

// --- output ---------------------------------------------------------------------
// Offset of the output cursor from the data top (header start).
u32 acc_LLoadOutOffset();
// Address of `len` bytes at header offset `ofs` that lie inside the written data.
u8* acc_pbWrittenAt(u32 ofs, u32 len);
// Writes n bytes at the cursor, or raises 0x20 (budget 0) and writes nothing.
bool acc_OEmit(const u8* src, u32 n);
bool acc_OEmitFill(u8 value, u32 n);
// The same, also counted as sequence bytes.
bool acc_OEmitSeq(const u8* src, u32 n);
// Raises the error byte: 0x20 also empties the budget.
void acc_VRaiseLoadErr(u8 code);

// --- work area writers of the header and setup block -------------------------------
void acc_VWriteStyleHeader(u8 flag);
void acc_VInitStyleHeaderFields();
void acc_VWriteISetupInit();
u32 acc_LStyleISetupAddressEven();
void acc_VInitBankSelBuf();
void acc_VClearAddNoteOff();
void acc_VStartSetupBlock();
void acc_VResetDeltaState();
u16 acc_GetTimeSignatureAsSMF(u32 position);
u16 acc_GetTimeSignatureAsQLF(u32 position);
// Setup-block channel record of channel c, or null when no setup block exists.
u8* acc_pbISetupRecord(u32 channel);
void acc_VResetChgSectData();

// Default channel record of the setup block (channel 10 differs in its bank MSB).
const std::array<u8, kSetupChannelRecordSize>& acc_btISetupDef();
const std::array<u8, kSetupChannelRecordSize>& acc_btISetupDef10();

}  // namespace fw
