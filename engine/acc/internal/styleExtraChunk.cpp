#include "engine/acc/internal/styleExtraChunk.h"

#include <algorithm>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleCtab.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

constexpr u32 kDrumSysExRecordBytes = 10;
constexpr u32 kDrumNrpnRecordBytes = 9;
constexpr u32 kTdecPairBytes = 5;  // "-trNN" after the target

u8 loadContainerLength(u8 kind) {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    st.bKinouNum = kind;
    if (kind == kKinouOTSc) {
      st.bChgSeqCnt = kNone;
    } else if (kind != kKinouRvce) {
      st.bChgSeqCnt = 0;
      st.bChgCtabCnt = 0;
      st.bGetChgSect = 0;
    }
  }
  // The container's own length bytes are not counted against it.
  if (u8 status; !acc_OReadWholeChunk(false, true, status)) return status;
  st.lKinouLenCnt = acc_LChunkBodyLength();
  if (st.lKinouLenCnt == 0) st.bKinouNum = kKinouNone;
  acc_VEndChunk();
  return st.bLoadErrFlg;
}

// Bytes of the revoice drum-setup list at `ofs` before its closing 0xFF.
u32 drumListLength(u32 ofs) {
  u32 length = 0;
  while (const u8* p = acc_pbWrittenAt(ofs + length, 1)) {
    u32 record;
    if (*p == 0xF0) {
      record = kDrumSysExRecordBytes;
    } else if ((*p & 0xF0) == 0xB0) {
      record = kDrumNrpnRecordBytes;
    } else {
      break;
    }
    if (acc_pbWrittenAt(ofs + length, record) == nullptr) break;
    length += record;
  }
  return length;
}

bool tdecTrack(const u8* text, u32 at, u32 len, u8& value) {
  if (at + 4 > len || text[at] != 't' || text[at + 1] != 'r') return false;
  const u8 tens = text[at + 2];
  const u8 ones = text[at + 3];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
  const u32 number = (tens - '0') * 10u + (ones - '0');
  value = static_cast<u8>(std::min<u32>(number, 255));
  return true;
}

u32 findAny(const u8* text, u32 from, u32 len, u8 a, u8 b) {
  for (u32 i = from; i < len; ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return len;
}

// Reads the track pairs of section s from `from`; false when the text ran out.
bool readTdecSection(const u8* text, u32 len, u8 section, u32 record, u32& pos) {
  StyleLoadState& st = styleLoad;
  u32 search = pos;
  while (true) {
    const u32 x = findAny(text, search, len, ',', ';');
    if (x == len) return false;
    if (text[x] == ',') {
      pos = x;
      return true;
    }
    u8 target;
    if (!tdecTrack(text, x + 1, len, target)) {
      search = x + 1;
      continue;
    }
    const u32 minus = findAny(text, x + 2, len, '-', '-');
    if (minus == len) return false;
    u8 source;
    if (tdecTrack(text, minus + 1, len, source)) {
      if (target <= 15 && source <= 15 && record < kChgSectRecordCount) {
        ChgSectRecord& r = st.SChgSectData[record];
        r.bSect = section;
        if (r.bCount < kStyleTrackCount) r.bTrk[r.bCount++] = static_cast<u8>(source << 4 | target);
      }
      search = minus + kTdecPairBytes;
    } else {
      search = minus + 1;
    }
  }
}

// The load ends malformed: the error byte and the load status both say so.
void refuseLoad() {
  styleLoad.bLoadErrFlg = kLoadMalformed;
  styleLoad.bLoadStyleFlag = kLoadMalformed;
}

}  // namespace

u8 acc_BLoadStyleRsecChunk() {
  return loadContainerLength(kKinouRsec);
}
u8 acc_BLoadStyleRtrkChunk() {
  return loadContainerLength(kKinouRtrk);
}
u8 acc_BLoadStyleOTSChunk() {
  return loadContainerLength(kKinouOTSc);
}

u8 acc_BLoadStyleRvceChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    acc_VInitBankSelBuf();
    acc_VClearAddNoteOff();
    st.bKinouNum = kKinouRvce;
    acc_VLoadInitRvce();
    if (st.bLoadErrFlg != 0) return st.bLoadErrFlg;
  }
  return loadContainerLength(kKinouRvce);
}

void acc_VLoadInitRvce() {
  if (hdrWord(acc_sLoadHeader(), hdr::lRvceISetupOfs) == 0) {
    hdrSetWord(acc_sLoadHeader(), hdr::lRvceISetupOfs, acc_LLoadOutOffset());
    acc_OEmitFill(0xFF, kRevoiceBlockSize);
    return;
  }
  const u32 oldList = hdrWord(acc_sLoadHeader(), hdr::lRvceDSetupOfs);
  if (oldList == 0) return;
  const u32 length = drumListLength(oldList);
  hdrSetWord(acc_sLoadHeader(), hdr::lRvceDSetupOfs, acc_LLoadOutOffset());
  if (length != 0) acc_OEmit(acc_pbWrittenAt(oldList, length), length);
}

u8 acc_BLoadStyleTdecChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) st.lTdecLength = 0;
  if (u8 status; !acc_OReadWholeChunk(true, false, status)) return status;
  st.lTdecLength = acc_LChunkBodyLength();
  if (st.lTdecLength != 0) {
    // A text longer than the work buffer declares only what the buffer holds.
    acc_VTdecSectionCheck(acc_pbChunkBody(), acc_LChunkBodyStored());
    st.bGetChgSect = kNone;
  }
  acc_VEndChunk();
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

void acc_VTdecSectionCheck(const u8* text, u32 len) {
  u32 record = 0;
  for (u32 i = 0; i < len; ++i, ++record) {
    const u8 slot = acc_BMatchMarkerName(text + i, len - i);
    if (slot < kSectionCount) {
      u32 pos = i + static_cast<u32>(acc_btSectMarkerName[slot].size());
      if (!readTdecSection(text, len, slot, record, pos)) return;
      i = pos;
    } else if (slot == kMarkerTriplet) {
      hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, kOn);
    } else if (slot == kMarkerQlf) {
      const u32 at = i + static_cast<u32>(acc_btSectMarkerName[kMarkerQlf].size());
      acc_VSetQlfVersion(at < len ? text[at] : 0);
    }
  }
}

u8 acc_BLoadStyleTWPChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) st.lChunkLengthWk = 0;
  // The database service gives no area in this system, so the body is read and
  // dropped; these bytes are not counted against a container.
  if (u8 status; !acc_OReadWholeChunk(false, false, status)) return status;
  rsm_tw_PBGetTempArea_FNRc();
  st.lChunkLengthWk = 0;
  acc_VEndChunk();
  return kLoadCarryOn;
}

u8 acc_BLoadStyleNoUseChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) st.lChunkLength = 0;
  if (u8 status; !acc_OReadWholeChunk(true, false, status)) return status;
  const u64 length = static_cast<u64>(acc_LChunkBodyLength()) + kChunkHeadSize;
  acc_VEndChunk();
  if (st.lCsegLength != 0) acc_VLoadCsegLengthCheck(length);
  st.lChunkLength = 0;
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

u32 acc_LGetStyleCheckSum() {
  const u64 dataSize = hdrWord(acc_sLoadHeader(), hdr::lDataSize);
  if (dataSize <= kStyleHeaderSize) return 0;
  // The sum over every data position of its place in the load area: it depends on
  // where the image lies and on its size, not on its bytes.
  const u64 first = kStyleHeaderSize;
  const u64 last = dataSize - 1;
  const u64 count = last - first + 1;
  const u64 sum = count * kOtsAreaSize + (first + last) * count / 2;
  return static_cast<u32>(sum);
}

void acc_VStyleLoadNormalEnd() {
  StyleLoadState& st = styleLoad;
  // Sections that still take data from a ghost source would wait forever for data
  // nothing in this system fetches, so such a style is refused.
  const bool hasGhostData =
      st.lLoadStyleTotalSize != 0 && hdrWord(acc_sLoadHeader(), hdr::lAliasFlg) != 0;
  // A segment or container still open has not ended either: its chord tables or
  // closing work never came.
  const bool insideChunk =
      st.bLoadStylePart != kChunkNone || st.lCsegLength != 0 || st.bKinouNum != kKinouNone;
  if (st.lLoadStyleTotalSize == 0 || insideChunk || st.bLoadOkNg != kOn || hasGhostData) {
    refuseLoad();
    return;
  }
  // Every reader of the loaded style takes the setup block at its offset: one never made, or
  // left outside the data by a later header chunk, would be read past the image.
  const u64 setupOfs = st.lISetupAddress - static_cast<u64>(kOtsAreaSize);
  if (st.lISetupAddress == 0 || setupOfs + kSetupBlockSize > st.lLoadStyleTotalSize) {
    refuseLoad();
    return;
  }
  hdrSetWord(acc_sLoadHeader(), hdr::lDataSize, st.lLoadStyleTotalSize);
  hdrSetWord(acc_sLoadHeader(), hdr::lISetupOfs, static_cast<u32>(setupOfs));
  hdrSetWord(acc_sLoadHeader(), hdr::lCheckSum, acc_LGetStyleCheckSum());
  for (u32 i = 0; i < st.timeSigCount; ++i) {
    const u32 position = st.timeSigInfo[i].lPos;
    if (position == 0) continue;
    if (std::find(st.lSecBeginTime.begin(), st.lSecBeginTime.end(), position) ==
        st.lSecBeginTime.end()) {
      // A meter change inside a section cannot be played: refuse the style instead
      // of reporting success with every section in 4/4.
      refuseLoad();
      return;
    }
  }
  const u16 headerSignature = static_cast<u16>(hdrByte(acc_sLoadHeader(), hdr::bBeatNum) << 8 |
                                               hdrByte(acc_sLoadHeader(), hdr::bBeatDen));
  for (u32 s = 0; s < kSectionCount; ++s) {
    if ((hdrWord(acc_sLoadHeader(), hdr::lSectFlg) & lt_Bit[s]) == 0) {
      st.hSectTimeSignature[s] = headerSignature;
    } else {
      const u32 begin = st.lSecBeginTime[s];
      st.hSectTimeSignature[s] =
          st.bImportSEQ != 0 ? acc_GetTimeSignatureAsSMF(begin) : acc_GetTimeSignatureAsQLF(begin);
    }
  }
}

}  // namespace fw
