#include "engine/acc/accObjects.h"

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"

namespace fw {

ObjectState objectState;

namespace {

constexpr u32 kMtrkHeaderSize = 8;
constexpr u32 kMaxDeltaBytes = 4;

template <typename F>
void forEachPart(F&& f) {
  for (PartObject& part : objectState.parts) f(part);
}

template <typename F>
void forEachTrack(F&& f) {
  for (TrackObject& track : objectState.tracks) f(track);
}

void setOffReason(PartObject& part, u8 reason, bool set) {
  part.offReasons =
      set ? static_cast<u8>(part.offReasons | reason) : static_cast<u8>(part.offReasons & ~reason);
}

// Part bits (bit p for style part p) switch the matching off reason.
void applyPartBits(u16 partBits, u8 reason) {
  for (u32 i = 0; i < kPartObjectCount; ++i) {
    setOffReason(objectState.parts[i], reason, (partBits & ht_Bit[kFirstStylePart + i]) == 0);
  }
}

PartObject* partAt(u32 part) {
  return part < kPartObjectCount ? &objectState.parts[part] : nullptr;
}

// Sets one dynamics value of a part from its table; an index outside the table
// (or a part outside the eight) leaves the part as it is.
void setPartDynamics(u32 part, u32 index, u32 tableSize, u16 PartObject::*field,
                     u16 (*convert)(u32)) {
  PartObject* p = partAt(part);
  if (p != nullptr && index < tableSize) p->*field = convert(index);
}

u16 templateNumber(u32 number) {
  return static_cast<u16>(number);
}

// Runs a one-part setter for each of the eight parts.
void setAllParts(void (*setOne)(u32 value, u32 part), u32 value) {
  for (u32 i = 0; i < kPartObjectCount; ++i) setOne(value, i);
}

// Variable-length delta time; false when it runs past the end or over four bytes.
bool readDelta(ReadObject& reader, u32& delta) {
  delta = 0;
  for (u32 i = 0; i < kMaxDeltaBytes; ++i) {
    if (reader.cursor >= reader.end) return false;
    const u8 b = *reader.cursor++;
    delta = delta << 7 | (b & 0x7F);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// Skips one event; false at the end of the track or at malformed data.
bool skipEvent(ReadObject& reader) {
  if (reader.cursor >= reader.end) return false;
  u8 status = *reader.cursor;
  if (status & 0x80) {
    ++reader.cursor;
  } else {
    status = reader.runningStatus;
    if ((status & 0x80) == 0) return false;
  }
  u32 length = 0;
  if (status == 0xFF || status == 0xF0 || status == 0xF7) {
    if (status == 0xFF) {
      if (reader.cursor >= reader.end) return false;
      const u8 type = *reader.cursor++;
      if (type == 0x2F) return false;
    }
    if (!readDelta(reader, length)) return false;
  } else {
    reader.runningStatus = status;
    const u8 kind = status & 0xF0;
    length = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
  }
  if (length > static_cast<u32>(reader.end - reader.cursor)) return false;
  reader.cursor += length;
  return true;
}

void finish(ReadObject& reader) {
  reader.cursor = reader.end;
}

}  // namespace

// ---------------------------------------------------------------------------
// Part objects.

void acc_VInitPartObject(PartObject& part, u8 channel) {
  part = PartObject{};
  part.channel = channel;
}

void acc_VPartObjAllPartSetAbcMdPartOn(u8 mode) {
  const bool chordOff = mode == 0 || mode == 13 || mode == 15;
  for (u32 i = 2; i < kPartObjectCount; ++i) {
    setOffReason(objectState.parts[i], kPartOffAbcMode, chordOff);
  }
}

void acc_VPartObjAllPartSetPanelPartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffPanel);
}

void acc_VPartObjAllPartSetSmallPartOn(u16 partBits) {
  applyPartBits(partBits, kPartOffSmall);
}

void acc_VPartObjAllPartSetOffsetVolume(u32 value) {
  if (value >= kOffsetVolumeCount) return;
  forEachPart([value](PartObject& part) { part.offsetVolume = static_cast<u8>(value); });
}

void acc_VPartObjSetSendSetup(u32 part, bool on) {
  if (PartObject* p = partAt(part)) p->setupSendOn = on ? kOn : kOff;
}

void acc_VPartObjAllPartSetAcmpTouch(bool on) {
  forEachPart([on](PartObject& part) { part.touchOn = on ? kOn : kOff; });
}

void acc_VPartObjOnePartSetDynamicsTemplate(u32 number, u32 part) {
  setPartDynamics(part, number, kDynamicsTemplateCount, &PartObject::templateNum, templateNumber);
}

void acc_VPartObjAllPartSetDynamicsTemplate(u32 number) {
  setAllParts(acc_VPartObjOnePartSetDynamicsTemplate, number);
}

void acc_VPartObjOnePartSetDynamicsStrength(u32 index, u32 part) {
  setPartDynamics(part, index, kStrengthIndexCount, &PartObject::strength, acc_strengthConvert);
}

void acc_VPartObjAllPartSetDynamicsStrength(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsStrength, index);
}

void acc_VPartObjOnePartSetDynamicsExpand(u32 index, u32 part) {
  setPartDynamics(part, index, kBoostExpandIndexCount, &PartObject::expand, acc_boostExpandConvert);
}

void acc_VPartObjAllPartSetDynamicsExpand(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsExpand, index);
}

void acc_VPartObjOnePartSetDynamicsBoost(u32 index, u32 part) {
  setPartDynamics(part, index, kBoostExpandIndexCount, &PartObject::boost, acc_boostExpandConvert);
}

void acc_VPartObjAllPartSetDynamicsBoost(u32 index) {
  setAllParts(acc_VPartObjOnePartSetDynamicsBoost, index);
}

// ---------------------------------------------------------------------------
// Track objects.

void acc_VInitTrackObject(TrackObject& track, u8 channel) {
  track = TrackObject{};
  track.channel = channel;
}

void acc_VTrkObjAllTrkOn() {
  forEachTrack([](TrackObject& track) { track.on = kOn; });
}

void acc_VTrkObjAllTrkOn2(u32 /*mode*/) {
  acc_VTrkObjAllTrkOn();
}

void acc_VTrkObjAllTrkOff() {
  forEachTrack([](TrackObject& track) { track.on = kOff; });
}

u32 acc_LTrkObjGetOnTrk() {
  u32 bits = 0;
  for (u32 i = 0; i < kTrackObjectCount; ++i) {
    if (objectState.tracks[i].on != 0) bits |= lt_Bit[i];
  }
  return bits;
}

void acc_VTrkObjAllTrkChgOnOff(u32 onTracks) {
  for (u32 i = 0; i < kTrackObjectCount; ++i) {
    objectState.tracks[i].on = (onTracks & lt_Bit[i]) != 0 ? kOn : kOff;
  }
}

void acc_VTrkObjAllTrkChkNgenOff() {}

void acc_VTrkObjAllTrkNgenGateTime(u32 ticks) {
  forEachTrack([ticks](TrackObject& track) {
    track.ngenGate = track.ngenGate > ticks ? track.ngenGate - ticks : 0;
  });
}

void acc_VTrkObjAllTrkRetrigger() {
  forEachTrack([](TrackObject& track) { track.retrigPending = 0; });
}

void acc_VTrkObjAllTrkSetChord(u32 chordWord) {
  forEachTrack([chordWord](TrackObject& track) { track.chord = chordWord; });
}

void acc_VTrkObjAllTrkSetCtabDataPtr() {}
void acc_VTrkObjAllTrkSendInitData() {}
void acc_VTrkObjResetKeyOnBuffers() {}

u8 acc_VTrkObjChgChord(TrackObject& track, u32 chordWord) {
  track.chord = chordWord;
  return track.retrigPending;
}

void acc_VTrkObjChdChgOffTrkOnRhythm(TrackObject& track) {
  track.setupPending = 0;
}
void acc_VTrkObjChdChgOffTrkOnNormal(TrackObject& track) {
  track.setupPending = 0;
}
void acc_VTrkObjChdChgAllTrkRsvOff() {}

// Note-off for every sounding key of the output channels 8 to 15.
void acc_VTrkObjNoteOffOutCh() {}

// ---------------------------------------------------------------------------
// Read objects.

void acc_VInitReadObject(ReadObject& reader, u8 index) {
  reader = ReadObject{};
  reader.index = index;
  reader.read = acc_LReadObjReadEventDataDummy;
}

void acc_VReadObjSetSeqDataPtrSub2(u32 index, u32 mask, const u8* sequence, u32 size, u32 seek,
                                   u32 offset) {
  if (index >= kReadObjectCount) return;
  ReadObject& reader = objectState.readers[index];
  acc_VInitReadObject(reader, static_cast<u8>(index));
  if (sequence == nullptr || size < kMtrkHeaderSize || std::memcmp(sequence, "MTrk", 4) != 0) {
    return;
  }
  const u32 length = rdBe32(sequence + 4);
  if (length > size - kMtrkHeaderSize) return;
  reader.sequence = sequence;
  reader.cursor = sequence + kMtrkHeaderSize;
  reader.end = reader.cursor + length;
  reader.enableMask = mask;
  reader.read = acc_LReadObjReadEventData;
  // Walk to the seek point: events before it are passed over, the first event at or
  // after it is the next one due.
  u32 time = 0;
  u32 remaining = seek;
  for (;;) {
    u32 delta = 0;
    if (!readDelta(reader, delta)) break;
    time += delta;
    if (delta > remaining) {
      reader.lDueTime = time + offset;
      return;
    }
    remaining -= delta;
    if (remaining == 0) {
      reader.lDueTime = time + offset;
      return;
    }
    if (!skipEvent(reader)) break;
  }
  finish(reader);
  reader.lDueTime = offset - 1;
}

void acc_VReadObjAllTrkSetSeqDataPtr(const StyleRef& header, u32 section, u32 seek) {
  for (u32 k = 0; k < kReadRowLen; ++k) {
    acc_VInitReadObject(objectState.readers[k], static_cast<u8>(k));
  }
  if (!header.valid() || section >= kSectionCount || AppHook_IsExternalPlayMode() != 0 ||
      hdrWord(header, hdr::lDataSize) == 0) {
    return;
  }
  const u32 ofs = hdrWord(header, hdr::lSectSeqOfs + 4 * section);
  if (ofs == 0 || ofs == 0xFFFFFFFF || styleAt(header, ofs, kMtrkHeaderSize) == nullptr) return;
  acc_VReadObjSetSeqDataPtrSub2(0, 0xFFFF, header.header + ofs, header.size - ofs, seek, 0);
}

// Walks the events due now and returns the ticks to the next one; 0 at the end.
u32 acc_LReadObjReadEventData(ReadObject& reader) {
  for (;;) {
    if (!skipEvent(reader)) {
      finish(reader);
      return 0;
    }
    u32 delta = 0;
    if (!readDelta(reader, delta)) {
      finish(reader);
      return 0;
    }
    if (delta != 0) {
      reader.lDueTime += delta;
      return delta;
    }
  }
}

u32 acc_LReadObjReadEventDataDummy(ReadObject& /*reader*/) {
  return 0xFFFFFFFF;
}

void acc_VReadObjSendRelTmp(const u8* tempo) {
  if (tempo == nullptr) {
    AppHook_SetTempo(apm_LGetAcmpPstTmp());
    return;
  }
  const u32 t = static_cast<u32>(tempo[0]) << 16 | static_cast<u32>(tempo[1]) << 8 | tempo[2];
  const StyleRef style = acc_playingStyle();
  const u32 revoiceTempo = style.valid() ? hdrWord(style, hdr::lRvceTempo) : 0;
  if (revoiceTempo == 0) {
    AppHook_SetTempo(t);
    return;
  }
  AppHook_SetTempo(
      apm_LGetAbsTempo(revoiceTempo, apm_LGetRelTempo(hdrWord(style, hdr::lTempo), t)));
}

}  // namespace fw
