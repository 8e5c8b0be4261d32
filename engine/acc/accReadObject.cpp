/*
 * Walks MIDI track chunks in place. A reader keeps a cursor and an end inside the sequence,
 * decodes one event at a time and calls the handler that its dispatch table holds for the high
 * nibble of the status. The handler takes the remaining data bytes from the reader, so the cursor
 * ends on the next delta time, and a nonzero result stops the reader. Setting a sequence idles the
 * reader, checks the chunk and then walks to a seek position through the same handlers that serve
 * play. The readers live in objectState; effect messages also change the stored copy in
 * effectState.
 */
#include "engine/acc/accReadObject.h"

#include <cstring>

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"

namespace fw {

namespace {

// The four tag bytes "MTrk" plus a four-byte big-endian length.
constexpr u32 kMtrkHeadSize = 8;
constexpr u32 kEngineTimeBase = 1920;
constexpr u32 kMaxDeltaBytes = 4;
// The walk and the play step stop on any nonzero handler result; this is the value the handlers
// here use for it.
constexpr u8 kStop = 127;
constexpr u8 kMetaMarker = 0x06;
constexpr u8 kMetaEnd = 0x2F;
constexpr u8 kMetaTempo = 0x51;
constexpr u8 kEndOfSequence = 3;  // controller that ends a sequence in normal play
// Stands for a missing second value byte. MIDI data bytes stay below 128, so 255 cannot be
// mistaken for one.
constexpr u8 kNoSecond = 255;

// Bounds check shared by the event readers. A null cursor, as in a reader with no sequence, counts
// as the end, and on failure neither the cursor nor `byte` changes.
bool nextByte(ReadObject& reader, u8& byte) {
  if (reader.cursor == nullptr || reader.cursor >= reader.end) return false;
  byte = *reader.cursor++;
  return true;
}

// Variable-length quantity whose first byte is already read.
bool readLength(ReadObject& reader, u8 first, u32& length) {
  length = first & 0x7F;
  // `first` is reused for the latest byte, so the loop runs while that byte has its top bit set.
  // Bytes BC 00 give 0x3C = 60, then 60 << 7 | 0 = 7680.
  for (u32 i = 1; (first & 0x80) != 0; ++i) {
    // Four bytes carry at most 28 bits, so `length` cannot overflow. A fourth byte that still has
    // its top bit set is refused.
    if (i >= kMaxDeltaBytes || !nextByte(reader, first)) return false;
    length = length << 7 | (first & 0x7F);
  }
  return true;
}

bool skip(ReadObject& reader, u32 length) {
  // Compares against the bytes left instead of adding to the cursor first, so a huge length cannot
  // form a pointer past the end. Parking the cursor at the end makes the next read fail too.
  if (length > static_cast<u32>(reader.end - reader.cursor)) {
    reader.cursor = reader.end;
    return false;
  }
  reader.cursor += length;
  return true;
}

// Track of the event's channel for the reader's set, or none when the mask keeps it out.
u32 trackOf(const ReadObject& reader, bool fill) {
  // The low nibble of the status is the channel, 0 to 15. Fill readers address the second set of
  // tracks, which starts at kNormalTrackCount; the mask is tested separately in enabled().
  return (fill ? kNormalTrackCount : 0) + (reader.status & 0x0F);
}

// The range test has to come first because it guards the lt_Bit lookup.
bool enabled(const ReadObject& reader, u32 track) {
  return track < kTrackObjectCount && (reader.enableMask & lt_Bit[track]) != 0;
}

// The velocity byte is read before the mask is tested. A masked event must still be consumed, or
// the next delta time would be read from the middle of it.
u8 keyOff(ReadObject& reader, u32 track) {
  u8 velocity = 0;
  if (!nextByte(reader, velocity)) return kStop;
  if (enabled(reader, track)) {
    AppHook_NotifyKeyEvent(reader.status, reader.firstData, velocity);
    acc_VTrkObjSendKeyOff(track, reader.firstData, velocity);
  }
  return 0;
}

u8 keyOn(ReadObject& reader, u32 track) {
  u8 velocity = 0;
  if (!nextByte(reader, velocity)) return kStop;
  if (!enabled(reader, track)) {
    AppHook_OnEventOutput();
    return 0;
  }
  AppHook_NotifyKeyEvent(reader.status, reader.firstData, velocity);
  // By MIDI convention a key-on with velocity 0 is a key-off, which lets a sequence stay in one
  // running status.
  if (velocity != 0) {
    acc_VTrkObjSendKeyOn(track, reader.firstData, velocity);
  } else {
    acc_VTrkObjSendKeyOff(track, reader.firstData, velocity);
  }
  return 0;
}

u8 control(ReadObject& reader, u32 track) {
  u8 value = 0;
  if (!nextByte(reader, value)) return kStop;
  // Masking to seven bits keeps the index inside the 128-entry table even for a malformed data
  // byte.
  const u8 controller = reader.firstData & 0x7F;
  if (enabled(reader, track)) {
    acc_ptReadObjCtrlTbl[controller](track, value);
  } else {
    AppHook_OnEventOutput();
  }
  // Controller 3 ends the sequence whether or not the track is enabled, but external play mode
  // lets the reader continue past it.
  return controller == kEndOfSequence && AppHook_IsExternalPlayMode() == 0 ? kStop : 0;
}

// A program change has one data byte, already held in firstData, so nothing more is read here.
u8 program(ReadObject& reader, u32 track) {
  if (enabled(reader, track)) {
    acc_VTrkObjSetPrgChg(track, reader.firstData);
  } else {
    AppHook_OnEventOutput();
  }
  return 0;
}

// firstData holds the low seven bits of the bend and the byte read here the high seven.
u8 pitchBend(ReadObject& reader, u32 track) {
  u8 msb = 0;
  if (!nextByte(reader, msb)) return kStop;
  if (enabled(reader, track)) {
    acc_VTrkObjSetPitchBend(track, reader.firstData, msb);
  } else {
    AppHook_OnEventOutput();
  }
  return 0;
}

// Meta event common to all readers: markers and the end stop the reader on the event.
bool stopsOnMeta(ReadObject& reader) {
  if (reader.firstData != kMetaMarker && reader.firstData != kMetaEnd) return false;
  // The status and the type byte have been read by now. Stepping back over both leaves the cursor
  // on the event, so a later read meets it again and stops again.
  reader.cursor -= 2;
  return true;
}

u8 skipMeta(ReadObject& reader) {
  u8 first = 0;
  u32 length = 0;
  // The type byte is already consumed; what remains is the length and that many payload bytes.
  // Evaluation order matters, because each call moves the cursor for the next.
  if (!nextByte(reader, first) || !readLength(reader, first, length) || !skip(reader, length)) {
    return kStop;
  }
  return 0;
}

void sendTempoMeta(const u8* bytes) {
  acc_VReadObjSendRelTmp(bytes);
}

// Multi-part parameter of a system-exclusive event to a track.
void partParameter(u32 track, u8 parameter, u8 value) {
  switch (parameter) {
    case 0x11:
      acc_VTrkObjSetDryLevel(track, value);
      break;
    case 0x20:
      acc_VTrkObjSetMWPMOD(track, value);
      break;
    case 0x21:
      acc_VTrkObjSetMWFMOD(track, value);
      break;
    case 0x22:
      acc_VTrkObjSetMWAMOD(track, value);
      break;
    case 0x72:
      acc_VTrkObjSetEqBassGain(track, value);
      break;
    case 0x73:
      acc_VTrkObjSetEqTrebGain(track, value);
      break;
    case 0x76:
      acc_VTrkObjSetEqBassFreq(track, value);
      break;
    case 0x77:
      acc_VTrkObjSetEqTrebFreq(track, value);
      break;
    // Parameters without a case are dropped, which is not an error for the sequence.
    default:
      break;
  }
}

// The caller guarantees at least seven bytes, so d[4] to d[6] can be read: two address bytes and
// the value.
void effectParameter(const u8* d, u32 length) {
  PlayObject& play = acc_sPlayObject;
  const u8 mid = d[4];
  const u8 low = d[5];
  const u8 value = d[6];
  // A closing F7 is not a value. With eight bytes ending in F7, `second` becomes 255; with nine,
  // d[7] is taken as the second value byte.
  const u8 second = length > 7 && d[7] != 0xF7 ? d[7] : kNoSecond;
  if (mid != 1) return;
  play.pfnSendVarPrm(low, value, second);
  if (low != 0x00 && low != 0x20 && low != 0x40) return;
  // Low addresses 0x00, 0x20 and 0x40 first reset the stored data of their effect. The reset must
  // precede the memory-only store below, or it would wipe the value just written.
  if (low == 0x00) my_acc_VPlayObjResetRevEffectData();
  if (low == 0x20) my_acc_VPlayObjResetChoEffectData();
  if (low == 0x40) my_acc_VPlayObjResetDspEffectData();
  acc_VPlayObjSendVarPrmMemOnly(low, value, second);
}

void insertionParameter(const u8* d, u32 length) {
  PlayObject& play = acc_sPlayObject;
  const u8 block = d[4];
  const u8 low = d[5];
  const u8 value = d[6];
  const u8 second = length > 7 && d[7] != 0xF7 ? d[7] : kNoSecond;
  play.pfnSendInsPrm(block, low, value, second);
  // Other addresses, and blocks beyond the table, go to the live send only. The check also keeps
  // the memset below inside the insertion area of the effect data.
  if (low != 0 || block >= kInsertionBlockCount) return;
  u8* stored = effectState.acc_sEffectData.data() + kInsertionBlock + kInsertionBlockSize * block;
  // Clears the whole stored block to the unset mark before the new value is stored, so parameters
  // of the former setting do not linger.
  std::memset(stored, kUnset, kInsertionBlockSize);
  acc_VPlayObjSendInsPrmMemOnly(block, low, value, second);
}

// A system-exclusive event whose length byte was read as the first data byte.
u8 sysEx(ReadObject& reader, bool main, bool fill) {
  u32 length = 0;
  if (!readLength(reader, reader.firstData, length)) return kStop;
  // The payload start is taken before skip() moves the cursor past it. The cursor is therefore
  // already on the next delta time, even when the message turns out to be ignored.
  const u8* d = reader.cursor;
  if (!skip(reader, length)) return kStop;
  // d[6] is the last byte the branches below need without a further check.
  if (length < 7) return 0;
  const u8 high = d[3];
  if (main && high == 2) {
    effectParameter(d, length);
  } else if (main && high == 3) {
    insertionParameter(d, length);
  } else if (high == 8 && (main || (d[4] & 0x0E) == 8)) {
    // The section reader accepts part numbers 0 to 15, while the fill reader gets here only when
    // the low nibble is 8 or 9. For d[4] = 9 a fill reader addresses track kNormalTrackCount + 9.
    const u32 track = (fill ? kNormalTrackCount : 0) + (d[4] & 0x0F);
    partParameter(track, d[5], d[6]);
  }
  return 0;
}

// `main` and `fill` are both false for track readers. These step over tempo and system-exclusive
// data, so such events act once, from the section sequence.
u8 fxEvent(ReadObject& reader, bool main, bool fill) {
  if (reader.status == 0xFF) {
    if (stopsOnMeta(reader)) return kStop;
    if (!main || reader.firstData != kMetaTempo) return skipMeta(reader);
    u8 first = 0;
    u32 length = 0;
    if (!nextByte(reader, first) || !readLength(reader, first, length)) return kStop;
    const u8* bytes = reader.cursor;
    if (!skip(reader, length)) return kStop;
    // acc_VReadObjSendRelTmp reads three bytes, so a shorter tempo event is consumed but not sent.
    if (length >= 3) sendTempoMeta(bytes);
    return 0;
  }
  if (reader.status == 0xF0 || reader.status == 0xF7) {
    if (!main && !fill) {
      u32 length = 0;
      return readLength(reader, reader.firstData, length) && skip(reader, length) ? 0 : kStop;
    }
    return sysEx(reader, main, fill);
  }
  return 0;
}

bool sequencesReadable(const StyleRef& style) {
  return AppHook_IsExternalPlayMode() == 0 && style.valid() && hdrWord(style, hdr::lDataSize) != 0;
}

// The index is passed by value and so survives the reset inside; it also selects the dispatch
// table again.
void makeIdle(ReadObject& reader) {
  acc_VInitReadObject(reader, reader.index);
}

// Reads events until the walk reaches `seek` ticks; false when a reader stopped the object.
bool walkTo(ReadObject& reader, u32 seek, u32& time) {
  time = 0;
  u32 remaining = seek;
  for (;;) {
    u32 delta = 0;
    if (!acc_LReadObjReadDeltaTime(reader, delta)) return false;
    time += delta;
    // The next event lies beyond the seek point. The cursor already stands on it, and `time` is
    // its tick: for a seek of 1920 and deltas 960 and 1440, the walk returns here with time 2400.
    if (delta > remaining) return true;
    remaining -= delta;
    const u8* before = reader.cursor;
    u8 byte = 0;
    if (!nextByte(reader, byte)) return false;
    const u8 status = byte >= 0x80 ? byte : reader.runningStatus;
    // On the seek tick itself, key-ons and 0xFF events are left for play, with the cursor put back
    // before them. Controllers and program changes on that tick are still dispatched, so the
    // tracks are set up before the first note.
    if (remaining == 0 && (status == 0xFF || (status & 0xF0) == 0x90)) {
      reader.cursor = before;
      return true;
    }
    if (byte >= 0x80) {
      reader.runningStatus = reader.status = byte;
      if (!nextByte(reader, reader.firstData)) return false;
    } else {
      reader.status = reader.runningStatus;
      reader.firstData = byte;
    }
    if ((*reader.dispatch)[reader.status >> 4](reader) != 0) return false;
  }
}

void startAt(ReadObject& reader, u32 seek, u32 offset) {
  reader.cursor = reader.start;
  reader.lDueTime = 0;
  reader.remainder = 0;
  reader.runningStatus = reader.status = reader.firstData = kNone;
  reader.read = acc_LReadObjReadEventData;
  u32 time = 0;
  // A stopped walk yields offset - 1. With offset 0 this wraps to 0xFFFFFFFF, the mark for a
  // reader with no next event.
  reader.lDueTime = walkTo(reader, seek, time) ? time + offset : offset - 1;
}

u16 timeBaseOf(const StyleRef& style) {
  const u16 base = style.valid() ? hdrHalf(style, hdr::hTimeBase) : kEngineTimeBase;
  // A time base of zero is replaced, since acc_LReadObjReadDeltaTime divides by it.
  return base != 0 ? base : kEngineTimeBase;
}

// Sets the readers of one row for a section: the section sequence first, then the track
// sequences that `wantTrack` accepts; the rest of the row stays idle.
template <typename WantTrack>
void setRow(const StyleRef& style, u32 section, u32 first, u32 rowMask, u32 bitBase, u32 seek,
            u32 offset, WantTrack wantTrack) {
  auto& readers = objectState.readers;
  // Idles from `first` to the end of the array. A normal row thus clears the fill row as well,
  // while a fill row leaves the normal readers playing.
  for (u32 k = first; k < kReadObjectCount; ++k) makeIdle(readers[k]);
  const bool readable = sequencesReadable(style);
  const u8* limit = style.header + style.size;
  const u32 sectOfs = hdrWord(style, hdr::lSectSeqOfs + 4 * section);
  // An offset of 0 means the section has no data, so one reader gets the default measure. All ones
  // means there is no section sequence, yet the track sequences below are still looked up.
  if (sectOfs == 0) {
    if (readable) {
      acc_VReadObjSetSeqDataPtrSub2(first, rowMask, acc_btSeqDefault.data(),
                                    acc_btSeqDefault.data() + acc_btSeqDefault.size(), seek,
                                    offset);
    }
    return;
  }
  u32 next = first;
  const bool hasSection = sectOfs != kAllOnes;
  if (hasSection) {
    if (readable) {
      acc_VReadObjSetSeqDataPtrSub2(first, rowMask, styleAt(style, sectOfs, kMtrkHeadSize), limit,
                                    seek, offset);
    }
    ++next;
  }
  for (u32 t = kStyleTrackCount; t-- > 0;) {
    const u32 ofs = hdrWord(style, hdr::lTrkSeqOfs + 4 * (kStyleTrackCount * section + t));
    // A row has 17 readers. Tracks are visited from the highest down, so if readers ran out the
    // lowest tracks would be left without one.
    if (ofs == 0 || !wantTrack(t) || next >= first + kReaderRowLen) continue;
    const u32 bit = lt_Bit[bitBase + t];
    if (readable) {
      acc_VReadObjSetSeqDataPtrSub2(next, bit, styleAt(style, ofs, kMtrkHeadSize), limit, seek,
                                    offset);
    }
    ++next;
    // A track with a sequence of its own is taken out of the section reader's mask, otherwise both
    // readers would drive it.
    if (hasSection) readers[first].enableMask &= ~bit;
  }
}

constexpr EventTable makeTable(bool fill, bool track) {
  EventTable table{};
  // Entries below 8 keep the dummy, so a lookup with no valid status byte still finds a function.
  for (auto& entry : table) entry = acc_BReadObjEventDummy;
  if (fill) {
    table[0x8] = acc_BReadObjReadKofEventFill;
    table[0x9] = acc_BReadObjReadKonEventFill;
    table[0xA] = acc_BReadObjReadPolyAfterEventFill;
    table[0xB] = acc_BReadObjReadCtrlEventFill;
    table[0xC] = acc_BReadObjReadPrgChgEventFill;
    table[0xD] = acc_BReadObjReadChAfterEventFill;
    table[0xE] = acc_BReadObjReadPitchBendEventFill;
    table[0xF] = track ? acc_BReadObjReadFxEventForDummy : acc_BReadObjReadFxEventForFill;
  } else {
    table[0x8] = acc_BReadObjReadKofEventMain;
    table[0x9] = acc_BReadObjReadKonEventMain;
    table[0xA] = acc_BReadObjReadPolyAfterEventMain;
    table[0xB] = acc_BReadObjReadCtrlEventMain;
    table[0xC] = acc_BReadObjReadPrgChgEventMain;
    table[0xD] = acc_BReadObjReadChAfterEventMain;
    table[0xE] = acc_BReadObjReadPitchBendEventMain;
    table[0xF] = track ? acc_BReadObjReadFxEventForDummy : acc_BReadObjReadFxEventForMain;
  }
  return table;
}

std::array<TrackCtrlFunc, 128> makeCtrlTable() {
  std::array<TrackCtrlFunc, 128> table{};
  // Filling with a function that does nothing lets control() call the entry without a null test.
  table.fill(acc_VReadObjCtrlDummy);
  table[0] = acc_VTrkObjSetBankMSB;
  table[1] = acc_VTrkObjSetMod;
  table[6] = acc_VTrkObjSetDataEntryMsb;
  table[7] = acc_VTrkObjSetVol;
  table[10] = acc_VTrkObjSetPan;
  table[11] = acc_VTrkObjSetExp;
  table[16] = my_acc_VTrkObjSetCC16;
  table[32] = acc_VTrkObjSetBankLSB;
  table[71] = acc_VTrkObjSetHrmContent;
  table[72] = acc_VTrkObjSetReleaseTime;
  table[73] = acc_VTrkObjSetAttackTime;
  table[74] = acc_VTrkObjSetBrightness;
  table[80] = acc_VTrkObjSetCC80;
  table[81] = acc_VTrkObjSetCC81;
  table[82] = acc_VTrkObjSetCC82;
  table[84] = acc_VTrkObjSetPrtmCtrl;
  table[91] = acc_VTrkObjSetRev;
  table[93] = acc_VTrkObjSetCho;
  table[94] = acc_VTrkObjSetDsp;
  table[98] = acc_VTrkObjSetNrpnLsb;
  table[99] = acc_VTrkObjSetNrpnMsb;
  table[100] = acc_VTrkObjSetRpnLsb;
  table[101] = acc_VTrkObjSetRpnMsb;
  return table;
}

// Bytes an injected channel message needs, status included.
u32 channelMessageSize(u8 status) {
  const u8 kind = status & 0xF0;
  // Program change and channel aftertouch carry one data byte, the other channel messages two.
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

}  // namespace

const EventTable acc_ptReadObjMain = makeTable(false, false);
const EventTable acc_ptReadObjMainTrk = makeTable(false, true);
const EventTable acc_ptReadObjFill = makeTable(true, false);
const EventTable acc_ptReadObjFillTrk = makeTable(true, true);
const std::array<TrackCtrlFunc, 128> acc_ptReadObjCtrlTbl = makeCtrlTable();
// The length field says 5: two delta bytes and the three of the end event.
const std::array<u8, 13> acc_btSeqDefault = {'M', 'T',  'r',  'k',  0,    0,   0,
                                             5,   0xBC, 0x00, 0xFF, 0x2F, 0x00};

void acc_VInitReadObject(ReadObject& reader, u8 index) {
  reader = ReadObject{};
  reader.index = index;
  reader.read = acc_LReadObjReadEventDataDummy;
  // Index 0 is the section reader, 1 to 16 the track readers, 17 the fill section reader and the
  // rest its track readers.
  reader.dispatch = index == 0                  ? &acc_ptReadObjMain
                    : index < kFillReaderFirst  ? &acc_ptReadObjMainTrk
                    : index == kFillReaderFirst ? &acc_ptReadObjFill
                                                : &acc_ptReadObjFillTrk;
}

bool acc_LReadObjReadDeltaTime(ReadObject& reader, u32& delta) {
  u8 byte = 0;
  if (!nextByte(reader, byte) || !readLength(reader, byte, delta)) return false;
  if (reader.timeBase != kEngineTimeBase) {
    // The remainder is carried so that rounding does not drift. With time base 256, a delta of 1
    // gives 1920 / 256 = 7, remainder 128; the next gives 2048 / 256 = 8, so two ticks make
    // exactly 15. The product needs 64 bits.
    const u64 scaled = static_cast<u64>(delta) * kEngineTimeBase + reader.remainder;
    delta = static_cast<u32>(scaled / reader.timeBase);
    reader.remainder = static_cast<u32>(scaled % reader.timeBase);
  }
  return true;
}

// Play step: no allocation; reads only inside the sequence's bytes.
u32 acc_LReadObjReadEventData(ReadObject& reader) {
  // Expects the cursor on an event, not on a delta time. Events with delta 0 are played in the
  // same call, which leaves a return of 0 free to mean that the reader stopped.
  for (;;) {
    u8 byte = 0;
    if (!nextByte(reader, byte)) return 0;
    if (byte >= 0x80) {
      reader.runningStatus = reader.status = byte;
      if (!nextByte(reader, reader.firstData)) return 0;
    } else {
      reader.status = reader.runningStatus;
      reader.firstData = byte;
    }
    if ((*reader.dispatch)[reader.status >> 4](reader) != 0) return 0;
    u32 delta = 0;
    if (!acc_LReadObjReadDeltaTime(reader, delta)) return 0;
    if (delta != 0) {
      reader.lDueTime += delta;
      return delta;
    }
  }
}

u32 acc_LReadObjReadEventDataDummy(ReadObject& /*reader*/) {
  return kAllOnes;
}

void acc_VReadObjSetSeqDataPtrSub2(u32 index, u32 mask, const u8* sequence, const u8* limit,
                                   u32 seek, u32 offset) {
  if (index >= kReadObjectCount) return;
  ReadObject& reader = objectState.readers[index];
  // Idling first means each refusal below leaves a silent reader rather than one still on its old
  // sequence.
  makeIdle(reader);
  if (sequence == nullptr || limit == nullptr || limit - sequence < kMtrkHeadSize ||
      std::memcmp(sequence, "MTrk", 4) != 0) {
    return;
  }
  const u32 length = rdBe32(sequence + 4);
  // Subtracting the head size from the available bytes avoids the wrap that adding it to a huge
  // length could cause.
  if (length > static_cast<u32>(limit - sequence) - kMtrkHeadSize) return;
  reader.start = sequence + kMtrkHeadSize;
  reader.end = reader.start + length;
  reader.enableMask = mask;
  // Must be set before startAt, whose walk already scales delta times.
  reader.timeBase = timeBaseOf(acc_playingStyle());
  startAt(reader, seek, offset);
}

void acc_VReadObjSetSeqDataPtrSub(u32 index, u32 mask, const u8* sequence, const u8* limit,
                                  u32 seek, u32 offset) {
  if (index >= kReadObjectCount) return;
  if (!sequencesReadable(acc_playingStyle())) {
    makeIdle(objectState.readers[index]);
    return;
  }
  acc_VReadObjSetSeqDataPtrSub2(index, mask, sequence, limit, seek, offset);
}

void acc_VReadObjAllTrkSetSeqDataPtr(const StyleRef& style, u32 section, u32 seek) {
  if (section >= kSectionCount || !style.valid()) {
    for (ReadObject& reader : objectState.readers) makeIdle(reader);
    return;
  }
  setRow(style, section, kSectionReaderFirst, kNormalMask, 0, seek, 0, [](u32) { return true; });
}

void acc_VReadObjRhmTrkSetSeqDataPtr(const StyleRef& style, u32 section, u32 position, u32 seek) {
  if (section >= kSectionCount || !style.valid()) return;
  // Due times become play times: at position 9600 and seek 1920 the offset is 7680, so a fill
  // event on tick 2400 is due at 10080. Unsigned wrap makes this hold even when position is below
  // seek. The fill tracks must already know their part, as the filter reads it.
  setRow(style, section, kFillReaderFirst, kFillMask, kNormalTrackCount, seek, position - seek,
         [](u32 t) { return isRhythmPart(objectState.tracks[kNormalTrackCount + t].part); });
}

void acc_VReadObjAllTrkResetSeqDataPtr(u32 position) {
  for (ReadObject& reader : objectState.readers) {
    // Finished and idle readers are left alone; the others restart from the beginning of their
    // sequence and walk to the new position.
    if (reader.lDueTime == kAllOnes || reader.start == nullptr) continue;
    startAt(reader, position, 0);
  }
}

void acc_VReadObjSeekReadPtr(ReadObject& reader, u32 ticks) {
  if (reader.cursor == nullptr || reader.lDueTime == kAllOnes) return;
  // The 64-bit sum cannot wrap. For a due time of 1000 and 500 ticks, events up to 1499 are played
  // and one at 1500 stays pending.
  const u64 target = static_cast<u64>(reader.lDueTime) + ticks;
  while (reader.lDueTime < target) {
    if (acc_LReadObjReadEventData(reader) == 0) {
      reader.lDueTime = kAllOnes;
      return;
    }
  }
}

u32 acc_LReadObjReadEventData1(const u8* bytes, u32 length) {
  ReadObject* first = acc_sPlayObject.psReadObjA[0];
  if (bytes == nullptr || length == 0 || first == nullptr) return 0;
  const u8 status = bytes[0];
  if (status < 0x80) return 0;
  if (status < 0xF0 && length < channelMessageSize(status)) return 0;
  if ((status == 0xFF && length < 2) || (status >= 0xF0 && status != 0xFF && length < 2)) return 0;
  // Handlers read through a reader, so the first one is lent to the message and restored from this
  // copy after the dispatch.
  const ReadObject saved = *first;
  first->enableMask = kNormalMask;
  first->status = status;
  first->end = bytes + length;
  if (status == 0xF0 || status == 0xF7) {
    // A raw message: its length is what follows the status, F7 included.
    first->firstData = static_cast<u8>(std::min<u32>(length - 1, 127));
    // sysEx() expects firstData to be the length byte, and capping it at 127 keeps that a single
    // byte. A nine-byte message from F0 to F7 gets length 8, with the F7 as its last payload byte.
    first->cursor = bytes + 1;
  } else {
    first->firstData = bytes[1];
    first->cursor = bytes + 2;
  }
  // The setup receivers run before the dispatch, while the cursor is still at the start of the
  // data.
  if (AppHook_ResetEffectData() != 0) {
    if (status >= 0xF0) {
      acc_VTrkObjRcvSetupDataSysEx(*first);
    } else {
      my_acc_VTrkObjRcvSetupData(*first, status & 0x0F);
    }
  }
  (*first->dispatch)[status >> 4](*first);
  *first = saved;
  return 0;
}

void acc_VReadObjSendRelTmp(const u8* tempo) {
  if (tempo == nullptr) {
    AppHook_SetTempo(apm_LGetAcmpPstTmp());
    return;
  }
  // The bytes 07 A1 20 give 500000, in MIDI terms the microseconds per quarter note.
  const u32 t = static_cast<u32>(tempo[0]) << 16 | static_cast<u32>(tempo[1]) << 8 | tempo[2];
  const StyleRef style = acc_playingStyle();
  const u32 revoiceTempo = style.valid() ? hdrWord(style, hdr::lRvceTempo) : 0;
  if (revoiceTempo == 0) {
    AppHook_SetTempo(t);
    return;
  }
  // With a revoice tempo, the event's tempo is first related to the style's own tempo and then
  // applied to the revoice tempo.
  AppHook_SetTempo(
      apm_LGetAbsTempo(revoiceTempo, apm_LGetRelTempo(hdrWord(style, hdr::lTempo), t)));
}

u8 acc_BReadObjEventDummy(ReadObject& /*reader*/) {
  return 0;
}
u8 acc_BReadObjReadKofEventMain(ReadObject& reader) {
  return keyOff(reader, trackOf(reader, false));
}
u8 acc_BReadObjReadKonEventMain(ReadObject& reader) {
  return keyOn(reader, trackOf(reader, false));
}
// The pressure is not used, but its byte has to be consumed to reach the next delta time.
u8 acc_BReadObjReadPolyAfterEventMain(ReadObject& reader) {
  u8 skipped = 0;
  return nextByte(reader, skipped) ? 0 : kStop;
}
u8 acc_BReadObjReadCtrlEventMain(ReadObject& reader) {
  return control(reader, trackOf(reader, false));
}
u8 acc_BReadObjReadPrgChgEventMain(ReadObject& reader) {
  return program(reader, trackOf(reader, false));
}
u8 acc_BReadObjReadChAfterEventMain(ReadObject& /*reader*/) {
  return 0;
}
u8 acc_BReadObjReadPitchBendEventMain(ReadObject& reader) {
  return pitchBend(reader, trackOf(reader, false));
}
u8 acc_BReadObjReadKofEventFill(ReadObject& reader) {
  return keyOff(reader, trackOf(reader, true));
}
u8 acc_BReadObjReadKonEventFill(ReadObject& reader) {
  return keyOn(reader, trackOf(reader, true));
}
u8 acc_BReadObjReadPolyAfterEventFill(ReadObject& reader) {
  return acc_BReadObjReadPolyAfterEventMain(reader);
}
u8 acc_BReadObjReadCtrlEventFill(ReadObject& reader) {
  return control(reader, trackOf(reader, true));
}
u8 acc_BReadObjReadPrgChgEventFill(ReadObject& reader) {
  return program(reader, trackOf(reader, true));
}
u8 acc_BReadObjReadChAfterEventFill(ReadObject& /*reader*/) {
  return 0;
}
u8 acc_BReadObjReadPitchBendEventFill(ReadObject& reader) {
  return pitchBend(reader, trackOf(reader, true));
}
u8 acc_BReadObjReadFxEventForMain(ReadObject& reader) {
  return fxEvent(reader, true, false);
}
u8 acc_BReadObjReadFxEventForFill(ReadObject& reader) {
  return fxEvent(reader, false, true);
}
u8 acc_BReadObjReadFxEventForDummy(ReadObject& reader) {
  return fxEvent(reader, false, false);
}
void acc_VReadObjCtrlDummy(u32 /*track*/, u8 /*value*/) {}

// The track comes from the caller here; one outside the track range fails enabled(), and the event
// is consumed without effect.
u8 acc_BReadObjReadKofEvent(ReadObject& reader, u32 track) {
  return keyOff(reader, track);
}
u8 acc_BReadObjReadKonEvent(ReadObject& reader, u32 track) {
  return keyOn(reader, track);
}
u8 acc_BReadObjReadPolyAfterEvent(ReadObject& reader, u32 /*track*/) {
  return acc_BReadObjReadPolyAfterEventMain(reader);
}
u8 acc_BReadObjReadCtrlEvent(ReadObject& reader, u32 track) {
  return control(reader, track);
}
u8 acc_BReadObjReadPrgChgEvent(ReadObject& reader, u32 track) {
  return program(reader, track);
}
u8 acc_BReadObjReadChAfterEvent(ReadObject& /*reader*/, u32 /*track*/) {
  return 0;
}
u8 acc_BReadObjReadPitchBendEvent(ReadObject& reader, u32 track) {
  return pitchBend(reader, track);
}

}  // namespace fw
