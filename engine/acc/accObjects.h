#pragma once

// Part, track and read objects as far as the control interface and the play loop need
// them: their records, initialisation and the calls the play step makes. Note output,
// chord transposition and sequence events come with the objects' full behaviour.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

inline constexpr u32 kPartObjectCount = 8;
inline constexpr u32 kTrackObjectCount = 32;
inline constexpr u32 kReadObjectCount = 34;
inline constexpr u8 kFirstStylePart = 8;

// Dynamics and velocity tables the part setters index.
inline constexpr u32 kDynamicsTemplateCount = 18;
inline constexpr u32 kStrengthIndexCount = 101;
inline constexpr u32 kBoostExpandIndexCount = 400;
inline constexpr u32 kOffsetVolumeCount = 128;
inline constexpr u8 kDefaultOffsetVolume = 80;

// Strength weight (16.16) of index 0..100: ceil(index * 65536 / 10000).
constexpr u16 acc_strengthConvert(u32 index) {
  return static_cast<u16>((index * 65536 + 9999) / 10000);
}
// Boost or expand value of index 0..399: round(0.32 * index).
constexpr u16 acc_boostExpandConvert(u32 index) {
  return static_cast<u16>((index * 32 + 50) / 100);
}

// Off reasons of a part object.
inline constexpr u8 kPartOffRevoice = 0x01;
inline constexpr u8 kPartOffSmall = 0x02;
inline constexpr u8 kPartOffAbcMode = 0x04;
inline constexpr u8 kPartOffPanel = 0x08;
inline constexpr u8 kPartOffInsEffect = 0x10;

struct PartObject {
  u8 channel = 0;
  u8 offReasons = 0;
  u8 pitchShift = kOn;
  u16 templateNum = 0;
  u16 strength = acc_strengthConvert(100);
  u16 expand = 32;
  u16 boost = 32;
  u8 offsetVolume = kDefaultOffsetVolume;
  u8 touchOn = kOff;
  u8 setupSendOn = kOn;  // set-up sender enabled

  bool operator==(const PartObject&) const = default;
};

struct TrackObject {
  u8 channel = 0;
  u8 on = kOff;          // sounding switch of the track
  u8 off = 0;            // track's own off byte
  u8 retrigPending = 0;  // retrigger asked by the last chord change
  u8 setupPending = 0;   // set-up to send at the next chord change
  u8 hasCtab = 0;        // a CTAB record of the current section is bound
  u32 chord = 0;         // chord word last handed over
  u32 ngenGate = 0;      // note-generation gate ticks left

  bool operator==(const TrackObject&) const = default;
};

struct ReadObject;
using ReadFunc = u32 (*)(ReadObject& reader);

// Sequence reader: walks an MTrk sequence of the playing style by its delta times.
struct ReadObject {
  u8 index = 0;
  const u8* sequence = nullptr;  // null: inactive
  const u8* cursor = nullptr;
  const u8* end = nullptr;
  u8 runningStatus = kNone;
  u32 enableMask = 0;
  u32 lDueTime = 0xFFFFFFFF;
  ReadFunc read = nullptr;

  bool operator==(const ReadObject&) const = default;
};

struct ObjectState {
  std::array<PartObject, kPartObjectCount> parts{};
  std::array<TrackObject, kTrackObjectCount> tracks{};
  std::array<ReadObject, kReadObjectCount> readers{};

  bool operator==(const ObjectState&) const = default;
};
extern ObjectState objectState;

// Part objects.
void acc_VInitPartObject(PartObject& part, u8 channel);
void acc_VPartObjAllPartSetAbcMdPartOn(u8 mode);
void acc_VPartObjAllPartSetPanelPartOn(u16 partBits);
void acc_VPartObjAllPartSetSmallPartOn(u16 partBits);
void acc_VPartObjAllPartSetOffsetVolume(u32 value);
void acc_VPartObjSetSendSetup(u32 part, bool on);
void acc_VPartObjAllPartSetAcmpTouch(bool on);
// Dynamics setters; an index outside its table is ignored.
void acc_VPartObjOnePartSetDynamicsTemplate(u32 number, u32 part);
void acc_VPartObjAllPartSetDynamicsTemplate(u32 number);
void acc_VPartObjOnePartSetDynamicsStrength(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsStrength(u32 index);
void acc_VPartObjOnePartSetDynamicsExpand(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsExpand(u32 index);
void acc_VPartObjOnePartSetDynamicsBoost(u32 index, u32 part);
void acc_VPartObjAllPartSetDynamicsBoost(u32 index);

// Track objects.
void acc_VInitTrackObject(TrackObject& track, u8 channel);
void acc_VTrkObjAllTrkOn();
void acc_VTrkObjAllTrkOn2(u32 mode);
void acc_VTrkObjAllTrkOff();
u32 acc_LTrkObjGetOnTrk();
void acc_VTrkObjAllTrkChgOnOff(u32 onTracks);
void acc_VTrkObjAllTrkChkNgenOff();
void acc_VTrkObjAllTrkNgenGateTime(u32 ticks);
void acc_VTrkObjAllTrkRetrigger();
void acc_VTrkObjAllTrkSetChord(u32 chordWord);
void acc_VTrkObjAllTrkSetCtabDataPtr();
void acc_VTrkObjAllTrkSendInitData();
void acc_VTrkObjResetKeyOnBuffers();
// Applies a chord to one track; returns its retrigger-pending byte.
u8 acc_VTrkObjChgChord(TrackObject& track, u32 chordWord);
void acc_VTrkObjChdChgOffTrkOnRhythm(TrackObject& track);
void acc_VTrkObjChdChgOffTrkOnNormal(TrackObject& track);
void acc_VTrkObjChdChgAllTrkRsvOff();
void acc_VTrkObjNoteOffOutCh();

// Read objects.
void acc_VInitReadObject(ReadObject& reader, u8 index);
// Sets read object `index` to the MTrk sequence at `sequence` (at most `size` bytes,
// checked) and walks it to `seek` ticks; its next-event time counts from `offset`.
void acc_VReadObjSetSeqDataPtrSub2(u32 index, u32 mask, const u8* sequence, u32 size, u32 seek,
                                   u32 offset);
// Sets the read objects of a section of the style at `header`, seeking to `seek`.
void acc_VReadObjAllTrkSetSeqDataPtr(const StyleRef& header, u32 section, u32 seek);
u32 acc_LReadObjReadEventData(ReadObject& reader);
u32 acc_LReadObjReadEventDataDummy(ReadObject& reader);
// Sends a tempo: three big-endian bytes scaled by the revoice tempo, or the style's own
// tempo for null.
void acc_VReadObjSendRelTmp(const u8* tempo);

// Chord word: root, type, bass root, bass type, low to high.
inline u32 makeChordWord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  return static_cast<u32>(root) | static_cast<u32>(type) << 8 | static_cast<u32>(bassRoot) << 16 |
         static_cast<u32>(bassType) << 24;
}

}  // namespace fw
