/*
 * Turns the chord-table chunks of a style into 65-byte CTAB records and writes them to the style
 * data. A CSEG opens a segment and sets lCsegLength; its Sdec names the sections, and Ctab, Cntt
 * or Ctb2 chunks fill one work record per channel in styleLoad. Each inner chunk is subtracted
 * from lCsegLength, and when that reaches 0 the segment's records are written and the work records
 * cleared. The container kind, bKinouNum, selects among three writers: a full block of 16
 * channels, a block for one replaced section, or small blocks for single tracks.
 */
#include "engine/acc/internal/styleCtab.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/acc/accObjects.h"
#include "engine/acc/internal/styleChunk.h"

namespace fw {

namespace {

constexpr u32 kTrkNoByte = 8;
constexpr u32 kPartEditByte = 18;
constexpr u32 kCtabHeadBytes = 28;  // id, length and TrkNo .. SourceChordType
constexpr u32 kZoneBytes = 6;
constexpr u32 kNgenGroupBytes = 11;
constexpr u32 kNgenByte = 54;
constexpr u32 kCtabNgenByte = 34;  // Ngen in a QLF1 Ctab chunk
constexpr u32 kCtabZoneByte = 28;
constexpr u32 kNgenTailFill = 10;  // NgenLength and four note/velocity pairs

struct DefaultPart {
  std::string_view name;
  u8 chordTypeMask0;
  u8 zone[kZoneBytes];
};

constexpr DefaultPart kDefaultParts[8] = {
    {"Rhythm1", 0x07, {1, 0, 6, 0, 127, 1}},  {"Rhythm2", 0x07, {1, 0, 6, 0, 127, 1}},
    {"Bass", 0x03, {0, 0x81, 3, 28, 127, 4}}, {"Chord1", 0x03, {0, 2, 7, 0, 127, 3}},
    {"Chord2", 0x03, {1, 2, 7, 0, 127, 1}},   {"Pad", 0x03, {0, 2, 7, 0, 127, 1}},
    {"Phrase1", 0x03, {0, 1, 7, 0, 127, 1}},  {"Phrase2", 0x03, {1, 1, 7, 0, 127, 1}},
};

std::array<CtabRecord, 16> makeDefaults() {
  std::array<CtabRecord, 16> records{};
  for (u32 c = 0; c < 16; ++c) {
    // The eight parts serve both halves of the channels: channels 1 and 9 both take "Rhythm2", and
    // byte 17 becomes 9 for both.
    const DefaultPart& part = kDefaultParts[c % 8];
    CtabRecord& r = records[c];
    std::memcpy(r.data(), "Ctb2", 4);
    putBe32(r.data() + 4, kCtabBodySize);
    r[kTrkNoByte] = static_cast<u8>(c);
    // Spaces first, so names shorter than eight characters are padded.
    std::memset(r.data() + 9, ' ', 8);
    std::memcpy(r.data() + 9, part.name.data(), part.name.size());
    r[17] = static_cast<u8>(8 + c % 8);
    r[kPartEditByte] = 0;
    r[19] = 0x0F;
    r[20] = 0xFF;
    r[21] = part.chordTypeMask0;
    std::memset(r.data() + 22, 0xFF, 4);
    r[26] = 0;
    r[27] = 2;
    r[28] = 0;
    r[29] = 127;
    for (u32 zone : {ctab::kLowZone, ctab::kMainZone, ctab::kHighZone}) {
      std::memcpy(r.data() + zone, part.zone, kZoneBytes);
    }
  }
  return records;
}

const std::array<CtabRecord, 16>& defaults() {
  static const std::array<CtabRecord, 16> records = makeDefaults();
  return records;
}

bool marked(u32 channel) {
  // A work record is in use when its first byte is the 'C' of "Ctb2"; acc_VLoadCtabWkClr zeroes
  // that byte to free it.
  return styleLoad.sLoadStyleCtb2Wk[channel][0] == 'C';
}

// A QLF1 Ctab becomes a full record: its one zone serves all three zones.
void takeCtab(const CtabRecord& chunk, u32 bodyLength) {
  StyleLoadState& st = styleLoad;
  const u8 track = chunk[kTrkNoByte];
  if (track > 15 || (st.bQLFVer != 0 && st.bQLFVer != 1)) return;
  CtabRecord& r = st.sLoadStyleCtb2Wk[track];
  // The full record is 20 bytes longer than the chunk: two bytes at 28, two more zones of six, and
  // six zeros from 48. A body of 37 thus becomes 57.
  u64 body = std::min<u64>(static_cast<u64>(bodyLength) + 20, kCtabBodySize);
  std::memcpy(r.data(), "Ctb2", 4);
  std::memcpy(r.data() + kTrkNoByte, chunk.data() + kTrkNoByte, kCtabHeadBytes - kTrkNoByte);
  r[28] = 0;
  r[29] = 127;
  for (u32 zone : {ctab::kLowZone, ctab::kMainZone, ctab::kHighZone}) {
    std::memcpy(r.data() + zone, chunk.data() + kCtabZoneByte, kZoneBytes);
  }
  std::memset(r.data() + 48, 0, kNgenByte - 48);
  // With a zero Ngen the chunk has no group to copy, so the group is zeroed and its ten missing
  // bytes are added to the length: 27 + 20 + 10 = 57.
  if (chunk[kCtabNgenByte] != 0) {
    std::memcpy(r.data() + kNgenByte, chunk.data() + kCtabNgenByte, kNgenGroupBytes);
  } else {
    std::memset(r.data() + kNgenByte, 0, kNgenGroupBytes);
    // A record never describes more than its 57 body bytes.
    body = std::min<u64>(body + kNgenTailFill, kCtabBodySize);
  }
  putBe32(r.data() + 4, static_cast<u32>(body));
}

void takeCntt(const CtabRecord& chunk) {
  StyleLoadState& st = styleLoad;
  const u8 track = chunk[kTrkNoByte];
  // A Cntt only changes a record that a Ctab has already made, so the Ctab must come first in the
  // segment. It applies to version 0 alone.
  if (st.bQLFVer != 0 || track > 15 || !marked(track)) return;
  CtabRecord& r = st.sLoadStyleCtb2Wk[track];
  for (u32 zone : {ctab::kLowZone, ctab::kMainZone, ctab::kHighZone}) r[zone + 1] = chunk[9];
  st.bCnttCopy = 0x7F;
}

void takeCtb2(const CtabRecord& chunk, u32 bodyLength) {
  StyleLoadState& st = styleLoad;
  const u8 track = chunk[kTrkNoByte];
  if (track > 15 || st.bQLFVer < 2) return;
  CtabRecord& r = st.sLoadStyleCtb2Wk[track];
  const u64 size = static_cast<u64>(bodyLength) + kChunkHeadSize;
  // A shorter chunk keeps its own length in the record, and acc_OWriteCtabData later fills the
  // tail from that. A longer one is cut to 65 bytes and its length set to 57 to match.
  std::memcpy(r.data(), chunk.data(), static_cast<u32>(std::min<u64>(size, kCtabRecordSize)));
  if (size > kCtabRecordSize) putBe32(r.data() + 4, kCtabBodySize);
}

void setCtabOffset(u8 section, u32 ofs, u32 k) {
  // The first segment to name a section keeps it; later ones leave the offset alone.
  if (hdrWord(acc_sLoadHeader(), sectCtabOfsField(section)) != 0) return;
  hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(section), ofs);
  // The header holds 24 record offsets; further segments record none.
  if (k < kCtabRecordCount && hdrWord(acc_sLoadHeader(), hdr::lCtabOfs + 4 * k) == 0) {
    hdrSetWord(acc_sLoadHeader(), hdr::lCtabOfs + 4 * k, ofs);
    hdrSetWord(acc_sLoadHeader(), hdr::lSdecDummyCnt,
               hdrWord(acc_sLoadHeader(), hdr::lSdecDummyCnt) + 1);
  }
}

// Scans a section list; `onSection` gets each section name met.
template <typename OnSection>
void scanSectionList(const u8* text, u32 len, OnSection onSection, bool dummyRecords, u32 ofs,
                     u32 k) {
  u32 pos = 0;
  while (pos < len && styleLoad.bLoadErrFlg == 0) {
    // A section name is skipped whole with its comma. Any other text moves the scan on by one
    // byte, so names are also found behind unknown characters.
    const u8 slot = acc_BMatchMarkerName(text + pos, len - pos);
    if (slot < kSectionCount) {
      pos += static_cast<u32>(acc_btSectMarkerName[slot].size());
      if (pos < len && text[pos] == ',') ++pos;
      onSection(slot);
      continue;
    }
    if (slot == kMarkerTriplet) {
      hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, kOn);
    } else if (slot == kMarkerQlf) {
      // The version is the character right after the marker, or 0 if the text ends there.
      const u32 at = pos + static_cast<u32>(acc_btSectMarkerName[kMarkerQlf].size());
      acc_VSetQlfVersion(at < len ? text[at] : 0);
    }
    // Text that is not a section name can also claim slot k for the segment, under the same rule
    // that a filled slot is not counted again.
    if (dummyRecords && acc_BDummyMarkerCheck(text + pos, len - pos) == 0 && k < kCtabRecordCount &&
        hdrWord(acc_sLoadHeader(), hdr::lCtabOfs + 4 * k) == 0) {
      hdrSetWord(acc_sLoadHeader(), hdr::lCtabOfs + 4 * k, ofs);
      hdrSetWord(acc_sLoadHeader(), hdr::lSdecDummyCnt,
                 hdrWord(acc_sLoadHeader(), hdr::lSdecDummyCnt) + 1);
    }
    ++pos;
  }
}

// Finishes a chord-table inner chunk: counts it against its CSEG and the container.
u8 finishInnerChunk(u64 length, bool countCseg) {
  StyleLoadState& st = styleLoad;
  acc_VEndChunk();
  // Closing a CSEG can reset bLoadErrFlg, so the container check runs after it and an error raised
  // there survives.
  if (countCseg) acc_VLoadCsegLengthCheck(length);
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

}  // namespace

const CtabRecord& acc_ctb2Default(u32 channel) {
  // The mask keeps the index within the 16 records.
  return defaults()[channel & 0x0F];
}

u8 acc_BLoadStyleCasmChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    st.bChgCtabCnt = 0;
    st.lSdecLength = 0;
    st.lCsegLength = 0;
    if (st.lLoadStyleTotalSize == 0) return kLoadMalformed;
  }
  if (u8 status; !acc_OReadWholeChunk(true, true, status)) return status;
  acc_VEndChunk();
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

u8 acc_BLoadStyleCsegChunk() {
  StyleLoadState& st = styleLoad;
  if (u8 status; !acc_OReadWholeChunk(true, true, status)) return status;
  // This length is counted down by the inner chunks; a value other than 0 means a segment is open.
  st.lCsegLength = acc_LChunkBodyLength();
  acc_VLoadCtabWkClr();
  acc_VEndChunk();
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

u8 acc_BLoadStyleSdecChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    st.lSdecLength = 0;
    // A section list of an Rsec container may stand outside a CSEG, but only until bGetChgSect
    // says it has been read.
    const bool rsecList = st.bKinouNum == kKinouRsec && st.bGetChgSect != kNone;
    if (st.lCsegLength == 0 && !rsecList) return kLoadMalformed;
  }
  if (u8 status; !acc_OReadWholeChunk(true, false, status)) return status;
  const u32 length = acc_LChunkBodyLength();
  st.lSdecLength = length;
  if (length != 0 && st.bGetChgSect == 0) {
    if (st.bKinouNum == kKinouRsec) {
      acc_VRsecSectionCheck(acc_pbChunkBody(), acc_LChunkBodyStored());
      // From here on, Sdec chunks are still counted but their names are no longer read, so the
      // list stays as first given.
      st.bGetChgSect = kNone;
    } else {
      acc_VSdecSectionCheck(acc_pbChunkBody(), acc_LChunkBodyStored());
    }
  }
  // Outside a CSEG nothing may be counted, because acc_VLoadCsegLengthCheck treats a length of 0
  // as malformed.
  return finishInnerChunk(static_cast<u64>(length) + kChunkHeadSize, st.lCsegLength != 0);
}

u8 acc_BLoadStyleCtabChunk() {
  StyleLoadState& st = styleLoad;
  // A chord table needs an open segment and a non-empty Sdec before it.
  if (st.chunkEntry && (st.lCsegLength == 0 || st.lSdecLength == 0)) return kLoadMalformed;
  if (u8 status; !acc_OReadWholeChunk(true, false, status)) return status;
  const u32 length = acc_LChunkBodyLength();
  st.lChunkLength = length + kChunkHeadSize;
  if (length != 0) {
    // Zero-filled, so fields beyond a short body read as 0.
    CtabRecord chunk{};
    std::memcpy(chunk.data(), st.bLoadStyleWk.data(),
                std::min<u32>(kChunkHeadSize + acc_LChunkBodyStored(), kCtabRecordSize));
    switch (st.bLoadStylePart) {
      case kChunkCtab:
        takeCtab(chunk, length);
        break;
      case kChunkCntt:
        takeCntt(chunk);
        break;
      default:
        takeCtb2(chunk, length);
        break;
    }
  }
  return finishInnerChunk(static_cast<u64>(length) + kChunkHeadSize, true);
}

u8 acc_BLoadStyleCnttChunk() {
  return acc_BLoadStyleCtabChunk();
}
u8 acc_BLoadStyleCtb2Chunk() {
  return acc_BLoadStyleCtabChunk();
}

void acc_VSdecSectionCheck(const u8* text, u32 len) {
  StyleLoadState& st = styleLoad;
  // An Sdec that fills its CSEG leaves no room for chord tables, so no offset is recorded. For
  // example, a body of 22 plus its 8-byte head equals a CSEG of 30. This relies on lCsegLength not
  // yet being reduced by this chunk.
  if (static_cast<u64>(acc_LChunkBodyLength()) + kChunkHeadSize == st.lCsegLength) return;
  // The offset is where the segment's block will be written once the CSEG ends, so nothing may be
  // emitted in between. Both values are read before the scan so that every name gets the same
  // ones.
  const u32 ofs = acc_LLoadOutOffset();
  const u32 k = hdrWord(acc_sLoadHeader(), hdr::lSdecDummyCnt);
  st.lSectionFlg = 0;
  scanSectionList(
      text, len,
      [&](u8 section) {
        setCtabOffset(section, ofs, k);
        acc_VChkAliasFlg(section, kNone, 1);
        st.lSectionFlg |= lt_Bit[section];
      },
      true, ofs, k);
}

void acc_VRsecSectionCheck(const u8* text, u32 len) {
  u32 next = 0;
  scanSectionList(
      text, len,
      [&](u8 section) {
        // Stored in the order met; bChgCtabCnt later steps through the records in that order.
        // Names beyond the table are dropped.
        if (next < kChgSectRecordCount) styleLoad.SChgSectData[next++].bSect = section;
      },
      false, 0, 0);
}

void acc_VLoadCsegLengthCheck(u64 length) {
  StyleLoadState& st = styleLoad;
  if (st.lCsegLength == 0 || length > st.lCsegLength) {
    acc_VRaiseLoadErr(kLoadMalformed);
    return;
  }
  // A CSEG of 100 bytes with an Sdec of 28 has 72 left; a chunk of 72 then brings it to 0 and
  // starts the writing below.
  st.lCsegLength -= static_cast<u32>(length);
  if (st.lCsegLength != 0) return;
  // Without a named record the replacing writers are skipped, and the segment closes with nothing
  // written.
  const bool recordNamed =
      st.bChgCtabCnt < kChgSectRecordCount && st.SChgSectData[st.bChgCtabCnt].bSect < kSectionCount;
  if (st.bKinouNum == kKinouRtrk) {
    if (recordNamed) acc_VLoadCtabDataCnvRtrk();
  } else if (st.bKinouNum == kKinouRsec) {
    if (recordNamed) acc_VLoadCtabDataCnvRsec();
  } else {
    acc_VLoadCtabDataCnv();
  }
  st.lCsegLength = 0;
  st.lSdecLength = 0;
  acc_VLoadCtabWkClr();
  // Only these two errors outlast the end of a segment.
  if (st.bLoadErrFlg != kLoadNoRoom && st.bLoadErrFlg != kLoadMalformed) st.bLoadErrFlg = 0;
}

bool acc_OWriteCtabData(const CtabRecord& record) {
  if (styleLoad.lStyleBufRem < kCtabRecordSize) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return false;
  }
  CtabRecord out = record;
  const u64 size =
      std::min<u64>(static_cast<u64>(rdBe32(record.data() + 4)) + kChunkHeadSize, kCtabRecordSize);
  if (size < kCtabRecordSize) {
    // The record always goes out at full size, so its length is raised to 57 and the missing tail
    // is filled.
    putBe32(out.data() + 4, kCtabBodySize);
    const u32 gap = kCtabRecordSize - static_cast<u32>(size);
    u32 i = static_cast<u32>(size);
    // A body of 47 ends at byte 54, the Ngen byte, leaving a gap of 10: two zeros for NgenLength,
    // then four pairs of rest note and 0. With other gaps the pairs start at once.
    if (gap == kNgenTailFill) {
      out[i++] = 0;
      out[i++] = 0;
    }
    for (bool rest = true; i < kCtabRecordSize; ++i, rest = !rest) out[i] = rest ? kRestNote : 0;
  }
  return acc_OEmit(out.data(), kCtabRecordSize);
}

void acc_VLoadCtabDataCnv() {
  StyleLoadState& st = styleLoad;
  for (u32 c = 0; c < 16; ++c) {
    if (marked(c)) {
      // Marks records that came from the style; the defaults keep 0 in this byte. A full block is
      // 16 records and a closing 0xFF, 1041 bytes.
      st.sLoadStyleCtb2Wk[c][kPartEditByte] |= kPartEditOn;
      if (!acc_OWriteCtabData(st.sLoadStyleCtb2Wk[c])) return;
    } else if (!acc_OWriteCtabData(acc_ctb2Default(c))) {
      return;
    }
  }
  acc_OEmitFill(0xFF, 1);
}

void acc_VLoadCtabDataCnvRsec() {
  StyleLoadState& st = styleLoad;
  if (st.bChgCtabCnt >= kChgSectRecordCount) return;
  const u8 section = st.SChgSectData[st.bChgCtabCnt].bSect;
  if (section >= kSectionCount) return;
  // The per-track offsets are cleared so that the section's own table replaces them.
  for (u32 t = 0; t < kStyleTrackCount; ++t)
    hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(section, t), 0);
  bool any = false;
  for (u32 c = 0; c < 16; ++c) any = any || marked(c);
  // With no records the section gets offset 0 and no block. Otherwise only the channels in use are
  // written, without defaults.
  if (!any) {
    hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(section), 0);
    acc_VChkAliasFlg(section, kNone, 1);
  } else {
    hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(section), acc_LLoadOutOffset());
    acc_VChkAliasFlg(section, kNone, 1);
    for (u32 c = 0; c < 16; ++c) {
      if (marked(c) && !acc_OWriteCtabData(st.sLoadStyleCtb2Wk[c])) return;
    }
    if (!acc_OEmitFill(0xFF, 1)) return;
  }
  ++st.bChgCtabCnt;
}

void acc_VLoadCtabDataCnvRtrk() {
  StyleLoadState& st = styleLoad;
  if (st.bChgCtabCnt >= kChgSectRecordCount) return;
  const ChgSectRecord& record = st.SChgSectData[st.bChgCtabCnt];
  if (record.bSect >= kSectionCount) return;
  for (u32 e = 0; e < std::min<u32>(record.bCount, kStyleTrackCount); ++e) {
    // The high half of the byte is the source channel and the low half the target track: 0x3A
    // takes channel 3 to track 10.
    const u8 source = record.bTrk[e] >> 4;
    const u8 track = record.bTrk[e] & 0x0F;
    hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(record.bSect, track), acc_LLoadOutOffset());
    acc_VChkAliasFlg(record.bSect, track, 1);
    if (marked(source)) {
      // The record must carry its new track number before it is written. The work record itself is
      // changed, so a source used twice is renumbered each time.
      st.sLoadStyleCtb2Wk[source][kTrkNoByte] = track;
      if (!acc_OWriteCtabData(st.sLoadStyleCtb2Wk[source])) return;
    }
    // A source without a record still gets a block, holding just the closing 0xFF.
    if (!acc_OEmitFill(0xFF, 1)) return;
  }
  ++st.bChgCtabCnt;
}

void acc_VLoadCtabWkClr() {
  // Clearing the first byte is enough, as marked() looks at nothing else.
  for (CtabRecord& record : styleLoad.sLoadStyleCtb2Wk) record[0] = 0;
}

}  // namespace fw
