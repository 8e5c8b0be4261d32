/*
 * Walks the chunks of a style file as input bytes arrive and fills in the style header's offsets
 * and flags. acc_BStyleChunkCheck gathers an id, checks order and nesting, and leaves the chunk's
 * code in bLoadStylePart with chunkEntry set; the chunk's handler clears chunkEntry on its first
 * call, reads on and ends the chunk. Progress is kept in the shared styleLoad, so a read that runs
 * out of input returns and a later call resumes it. acc_VChkChunkLen counts a container's bytes
 * down and closes it at zero, so a chunk must be ended before its last byte is counted.
 */
#include "engine/acc/internal/styleChunk.h"

#include <algorithm>
#include <cstring>

#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"

namespace fw {

namespace {

struct ChunkId {
  char id[4];
  u8 code;
};

// Ids are compared as four raw bytes, case included. An id missing from this table yields
// kChunkSkipped rather than an error.
constexpr std::array<ChunkId, 17> acc_btChunkCheck = {{
    {{'M', 'T', 'h', 'd'}, kChunkMThd},
    {{'M', 'T', 'r', 'k'}, kChunkMTrk},
    {{'C', 'A', 'S', 'M'}, kChunkCASM},
    {{'C', 'S', 'E', 'G'}, kChunkCSEG},
    {{'S', 'd', 'e', 'c'}, kChunkSdec},
    {{'C', 't', 'a', 'b'}, kChunkCtab},
    {{'C', 'n', 't', 't'}, kChunkCntt},
    {{'M', 'H', 'h', 'd'}, kChunkMHhd},
    {{'M', 'H', 't', 'r'}, kChunkMHtr},
    {{'G', 'h', 's', 't'}, kChunkGhst},
    {{'R', 's', 'e', 'c'}, kChunkRsec},
    {{'R', 't', 'r', 'k'}, kChunkRtrk},
    {{'R', 'v', 'c', 'e'}, kChunkRvce},
    {{'T', 'd', 'e', 'c'}, kChunkTdec},
    {{'O', 'T', 'S', 'c'}, kChunkOTSc},
    {{'F', 'N', 'R', 'c'}, kChunkFNRc},
    {{'C', 't', 'b', '2'}, kChunkCtb2},
}};

constexpr u32 kMThdFieldBytes = 10;  // length (ignored) and three 16-bit fields
// Four bytes of 7 bits each, as in the MIDI file format, so the longest length is 0x0FFFFFFF.
constexpr u32 kMaxLengthBytes = 4;
// Longest payload gathered whole in the work buffer; checkLength skips a longer one in pieces.
constexpr u32 kWholeEventMax = 127;
constexpr u32 kWholeOtsMetaMax = 260;
// A complete MTrk chunk of length 4: delta time 0, then the end-of-track meta event FF 2F 00.
constexpr u8 kEmptyRtrkSequence[12] = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};

u8 lookUpChunk(const u8* id) {
  for (const ChunkId& entry : acc_btChunkCheck) {
    if (std::memcmp(entry.id, id, 4) == 0) return entry.code;
  }
  return kChunkSkipped;
}

// Rsec and Rtrk take section data, and of the two only Rtrk takes Tdec; other open containers take
// nothing but MTrk. The caller must pass the code before it turns MTrk into kChunkMTrkSection,
// which no container case lists.
bool allowedInContainer(u8 kind, u8 code) {
  switch (kind) {
    case kKinouNone:
      return code != kChunkTdec;
    case kKinouRsec:
    case kKinouRtrk:
      switch (code) {
        case kChunkMTrk:
        case kChunkCASM:
        case kChunkCSEG:
        case kChunkSdec:
        case kChunkCtab:
        case kChunkCntt:
        case kChunkGhst:
        case kChunkCtb2:
          return true;
        case kChunkTdec:
          return kind == kKinouRtrk;
        default:
          return false;
      }
    default:
      return code == kChunkMTrk;
  }
}

bool isNegative(u32 ofs) {
  return (ofs & kGhostRefBit) != 0;
}

// Records from bChgSeqCnt or bChgCtabCnt up to the first one with an out-of-range section get
// empty data, so their tracks point at something valid in the output instead of keeping an old
// offset.
void closeRtrk() {
  StyleLoadState& st = styleLoad;
  for (u32 i = st.bChgSeqCnt; i < kChgSectRecordCount && st.SChgSectData[i].bSect < kSectionCount;
       ++i) {
    const ChgSectRecord& record = st.SChgSectData[i];
    // Taken before the emit moves the output position; all tracks of one record share this single
    // empty sequence.
    const u32 ofs = acc_LLoadOutOffset();
    for (u32 e = 0; e < record.bCount; ++e) {
      const u8 track = record.bTrk[e] & 0x0F;
      hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(record.bSect, track), ofs);
      // A section with track sequences only still needs a non-zero slot, since acc_BGetDefSect
      // reads 0 as "no sequence".
      if (hdrWord(acc_sLoadHeader(), sectSeqOfsField(record.bSect)) == 0) {
        hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(record.bSect), kSeqOfsTracksOnly);
      }
      acc_VChkAliasFlg(record.bSect, track, 0);
    }
    if (!acc_OEmit(kEmptyRtrkSequence, sizeof kEmptyRtrkSequence)) return;
  }
  for (u32 i = st.bChgCtabCnt; i < kChgSectRecordCount && st.SChgSectData[i].bSect < kSectionCount;
       ++i) {
    const ChgSectRecord& record = st.SChgSectData[i];
    const u32 ofs = acc_LLoadOutOffset();
    for (u32 e = 0; e < record.bCount; ++e) {
      const u8 track = record.bTrk[e] & 0x0F;
      hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(record.bSect, track), ofs);
      acc_VChkAliasFlg(record.bSect, track, 0);
    }
    // A lone 0xFF is a chunk list that ends at once.
    if (!acc_OEmitFill(0xFF, 1)) return;
  }
}

void removeSection(u8 s) {
  hdrSetWord(acc_sLoadHeader(), hdr::lSectFlg,
             hdrWord(acc_sLoadHeader(), hdr::lSectFlg) & lt_InvBit[s]);
  hdrSetWord(acc_sLoadHeader(), hdr::lAliasFlg,
             hdrWord(acc_sLoadHeader(), hdr::lAliasFlg) & lt_InvBit[s]);
  hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(s), 0);
  hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(s), 0);
  hdrSetByte(acc_sLoadHeader(), hdr::bSectMeasure + s, 0);
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(s, t), 0);
    hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(s, t), 0);
  }
  // Must follow the clearing above: the search for a new default looks at the sequence offsets and
  // would otherwise find this section again.
  acc_VChkDefSect(s);
}

// Unlike closeRtrk, this emits nothing: a section left without a sequence is removed whole, and
// one left without a chord table only loses its table offsets.
void closeRsec() {
  StyleLoadState& st = styleLoad;
  for (u32 i = st.bChgSeqCnt; i < kChgSectRecordCount && st.SChgSectData[i].bSect < kSectionCount;
       ++i) {
    removeSection(st.SChgSectData[i].bSect);
  }
  for (u32 i = st.bChgCtabCnt; i < kChgSectRecordCount && st.SChgSectData[i].bSect < kSectionCount;
       ++i) {
    const u8 s = st.SChgSectData[i].bSect;
    hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(s), 0);
    for (u32 t = 0; t < kStyleTrackCount; ++t)
      hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(s, t), 0);
    // Kind 1 tests the sequence side only, as the table side has just been settled to 0.
    acc_VChkAliasFlg(s, kNone, 1);
  }
}

void closeContainer() {
  StyleLoadState& st = styleLoad;
  // The countdown reached zero while a chunk was still open, so that chunk runs past its
  // container's end.
  if (st.bLoadStylePart != kChunkNone) {
    acc_VRaiseLoadErr(kLoadMalformed);
    return;
  }
  switch (st.bKinouNum) {
    case kKinouOTSc:
      rst_HEndLoadConv_Dat_OTS();
      break;
    case kKinouRtrk:
      closeRtrk();
      break;
    case kKinouRsec:
      closeRsec();
      break;
    default:
      break;
  }
  // Done after the close routines, which still need the counters and section records reset here.
  st.bKinouNum = kKinouNone;
  st.bChgSeqCnt = 0;
  st.bChgCtabCnt = 0;
  st.bGetChgSect = 0;
  acc_VResetChgSectData();
}

// Joins 7 bits per byte, high part first: 0x81 0x48 gives 1 * 128 + 72 = 200.
u32 decodeLength(u32 first, u32 count) {
  u32 value = 0;
  for (u32 i = 0; i < count; ++i) value = value << 7 | (styleLoad.bLoadStyleWk[first + i] & 0x7F);
  return value;
}

// The length of a meta (first length byte at work byte 2) or system-exclusive
// (work byte 1) event: long events are skipped in pieces of the work buffer's size.
u8 checkLength(u32 firstLengthByte, u32 wholeMax) {
  StyleLoadState& st = styleLoad;
  // A long event is being skipped: the bytes just gathered are taken off the remainder and the
  // buffer is reused from its start. 255 is returned once nothing remains.
  if (st.lLenDataSize != 0) {
    st.lLenDataSize -= std::min(st.lLenDataSize, st.lLoadDataCount);
    st.lLoadDataCount = 0;
    if (st.lLenDataSize == 0) {
      acc_VClearLengthState();
      st.lLoadDataSize = 0;
      return 255;
    }
    st.lLoadDataSize = std::min(st.lLenDataSize, kLoadWorkSize);
    return 0;
  }
  // The length is already known and lLoadDataSize already covers the payload, so the new byte is
  // data and must not be decoded as a length byte.
  if (st.bLenDataCnt != 0) return 0;
  const u8 last = st.bLoadStyleWk[st.lLoadDataCount - 1];
  ++st.lenBytes;
  if (last & 0x80) {
    // A fourth byte that still has its continuation bit set is an error; before that, the event
    // simply asks for one byte more.
    if (st.lenBytes >= kMaxLengthBytes) {
      acc_VRaiseLoadErr(kLoadMalformed);
    } else {
      ++st.lLoadDataSize;
    }
    return 0;
  }
  const u32 length = decodeLength(firstLengthByte, st.lenBytes);
  const u32 dataOfs = firstLengthByte + st.lenBytes;
  if (length <= wholeMax) {
    // A non-zero bLenDataCnt marks the length as known and holds the payload's start. A meta event
    // with length byte 5 at work byte 2 gets start 3 and total size 8.
    st.bLenDataCnt = static_cast<u8>(dataOfs);
    st.lLoadDataSize = dataOfs + length;
    return 0;
  }
  // From here lLoadDataCount counts payload only; the event's head in the work buffer is given up
  // and gets overwritten.
  st.lLenDataSize = length;
  st.lLoadDataCount = 0;
  st.lLoadDataSize = std::min(length, kLoadWorkSize);
  return 0;
}

// With a ghost record present, only a positive offset counts as loaded. Without one, 0 is accepted
// as absent, and -1 as well for a sequence.
bool sectionOffsetPasses(u32 ofs, bool sequence) {
  const s32 value = static_cast<s32>(ofs);
  if (hdrWord(acc_sLoadHeader(), hdr::lGhostOfs) != 0) return value > 0;
  return sequence ? value >= -1 : value >= 0;
}

bool anyTrackNegative(u8 s, bool sequences) {
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    const u32 field = sequences ? trkSeqOfsField(s, t) : trkCtabOfsField(s, t);
    if (isNegative(hdrWord(acc_sLoadHeader(), field))) return true;
  }
  return false;
}

enum class ChunkRead : u8 { kInputDone, kComplete, kError };

// The four id bytes are already in the work buffer, so reading goes on at work byte 4 with the
// length.
void startChunkRead() {
  styleLoad.lLoadDataCount = 4;
  styleLoad.lLoadDataSize = kChunkHeadSize;
  styleLoad.lChunkBodyLeft = 0;
  styleLoad.chunkLengthRead = false;
}

// Reads until the chunk is whole. The byte that completes it is not yet counted
// against the open container: the handler finishes the chunk first, then counts it.
ChunkRead readChunk(bool counted, bool lengthOnly) {
  StyleLoadState& st = styleLoad;
  while (true) {
    u8 byte;
    if (!acc_ONextInputByte(byte)) return ChunkRead::kInputDone;
    bool whole;
    if (!st.chunkLengthRead) {
      acc_VPutWorkByte(byte);
      st.chunkLengthRead = st.lLoadDataCount >= kChunkHeadSize;
      // With lengthOnly, or a length of 0, the chunk counts as whole right after its eighth byte
      // and the body is left unread.
      st.lChunkBodyLeft = st.chunkLengthRead && !lengthOnly ? acc_LChunkBodyLength() : 0;
      whole = st.chunkLengthRead && st.lChunkBodyLeft == 0;
    } else {
      // The countdown runs on for bytes that are not stored, so the input stays aligned with the
      // next chunk even when the body exceeds the buffer.
      if (st.lLoadDataCount < kLoadWorkSize) acc_VPutWorkByte(byte);
      --st.lChunkBodyLeft;
      whole = st.lChunkBodyLeft == 0;
    }
    if (whole) return ChunkRead::kComplete;
    if (counted) {
      acc_VChkChunkLen();
      if (st.bLoadErrFlg != 0) return ChunkRead::kError;
    }
  }
}

}  // namespace

bool acc_OReadWholeChunk(bool counted, bool lengthOnly, u8& status) {
  StyleLoadState& st = styleLoad;
  // Cleared on the first call, so a call made after the input ran dry continues the chunk instead
  // of restarting it.
  if (st.chunkEntry) {
    st.chunkEntry = false;
    startChunkRead();
  }
  const ChunkRead read = readChunk(counted, lengthOnly);
  if (read == ChunkRead::kComplete) return true;
  status = read == ChunkRead::kInputDone ? kLoadInputDone : st.bLoadErrFlg;
  return false;
}

u32 acc_LChunkBodyLength() {
  return rdBe32(styleLoad.bLoadStyleWk.data() + 4);
}
// Can be less than acc_LChunkBodyLength, because bytes beyond the work buffer are dropped; readers
// of the body must stay within this count.
u32 acc_LChunkBodyStored() {
  return styleLoad.lLoadDataCount > kChunkHeadSize ? styleLoad.lLoadDataCount - kChunkHeadSize : 0;
}
const u8* acc_pbChunkBody() {
  return styleLoad.bLoadStyleWk.data() + kChunkHeadSize;
}

// With a counted chunk, call this before acc_VChkChunkLen for the last byte: closeContainer raises
// kLoadMalformed while bLoadStylePart is set.
void acc_VEndChunk() {
  styleLoad.lLoadDataCount = 0;
  styleLoad.lLoadDataSize = 0;
  styleLoad.chunkLengthRead = false;
  styleLoad.bLoadStylePart = kChunkNone;
}

u8 acc_BStyleChunkCheck() {
  StyleLoadState& st = styleLoad;
  // A count of 1 to 3 is a partial id from a call that ran out of input and is kept; 4 or more is
  // left over from earlier reading.
  if (st.lLoadDataCount >= 4) st.lLoadDataCount = 0;
  while (st.lLoadDataCount < 4) {
    u8 byte;
    if (!acc_ONextInputByte(byte)) return kLoadInputDone;
    acc_VPutWorkByte(byte);
    acc_VChkChunkLen();
    if (st.bLoadErrFlg != 0) return st.bLoadErrFlg;
  }
  u8 code = lookUpChunk(st.bLoadStyleWk.data());
  // Unknown ids bypass the order and nesting checks. MThd and Ghst may come first; MTrk needs a
  // header already written, and the others also need bLoadGmOnFlag or a section whose alias bit is
  // still set.
  if (code != kChunkSkipped) {
    const bool written = st.lLoadStyleTotalSize != 0;
    bool ordered = true;
    if (code == kChunkMTrk) {
      ordered = written;
    } else if (code != kChunkMThd && code != kChunkGhst) {
      ordered =
          written && (st.bLoadGmOnFlag != 0 || hdrWord(acc_sLoadHeader(), hdr::lAliasFlg) != 0);
    }
    if (!ordered || !allowedInContainer(st.bKinouNum, code)) return kLoadMalformed;
    // Only format 2 files treat MTrk as a section's sequence, and only while bLoadGmOnFlag is set.
    if (code == kChunkMTrk && st.bLoadGmOnFlag != 0 && st.hStyleFormat == 2) {
      code = kChunkMTrkSection;
    }
    const bool inCseg = st.lCsegLength != 0;
    const bool csegInner =
        code == kChunkSdec || code == kChunkCtab || code == kChunkCntt || code == kChunkCtb2;
    // A non-zero lCsegLength means a CSEG is open. Inside it other known chunks are passed over;
    // outside it Ctab, Cntt and Ctb2 are, since they belong to a CSEG.
    if (inCseg && !csegInner) code = kChunkSkipped;
    if (!inCseg && (code == kChunkCtab || code == kChunkCntt || code == kChunkCtb2)) {
      code = kChunkSkipped;
    }
  }
  st.bLoadStylePart = code;
  st.chunkEntry = true;
  return kLoadCarryOn;
}

u8 acc_BLoadStyleHeaderChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    st.chunkEntry = false;
    if (st.lStyleBufRem < kHeaderRoom) return kLoadNoRoom;
    acc_VInitStyleHeaderFields();
    st.lLoadStyleTotalSize = kStyleHeaderSize;
    // The budget is what the area holds past the cursor, so that a second header
    // chunk cannot widen it beyond the area's end.
    st.lStyleBufRem = st.areaSize - std::min(st.areaSize, st.lLoadStyleBuf);
    st.lLoadDataCount = 0;
    st.lLoadDataSize = kMThdFieldBytes;
  }
  while (true) {
    u8 byte;
    if (!acc_ONextInputByte(byte)) return kLoadInputDone;
    acc_VPutWorkByte(byte);
    // The id has been dropped from the buffer, so work bytes 0 to 3 are the length and the three
    // fields start at byte 4.
    if (st.lLoadDataCount == kMThdFieldBytes) {
      const u8* wk = st.bLoadStyleWk.data();
      st.hStyleFormat = static_cast<u16>(wk[4] << 8 | wk[5]);
      st.hStyleNtrks = static_cast<u16>(wk[6] << 8 | wk[7]);
      st.hStyleDivision = static_cast<u16>(wk[8] << 8 | wk[9]);
      // Ticks of four quarter notes: a division of 480 gives 1920.
      st.lMeasureTime = static_cast<u32>(st.hStyleDivision) * 4;
      // Bit 15 marks SMPTE time, which has no ticks per quarter note; a division of 0 would give a
      // measure of no length.
      if (st.hStyleFormat > 2 || (st.hStyleDivision & 0x8000) || st.hStyleDivision == 0) {
        acc_VRaiseLoadErr(kLoadMalformed);
        return kLoadMalformed;
      }
      st.lLoadDataCount = 0;
      st.lLoadDataSize = 0;
      // Cleared before the last byte is counted, so a container that ends exactly here can close.
      st.bLoadStylePart = kChunkNone;
    }
    acc_VChkChunkLen();
    if (st.bLoadErrFlg != 0) return st.bLoadErrFlg;
    if (st.bLoadStylePart == kChunkNone) return kLoadCarryOn;
  }
}

void acc_VChkChunkLen() {
  StyleLoadState& st = styleLoad;
  // The test for 0 also keeps the decrement from wrapping round once the count is used up.
  if (st.bKinouNum == kKinouNone || st.bKinouNum > kKinouOTSc || st.lKinouLenCnt == 0) return;
  if (--st.lKinouLenCnt == 0) closeContainer();
}

void acc_VClearLengthState() {
  styleLoad.lLenDataSize = 0;
  styleLoad.bLenDataCnt = 0;
  styleLoad.lenBytes = 0;
}

u8 acc_BChkMetaLength() {
  return checkLength(2, kWholeEventMax);
}
u8 acc_BChkOTSMetaLength() {
  return checkLength(2, kWholeOtsMetaMax);
}
u8 acc_BChkExcLength() {
  return checkLength(1, kWholeEventMax);
}

// Character '1' is stored as 0, while '2' and '4' keep their value; anything else fails the load
// and leaves bLoadOkNg alone.
void acc_VSetQlfVersion(u8 character) {
  StyleLoadState& st = styleLoad;
  switch (character) {
    case '1':
      st.bQLFVer = 0;
      break;
    case '2':
      st.bQLFVer = 2;
      break;
    case '4':
      st.bQLFVer = 4;
      break;
    default:
      acc_VRaiseLoadErr(kLoadMalformed);
      return;
  }
  st.bLoadOkNg = kOn;
}

u8 acc_BSectMarkerCheck(const u8* text, u32 len) {
  const u8 slot = acc_BMatchMarkerName(text, len);
  if (slot < kSectionCount || slot == kMarkerBreak || slot == kMarkerSolo) return slot;
  if (slot == kMarkerTriplet) {
    hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, kOn);
  } else if (slot == kMarkerQlf) {
    // The version character directly follows the marker name. A marker that stops short passes 0,
    // which fails the load.
    const u32 at = static_cast<u32>(acc_btSectMarkerName[kMarkerQlf].size());
    acc_VSetQlfVersion(len > at ? text[at] : 0);
  }
  return kMarkerNone;
}

// Returns 0 for a match and 255 for none; only the first five characters count.
u8 acc_BDummyMarkerCheck(const u8* text, u32 len) {
  return len >= 5 && std::memcmp(text, "Dummy", 5) == 0 ? 0 : 255;
}

// Opens a sequence shared by the whole section: the offset is noted before the head is emitted,
// and the track offsets are cleared so that none from an earlier sequence survives.
void acc_VSetSectionSeqAdr(u8 section) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount) return;
  hdrSetWord(acc_sLoadHeader(), hdr::lSectFlg,
             hdrWord(acc_sLoadHeader(), hdr::lSectFlg) | lt_Bit[section]);
  hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(section), acc_LLoadOutOffset());
  // The length stays 0 here because the size of the sequence is not known yet; lSeqDataCnt starts
  // again from 0.
  static constexpr u8 kHead[8] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
  if (!acc_OEmit(kHead, sizeof kHead)) return;
  st.lSeqDataCnt = 0;
  for (u32 t = 0; t < kStyleTrackCount; ++t)
    hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(section, t), 0);
  acc_VClearAddNoteOff();
  acc_VChkAliasFlg(section, kNone, 0);
}

// Opens a sequence for one track and leaves the section's other tracks as they are; a section slot
// of 0 becomes the tracks-only mark.
void acc_VSetRtrkSectionSeqAdr(u8 section, u8 track) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount || track >= kStyleTrackCount) return;
  hdrSetWord(acc_sLoadHeader(), hdr::lSectFlg,
             hdrWord(acc_sLoadHeader(), hdr::lSectFlg) | lt_Bit[section]);
  hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(section, track), acc_LLoadOutOffset());
  if (hdrWord(acc_sLoadHeader(), sectSeqOfsField(section)) == 0)
    hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(section), kSeqOfsTracksOnly);
  static constexpr u8 kHead[8] = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
  if (!acc_OEmit(kHead, sizeof kHead)) return;
  st.lSeqDataCnt = 0;
  acc_VClearAddNoteOff();
  acc_VChkAliasFlg(section, track, 0);
}

void acc_VSetRtrkSectionSeqAdrOnly(u8 section, u8 track) {
  if (section >= kSectionCount || track >= kStyleTrackCount) return;
  const u32 ofs = acc_LLoadOutOffset();
  // Points a further track at the MTrk head just emitted, 8 bytes back, so it must run before
  // anything else is written. The test keeps the subtraction from wrapping.
  if (ofs >= 8) hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(section, track), ofs - 8);
}

// Clears the section's alias bit once its data is complete; it never sets one. For a whole
// section, kind names the side just handled and the other side is tested: 0 tests the chord
// tables, 1 the sequences. For a single track both sides must pass.
void acc_VChkAliasFlg(u8 section, u8 track, u8 kind) {
  if (section >= kSectionCount || (track >= kStyleTrackCount && track != kNone)) return;
  const u32 alias = hdrWord(acc_sLoadHeader(), hdr::lAliasFlg);
  if ((alias & lt_Bit[section]) == 0) return;
  const bool seqPasses =
      sectionOffsetPasses(hdrWord(acc_sLoadHeader(), sectSeqOfsField(section)), true);
  const bool ctabPasses =
      sectionOffsetPasses(hdrWord(acc_sLoadHeader(), sectCtabOfsField(section)), false);
  bool complete;
  if (track == kNone) {
    complete = kind == 1 ? seqPasses && !anyTrackNegative(section, true)
                         : ctabPasses && !anyTrackNegative(section, false);
  } else {
    complete = seqPasses && ctabPasses && !anyTrackNegative(section, true) &&
               !anyTrackNegative(section, false);
  }
  if (complete) hdrSetWord(acc_sLoadHeader(), hdr::lAliasFlg, alias & lt_InvBit[section]);
}

bool acc_OGroupDefaultFields(u8 section, u32& sectField, u32& rankField) {
  if (section < 4) {
    sectField = hdr::bDefMainSect;
  } else if (section < 8) {
    sectField = hdr::bDefFillSect;
  } else if (section < 12) {
    sectField = hdr::bDefIntroSect;
  } else if (section < 16) {
    sectField = hdr::bDefEndingSect;
  } else {
    return false;
  }
  // Relies on each rank byte lying directly after its section byte in the header. When false is
  // returned, neither output is set.
  rankField = sectField + 1;
  return true;
}

void acc_VApplyDefaultSectRule(u8 section) {
  u32 sectField;
  u32 rankField;
  if (!acc_OGroupDefaultFields(section, sectField, rankField)) return;
  if (hdrByte(acc_sLoadHeader(), rankField) == kNone)
    hdrSetByte(acc_sLoadHeader(), sectField, section);
}

// Takes a group's last section (3, 7, 11 or 15) and returns the highest one in the group that has
// a sequence, or kNone.
u8 acc_BGetDefSect(u8 last) {
  if (last >= 16 || last % 4 != 3) return kNone;
  // For last = 7 the loop visits 7, 6, 5, 4 and stops as 4 > 4 fails; for last = 3 it stops after
  // 0, before a wrapped s is used.
  for (u32 s = last + 1u; s-- > last - 3u;) {
    if (hdrWord(acc_sLoadHeader(), sectSeqOfsField(s)) != 0) return static_cast<u8>(s);
  }
  return kNone;
}

// Acts only if the section is some group's default. The rank is dropped with it, since it belonged
// to the old default, and the replacement may be kNone for an empty group.
void acc_VChkDefSect(u8 section) {
  if (section >= kSectionCount) return;
  static constexpr u32 kGroups[4][2] = {{hdr::bDefMainSect, 3},
                                        {hdr::bDefFillSect, 7},
                                        {hdr::bDefIntroSect, 11},
                                        {hdr::bDefEndingSect, 15}};
  for (const auto& group : kGroups) {
    if (hdrByte(acc_sLoadHeader(), group[0]) != section) continue;
    hdrSetByte(acc_sLoadHeader(), group[0] + 1, kNone);
    hdrSetByte(acc_sLoadHeader(), group[0], acc_BGetDefSect(static_cast<u8>(group[1])));
    return;
  }
}

}  // namespace fw
