/*
 * Builds a style track's body as a resumable state machine. Each step stages one piece in the
 * shared saveState, moves the state past it and then copies it out, so a full block can return at
 * once and the next call goes on behind that piece. A section opens with its marker, its sources
 * are merged by absolute time, and its close fills up the length and releases held notes.
 * bStepStage holds the phase of the body, bCntFlg that of the open section. A pending copy must
 * finish before new bytes are staged, because both use one buffer.
 */
#include "engine/acc/internal/styleSaveSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/model/cc03Section.h"
#include "engine/acc/apm.h"
#include "engine/acc/internal/styleSaveHeader.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleWriter.h"

namespace fw {

namespace {

constexpr u32 kNoTime = 0xFFFFFFFF;
constexpr u8 kSubNone = 255;
constexpr u8 kSubDefinition = 0;
constexpr u8 kSubRevoice = 1;
constexpr u8 kSubMerge = 2;
constexpr u8 kSubClose = 3;
constexpr u8 kStageSections = 1;
constexpr u8 kStageEnd = 2;
constexpr u8 kStageDone = 3;
constexpr u32 kMtrkLengthPos = 18;  // behind the 14-byte header chunk and "MTrk"
constexpr u32 kMaxNameChars = 12;

// Item of each controller; 35 for the ones written as they stand.
constexpr std::array<u8, 128> makeControllerItems() {
  // An item below 32 is also the bit tested in lRvceDataFlg, so such a controller can be held back
  // per channel: controller 7 gives item 0, hence bit 0 of the channel's mask.
  std::array<u8, 128> items{};
  items.fill(kItemWrite);
  constexpr std::pair<u8, u8> kItems[] = {{0, 12},  {1, 1},   {7, 0},  {10, 2},  {11, 3},  {16, 34},
                                          {32, 13}, {71, 8},  {72, 9}, {73, 10}, {74, 11}, {80, 28},
                                          {81, 29}, {82, 30}, {91, 4}, {93, 5},  {94, 6}};
  for (const auto& [cc, item] : kItems) items[cc] = item;
  return items;
}
constexpr std::array<u8, 128> kControllerItem = makeControllerItems();

// The stage moves before the copy starts; if the block fills, the next call finishes the pending
// bytes and does not stage the piece again.
u8 flushStage(u8 next) {
  saveState.bStepStage = next;
  return acc_BSaveStageOut();
}

// The meter is packed as numerator << 8 | power, so 4/4 is 0x0402. It comes from the loaded style,
// like the section meters it is compared with, and not from the save area.
u16 loadedStyleTimeSig() {
  if (styleLoad.areaTop == nullptr) return kDefaultTimeSig;
  return static_cast<u16>(hdrByte(acc_sLoadHeader(), hdr::bBeatNum) << 8 |
                          hdrByte(acc_sLoadHeader(), hdr::bBeatDen));
}

u16 sectionTimeSig(u32 s) {
  return s < kSectionCount ? styleLoad.hSectTimeSignature[s] : kDefaultTimeSig;
}

u32 styleMeasureTicks() {
  return acc_LMeasureTicks(static_cast<u16>(svB(hdr::bBeatNum) << 8 | svB(hdr::bBeatDen)),
                           svH(hdr::hTimeBase));
}

// A section is worth writing when any of its sequences exists (the section sequence of
// a track-only section reads 0 after the compact copy).
bool hasAnySequence(u32 s) {
  const u32 own = svSectSeq(s);
  if (own != 0 && own != kSeqOfsTracksOnly) return true;
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    const u32 ofs = svTrkSeq(s, t);
    if (ofs != 0 && ofs != kSeqOfsTracksOnly) return true;
  }
  return false;
}

// No delta time is staged: the marker relies on the stream already ending in one, which
// closeSection leaves behind each section. A delta added here would put two in a row.
void stageMarker(u32 s) {
  const std::string_view name = acc_btSectMarkerName[s];
  acc_VWriteStyleWkList({0xFF, 0x06, static_cast<u8>(name.size())});
  acc_VWriteStyleWk(static_cast<u32>(name.size()), reinterpret_cast<const u8*>(name.data()));
}

// Opens section s: its marker, and the meter event by `mode`.
void openSection(u8 s, u8 mode) {
  StyleSaveState& save = saveState;
  save.bStyleSection = s;
  save.bStyleTrack = 0;
  save.bRvceTrkNum = 16;
  save.hPartOnOff = 0;
  save.sectionWroteEvent = false;
  acc_VSaveStageBegin();
  stageMarker(s);
  acc_VWriteSectionTimeSignature(s, mode);
}

// --- reading the sources -------------------------------------------------------------

struct Event {
  u8 status = 0;
  u32 dataOfs = 0;  // header offset of the bytes after the status (and meta type)
  u32 dataLen = 0;
  u8 metaType = 0;
  u32 next = 0;  // offset behind the event
};

// Reads the event at the source's position; false when it leaves the chunk.
bool readEvent(u32 c, Event& e) {
  // Only the running status changes here; advance moves the position later. A first byte below
  // 0x80 is data, so pos stays on it and the source's running status applies. False also covers a
  // missing running status and a system status other than F0, F7 and FF.
  StyleSaveState& s = saveState;
  u32 pos = s.lSeqPtr[c];
  const u32 end = s.lSeqEnd[c];
  if (pos >= end) return false;
  const u8* first = svAt(pos, 1);
  if (first == nullptr) return false;
  e.status = *first >= 0x80 ? *first : s.bSeqRunStatus[c];
  if (*first >= 0x80) ++pos;
  if (e.status < 0x80) return false;
  if (e.status < 0xF0) {
    s.bSeqRunStatus[c] = e.status;
    // The mask joins program change and channel pressure: C5 and D5 both give C0 and carry one
    // data byte, while E5 gives E0 and carries two.
    e.dataLen = (e.status & 0xE0) == 0xC0 ? 1 : 2;
  } else if (e.status == 0xF0 || e.status == 0xF7 || e.status == 0xFF) {
    if (e.status == 0xFF) {
      const u8* type = svAt(pos, 1);
      if (type == nullptr || pos + 1 > end) return false;
      e.metaType = *type;
      ++pos;
    }
    const u8* len = svAt(pos, std::min<u32>(4, end - pos));
    u32 length = 0;
    const u32 n = len != nullptr ? acc_VGetDeltaTime(len, std::min<u32>(4, end - pos), length) : 0;
    if (n == 0) return false;
    pos += n;
    e.dataLen = length;
  } else {
    return false;
  }
  e.dataOfs = pos;
  // Comparing with end - pos, not adding the length to pos, keeps a huge length from wrapping
  // round.
  if (e.dataLen > end - pos || svAt(pos, e.dataLen) == nullptr) return false;
  e.next = pos + e.dataLen;
  return true;
}

// Moves a source behind an event and adds its next delta time; an exhausted source
// closes (position 0).
void advance(u32 c, u32 next) {
  // lSeqDeltaTime holds an absolute time from the section start: deltas of 0, 480 and 240 put the
  // source at 0, 480 and 720. The sum is made in 64 bits and stops at kNoTime, so an overflow
  // cannot turn into an early time.
  StyleSaveState& s = saveState;
  u32 delta = 0;
  const u32 avail = next < s.lSeqEnd[c] ? s.lSeqEnd[c] - next : 0;
  const u8* p = avail != 0 ? svAt(next, std::min<u32>(avail, 4)) : nullptr;
  const u32 n = p != nullptr ? acc_VGetDeltaTime(p, std::min<u32>(avail, 4), delta) : 0;
  if (n == 0) {
    s.lSeqPtr[c] = 0;
    return;
  }
  s.lSeqPtr[c] = next + n;
  s.lSeqDeltaTime[c] = static_cast<u32>(std::min<u64>(u64{s.lSeqDeltaTime[c]} + delta, kNoTime));
}

// The source whose event is next: the section sequence first, then tracks 15 down to 0,
// each taking over only with a strictly earlier event.
u32 candidate() {
  const StyleSaveState& s = saveState;
  u32 best = kMergeSources;
  if (s.lSeqPtr[kSectionSource] != 0 && s.lSeqDeltaTime[kSectionSource] != kNoTime) {
    best = kSectionSource;
  }
  for (u32 t = kStyleTrackCount; t-- > 0;) {
    if (s.lSeqPtr[t] == 0 || (s.hPartOnOff & ht_Bit[t]) != 0) continue;
    // With the section sequence at 480 and tracks 15 and 3 both at 240, track 15 wins, and track 3
    // follows once 15 has moved on.
    if (best == kMergeSources || s.lSeqDeltaTime[t] < s.lSeqDeltaTime[best]) best = t;
  }
  return best;
}

// A note-on with velocity 0 counts as a note-off. A note started twice needs two releases at the
// section end, which is why this is a count and not a flag.
void countNote(u8 status, u8 note, u8 velocity) {
  u8& count = saveState.bSeqNtOnBuf[status & 0x0F][note & 0x7F];
  if ((status & 0xF0) == 0x90 && velocity != 0) {
    if (count < 0xFF) ++count;
  } else if (count != 0) {
    --count;
  }
}

// Stages the candidate's event as it is kept: delta, explicit status and data, with RPN
// and NRPN data entries carrying their selection; false when it is dropped.
bool stageEvent(u32 c, const Event& e) {
  StyleSaveState& s = saveState;
  const u8* data = svAt(e.dataOfs, e.dataLen);
  u8 channel = kNone;
  // Texts such as fn:Name or fn1:Name are dropped, since acc_VWriteSectionDef builds the
  // definition text itself.
  const u8 item = e.status == 0xFF ? (e.dataLen >= 3 && data[0] == 'f' && data[1] == 'n' &&
                                              (data[2] == ':' || (e.dataLen >= 4 && data[3] == ':'))
                                          ? kItemDrop
                                          : kItemWrite)
                                   : acc_BGetChDataNum(e.status, data, e.dataLen, channel);
  if (channel < kStyleTrackCount) {
    // A track sequence may send only on its own channel, and the section sequence only on channels
    // without a track sequence in this section, so no channel is fed from two sources.
    if (c == kSectionSource ? svTrkSeq(s.bStyleSection, channel) != 0 : channel != c) {
      return false;
    }
  }
  if (item == kItemDrop) return false;
  // The limit of 32 comes first because notes, kItemWrite and items 32 to 34 have no bit in the
  // mask.
  if (item < 32 && channel < kStyleTrackCount && (s.lRvceDataFlg[channel] & lt_Bit[item]) != 0) {
    return false;
  }
  acc_VSaveStageBegin();
  // The delta runs from the last event written, not the last one read, so dropped events lose no
  // time: after a write at 480 and a drop at 600, an event at 720 gets 240.
  acc_VWriteDeltaTimeWork(s.lSeqDeltaTime[c] - s.lWriteSeqDeltaTime);
  if (item == kItemNoteOff || item == kItemNoteOn) countNote(e.status, data[0], data[1]);
  const bool dataEntry = (e.status & 0xF0) == 0xB0 && data[0] == 6;
  // Items 8 to 11 also come from controllers 71 to 74, which need no selection; dataEntry tells
  // the two forms apart.
  const bool viaNrpn = dataEntry && ((item >= 18 && item <= 21) ||
                                     (item >= 8 && item <= 11 && channel < kStyleTrackCount &&
                                      s.bCtrlChgNrpnMsb[channel] != kOn));
  // The selecting controllers were swallowed by acc_BGetChDataNum, so the data entry brings them
  // along, with 0x00 deltas between. RPN 0, 1 with value 0x40 under status B3 reads B3 65 00 00 B3
  // 64 01 00 B3 06 40.
  if (dataEntry && item >= 15 && item <= 17) {
    acc_VWriteStyleWkList({e.status, 0x65, s.bCtrlChgRpnMsb[channel], 0x00, e.status, 0x64,
                           s.bCtrlChgRpnLsb[channel], 0x00, e.status, 0x06, data[1]});
  } else if (viaNrpn) {
    acc_VWriteStyleWkList({e.status, 0x63, s.bCtrlChgNrpnMsb[channel], 0x00, e.status, 0x62,
                           s.bCtrlChgNrpnLsb[channel], 0x00, e.status, 0x06, data[1]});
  } else {
    acc_VWriteStyleWkList({e.status});
    if (e.status >= 0xF0) {
      if (e.status == 0xFF) acc_VWriteStyleWkList({e.metaType});
      u8 len[5];
      acc_VWriteStyleWk(acc_LEncodeVarLen(e.dataLen, len), len);
    }
    const bool tempo = e.status == 0xFF && e.metaType == 0x51 && e.dataLen == 3;
    const u32 rvTempo = svL(hdr::lRvceTempo);
    // When lRvceTempo is set, the tempo is converted by its relation to lTempo. The result is
    // again three bytes, so the length staged above stays right.
    if (tempo && rvTempo != 0) {
      const u32 value = static_cast<u32>(data[0]) << 16 | data[1] << 8 | data[2];
      const u32 abs = apm_LGetAbsTempo(value, apm_LGetRelTempo(svL(hdr::lTempo), rvTempo));
      acc_VWriteStyleWkList(
          {static_cast<u8>(abs >> 16), static_cast<u8>(abs >> 8), static_cast<u8>(abs)});
    } else {
      acc_VWriteStyleWk(e.dataLen, data);
    }
  }
  return true;
}

// One merge round: 0 after an event was staged and copied (or dropped), 1 when the
// merge is over, or an output result.
u8 mergeOne(bool& over) {
  StyleSaveState& s = saveState;
  over = false;
  const u32 c = candidate();
  // An event exactly at the section's length still belongs to it. The candidate is the earliest
  // event, so once it lies beyond the length nothing else can be due.
  if (c == kMergeSources || s.lSeqDeltaTime[c] > s.lLengthDeltaTime) {
    over = true;
    return kSaveStepDone;
  }
  Event e;
  if (!readEvent(c, e)) {
    s.lSeqPtr[c] = 0;
    return kSaveStepDone;
  }
  // A source's own end of track closes just that source; endBody writes the one for the whole
  // track.
  if (e.status == 0xFF && e.metaType == 0x2F) {
    s.lSeqPtr[c] = 0;
    return kSaveStepDone;
  }
  // Kept aside because advance replaces it with the time of the source's next event. stageEvent
  // needs the old value too, so it has to run before advance.
  const u32 time = s.lSeqDeltaTime[c];
  const bool kept = stageEvent(c, e);
  advance(c, e.next);
  if (!kept) return kSaveStepDone;
  s.lWriteSeqDeltaTime = time;
  s.sectionWroteEvent = true;
  return acc_BSaveStageOut();
}

// Section end: the rest of its length, then a note-off for every note still counted,
// staged in pieces that fit the buffer.
u8 closeSection(bool& done) {
  StyleSaveState& s = saveState;
  done = false;
  acc_VSaveStageBegin();
  // bStyleTrack serves as a once-only flag: runSection sets it to 0 when the close begins, and 1
  // keeps the remaining time from being written again when the note-offs need another piece.
  if (s.bStyleTrack == 0) {
    s.lStyleWrSectFlg &= ~lt_Bit[s.bStyleSection];
    acc_VWriteDeltaTimeWork(s.lLengthDeltaTime -
                            std::min(s.lWriteSeqDeltaTime, s.lLengthDeltaTime));
    s.bStyleTrack = 1;
  }
  for (u32 ch = 0; ch < 16; ++ch) {
    for (u32 note = 0; note < 128; ++note) {
      u8& count = s.bSeqNtOnBuf[ch][note];
      while (count != 0) {
        // The lowered counts record the progress, so the next entry resumes with the notes still
        // due.
        if (s.lStyleWkSize + 4 > kSaveStagingSize) return acc_BSaveStageOut();
        // The release is a note-on with velocity 0, with its 0x00 delta behind it. The remaining
        // time already stands in front, and the stream again ends in a delta for the next marker
        // or the end of track.
        acc_VWriteStyleWkList({static_cast<u8>(0x90 | ch), static_cast<u8>(note), 0x00, 0x00});
        --count;
      }
    }
  }
  done = true;
  // Cleared before the copy, so a full block does not make the next call close the section twice.
  s.bStyleSection = kNone;
  s.bCntFlg = kSubNone;
  return acc_BSaveStageOut();
}

u8 startBody() {
  StyleSaveState& s = saveState;
  s.lStyleWrSectFlg = svL(hdr::lSectFlg) & kSectBits;
  s.bStyleSection = kNone;
  s.bCntFlg = kSubNone;
  s.lRvceDataFlg.fill(0);
  acc_VSaveStageBegin();
  // With no section flagged, the track still gets the marker of section 0 and one empty measure,
  // whose delta leads into the end of track.
  if (s.lStyleWrSectFlg == 0) {
    stageMarker(0);
    acc_VWriteDeltaTimeWork(styleMeasureTicks());
  }
  return flushStage(kStageSections);
}

// FF 2F 00 and the MTrk length, in place when its field lies in this block.
u8 endBody() {
  StyleSaveState& s = saveState;
  // After a full block the stage is already kStageEnd, so a repeated call does not stage the end
  // event twice.
  if (s.bStepStage == kStageSections) {
    acc_VSaveStageBegin();
    acc_VWriteStyleWkList({0xFF, 0x2F, 0x00});
    if (const u8 r = flushStage(kStageEnd)) return r;
  }
  if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
  // The length leaves out the chunk's 8-byte head: a chunk of 5008 bytes gets 5000. The copy must
  // be complete first, since lStyleChunkSize grows only with copied bytes.
  acc_VSaveLengthPatch(kMtrkLengthPos, s.lStyleChunkSize - 8, true);
  s.bStepStage = kStageDone;
  acc_VSaveNextStep();
  return kSaveStepDone;
}

// Runs the open section's merge and close; 0 once the section is closed.
u8 runSection(bool rollbackEmpty) {
  // Must be entered with bCntFlg at merge or close, as the loop acts on no other value.
  StyleSaveState& s = saveState;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    if (s.bCntFlg == kSubMerge) {
      bool over = false;
      if (const u8 r = mergeOne(over)) return r;
      if (!over) continue;
      if (rollbackEmpty && !s.sectionWroteEvent) {
        // Nothing came out of a listed section: take it back, marker included.
        s.pbDiskBuf = s.rollbackCursor;
        // The counters go back together with the cursor; otherwise later image positions and the
        // chunk length would include the removed bytes.
        s.lStyleChunkSize = s.rollbackChunk;
        s.bStyleSizeCount = s.rollbackPatches;
        s.lStyleTotalSize = s.rollbackTotal;
        s.lStyleWrSectFlg &= ~lt_Bit[s.bStyleSection];
        s.bStyleSection = kNone;
        s.bCntFlg = kSubNone;
        return kSaveStepDone;
      }
      s.bCntFlg = kSubClose;
      s.bStyleTrack = 0;
    }
    if (s.bCntFlg == kSubClose) {
      bool done = false;
      if (const u8 r = closeSection(done)) return r;
      if (done) return kSaveStepDone;
    }
  }
}

}  // namespace

// Puts each source on its first event, with that event's absolute time. A source without a
// sequence stays closed at position 0, and candidate passes over it.
void acc_VSaveInitStyleSource(u8 section) {
  StyleSaveState& s = saveState;
  s.lSeqPtr.fill(0);
  s.lSeqEnd.fill(0);
  s.lSeqDeltaTime.fill(0);
  s.bSeqRunStatus.fill(0);
  for (u32 c = 0; c < kMergeSources; ++c) {
    u32 ofs = c == kSectionSource ? svSectSeq(section) : svTrkSeq(section, c);
    if (ofs == kSeqOfsTracksOnly) ofs = 0;
    const u8* head = ofs != 0 ? svAt(ofs, 8) : nullptr;
    if (head == nullptr) continue;
    const u32 body = rdBe32(head + 4);
    // A body that leaves the save area counts as empty: the end falls on the start, advance finds
    // no delta, and the source stays closed.
    const u32 end = svAt(ofs + 8, body) != nullptr ? ofs + 8 + body : ofs + 8;
    s.lSeqEnd[c] = end;
    advance(c, ofs + 8);
    if (s.lSeqPtr[c] == 0) continue;
    const u8* first = svAt(s.lSeqPtr[c], 1);
    if (first != nullptr && *first >= 0x80 && *first < 0xF0) s.bSeqRunStatus[c] = *first;
  }
  s.lWriteSeqDeltaTime = 0;
  // kOn stands for no parameter selected, so a selection made in one section does not reach into
  // the next.
  s.bCtrlChgRpnMsb.fill(kOn);
  s.bCtrlChgRpnLsb.fill(kOn);
  s.bCtrlChgNrpnMsb.fill(kOn);
  s.bCtrlChgNrpnLsb.fill(kOn);
  for (auto& channel : s.bSeqNtOnBuf) channel.fill(0);
  const u32 measures = section < kSectionCount ? svB(hdr::bSectMeasure + section) : 0;
  // Two measures of 4/4 at a time base of 1920 give 2 * 7680 = 15360 ticks. Without measures the
  // length is 0, and only events at time 0 are merged.
  s.lLengthDeltaTime = measures * acc_LMeasureTicks(sectionTimeSig(section), svH(hdr::hTimeBase));
}

// Sections 0 to 15 form groups of four. If 5 is its group's default and the flags are 0x60,
// section 6 is still to be written and the result is 0; with 0x20 left it is 1.
u8 acc_VChkSectDefault(u8 s) {
  if (s >= 16) return kNone;
  constexpr u32 kDefaultField[4] = {hdr::bDefMainSect, hdr::bDefFillSect, hdr::bDefIntroSect,
                                    hdr::bDefEndingSect};
  const u32 group = s / 4;
  if (svB(kDefaultField[group]) != s) return kNone;
  const u32 others = saveState.lStyleWrSectFlg & (0xFu << (4 * group)) & ~lt_Bit[s];
  return others == 0 ? 1 : 0;
}

// Rank 3 and the name Main give fn3:Main and a closing zero, nine bytes counted in the length. At
// most 17 bytes arise, so the text fits the array and its length takes one byte.
void acc_VWriteSectionDef(u8 s) {
  if (s >= kSectionCount) return;
  constexpr u32 kRankField[4] = {hdr::bDefMainRank, hdr::bDefFillRank, hdr::bDefIntroRank,
                                 hdr::bDefEndingRank};
  std::array<u8, 32> text{};
  u32 n = 0;
  text[n++] = 'f';
  text[n++] = 'n';
  const u8 rank = s < 16 ? svB(kRankField[s / 4]) : kNone;
  if (acc_VChkSectDefault(s) == 1 && rank != kNone) text[n++] = static_cast<u8>('0' + rank % 10);
  text[n++] = ':';
  const u8* name = svAt(hdr::bSectName + hdr::kSectNameSize * s, hdr::kSectNameSize);
  for (u32 i = 0; name != nullptr && i < kMaxNameChars && name[i] != 0; ++i) text[n++] = name[i];
  text[n++] = 0;
  acc_VWriteStyleWkList({0x00, 0xFF, 0x01, static_cast<u8>(n)});
  acc_VWriteStyleWk(n, text.data());
}

// Mode 0 writes the meter as soon as one section of the style differs from the style's own; other
// modes write it only for a section that differs itself. The event brings its own zero delta, so
// the bytes before it must not end in one.
void acc_VWriteSectionTimeSignature(u8 s, u8 mode) {
  if (s >= kSectionCount) return;
  const u16 style = loadedStyleTimeSig();
  bool write = sectionTimeSig(s) != style;
  for (u32 t = 0; mode == 0 && !write && t < kSectionCount; ++t) {
    write = sectionTimeSig(t) != style;
  }
  if (!write) return;
  const u16 ts = sectionTimeSig(s);
  acc_VWriteStyleWkList(
      {0x00, 0xFF, 0x58, 0x04, static_cast<u8>(ts >> 8), static_cast<u8>(ts), 0x18, 0x08});
}

// This also tracks each channel's parameter selection, so a source's events have to pass through
// in stream order. d starts behind the status byte and, for system exclusive, behind the length.
u8 acc_BGetChDataNum(u8 status, const u8* d, u32 len, u8& channel) {
  StyleSaveState& s = saveState;
  channel = kNone;
  if (status < 0xF0) {
    const u8 n = status & 0x0F;
    const u8 kind = status & 0xF0;
    channel = n;
    const bool off = (s.hPartOnOff & ht_Bit[n]) != 0;
    // A channel switched off keeps only its pressure events, A0 and D0.
    if (off && kind != 0xA0 && kind != 0xD0) return kItemDrop;
    if (len < (kind == 0xC0 || kind == 0xD0 ? 1u : 2u)) return kItemDrop;
    switch (kind) {
      case 0x80:
        return kItemNoteOff;
      case 0x90:
        return kItemNoteOn;
      case 0xA0:
      case 0xD0:
        return kItemWrite;
      case 0xC0:
        return 14;
      case 0xE0:
        return 22;
      default:
        break;
    }
    const u8 cc = d[0] & 0x7F;
    if (cc == 98 || cc == 99) {
      (cc == 99 ? s.bCtrlChgNrpnMsb : s.bCtrlChgNrpnLsb)[n] = d[1];
      // Each kind of selection cancels the other, so a data entry belongs to the kind selected
      // last.
      s.bCtrlChgRpnMsb[n] = s.bCtrlChgRpnLsb[n] = kOn;
      return kItemDrop;
    }
    if (cc == 100 || cc == 101) {
      (cc == 101 ? s.bCtrlChgRpnMsb : s.bCtrlChgRpnLsb)[n] = d[1];
      s.bCtrlChgNrpnMsb[n] = s.bCtrlChgNrpnLsb[n] = kOn;
      return kItemDrop;
    }
    if (cc != 6) return kControllerItem[cc];
    const u8 rpnMsb = s.bCtrlChgRpnMsb[n];
    const u8 rpnLsb = s.bCtrlChgRpnLsb[n];
    if (rpnMsb == 0 && rpnLsb <= 2) return static_cast<u8>(15 + rpnLsb);
    const u8 msb = s.bCtrlChgNrpnMsb[n];
    const u8 lsb = s.bCtrlChgNrpnLsb[n];
    if (msb == 1) {
      switch (lsb) {
        case 0x08:
          return 18;
        case 0x09:
          return 19;
        case 0x0A:
          return 20;
        case 0x64:
          return 21;
        // This and the next three share the items of controllers 74, 71, 73 and 72, so one mask
        // bit holds back both forms.
        case 0x20:
          return 11;
        case 0x21:
          return 8;
        case 0x63:
          return 10;
        case 0x66:
          return 9;
        default:
          break;
      }
    }
    if ((msb >= 0x14 && msb <= 0x1F) || msb == 0x30 || msb == 0x31 || msb == 0x34 || msb == 0x35) {
      return kItemDrop;
    }
    return kItemWrite;
  }
  if (status != 0xF0 && status != 0xF7) return kItemWrite;  // meta events are classed apart
  // The low half of d[1] may have any value. The length test covers d[5], the last byte read
  // below.
  const bool tq = len >= 6 && d[0] == 0x43 && (d[1] & 0xF0) == 0x10 && d[2] == 0x4C;
  if (!tq) return kItemDrop;
  const u8 high = d[3];
  const u8 mid = d[4];
  const u8 a = d[5];
  if (high == 0x08) {
    if (mid >= 16 || (svH(hdr::hRvcePartOn) & ht_Bit[mid]) == 0) return kItemDrop;
    // The part number becomes the channel, which lets stageEvent apply its source and mask checks
    // to these messages as well.
    channel = mid;
    switch (a) {
      case 0x11:
        return 7;
      case 0x20:
        return 31;
      case 0x21:
        return 32;
      case 0x22:
        return 33;
      case 0x73:
        return 24;
      case 0x72:
        return 25;
      case 0x77:
        return 26;
      case 0x76:
        return 27;
      default:
        return kItemDrop;
    }
  }
  if (high == 0x02 && mid == 0x01) {
    return (a >= 0x42 && a <= 0x55) || (a >= 0x70 && a <= 0x75) ? kItemWrite : kItemDrop;
  }
  if (high == 0x03 && mid <= 7) {
    return (a >= 2 && a <= 11) || (a >= 0x20 && a <= 0x25) || (a >= 0x30 && a <= 0x43) ? kItemWrite
                                                                                       : kItemDrop;
  }
  return kItemDrop;
}

// The delta in front of the end event is not counted: 00 90 3C 40 83 60 FF 2F 00 gives 4. A
// malformed stream, or one without an end event, gives its full size.
u32 acc_LSaveSourceLength(const u8* stream, u32 size) {
  u32 pos = 0;
  u8 running = 0;
  while (pos < size) {
    u32 delta = 0;
    const u32 n = acc_VGetDeltaTime(stream + pos, size - pos, delta);
    if (n == 0 || pos + n >= size) return size;
    const u32 at = pos;
    pos += n;
    u8 status = stream[pos];
    if (status >= 0x80) {
      ++pos;
    } else {
      status = running;
    }
    if (status >= 0x80 && status < 0xF0) {
      running = status;
      pos += (status & 0xE0) == 0xC0 ? 1 : 2;
      continue;
    }
    if (status == 0xFF && pos < size && stream[pos] == 0x2F) return at;
    if (status == 0xFF) ++pos;
    if (status != 0xF0 && status != 0xF7 && status != 0xFF) return size;
    u32 length = 0;
    const u32 m = pos < size ? acc_VGetDeltaTime(stream + pos, size - pos, length) : 0;
    if (m == 0) return size;
    pos += m;
    if (length > size - std::min(pos, size)) return size;
    pos += length;
  }
  return size;
}

u8 acc_BSaveStyleSource() {
  StyleSaveState& s = saveState;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    if (s.bStepStage == kStageStart) {
      if (const u8 r = startBody()) return r;
      continue;
    }
    if (s.bStepStage != kStageSections) return endBody();
    if (s.bStyleSection == kNone) {
      // The scan restarts at 0 for each section and passes over a group's default while others of
      // the group are flagged. If 0, 1, 2 and 4 all hold sequences and 0 is the default, the order
      // is 1, 2, 0, 4.
      for (u8 sect = 0; sect < kSectionCount && s.bStyleSection == kNone; ++sect) {
        if ((s.lStyleWrSectFlg & lt_Bit[sect]) == 0) continue;
        if (!hasAnySequence(sect)) {
          s.lStyleWrSectFlg &= ~lt_Bit[sect];
          continue;
        }
        if (acc_VChkSectDefault(sect) == 0) continue;
        openSection(sect, 1);
        s.bCntFlg = kSubDefinition;
        if (const u8 r = acc_BSaveStageOut()) return r;
      }
      if (s.bStyleSection == kNone && s.lStyleWrSectFlg == 0) return endBody();
      continue;
    }
    switch (s.bCntFlg) {
      case kSubDefinition:
        acc_VSaveStageBegin();
        acc_VWriteSectionDef(s.bStyleSection);
        s.bCntFlg = kSubRevoice;
        if (const u8 r = acc_BSaveStageOut()) return r;
        break;
      case kSubRevoice:
        // A nonzero result leaves bCntFlg as it is, so the next call enters this writer again. The
        // sources are set up only once it is through; doing so during the merge would rewind them.
        if (const u8 r = acc_BSaveRvceData()) return r;
        acc_VSaveInitStyleSource(s.bStyleSection);
        s.bCntFlg = kSubMerge;
        break;
      default:
        if (const u8 r = runSection(false)) return r;
        break;
    }
  }
}

// order must hold kSectionCount entries, which are converted to this code's section numbers; those
// that do not convert are passed over. This path writes neither definition text nor revoice data,
// and it does not hold a group's default back.
u8 acc_BSaveStyleSourceByOrder(const u8* order, u8 skipEmpty, u8 fullStyle) {
  StyleSaveState& s = saveState;
  if (s.bStepStage == kStageStart) {
    if (const u8 r = startBody()) return r;
  }
  // Rebuilt on every call: the pattern save writes one block.
  std::array<u8, kSectionCount> sections{};
  s.lStyleWrSectFlg = 0;
  for (u32 k = 0; k < kSectionCount; ++k) {
    const s64 section = order[k] < kSectionCount ? convFromCc03ToSection(order[k]) : -1;
    sections[k] = section >= 0 && section < kSectionCount ? static_cast<u8>(section) : kNone;
    // A section left open by an earlier call is continued below, so it must not be queued again.
    if (sections[k] != kNone && sections[k] != s.bStyleSection) {
      s.lStyleWrSectFlg |= lt_Bit[sections[k]];
    }
  }
  u32 written = 0;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    if (s.bStepStage != kStageSections) return endBody();
    if (s.bStyleSection == kNone) {
      u8 next = kNone;
      for (u32 k = 0; k < kSectionCount && next == kNone; ++k) {
        const u8 sect = sections[k];
        if (sect == kNone || (s.lStyleWrSectFlg & lt_Bit[sect]) == 0 || (written & lt_Bit[sect])) {
          continue;
        }
        if (skipEmpty != 0 && !hasAnySequence(sect)) {
          s.lStyleWrSectFlg &= ~lt_Bit[sect];
          continue;
        }
        next = sect;
      }
      if (next == kNone) return endBody();
      written |= lt_Bit[next];
      // Taken before the marker is staged and with no copy pending, so the four values agree and
      // runSection can take back the whole section.
      s.rollbackCursor = s.pbDiskBuf;
      s.rollbackChunk = s.lStyleChunkSize;
      s.rollbackPatches = s.bStyleSizeCount;
      s.rollbackTotal = s.lStyleTotalSize;
      openSection(next, fullStyle);
      acc_VSaveInitStyleSource(next);
      s.bCntFlg = kSubMerge;
      if (const u8 r = acc_BSaveStageOut()) return r;
      s.sectionWroteEvent = false;
      continue;
    }
    if (const u8 r = runSection(skipEmpty != 0)) return r;
  }
}

}  // namespace fw
