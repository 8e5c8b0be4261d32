/*
 * Keeps the buffer of held keys for each track and turns key events into channel messages under
 * the current chord. A key-on is stored with its source note, transposed by the rule of its zone,
 * and sent; the resulting pitches stay in the entry so that the key-off releases exactly what was
 * struck. Chord changes reuse the same entries, transposing again from the source note. Channel
 * setup is deferred through setupPending and goes out ahead of the next sounding note. While
 * ngenRemaining is non-zero the generator owns the track, and key events are ignored.
 */
#include "engine/acc/accTrackObject.h"

#include <algorithm>

#include "core/model/midiBytes.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/mixFunnel.h"
#include "engine/acc/noteTranspose.h"

namespace fw {

namespace {

constexpr u32 kLowZone = 0;
constexpr u32 kMainZone = 1;
constexpr u32 kHighZone = 2;
constexpr u8 kNtrRoot = 0;
constexpr u8 kNtrFixed = 1;
constexpr u8 kNtrGuitar = 2;
constexpr u32 kToRootLastNote = 95;

// Chord types whose appended root would double a chord tone.
constexpr bool noAppendedRoot(u8 type) {
  // Types outside the known range are refused as well.
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 15:
    case 16:
    case 17:
    case 28:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
      return true;
    default:
      return type >= kChordTypeCount;
  }
}

// The lag is negative after acc_VTrkObjChgChord has set it on a root change; in that state zones
// with rule 2 or 4 play the root instead of the transposed tone.
bool toRootCase(const TrackObject& track, const u8* zone) {
  return track.play != nullptr && track.play->lLagTime < 0 &&
         (zone[kZoneRtr] == 2 || zone[kZoneRtr] == 4);
}

// The chord a zone follows; false when that chord mutes the zone.
bool followedChord(const TrackObject& track, const u8* zone, u8& root, u8& type) {
  // The mute bit tested belongs to the chord the zone follows, so one track can have its bass
  // zones silent and its chord zones sounding. On false, root and type are not written.
  if ((zone[kZoneNtt] & kNttFollowBass) != 0) {
    if ((track.chordMute & kMuteBass) != 0) return false;
    root = track.bassRoot;
    type = track.bassType;
  } else {
    if ((track.chordMute & kMuteChord) != 0) return false;
    root = track.chordRoot;
    type = track.chordType;
  }
  return true;
}

void sendBothOff(const TrackObject& track, const KeyOnEntry& entry) {
  if (entry.output != kNone) acc_VTrkObjSendNote(track, entry.output, 0);
  if (entry.appended != kNone) acc_VTrkObjSendNote(track, entry.appended, 0);
}

}  // namespace

const ChannelRecord& acc_stDefaultNormalTrkData = acc_btISetupDef();
const ChannelRecord& acc_stDefaultRhythmTrkData = acc_btISetupDef10();

TrackObject* acc_trackAt(u32 index) {
  return index < kTrackObjectCount ? &objectState.tracks[index] : nullptr;
}

// Everything is reset first, so held keys and generator state are lost. The drum channel starts
// from a different default record than the others.
void acc_VInitTrackObject(TrackObject& track, u8 channel) {
  track = TrackObject{};
  track.play = &acc_sPlayObject;
  track.channel = channel;
  track.initData =
      (channel == midi::kDrumChannel ? acc_stDefaultRhythmTrkData : acc_stDefaultNormalTrkData)
          .data();
  std::copy_n(track.initData, kSetupChannelRecordSize, track.state.begin());
}

// The part supplies the velocity function. Without a play object it is given play time 0.
u8 acc_BTrkObjVelocity(const TrackObject& track, u8 velocity) {
  const PartObject& part = *track.part;
  return part.velocity(part, track.play != nullptr ? track.play->lPlayTime : 0, velocity);
}

// Releases use this path too: in MIDI, a note-on with velocity 0 is a note-off. That is why the
// velocity of a real strike must not be 0.
void acc_VTrkObjSendNote(const TrackObject& track, u8 note, u8 velocity) {
  acc_VSendData(static_cast<u8>(midi::kNoteOn | (track.part->channel & 0x0F)), note, velocity,
                kCodeWordTag);
}

void acc_VTrkObjSendSetup(TrackObject& track) {
  my_acc_VPartObjSendAllData(*track.part, track, track.play != nullptr ? track.play->bSectNum : 0);
}

// Closes the gap without reordering, so the oldest key stays at index 0, which
// acc_VTrkObjSendKeyOn relies on. References to entries at or after the removed one no longer mean
// the same key.
void acc_VTrkObjRemoveKeyOn(TrackObject& track, u32 entry) {
  if (entry >= track.keyCount) return;
  std::copy(track.keys.begin() + entry + 1, track.keys.begin() + track.keyCount,
            track.keys.begin() + entry);
  --track.keyCount;
  track.keys[track.keyCount] = KeyOnEntry{};
}

void acc_VTrkObjSendKeyOn(u32 index, u8 note, u8 velocity) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->ngenRemaining != 0) return;
  // A full buffer gives up its oldest key, with note-offs, to make room. The key-off matches entry
  // 0 itself, so each pass frees one slot.
  while (track->keyCount > kKeyOnBufferSize - 1) {
    acc_VTrkObjSendKeyOff(index, track->keys[0].source, 0);
  }
  KeyOnEntry& entry = track->keys[track->keyCount++];
  entry = KeyOnEntry{};
  // The raw velocity is stored, so a later re-sounding can apply the part's velocity function
  // afresh.
  entry.source = note;
  entry.velocity = velocity;
  entry.time = apm_LGetRealTiming();
  // The entry is already stored, so a key pressed on a silent track can sound once the track comes
  // on.
  if (acc_trkObjPrepareOutput(*track) == TrackOutput::kSilent) return;
  acc_BTrkObjNoteTranspose(*track, note, entry.output, entry.appended);
  const u8 v = acc_BTrkObjVelocity(*track, velocity);
  if (entry.output != kNone) acc_VTrkObjSendNote(*track, entry.output, v);
  if (entry.appended != kNone) {
    // Derived from v, the velocity after the part's function, and kept for later strikes of the
    // appended root.
    entry.appendedVelocity = acc_BGetSubNoteVel(v, track->ctab);
    acc_VTrkObjSendNote(*track, entry.appended, entry.appendedVelocity);
  }
  if (entry.output == kNone && entry.appended == kNone) AppHook_OnEventOutput();
}

// Releases the pitches stored at key-on, which may differ from what the present chord would give.
// One call ends one entry, the oldest match, so a key held twice needs two.
void acc_VTrkObjSendKeyOff(u32 index, u8 note, u8 /*velocity*/) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->ngenRemaining != 0) return;
  for (u32 i = 0; i < track->keyCount; ++i) {
    if (track->keys[i].source != note) continue;
    if (trackSounds(*track)) {
      sendBothOff(*track, track->keys[i]);
    } else {
      AppHook_OnEventOutput();
    }
    acc_VTrkObjRemoveKeyOn(*track, i);
    return;
  }
}

// Names the pitch that the held key sounds at as portamento source. The entry stays in the buffer
// and no note is struck or released.
void acc_VTrkObjSendPrtmCtrl(u32 index, u8 note) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->ngenRemaining != 0) return;
  if (!trackSounds(*track)) {
    AppHook_OnEventOutput();
    return;
  }
  for (u32 i = 0; i < track->keyCount; ++i) {
    const KeyOnEntry& entry = track->keys[i];
    if (entry.source != note) continue;
    const u8 status = static_cast<u8>(midi::kControlChange | (track->part->channel & 0x0F));
    if (entry.output != kNone)
      acc_VSendData(status, midi::kControlPortamento, entry.output, kCodeWordTag);
    if (entry.appended != kNone) {
      acc_VSendData(status, midi::kControlPortamento, entry.appended, kCodeWordTag);
    }
    return;
  }
}

// The split notes themselves belong to the main zone: with splits 48 and 72, note 47 is low, 48
// and 72 are main, 73 is high. As the comparison is signed, a low split of 0xFF reads as -1 and no
// note from 0 to 127 falls below it.
const u8* acc_pbTrkObjZone(const TrackObject& track, u8 note) {
  const u8* c = track.ctab;
  u32 zone = kMainZone;
  if (static_cast<s8>(note) < static_cast<s8>(c[ctab::kLowSplit])) {
    zone = kLowZone;
  } else if (static_cast<s8>(note) > static_cast<s8>(c[ctab::kHighSplit])) {
    zone = kHighZone;
  }
  return c + ctab::kZones + ctab::kZoneSize * zone;
}

// Both outputs are preset to kNone, so a missing record, a note above 127 or an unknown rule gives
// silence. Guitar zones never get an appended root.
u8 acc_BTrkObjNoteTranspose(const TrackObject& track, u8 note, u8& out, u8& appended) {
  out = kNone;
  appended = kNone;
  if (track.ctab == nullptr || note > 127) return kNone;
  const u8* zone = acc_pbTrkObjZone(track, note);
  switch (zone[kZoneNtr]) {
    case kNtrRoot:
    case kNtrFixed:
      out = acc_BTrkObjNoteTranspose_NTR0_1(track, note, zone);
      appended = acc_BTrkObjGetAppendRootNote(track, note, zone, track.ctab[ctab::kAppendRoot]);
      break;
    case kNtrGuitar:
      out = acc_BTrkObjNoteTranspose_NTR2(track, note, zone);
      break;
    default:
      break;
  }
  return out;
}

u8 acc_BTrkObjNoteTranspose_NTR0_1(const TrackObject& track, u8 note, const u8* zone) {
  u8 root = 0;
  u8 type = 0;
  const u8 table = zone[kZoneNtt] & kNttTableMask;
  if (table >= kNttTableCount || !followedChord(track, zone, root, type) || root > 11) {
    return kNone;
  }
  const u8 ntr = zone[kZoneNtr];
  s32 f = 0;
  if (toRootCase(track, zone)) {
    // Semitones of the note above the nearest root below it; adding 120 keeps the dividend
    // positive. Note 64 over root 7 gives 177 % 12 = 9.
    const s32 d = (note - root + 120) % 12;
    if (ntr == kNtrFixed) {
      // Goes to the nearest root, upwards on a tie: over root 0, note 64 falls to 60, while 66 and
      // 67 rise to 72.
      f = note - (d < 6 ? d : d - 12);
    } else {
      // The source root and the highest key choose the octave. For note 64, root 7 and source root
      // 0, s is -3: a highest key of 11 gives 67, one of 5 gives g = 9 and so 55.
      const s32 s = track.ctab[ctab::kSourceRoot] >= root ? d : d - 12;
      const s32 g = static_cast<s8>(zone[kZoneHighestKey]) >= root ? s : s + 12;
      f = note - g;
    }
  } else if (!acc_OTransposeByRoot(ntr, table, note, track.ctab[ctab::kSourceRoot],
                                   track.ctab[ctab::kSourceType], root, type,
                                   static_cast<s8>(zone[kZoneHighestKey]), f)) {
    return kNone;
  }
  return acc_BGetLimitedNoteNum(f, zone[kZoneLowLimit], zone[kZoneHighLimit]);
}

u8 acc_BTrkObjNoteTranspose_NTR2(const TrackObject& track, u8 note, const u8* zone) {
  u8 root = 0;
  u8 type = 0;
  const u8 table = zone[kZoneNtt] & kNttTableMask;
  // followedChord serves here as the mute test; the table calls below read the track's chord
  // directly.
  if (table >= kGuitarTableCount || !followedChord(track, zone, root, type)) return kNone;
  if (toRootCase(track, zone) && note >= kGuitarLowNote && note <= kToRootLastNote) {
    // The lowest note of the octave stands for the root, so 64 becomes 60.
    note = static_cast<u8>(note - note % 12);
  }
  const bool bassDiffers = track.bassRoot != track.chordRoot || track.bassType != track.chordType;
  // Just the two lowest notes of an octave take the bass chord, and just when it differs. The
  // other notes of a bass-following zone use the main chord.
  if ((zone[kZoneNtt] & kNttFollowBass) != 0 && note % 12 <= 1 && bassDiffers) {
    return acc_tbl_BNoteTransposeNTR3(static_cast<u8>(note - note % 12), table, track.bassType,
                                      track.bassRoot);
  }
  return acc_tbl_BNoteTransposeNTR3(note, table, track.chordType, track.chordRoot);
}

u8 acc_BTrkObjGetAppendRootNote(const TrackObject& track, u8 note, const u8* zone, u8 appendRoot) {
  if (appendRoot == 0 || zone[kZoneNtr] != kNtrFixed || zone[kZoneNtt] != 2) return kNone;
  const u8 root = track.chordRoot;
  const u8 sourceRoot = track.ctab[ctab::kSourceRoot];
  const u8 sourceType = track.ctab[ctab::kSourceType];
  if (noAppendedRoot(track.chordType) || (track.chordMute & kMuteChord) != 0 || root > 11 ||
      sourceRoot > 11 || sourceType >= kChordTypeCount || note > 127) {
    return kNone;
  }
  const s32 k = root - sourceRoot;
  const u8 attribute = acc_btAttribute[2][sourceType][acc_btScale[sourceRoot][note]];
  // The root distance is wrapped into 0 to 11 for the table: root 2 with source root 9 gives -7,
  // so column 5.
  if (acc_btShuffle[attribute][static_cast<u32>(k < 0 ? k + 12 : k)] != 4) return kNone;
  const s32 f = note + acc_btNTT[4][8][acc_btScale[root][note]];
  return acc_BGetLimitedNoteNum(f, zone[kZoneLowLimit], zone[kZoneHighLimit]);
}

// The offset byte is centred on 128: velocity 100 with offset 118 gives 218 - 128 = 90. Clamping
// to 129..255 first keeps the result within 1 to 127, so it can never turn into a note-off. Offset
// 0 leaves the velocity unchanged.
u8 acc_BGetSubNoteVel(u8 velocity, const u8* c) {
  const u8 offset = c != nullptr ? c[ctab::kAppendRoot] : 0;
  if (offset == 0) return velocity;
  return static_cast<u8>(std::min(255, std::max(129, velocity + offset)) - 128);
}

void acc_VTrkObjSendTrkNoteOn(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->play == nullptr || track->play->bPlayFlg == 0) return;
  if (track->part == nullptr) return;
  // Held keys are re-sounded just on channels from 13 up. On lower ones they are dropped, and the
  // setup waits for the next key.
  if (track->part->channel < 13 || track->keyCount == 0) {
    track->setupPending = kOn;
    track->keyCount = 0;
    return;
  }
  track->setupPending = 0;
  acc_VTrkObjSendSetup(*track);
  acc_VTrkObjResoundEntries(*track);
}

// Sends no note-offs, so the track must be silent beforehand. Pitches are worked out again from
// the source notes under the chord now stored.
void acc_VTrkObjResoundEntries(TrackObject& track) {
  for (u32 i = 0; i < track.keyCount; ++i) {
    KeyOnEntry& entry = track.keys[i];
    // Read before the transposition overwrites it; it tells whether the appended root is new and
    // still needs a velocity.
    const u8 oldAppended = entry.appended;
    acc_BTrkObjNoteTranspose(track, entry.source, entry.output, entry.appended);
    if (entry.output != kNone) {
      acc_VTrkObjSendNote(track, entry.output, acc_BTrkObjVelocity(track, entry.velocity));
    }
    if (entry.appended != kNone) {
      if (oldAppended == kNone) {
        entry.appendedVelocity = acc_BGetSubNoteVel(entry.velocity, track.ctab);
      }
      acc_VTrkObjSendNote(track, entry.appended,
                          acc_BTrkObjVelocity(track, entry.appendedVelocity));
    }
  }
}

// Must run before a note is sent: it clears the pending flag and sends the setup once, so later
// notes go out without it.
TrackOutput acc_trkObjPrepareOutput(TrackObject& track) {
  if (!trackSounds(track)) {
    AppHook_OnEventOutput();
    return TrackOutput::kSilent;
  }
  if (track.setupPending == 0) return TrackOutput::kReady;
  track.setupPending = 0;
  acc_VTrkObjSendSetup(track);
  return TrackOutput::kSetupSent;
}

// The entries and their pitches stay, so a caller that is done with the keys has to clear keyCount
// itself, after this call.
void acc_VTrkObjSendTrkNoteOff(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || track->play == nullptr ||
      track->play->bPlayFlg == 0) {
    return;
  }
  for (u32 i = 0; i < track->keyCount; ++i) sendBothOff(*track, track->keys[i]);
}

void acc_VTrkObjSendTrkNgenOff(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || track->play == nullptr ||
      track->play->bPlayFlg == 0) {
    return;
  }
  for (u8& note : track->ngenNotes) {
    if (note != kRestNote && note != kNone) acc_VTrkObjSendNote(*track, note, 0);
    // Rest markers stay in place, while sounded slots are emptied so they cannot be released
    // twice.
    if (note != kRestNote) note = kNone;
  }
  track->ngenRemaining = 0;
}

void acc_VTrkObjSendTrkNgenForCCOff(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || track->play == nullptr ||
      track->play->bPlayFlg == 0) {
    return;
  }
  if (track->ccNote != kNone) acc_VTrkObjSendNote(*track, track->ccNote, 0);
  track->ccNote = kNone;
  track->ccRemaining = 0;
}

// Each of the three steps checks the play flag itself, so on a stopped track the stored notes and
// counts stay unchanged.
void acc_VTrkObjSendTrkNoteNgenOff(u32 index) {
  acc_VTrkObjSendTrkNoteOff(index);
  acc_VTrkObjSendTrkNgenOff(index);
  acc_VTrkObjSendTrkNgenForCCOff(index);
}

}  // namespace fw
