/*
 * Turns the path text of a Ghst chunk into reference words in the style header. The chunk loader
 * gathers the chunk, has its path sorted into a kind, a section and a track, and hands these to
 * one of five handlers. A handler copies the whole chunk to the output once and stores its offset
 * in the slots concerned. With bKinouNum at kKinouNone the path's own section and track pick the
 * slots; otherwise the SChgSectData records pick them. lGhostLength must be set before a handler
 * runs, because the copy takes its size from it.
 */
#include "engine/acc/internal/styleGhost.h"

#include <algorithm>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleTrackLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/pubLib.h"

namespace fw {

namespace {

constexpr std::string_view kStyleFileExtensions[] = {".STY"};
constexpr std::string_view kItemExtension = ".GST";
// A reference word holds the ghost mark in bit 31, the record index from bit 24, the source
// channel in bits 20 to 23 and the offset below them. The parts are joined with OR, so they stay
// apart only while the offset is under 0x100000.
constexpr u32 kRecordIndexShift = 24;
constexpr u32 kSourceChannelShift = 20;

bool isSeparator(u8 c) {
  return c == '/' || c == '\\';
}

u32 findSeparator(const u8* text, u32 from, u32 len) {
  for (u32 i = from; i < len; ++i) {
    if (isSeparator(text[i])) return i;
  }
  return len;
}

// Two decimal digits of value 0..15 at text[at]; -1 otherwise.
int trackDigits(const u8* text, u32 at, u32 len) {
  // The length test comes first so that both digits lie inside the text. "07" gives 7 and "15"
  // gives 15, while "16" and "1x" give -1.
  if (at + 2 > len || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9') {
    return -1;
  }
  const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value <= 15 ? value : -1;
}

// Kind 3 with section 2 and track 5 gives 0xFF050203. The kinds run from 0 to 4, so the low byte
// is not 0xFF and a result cannot equal kGhostPathNone.
u32 pathResult(u8 kind, u8 section, u8 track) {
  return 0xFF000000u | static_cast<u32>(track) << 16 | static_cast<u32>(section) << 8 | kind;
}

// The header and setup block a ghost path needs when it comes before them.
void prepareForGhost() {
  StyleLoadState& st = styleLoad;
  if (st.lLoadStyleTotalSize == 0) {
    if (st.lStyleBufRem < kSetupRoomWithAlign) {
      acc_VRaiseLoadErr(kLoadNoRoom);
      return;
    }
    acc_VWriteStyleHeader(0);
    st.hStyleFormat = 0;
    st.hStyleNtrks = 1;
    st.hStyleDivision = 1920;
    // Four times the division set above: 4 x 1920 = 7680.
    st.lMeasureTime = 7680;
  }
  // A separate test and not an else, so a header written just above can get its setup block in the
  // same call.
  if (st.lLoadStyleTotalSize == kStyleHeaderSize) {
    acc_VStartSetupBlock();
    acc_VLoadDeltaTimeClear();
  }
}

void addSectionBits(u8 section, bool sectFlg) {
  if (sectFlg)
    hdrSetWord(acc_sLoadHeader(), hdr::lSectFlg,
               hdrWord(acc_sLoadHeader(), hdr::lSectFlg) | lt_Bit[section]);
  // The alias bit is set in both cases, so hasSectionOrGhost finds the section later even when
  // lSectFlg was left alone.
  hdrSetWord(acc_sLoadHeader(), hdr::lAliasFlg,
             hdrWord(acc_sLoadHeader(), hdr::lAliasFlg) | lt_Bit[section]);
}

bool hasSectionOrGhost(u8 section) {
  return ((hdrWord(acc_sLoadHeader(), hdr::lSectFlg) | hdrWord(acc_sLoadHeader(), hdr::lAliasFlg)) &
          lt_Bit[section]) != 0;
}

void clearTracks(u8 section, bool sequences) {
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    hdrSetWord(acc_sLoadHeader(),
               sequences ? trkSeqOfsField(section, t) : trkCtabOfsField(section, t), 0);
  }
}

// A whole section's sequence becomes the reference.
void ghostSectionSequence(u8 section, u32 ref, bool defaultRule) {
  hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(section), ref);
  // The track slots go to zero so that the section's reference stands alone, without track offsets
  // left by earlier chunks.
  clearTracks(section, true);
  addSectionBits(section, true);
  hdrSetByte(acc_sLoadHeader(), hdr::bSectMeasure + section, 0);
  if (defaultRule) acc_VApplyDefaultSectRule(section);
}

void ghostSectionCtab(u8 section, u32 ref) {
  hdrSetWord(acc_sLoadHeader(), sectCtabOfsField(section), ref);
  clearTracks(section, false);
  addSectionBits(section, false);
}

// Every track entry of a section-change record takes the reference with its source channel.
void ghostRecordTracks(const ChgSectRecord& record, u32 ref, bool sequences, bool sectFlg) {
  // The count is capped at kStyleTrackCount, so a larger bCount cannot run the loop further.
  for (u32 e = 0; e < std::min<u32>(record.bCount, kStyleTrackCount); ++e) {
    // An entry packs the source channel in its high four bits and the destination track in its low
    // four. 0x3A fills the slot of track 10 and adds 3 << 20, which is 0x300000, to the reference.
    const u32 source = record.bTrk[e] >> 4;
    const u32 field = sequences ? trkSeqOfsField(record.bSect, record.bTrk[e] & 0x0F)
                                : trkCtabOfsField(record.bSect, record.bTrk[e] & 0x0F);
    hdrSetWord(acc_sLoadHeader(), field, ref | source << kSourceChannelShift);
  }
  addSectionBits(record.bSect, sectFlg);
}

const ChgSectRecord* firstRecord() {
  const ChgSectRecord& record = styleLoad.SChgSectData[0];
  // A bSect outside the section range marks an unused record, which callers get as null.
  return record.bSect < kSectionCount ? &record : nullptr;
}

u32 copyChunk() {
  return acc_LGhostDataCopy(styleLoad.bLoadStyleWk.data(), styleLoad.lGhostLength);
}

}  // namespace

u8 acc_pub_OStrCmp_Path(std::string_view name, const u8* text, u32 len) {
  // Only the front of the text is compared, so what follows the name is ignored. A text shorter
  // than the name fails here, before the loop could read past its end.
  if (len < name.size()) return 0;
  for (u32 i = 0; i < name.size(); ++i) {
    if (pub_BToUpper(text[i]) != pub_BToUpper(static_cast<u8>(name[i]))) return 0;
  }
  return 1;
}

// Sorts a path of the form file.STY, alone or followed by a separator, a section marker name, a
// separator and an item ending in .GST. "A.sty" gives the whole style; with a marker of slot 0 and
// the item "tr05.gst" the result is 0xFF050003. Triplet and version markers are also noted in the
// load state on the way.
u32 acc_LGhostPathCheck(u32 len, const u8* text) {
  if (len == 0) return kGhostPathNone;
  u32 extEnd = 0;
  for (u32 i = 0; i < len; ++i) {
    if (text[i] != '.') continue;
    for (std::string_view ext : kStyleFileExtensions) {
      // A later match overwrites an earlier one, so the last extension in the path ends the file
      // name. In "A.STY/B" the dot is at 1 and extEnd becomes 5.
      if (acc_pub_OStrCmp_Path(ext, text + i, len - i)) extEnd = i + static_cast<u32>(ext.size());
    }
  }
  if (extEnd == 0) return kGhostPathNone;
  u32 result;
  if (extEnd == len) {
    result = pathResult(kGhostWholeStyle, kNone, kNone);
  } else {
    const u32 sep = findSeparator(text, extEnd, len);
    if (sep == len) return kGhostPathNone;
    const u32 nameAt = sep + 1;
    const u8 slot = acc_BMatchMarkerName(text + nameAt, len - nameAt);
    if (slot == kMarkerTriplet) hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, kOn);
    if (slot == kMarkerQlf) {
      const u32 at = nameAt + static_cast<u32>(acc_btSectMarkerName[kMarkerQlf].size());
      acc_VSetQlfVersion(at < len ? text[at] : 0);
    }
    if (slot >= kSectionCount) return kGhostPathNone;
    // The search begins behind the matched marker name, so a separator that is part of the name
    // does not end it.
    const u32 itemSep =
        findSeparator(text, nameAt + static_cast<u32>(acc_btSectMarkerName[slot].size()), len);
    if (itemSep == len) return kGhostPathNone;
    const u32 item = itemSep + 1;
    u32 dot = item;
    while (dot < len && text[dot] != '.') ++dot;
    if (dot == len || !acc_pub_OStrCmp_Path(kItemExtension, text + dot, len - dot)) {
      return kGhostPathNone;
    }
    const u32 itemLen = dot - item;
    const u8* name = text + item;
    // Item names are compared with their case, unlike the extensions, and only their first four
    // characters count.
    if (itemLen >= 4 && std::string_view(reinterpret_cast<const char*>(name), 4) == "MTrk") {
      result = pathResult(kGhostSectSeq, slot, kNone);
    } else if (itemLen >= 4 && std::string_view(reinterpret_cast<const char*>(name), 4) == "CASM") {
      result = pathResult(kGhostSectCtab, slot, kNone);
    } else if (itemLen >= 4 && name[0] == 't' && name[1] == 'r' &&
               trackDigits(name, 2, itemLen) >= 0) {
      result = pathResult(kGhostTrkSeq, slot, static_cast<u8>(trackDigits(name, 2, itemLen)));
    } else if (itemLen >= 4 && name[0] == 'c' && name[1] == 't' &&
               trackDigits(name, 2, itemLen) >= 0) {
      result = pathResult(kGhostTrkCtab, slot, static_cast<u8>(trackDigits(name, 2, itemLen)));
    } else {
      return kGhostPathNone;
    }
  }
  // Reached by accepted paths only, so a rejected path does not start a header. It may raise a
  // load error, which the caller checks besides the result.
  prepareForGhost();
  return result;
}

u8 acc_BLoadStyleGhostChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) st.lGhostLength = 0;
  if (u8 status; !acc_OReadWholeChunk(true, false, status)) return status;
  const u32 length = acc_LChunkBodyLength();
  // A path is used only when the whole chunk fits the work buffer.
  if (length != 0 && length == acc_LChunkBodyStored()) {
    // Head and body together, since the copy in the output keeps the chunk head too.
    st.lGhostLength = length + kChunkHeadSize;
    const u32 check = acc_LGhostPathCheck(length, acc_pbChunkBody());
    if (check != kGhostPathNone && st.bLoadErrFlg == 0) {
      const u8 section = static_cast<u8>(check >> 8);
      const u8 track = static_cast<u8>(check >> 16);
      switch (check & 0xFF) {
        case kGhostWholeStyle:
          acc_VGhostALLPath();
          break;
        case kGhostSectSeq:
          acc_VGhostSectSeqPath(section);
          break;
        case kGhostSectCtab:
          acc_VGhostSectCtabPath(section);
          break;
        case kGhostTrkSeq:
          acc_VGhostTrkSeqPath(section, track);
          break;
        // The one kind left is kGhostTrkCtab, because the path check builds no others.
        default:
          acc_VGhostTrkCtabPath(section, track);
          break;
      }
    }
  }
  // The chunk is closed in the same way whether its path was used or not; an unusable path is
  // passed over without raising an error here.
  st.lGhostLength = 0;
  acc_VEndChunk();
  acc_VChkChunkLen();
  return st.bLoadErrFlg;
}

u32 acc_LGhostDataCopy(const u8* source, u32 len) {
  // The offset is taken before the bytes go out, so it points at the first byte of the copied
  // chunk.
  const u32 ref = acc_LLoadOutOffset() | kGhostRefBit;
  acc_OEmit(source, len);
  return ref;
}

void acc_VGhostALLPath() {
  StyleLoadState& st = styleLoad;
  const u32 ref = copyChunk();
  if (st.bKinouNum == kKinouNone) {
    acc_VInitStyleHeaderFields();
    // This slot takes the plain offset, so the ghost mark is removed again.
    hdrSetWord(acc_sLoadHeader(), hdr::lGhostOfs, ref & ~kGhostRefBit);
    // Bits 0 to 19, which flags twenty sections as ghosts at once.
    hdrSetWord(acc_sLoadHeader(), hdr::lAliasFlg, 0xFFFFF);
    return;
  }
  u32 count = 0;
  // The list ends at the first unused record or at the table's size.
  for (; count < kChgSectRecordCount && st.SChgSectData[count].bSect < kSectionCount; ++count) {
    const ChgSectRecord& record = st.SChgSectData[count];
    // All records share the one copied chunk and differ by their index: record 2 adds 0x02000000
    // to the reference.
    const u32 recordRef = ref | count << kRecordIndexShift;
    if (st.bKinouNum == kKinouRsec) {
      ghostSectionSequence(record.bSect, recordRef, true);
      ghostSectionCtab(record.bSect, recordRef);
    } else {
      ghostRecordTracks(record, recordRef, true, true);
      ghostRecordTracks(record, recordRef, false, true);
    }
  }
  st.bChgSeqCnt = static_cast<u8>(count);
  st.bChgCtabCnt = static_cast<u8>(count);
}

void acc_VGhostSectSeqPath(u8 section) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount) return;
  const u8 kind = st.bKinouNum;
  const ChgSectRecord* record = kind == kKinouNone ? nullptr : firstRecord();
  // Tested before the copy, so a missing record leaves nothing in the output.
  if (kind != kKinouNone && record == nullptr) return;
  const u32 ref = copyChunk();
  if (kind == kKinouRtrk) {
    ghostRecordTracks(*record, ref, true, true);
  } else {
    ghostSectionSequence(record == nullptr ? section : record->bSect, ref, true);
  }
  if (kind != kKinouNone) st.bChgSeqCnt = 1;
}

void acc_VGhostSectCtabPath(u8 section) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount) return;
  const u8 kind = st.bKinouNum;
  if (kind == kKinouNone) {
    // A chord table is taken only for a section that already has data or a ghost; the test
    // precedes the copy.
    if (!hasSectionOrGhost(section)) return;
    ghostSectionCtab(section, copyChunk());
    return;
  }
  const ChgSectRecord* record = firstRecord();
  if (record == nullptr) return;
  const u32 ref = copyChunk();
  if (kind == kKinouRtrk) {
    // The last argument keeps lSectFlg as it is: a chord table alone does not make the section
    // present.
    ghostRecordTracks(*record, ref, false, false);
  } else {
    ghostSectionCtab(record->bSect, ref);
  }
  st.bChgCtabCnt = 1;
}

void acc_VGhostTrkSeqPath(u8 section, u8 track) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount || track >= kStyleTrackCount) return;
  const u8 kind = st.bKinouNum;
  if (kind == kKinouNone) {
    const u32 ref = copyChunk();
    hdrSetWord(acc_sLoadHeader(), trkSeqOfsField(section, track),
               ref | static_cast<u32>(track) << kSourceChannelShift);
    if (hdrWord(acc_sLoadHeader(), sectSeqOfsField(section)) == 0)
      hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(section), kSeqOfsTracksOnly);
    addSectionBits(section, true);
    return;
  }
  const ChgSectRecord* record = firstRecord();
  if (record == nullptr) return;
  const u32 ref = copyChunk();
  if (kind == kKinouRsec) {
    // Here a single track's sequence stands for the whole section, and the default section rule is
    // not applied.
    ghostSectionSequence(record->bSect, ref, false);
  } else {
    ghostRecordTracks(*record, ref, true, true);
    // ghostRecordTracks fills track slots only, so an empty section slot still needs its mark.
    if (hdrWord(acc_sLoadHeader(), sectSeqOfsField(record->bSect)) == 0) {
      hdrSetWord(acc_sLoadHeader(), sectSeqOfsField(record->bSect), kSeqOfsTracksOnly);
    }
  }
  st.bChgSeqCnt = 1;
}

void acc_VGhostTrkCtabPath(u8 section, u8 track) {
  StyleLoadState& st = styleLoad;
  if (section >= kSectionCount || track >= kStyleTrackCount) return;
  const u8 kind = st.bKinouNum;
  if (kind == kKinouNone) {
    if (!hasSectionOrGhost(section)) return;
    const u32 ref = copyChunk();
    hdrSetWord(acc_sLoadHeader(), trkCtabOfsField(section, track),
               ref | static_cast<u32>(track) << kSourceChannelShift);
    addSectionBits(section, false);
    return;
  }
  const ChgSectRecord* record = firstRecord();
  if (record == nullptr) return;
  const u32 ref = copyChunk();
  // In section mode the track's table becomes the table of the whole section, and the track slots
  // are cleared.
  if (kind == kKinouRsec) {
    ghostSectionCtab(record->bSect, ref);
  } else {
    ghostRecordTracks(*record, ref, false, false);
  }
  st.bChgCtabCnt = 1;
}

}  // namespace fw
