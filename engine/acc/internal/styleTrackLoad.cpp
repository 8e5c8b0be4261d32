/*
 * Reads a style track chunk byte by byte, cuts it into events and passes each complete one to the
 * reader for the current kind of chunk. acc_BLoadStyleTrackChunk prepares the chunk once, then
 * feeds acc_VLoadTrackDataCheck, a state machine that steps from chunk length to delta time,
 * status and data. Finished events go to the setup, revoice or OTS reader, or to the section
 * source readers here, which filter them and copy them into the open section. Progress is kept in
 * styleLoad, so loading can stop when input runs out and resume on the next call.
 */
#include "engine/acc/internal/styleTrackLoad.h"

#include <algorithm>
#include <array>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleSetupLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleWriter.h"

namespace fw {

namespace {

// These are the values of bLoadEvent. A chunk starts in the length state and then cycles through
// delta, status and data for its events.
constexpr u8 kEventStateData = 1;
constexpr u8 kEventStateStatus = 2;
constexpr u8 kEventStateDelta = 0;
constexpr u8 kEventStateLength = 3;
constexpr u32 kMTrkLengthBytes = 4;

// Counts the bytes to collect before the first dispatch, status included. For a long event that
// just reaches the first length byte: two bytes for F0 and F7, three for FF, which has a type byte
// in between.
u32 eventSizeFor(u8 status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      return status == 0xF0 || status == 0xF7 ? 2 : 3;
    default:
      return 3;
  }
}

// Controllers a section sequence keeps.
constexpr std::array<u8, 23> kKeptControllers = {0,  1,  6,  7,  10, 11, 16, 32, 71, 72,  73, 74,
                                                 80, 81, 82, 84, 91, 93, 94, 98, 99, 100, 101};

bool keptController(u8 controller) {
  return std::find(kKeptControllers.begin(), kKeptControllers.end(), controller) !=
         kKeptControllers.end();
}

bool inRange(u8 v, u8 first, u8 last) {
  return v >= first && v <= last;
}

// System-exclusive events a section sequence keeps: TQ part, effect and insertion
// parameters the play side applies, and the FM voice settings.
bool keptSysEx(const u8* d, u32 len) {
  if (len < 3 || d[0] != 0x43) return false;
  if ((d[1] & 0xF0) == 0x10 && d[2] == 0x4C) {
    if (len < 6) return false;
    const u8 high = d[3];
    const u8 mid = d[4];
    const u8 low = d[5];
    if (high == 0x08) {
      return low == 0x11 || low == 0x20 || low == 0x21 || low == 0x22 || low == 0x72 ||
             low == 0x73 || low == 0x76 || low == 0x77;
    }
    if (high == 0x02 && mid == 0x01) return inRange(low, 0x42, 0x55) || inRange(low, 0x70, 0x75);
    if (high == 0x03 && mid <= 0x07) {
      return inRange(low, 0x02, 0x0B) || inRange(low, 0x20, 0x25) || inRange(low, 0x30, 0x43);
    }
    return high == 0x0A && low == 0x60;
  }
  // Seven bytes are needed to read d[6]; its values 0x60 to 0x62 are the same three that
  // setupSysEx handles.
  return len >= 7 && d[1] == 0x73 && d[2] == 0x01 && d[3] == 0x52 && d[4] == 0x33 &&
         inRange(d[6], 0x60, 0x62);
}

// Pending-note bookkeeping of a channel event; false when the event is dropped.
bool filterChannelEvent() {
  StyleLoadState& st = styleLoad;
  const u8* wk = st.bLoadStyleWk.data();
  const u8 channel = wk[0] & 0x0F;
  const u8 key = wk[1] & 0x7F;
  u8& pending = st.btNtOnBuf[channel][key];
  switch (wk[0] & 0xF0) {
    case 0x90:
      if (wk[2] != 0) {
        // The count stops at 255, since a wrap to 0 would make the next note-off look unmatched.
        if (pending < 0xFF) ++pending;
        return true;
      }
      // A note-on with velocity 0 is a note-off and is counted as one.
      [[fallthrough]];
    case 0x80:
      // An off without a counted on is dropped: on, on, off, off, off for one key counts 1, 2, 1,
      // 0, and the last off is not written.
      if (pending == 0) return false;
      --pending;
      return true;
    case 0xB0:
      return keptController(wk[1]);
    case 0xC0:
    case 0xE0:
      return true;
    default:
      return false;
  }
}

void writeKeptEvent() {
  StyleLoadState& st = styleLoad;
  if (st.bLoadStyleSection >= kSectionCount) return;
  acc_VWriteStyleNewDeltaTime(st.lDeltaTime);
  // The delta time goes ahead of its event in the sequence; if writing it failed, the event is
  // left out.
  if (st.bLoadErrFlg != 0) return;
  acc_VWriteSourceEvent(st.bLoadStyleWk[0], st.bLoadStyleWk.data(), st.lLoadDataSize);
}

void startNextSectionPart() {
  acc_VLoadDeltaTimeClear();
  styleLoad.bLoadStylePart = kChunkMTrkSection;
}

void openSection(u8 section, bool replace) {
  StyleLoadState& st = styleLoad;
  // Without replace, a section whose bit is already set in the header is skipped, so the copy
  // loaded first stays.
  if (!replace && (hdrWord(acc_sLoadHeader(), hdr::lSectFlg) & lt_Bit[section]) != 0) {
    st.bLoadStyleSection = kNone;
    return;
  }
  st.bLoadStyleSection = section;
  acc_VSetSectionSeqAdr(section);
  acc_VApplyDefaultSectRule(section);
}

// Marker of a section sequence: f is a section 0..19, Break (23) or "Solo " (24).
void sectionMarker(u8 f) {
  StyleLoadState& st = styleLoad;
  // The sequence read so far is ended before bLoadStyleSection changes, because the marker already
  // belongs to the next section.
  acc_VWriteEndOfTrack();
  startNextSectionPart();
  st.lSecBeginTime[f] = st.lDeltaTimeSumForTimeSig;
  if (f >= kSectionCount) {
    st.bLoadStyleSection = kNone;
    return;
  }
  openSection(f, false);
}

void rsecSectionMarker(u8 f) {
  StyleLoadState& st = styleLoad;
  acc_VWriteEndOfTrack();
  startNextSectionPart();
  st.bLoadStyleSection = kNone;
  if (f >= kSectionCount || st.bChgSeqCnt >= kChgSectRecordCount) return;
  // The marker only has to name some section; the target comes from the next SChgSectData entry,
  // so the order of the markers decides and not their names.
  const u8 target = st.SChgSectData[st.bChgSeqCnt].bSect;
  if (target >= kSectionCount) return;
  ++st.bChgSeqCnt;
  openSection(target, true);
}

void rtrkSectionMarker(u8 f) {
  StyleLoadState& st = styleLoad;
  acc_VWriteRtrkEndOfTrack();
  startNextSectionPart();
  // No section is open until a usable record is found, so events behind a marker without one are
  // dropped.
  st.bLoadStyleSection = kNone;
  if (f >= kSectionCount || st.bChgSeqCnt >= kChgSectRecordCount) return;
  const ChgSectRecord& record = st.SChgSectData[st.bChgSeqCnt];
  if (record.bSect >= kSectionCount) return;
  st.bLoadStyleSection = record.bSect;
  if (record.bCount > 0) {
    acc_VSetRtrkSectionSeqAdr(record.bSect, record.bTrk[0] & 0x0F);
    for (u32 e = 1; e < std::min<u32>(record.bCount, kStyleTrackCount); ++e) {
      acc_VSetRtrkSectionSeqAdrOnly(record.bSect, record.bTrk[e] & 0x0F);
    }
  }
  // The count moves on after use, so writeRtrkEvent finds the open section's record at bChgSeqCnt
  // - 1.
  ++st.bChgSeqCnt;
}

enum class SourceKind : u8 { kOrdinary, kRsec, kRtrk };

u8 metaEvent(SourceKind kind) {
  StyleLoadState& st = styleLoad;
  const u8 type = st.bLoadStyleWk[1];
  const u8* text = acc_pbEventData();
  const u32 len = acc_LEventDataLength();
  switch (type) {
    case 0x01:
      // Besides "fn:" this accepts one character before the colon, as in "fnA:". The length tests
      // come before the reads they cover.
      if (kind != SourceKind::kRtrk && len >= 3 && text[0] == 'f' && text[1] == 'n' &&
          (text[2] == ':' || (len >= 4 && text[3] == ':'))) {
        acc_VWriteSectFrontName(text, len);
      }
      return kEventDone;
    case 0x06: {
      const u8 f = acc_BSectMarkerCheck(text, len);
      if (f == kMarkerNone || st.bLoadErrFlg != 0) return kEventDone;
      if (kind == SourceKind::kRsec) {
        rsecSectionMarker(f);
      } else if (kind == SourceKind::kRtrk) {
        rtrkSectionMarker(f);
      } else {
        sectionMarker(f);
      }
      return kEventDone;
    }
    case 0x2F:
      if (!acc_OEndOfTrackLengthValid()) return kEventDone;
      if (kind == SourceKind::kRtrk) {
        acc_VWriteRtrkEndOfTrack();
      } else {
        // The end of track is written while the section is still set, as acc_VEndTrackChunk resets
        // it to kNone.
        acc_VWriteEndOfTrack();
      }
      acc_VEndTrackChunk();
      return kEventDone;
    case 0x51:
      if (kind != SourceKind::kRtrk) writeKeptEvent();
      return kEventDone;
    case 0x58:
      // A time signature inside a section counts only in an ordinary source, and only after
      // myacc_SetIndivTSflg has set the flag.
      if (kind == SourceKind::kOrdinary && st.bIndivTS != 0 && len >= 4) acc_VWriteStyleBeat(text);
      return kEventDone;
    default:
      return kEventDone;
  }
}

void writeRtrkEvent() {
  StyleLoadState& st = styleLoad;
  // A count of 0 means that no marker has taken a record yet, and the index below would wrap.
  if (st.bLoadStyleSection >= kSectionCount || st.bChgSeqCnt == 0) return;
  const ChgSectRecord& record = st.SChgSectData[st.bChgSeqCnt - 1u];
  const u8 status = st.bLoadStyleWk[0];
  bool first = true;
  // Every entry is matched against the channel as read, so a track that is also a
  // later entry's source does not match twice; further targets share the time.
  acc_VForEachRtrkTarget(record, status & 0x0F, [&first, status](u8 track) {
    StyleLoadState& st = styleLoad;
    // The event is written from the work buffer, so its status byte takes each target's channel in
    // turn: 0x93 for track 9 becomes 0x99. The byte as read is put back after the loop.
    st.bLoadStyleWk[0] = static_cast<u8>((status & 0xF0) | track);
    acc_VWriteStyleNewDeltaTime(first ? st.lDeltaTime : 0);
    if (st.bLoadErrFlg == 0) {
      acc_VWriteSourceEvent(st.bLoadStyleWk[0], st.bLoadStyleWk.data(), st.lLoadDataSize);
    }
    first = false;
  });
  st.bLoadStyleWk[0] = status;
}

u8 loadSource(SourceKind kind) {
  StyleLoadState& st = styleLoad;
  const u8 status = st.bLoadStyleWk[0];
  if (acc_OIsLongEventStatus(status)) {
    if (u8 result; !acc_OLongEventReady(false, result)) return result;
    if (status == 0xFF) return metaEvent(kind);
    // An Rtrk source keeps channel events only: its exclusives end here, and metaEvent writes no
    // tempo for it.
    if (kind != SourceKind::kRtrk && keptSysEx(acc_pbEventData(), acc_LEventDataLength())) {
      writeKeptEvent();
    }
    return kEventDone;
  }
  if (status >= 0xF0 || !filterChannelEvent()) return kEventDone;
  if (kind == SourceKind::kRtrk) {
    writeRtrkEvent();
  } else {
    writeKeptEvent();
  }
  return kEventDone;
}

void startTrackChunk() {
  StyleLoadState& st = styleLoad;
  switch (st.bKinouNum) {
    case kKinouRsec:
    case kKinouRtrk:
      st.bLoadStylePart = kChunkMTrkSection;
      st.bChgSeqCnt = 0;
      break;
    case kKinouRvce:
      break;
    case kKinouOTSc:
      acc_VInitOTSBankSelBuf();
      // The count moves on before the track's first event and then stays, so the whole track fills
      // one record.
      ++st.bChgSeqCnt;
      st.bGetChgSect = 0;
      break;
    default:
      if (st.lStyleBufRem < kSetupRoomWithAlign) {
        acc_VRaiseLoadErr(kLoadNoRoom);
        return;
      }
      // The first ordinary track starts the setup block, unless the header already has an
      // lGhostOfs. Later ones with hStyleFormat 2 go straight to section data.
      if (st.bLoadGmOnFlag == 0) {
        st.bLoadGmOnFlag = kOn;
        if (hdrWord(acc_sLoadHeader(), hdr::lGhostOfs) == 0) acc_VStartSetupBlock();
      } else if (st.hStyleFormat == 2) {
        st.bLoadStylePart = kChunkMTrkSection;
      }
      break;
  }
  st.lLoadDataCount = 0;
  st.lLoadDataSize = kMTrkLengthBytes;
  st.bLoadEvent = kEventStateLength;
  acc_VClearLengthState();
  acc_VLoadDeltaTimeClear();
}

u8 runEventReader() {
  StyleLoadState& st = styleLoad;
  if (st.lLenDataSize != 0) {
    // A piece of a long event being skipped: the work buffer holds data only.
    const u8 skipped = acc_BChkMetaLength();
    return skipped == 255 || st.bLoadErrFlg != 0 ? kEventDone : kEventMore;
  }
  switch (st.bKinouNum) {
    case kKinouRsec:
      return acc_BLoadRsecSourceData();
    case kKinouRtrk:
      return acc_BLoadRtrkSourceData();
    case kKinouRvce:
      return acc_BLoadRvceData();
    case kKinouOTSc:
      return acc_BLoadOTSData();
    default:
      return st.bLoadStylePart == kChunkMTrk ? acc_BLoadISetupData() : acc_BLoadSourceData();
  }
}

void dispatchEvent() {
  StyleLoadState& st = styleLoad;
  // The zero ends text and also clears the third byte of a two-byte event: for C0 05 the readers
  // get 0 as second data byte and no remains of an earlier event. Because the index can reach
  // kLoadWorkSize, the buffer needs one byte more than that.
  st.bLoadStyleWk[std::min(st.lLoadDataCount, kLoadWorkSize)] = 0;
  // On kEventMore the bytes and the data state stay, so further input is added to the same event.
  if (runEventReader() == kEventMore && st.bLoadErrFlg == 0) return;
  st.bLoadEvent = kEventStateDelta;
  st.lDeltaTime = 0;
  st.lLoadDataCount = 0;
  st.lLoadDataSize = 0;
  acc_VClearLengthState();
}

}  // namespace

// True means that all data are in the work buffer, and result is then left unset. On false the
// caller must return result: kEventDone after an error or a skipped event, kEventMore while bytes
// are still to come.
bool acc_OLongEventReady(bool otsMeta, u8& result) {
  StyleLoadState& st = styleLoad;
  u8 skipped;
  if (st.bLoadStyleWk[0] == 0xFF) {
    skipped = otsMeta ? acc_BChkOTSMetaLength() : acc_BChkMetaLength();
  } else {
    skipped = acc_BChkExcLength();
  }
  if (st.bLoadErrFlg != 0 || skipped == 255) {
    result = kEventDone;
    return false;
  }
  if (st.lLenDataSize != 0 || st.lLoadDataCount < st.lLoadDataSize) {
    result = kEventMore;
    return false;
  }
  return true;
}

bool acc_OIsLongEventStatus(u8 status) {
  return status == 0xFF || status == 0xF0 || status == 0xF7;
}

bool acc_OEndOfTrackLengthValid() {
  // In FF 2F the third byte is the length, which has to be 0.
  if (styleLoad.bLoadStyleWk[2] == 0) return true;
  acc_VRaiseLoadErr(kLoadMalformed);
  return false;
}

void acc_VEndTrackChunk() {
  StyleLoadState& st = styleLoad;
  acc_VLoadDeltaTimeClear();
  st.lLoadDataCount = 0;
  st.lLoadDataSize = 0;
  // kChunkNone is what makes acc_BLoadStyleTrackChunk leave its loop with kLoadCarryOn.
  st.bLoadStylePart = kChunkNone;
  st.bLoadStyleSection = kNone;
}

const u8* acc_pbEventData() {
  return styleLoad.bLoadStyleWk.data() + styleLoad.bLenDataCnt;
}

u32 acc_LEventDataLength() {
  const StyleLoadState& st = styleLoad;
  // bLenDataCnt is the offset of the data in the event. A tempo event FF 51 03 with three data
  // bytes has size 6 and offset 3, which gives 3; an offset past the size gives 0 and not a
  // wrapped number.
  return st.lLoadDataSize > st.bLenDataCnt ? st.lLoadDataSize - st.bLenDataCnt : 0;
}

void acc_VLoadDeltaTimeClear() {
  acc_VResetDeltaState();
}

u8 acc_BLoadStyleTrackChunk() {
  StyleLoadState& st = styleLoad;
  if (st.chunkEntry) {
    st.chunkEntry = false;
    startTrackChunk();
    if (st.bLoadErrFlg != 0) return st.bLoadErrFlg;
  }
  while (true) {
    u8 byte;
    if (!acc_ONextInputByte(byte)) return kLoadInputDone;
    acc_VLoadTrackDataCheck(byte);
    if (st.bLoadErrFlg != 0) return st.bLoadErrFlg;
    if (st.bLoadStylePart == kChunkNone) return kLoadCarryOn;
  }
}

void acc_VLoadTrackDataCheck(u8 byte) {
  StyleLoadState& st = styleLoad;
  switch (st.bLoadEvent) {
    case kEventStateLength:
      acc_VPutWorkByte(byte);
      if (st.lLoadDataCount >= kMTrkLengthBytes) {
        st.lLoadDataCount = 0;
        st.lLoadDataSize = 0;
        st.bLoadEvent = kEventStateDelta;
      }
      break;
    case kEventStateDelta:
      // Each byte adds seven bits, high part first: 0x81 0x48 gives 1 * 128 + 72 = 200. This needs
      // lDeltaTime to be 0 at the first byte, as dispatchEvent leaves it.
      st.lDeltaTime = st.lDeltaTime << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) {
        const u32 delta = st.lDeltaTime;
        if (st.bLoadStylePart == kChunkMTrkSection) {
          st.lDeltaTimeSum += delta;
          st.lDeltaTimeSumForTimeSig += delta;
        }
        // dispatchEvent does not clear lDeltaTimeOld, so the time of a dropped event is not lost:
        // 10 on a dropped event and 20 on the next kept one leave 30 for the latter.
        st.lDeltaTimeOld += delta;
        st.lDeltaTime = st.lDeltaTimeOld;
        st.bLoadEvent = kEventStateStatus;
      }
      break;
    case kEventStateStatus:
      if (byte & 0x80) {
        st.bLoadStyleWk[0] = byte;
        st.bLoadStyleRdStatus = byte;
        st.lLoadDataCount = 1;
      } else if (st.bLoadStyleRdStatus >= 0xF0) {
        break;  // a data byte under a system or meta status is skipped
      } else {
        // Under running status the byte just read is already the first data byte, so the
        // remembered status goes in front of it.
        st.bLoadStyleWk[0] = st.bLoadStyleRdStatus;
        st.bLoadStyleWk[1] = byte;
        st.lLoadDataCount = 2;
      }
      st.lLoadDataSize = eventSizeFor(st.bLoadStyleWk[0]);
      st.bLoadEvent = kEventStateData;
      // A two-byte event under running status is complete here: after C0 05, a delta time and 06
      // alone make the next program change.
      if (st.lLoadDataCount >= st.lLoadDataSize) dispatchEvent();
      break;
    default:
      acc_VLoadDataCheck(byte);
      break;
  }
  // All states end up here, also after a skipped byte, so the chunk length is checked for each
  // byte read.
  acc_VChkChunkLen();
}

void acc_VLoadDataCheck(u8 byte) {
  StyleLoadState& st = styleLoad;
  acc_VPutWorkByte(byte);
  if (st.lLoadDataCount >= st.lLoadDataSize) dispatchEvent();
}

u8 acc_BLoadSourceData() {
  return loadSource(SourceKind::kOrdinary);
}
u8 acc_BLoadRsecSourceData() {
  return loadSource(SourceKind::kRsec);
}
u8 acc_BLoadRtrkSourceData() {
  return loadSource(SourceKind::kRtrk);
}

void myacc_SetImportSEQflg(u8 flag) {
  styleLoad.bImportSEQ = flag;
}
void myacc_SetIndivTSflg(u8 flag) {
  styleLoad.bIndivTS = flag;
}

}  // namespace fw
