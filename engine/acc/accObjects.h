#pragma once

// Records of the engine's part, track and read objects and the process-wide arrays that
// hold them. Behaviour lives in the object files (accPartObject, accReadObject,
// accTrackObject, accTrackChord, accTrackBind); this header is what they share.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

inline constexpr u32 kPartObjectCount = 8;
inline constexpr u32 kTrackObjectCount = 32;
inline constexpr u32 kNormalTrackCount = 16;  // tracks 16..31 are the fill twins
inline constexpr u32 kReadObjectCount = 34;
inline constexpr u8 kFirstStylePart = 8;
inline constexpr u32 kKeyOnBufferSize = 16;
inline constexpr u32 kNgenNoteCount = 4;
inline constexpr u8 kRestNote = 128;  // generator slot that plays nothing
inline constexpr u8 kTrackOff = 127;

using ChannelRecord = std::array<u8, kSetupChannelRecordSize>;

// Bytes of a channel record (setup block, track controller state, part sent values).
namespace chrec {
inline constexpr u32 kVolume = 0;
inline constexpr u32 kModulation = 1;
inline constexpr u32 kPan = 2;
inline constexpr u32 kExpression = 3;
inline constexpr u32 kReverb = 4;
inline constexpr u32 kChorus = 5;
inline constexpr u32 kVariation = 6;
inline constexpr u32 kDryLevel = 7;
inline constexpr u32 kHarmonic = 8;
inline constexpr u32 kRelease = 9;
inline constexpr u32 kAttack = 10;
inline constexpr u32 kBrightness = 11;
inline constexpr u32 kBankMsb = 12;
inline constexpr u32 kBankLsb = 13;
inline constexpr u32 kProgram = 14;
inline constexpr u32 kBendRange = 15;
inline constexpr u32 kFineTune = 16;
inline constexpr u32 kCoarseTune = 17;
inline constexpr u32 kVibRate = 18;
inline constexpr u32 kVibDepth = 19;
inline constexpr u32 kVibDelay = 20;
inline constexpr u32 kDecay = 21;
inline constexpr u32 kBendMsb = 22;
inline constexpr u32 kBendLsb = 23;
inline constexpr u32 kEqTrebleGain = 24;
inline constexpr u32 kEqBassGain = 25;
inline constexpr u32 kEqTrebleFreq = 26;
inline constexpr u32 kEqBassFreq = 27;
inline constexpr u32 kCc80 = 28;
inline constexpr u32 kCc81 = 29;
inline constexpr u32 kMwPitch = 30;
inline constexpr u32 kMwFilter = 31;
inline constexpr u32 kMwAmplitude = 32;
inline constexpr u32 kCc82 = 33;
inline constexpr u32 kCc16 = 34;
inline constexpr u32 kNrpnMsb = 36;
inline constexpr u32 kNrpnLsb = 37;
inline constexpr u32 kRpnMsb = 38;
inline constexpr u32 kRpnLsb = 39;
}  // namespace chrec

// Byte offsets inside a CTAB work record (a whole Ctb2 chunk: id, length, body).
namespace ctab {
inline constexpr u32 kLength = 4;
inline constexpr u32 kTrkNo = 8;
inline constexpr u32 kPart = 17;
inline constexpr u32 kPartEdit = 18;
inline constexpr u32 kSwByRoot = 19;
inline constexpr u32 kSwByType = 21;
inline constexpr u32 kSourceRoot = 26;
inline constexpr u32 kSourceType = 27;
inline constexpr u32 kLowSplit = 28;
inline constexpr u32 kHighSplit = 29;
inline constexpr u32 kZones = 30;  // low, main, high: six bytes each
inline constexpr u32 kZoneSize = 6;
inline constexpr u32 kLowZone = kZones;
inline constexpr u32 kMainZone = kZones + kZoneSize;
inline constexpr u32 kHighZone = kZones + 2 * kZoneSize;
inline constexpr u32 kAppendRoot = 48;
inline constexpr u32 kNgenCC = 49;
inline constexpr u32 kNgenCCLength = 50;
inline constexpr u32 kNgenCCNote = 52;
inline constexpr u32 kNgenCCVelo = 53;
inline constexpr u32 kNgen = 54;
inline constexpr u32 kNgenLength = 55;
inline constexpr u32 kNgenNotes = 57;  // note, velocity pairs
inline constexpr u32 kHeadSize = 8;
}  // namespace ctab

// The bit of a record's part-edit byte (ctab::kPartEdit) that marks an edited part.
inline constexpr u8 kPartEditOn = 0x80;

// The six bytes of one zone of a CTAB record.
inline constexpr u8 kZoneNtr = 0;
inline constexpr u8 kZoneNtt = 1;
inline constexpr u8 kZoneHighestKey = 2;
inline constexpr u8 kZoneLowLimit = 3;
inline constexpr u8 kZoneHighLimit = 4;
inline constexpr u8 kZoneRtr = 5;

struct PartObject;
struct TrackObject;
struct ReadObject;
struct PlayObject;

// 32 slots of one dynamics template, each naming a row of the partial table.
using DynamicsTemplate = std::array<u8, 32>;
using VelocityCurve = std::array<u8, 128>;

using VelocityFunc = u8 (*)(const PartObject& part, u32 position, u8 velocity);
using VolumeFunc = u8 (*)(const PartObject& part, u8 volume);
using PartTrackFunc = void (*)(PartObject& part, TrackObject& track);
using PitchBendFunc = void (*)(PartObject& part);
using VoiceFunc = void (*)(u8 channel, u8 bankMsb, u8 bankLsb, u8 program);
using RevoiceCheckFunc = void (*)(PartObject& part, u16& revoiced, u16& others);

// Off reasons of a part object.
inline constexpr u8 kPartOffRevoice = 0x01;
inline constexpr u8 kPartOffSmall = 0x02;
inline constexpr u8 kPartOffAbcMode = 0x04;
inline constexpr u8 kPartOffPanel = 0x08;
inline constexpr u8 kPartOffInsEffect = 0x10;

struct PartObject {
  ChannelRecord sent{};                // values last sent
  const u8* overrideRecord = nullptr;  // revoice record; 255 = not fixed
  u8 channel = 0;
  u8 offReasons = 0;
  u8 pitchShift = kOn;
  const DynamicsTemplate* dynamics = nullptr;
  u16 templateNum = 0;
  u16 strength = 656;
  u16 expand = 32;
  u16 boost = 32;
  const VelocityCurve* velocityCurve = nullptr;
  VelocityFunc velocity = nullptr;
  VolumeFunc volume = nullptr;
  PartTrackFunc setupSender = nullptr;
  PitchBendFunc pitchBendSender = nullptr;
  PartTrackFunc expSender = nullptr;
  VoiceFunc voiceSender = nullptr;
  RevoiceCheckFunc revoiceCheck = nullptr;

  bool operator==(const PartObject&) const = default;
};

struct KeyOnEntry {
  u8 source = kNone;
  u8 output = kNone;
  u8 appended = kNone;
  u8 velocity = 0;
  u8 appendedVelocity = 0;
  u8 retrigger = 0;
  u32 time = 0;

  bool operator==(const KeyOnEntry&) const = default;
};

// Bits of TrackObject::chordMute.
inline constexpr u8 kMuteChord = 0x01;
inline constexpr u8 kMuteBass = 0x02;

struct TrackObject {
  const u8* ctab = nullptr;  // bound CTAB work record
  PartObject* part = nullptr;
  PlayObject* play = nullptr;
  u8 channel = 0;
  u8 off = kTrackOff;  // 0 sounds
  u8 chordMute = 3;    // kMuteChord, kMuteBass
  u8 bassZones = 0;    // bit z: zone z follows the bass chord
  u8 setupPending = 0;
  u8 keyCount = 0;
  u8 chordRoot = 0;
  u8 chordType = 34;
  u8 bassRoot = 0;
  u8 bassType = 34;
  u8 slideNote = kNone;
  u8 retrigPending = 0;
  u8 ngenCount = 0;
  s32 ngenGate = 0;
  s32 ngenRemaining = 0;
  std::array<u8, kNgenNoteCount> ngenNotes{kNone, kNone, kNone, kNone};
  u8 ccOn = 0;
  s32 ccGate = 0;
  s32 ccRemaining = 0;
  u8 ccNote = kNone;
  const u8* initData = nullptr;
  ChannelRecord state{};
  std::array<KeyOnEntry, kKeyOnBufferSize> keys{};

  bool operator==(const TrackObject&) const = default;
};

// Event reader of a dispatch table; non-zero stops the read object.
using EventReader = u8 (*)(ReadObject& reader);
using EventTable = std::array<EventReader, 16>;
using ReadFunc = u32 (*)(ReadObject& reader);

struct ReadObject {
  const u8* cursor = nullptr;  // read pointer; null = idle
  const u8* start = nullptr;   // first event of the sequence
  const u8* end = nullptr;     // end of the sequence's events
  u32 lDueTime = 0xFFFFFFFF;
  u32 remainder = 0;
  u32 enableMask = 0;
  u8 runningStatus = kNone;
  u8 status = kNone;
  u8 firstData = kNone;
  u8 index = 0;
  u16 timeBase = 1920;  // ticks per quarter of the sequence
  ReadFunc read = nullptr;
  const EventTable* dispatch = nullptr;

  bool operator==(const ReadObject&) const = default;
};

struct ObjectState {
  std::array<PartObject, kPartObjectCount> parts{};
  std::array<TrackObject, kTrackObjectCount> tracks{};
  std::array<ReadObject, kReadObjectCount> readers{};
  // Override records of parts without revoice data, by channel, all 255.
  std::array<ChannelRecord, 16> revoiceTrkData{};
  // Last selected RPN and NRPN per channel seen by the set-up recorder (MSB 0..15, LSB 16..31).
  std::array<u8, 32> bRpn{};
  std::array<u8, 32> bNrpn{};

  bool operator==(const ObjectState&) const = default;
};
extern ObjectState objectState;

// Chord word: root, type, bass root, bass type, low to high.
inline u32 makeChordWord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  return static_cast<u32>(root) | static_cast<u32>(type) << 8 | static_cast<u32>(bassRoot) << 16 |
         static_cast<u32>(bassType) << 24;
}

inline bool partIsOn(const PartObject* part) {
  return part != nullptr && part->offReasons == 0;
}
// The track and its part both sound.
inline bool trackSounds(const TrackObject& track) {
  return track.off == 0 && partIsOn(track.part);
}
// Part on a rhythm output channel (8 or 9).
inline bool isRhythmPart(const PartObject* part) {
  return part != nullptr && (part->channel == 8 || part->channel == 9);
}

}  // namespace fw
