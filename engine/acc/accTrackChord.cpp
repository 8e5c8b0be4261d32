/*
 * Decides whether each track sounds under the current chord, and turns a chord change into
 * note-offs, slides, re-strikes or generated notes. acc_VTrkObjChgChord stores the new chord,
 * re-evaluates the mute state, builds a two-bit code from the states before and after, and uses it
 * to pick a handler from a whole-track table or, per held note, from kNoteTable. The handlers
 * share the track's key buffer, its generated and chord-cancel notes, and the setupPending flag
 * that defers channel setup. Gate times run down in acc_VTrkObjAllTrkNgenGateTime, and
 * acc_VTrkObjAllTrkChkNgenOff then ends the notes, so timed notes need both calls.
 */
#include "engine/acc/accTrackChord.h"

#include "core/model/midiBytes.h"
#include "engine/acc/accObjects.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/mixFunnel.h"
#include "engine/acc/noteTranspose.h"

namespace fw {

namespace {

constexpr u8 kMuteBoth = 0x03;
// One bit per zone, so with three bits set no zone is left that follows the chord root and type.
constexpr u8 kAllZonesBass = 0x07;
// While the play object's lag is negative, toRootCase in accTrackObject.cpp moves notes of zones
// with retrigger rule 2 or 4 onto the chord root.
constexpr s32 kLagAfterChordChange = -960;

// Transition codes: bit 1 the track sounded before the change, bit 0 it sounds after.
constexpr u32 kOffToOn = 1;

enum NoteGroup : u32 { kGroupKeep = 0, kGroupStop = 1, kGroupSlide = 2, kGroupRestrike = 3 };

// Roots 0 to 7 lie in byte 1 and roots 8 to 11 in byte 0: root 3 gives 0x0108 and root 9 gives
// 0x0002. Entries 12 to 15 stay zero, and an empty mask can match no switch.
constexpr std::array<u16, 16> makeRootSwNumBit() {
  std::array<u16, 16> table{};
  for (u32 r = 0; r < 8; ++r) table[r] = static_cast<u16>(1u << 8 | 1u << r);
  for (u32 r = 8; r < 12; ++r) table[r] = static_cast<u16>(0u << 8 | 1u << (r - 8));
  return table;
}

// The switch bytes run backwards: bit 0 is in byte 4 and bit 34 in byte 0. Bit 10, for example,
// gives 4 - 10 / 8 = 3 and mask 1 << 2, so 0x0304.
constexpr u16 typeBit(u32 bit) {
  return static_cast<u16>((4 - bit / 8) << 8 | 1u << (bit % 8));
}

// Types 0 to 34 own a switch bit each, while 35 to 58 borrow one of those. Type 37 reads
// kSharedBit[2] = 17, which gives byte 2, mask 0x02. Types 59 to 63 stay zero and so never play.
constexpr std::array<u16, 64> makeTypeSwNumBit() {
  constexpr u8 kSharedBit[24] = {3, 3, 17, 8, 25, 7,  25, 0,  8, 0,  32, 0,
                                 0, 0, 19, 0, 33, 10, 8,  19, 0, 21, 19, 0};
  std::array<u16, 64> table{};
  for (u32 t = 0; t <= 34; ++t) table[t] = typeBit(t);
  for (u32 t = 35; t <= 58; ++t) table[t] = typeBit(kSharedBit[t - 35]);
  return table;
}

constexpr std::array<u8, 128> makeKeyOffDrumNote() {
  std::array<u8, 128> table{};
  for (u8 note : {26, 28, 29, 71, 72, 74}) table[note] = 1;
  return table;
}

// A track without its own play object falls back to the shared one, so callers can read and write
// the result without a null test.
PlayObject& playOf(const TrackObject& track) {
  return track.play != nullptr ? *track.play : acc_sPlayObject;
}

bool playing(const TrackObject& track) {
  return playOf(track).bPlayFlg != 0;
}

// Works by pointer distance, so the track must be an element of objectState.tracks; a copy would
// give a meaningless index.
u32 indexOf(const TrackObject& track) {
  return static_cast<u32>(&track - objectState.tracks.data());
}

void noteOff(const TrackObject& track, u8 note) {
  if (note != kNone) acc_VTrkObjSendNote(track, note, 0);
}

// Sends the note-offs but leaves the entries in the buffer, so the caller decides whether the keys
// still count as held.
void heldNotesOff(const TrackObject& track) {
  for (u32 i = 0; i < track.keyCount; ++i) {
    noteOff(track, track.keys[i].output);
    noteOff(track, track.keys[i].appended);
  }
}

// Rest slots keep their marker; sounding slots become kNone, so a second call sends nothing for
// them.
void generatedNotesOff(TrackObject& track) {
  for (u8& note : track.ngenNotes) {
    if (note == kRestNote || note == kNone) continue;
    acc_VTrkObjSendNote(track, note, 0);
    note = kNone;
  }
}

// Drops the appended root: generated and chord-cancel notes sound as a single pitch.
u8 transposed(const TrackObject& track, u8 note) {
  u8 out = kNone;
  u8 appended = kNone;
  acc_BTrkObjNoteTranspose(track, note, out, appended);
  return out;
}

// --- per-note handlers ---------------------------------------------------------------

using NoteHandler = void (*)(TrackObject& track, KeyOnEntry& entry);

void acc_VTrkObjChdChgDummyForOneNote(TrackObject& /*track*/, KeyOnEntry& /*entry*/) {}

void acc_VTrkObjChdChgOnTrkOffForOneNote(TrackObject& track, KeyOnEntry& entry) {
  noteOff(track, entry.output);
  noteOff(track, entry.appended);
}

// The first released note of the track is not ended here. It becomes the portamento source and
// stays sounding in slideNote until acc_VTrkObjChdChgAllTrkRsvOff releases it; further notes get
// an ordinary note-off.
void acc_VTrkObjChdChgOnTrkOffSlideForOneNote(TrackObject& track, KeyOnEntry& entry) {
  if (entry.output != kNone) {
    if (track.slideNote == kNone) {
      acc_VSendData(static_cast<u8>(midi::kControlChange | (track.part->channel & 0x0F)),
                    midi::kControlPortamento, entry.output, kCodeWordTag);
      track.slideNote = entry.output;
    } else {
      noteOff(track, entry.output);
    }
  }
  noteOff(track, entry.appended);
}

// Moves one sounding note to its new pitch by a portamento group.
void slideNote(TrackObject& track, const KeyOnEntry& entry, u8 from, u8 to, u8 velocity) {
  // Also covers both pitches being kNone, so below this line at least one of them is a real note.
  if (from == to) return;
  const u8 c = apm_BChgVelAfterPrtmKeyOn(entry.time, track.part->channel, velocity);
  // With just one end present there is nothing to glide between: a missing source becomes a plain
  // strike and a missing target a plain release.
  if (from == kNone) {
    acc_VTrkObjSendNote(track, to, c);
  } else if (to == kNone) {
    acc_VTrkObjSendNote(track, from, 0);
  } else {
    acc_VSendPrtmData(static_cast<u8>(midi::kControlChange | (track.part->channel & 0x0F)), from,
                      to, c);
  }
}

void acc_VTrkObjChdChgOnTrkSlideForOneNote(TrackObject& track, KeyOnEntry& entry) {
  const u8 oldOutput = entry.output;
  const u8 oldAppended = entry.appended;
  u8 output = kNone;
  u8 appended = kNone;
  // Transposed into locals because the old pitches in the entry are still needed as the starting
  // points of the slides.
  acc_BTrkObjNoteTranspose(track, entry.source, output, appended);
  slideNote(track, entry, oldOutput, output, entry.velocity);
  // An appended root that appears with this chord has no velocity yet, so it has to be derived
  // before the slideNote call below uses it.
  if (oldAppended == kNone && appended != kNone) {
    entry.appendedVelocity = acc_BGetSubNoteVel(entry.velocity, track.ctab);
  }
  slideNote(track, entry, oldAppended, appended, entry.appendedVelocity);
  entry.output = output;
  entry.appended = appended;
}

// An appended root that goes away is released too, or it would ring on unheld.
void acc_VTrkObjChdChgOnTrkForOneNote(TrackObject& track, KeyOnEntry& entry) {
  u8 output = kNone;
  u8 appended = kNone;
  // Starts from the key as it was played, not from the last output, so repeated chord changes do
  // not accumulate shifts.
  acc_BTrkObjNoteTranspose(track, entry.source, output, appended);
  // A pitch that comes out the same is left ringing; otherwise the old note is released before the
  // new one is struck.
  if (output != entry.output) {
    noteOff(track, entry.output);
    if (output != kNone) acc_VTrkObjSendNote(track, output, entry.velocity);
  }
  if (appended != entry.appended) {
    if (entry.appended < 128) acc_VTrkObjSendNote(track, entry.appended, 0);
    if (appended != kNone) acc_VTrkObjSendNote(track, appended, entry.appendedVelocity);
  }
  entry.output = output;
  entry.appended = appended;
}

// Index: 4 x group + transition code.
constexpr std::array<NoteHandler, 16> kNoteTable = {
    acc_VTrkObjChdChgDummyForOneNote,         acc_VTrkObjChdChgDummyForOneNote,
    acc_VTrkObjChdChgOnTrkOffForOneNote,      acc_VTrkObjChdChgDummyForOneNote,
    acc_VTrkObjChdChgDummyForOneNote,         acc_VTrkObjChdChgDummyForOneNote,
    acc_VTrkObjChdChgOnTrkOffForOneNote,      acc_VTrkObjChdChgOnTrkOffForOneNote,
    acc_VTrkObjChdChgDummyForOneNote,         acc_VTrkObjChdChgDummyForOneNote,
    acc_VTrkObjChdChgOnTrkOffSlideForOneNote, acc_VTrkObjChdChgOnTrkSlideForOneNote,
    acc_VTrkObjChdChgDummyForOneNote,         acc_VTrkObjChdChgDummyForOneNote,
    acc_VTrkObjChdChgOnTrkOffForOneNote,      acc_VTrkObjChdChgOnTrkForOneNote};

// --- whole-track handlers ------------------------------------------------------------

using TrackHandler = void (*)(TrackObject& track);

void acc_VTrkObjChdChgDummy(TrackObject& /*track*/) {}

// The setup is not sent now but by acc_trkObjPrepareOutput, ahead of the next note that sounds.
void acc_VTrkObjChdChgOffTrkRsvOn(TrackObject& track) {
  track.setupPending = kOn;
}

// The held entries survive, so the keys can sound again if a later chord brings the track back.
// Clearing ngenRemaining lets the track accept key events again.
void acc_VTrkObjChdChgOnTrkOff(TrackObject& track) {
  heldNotesOff(track);
  generatedNotesOff(track);
  track.ngenRemaining = 0;
}

// Starts the generated notes; `restrike` ends the notes of the previous run first.
void startGenerator(TrackObject& track, bool restrike) {
  // A non-zero value makes acc_VTrkObjSendKeyOn and acc_VTrkObjSendKeyOff ignore the track, so the
  // generator owns it from here on.
  track.ngenRemaining = track.ngenGate;
  for (u32 i = 0; i < track.ngenCount; ++i) {
    // The record holds note and velocity in pairs: for i = 2 the note is at offset 4 and the
    // velocity at offset 5.
    const u8 note = track.ctab[ctab::kNgenNotes + 2 * i];
    if (note == kRestNote) {
      track.ngenNotes[i] = kRestNote;
      continue;
    }
    const u8 velocity = track.ctab[ctab::kNgenNotes + 2 * i + 1];
    // The slot still holds the pitch of the previous run, so its release must come before the slot
    // is overwritten.
    if (restrike && track.ngenNotes[i] != kRestNote) noteOff(track, track.ngenNotes[i]);
    track.ngenNotes[i] = transposed(track, note);
    if (track.ngenNotes[i] != kNone && track.ngenNotes[i] != kRestNote) {
      acc_VTrkObjSendNote(track, track.ngenNotes[i], acc_BTrkObjVelocity(track, velocity));
    }
  }
}

void acc_VTrkObjChdChgOffTrkNgen(TrackObject& track) {
  // The track was silent, so the held keys can be forgotten without note-offs.
  track.keyCount = 0;
  if (track.ngenCount == 0) {
    track.setupPending = kOn;
    return;
  }
  // The setup goes out before the first generated note, so that note sounds with the track's own
  // channel data.
  track.setupPending = 0;
  acc_VTrkObjSendSetup(track);
  startGenerator(track, false);
}

void acc_VTrkObjChdChgOnTrkNgen(TrackObject& track) {
  // Releases must come before keyCount is cleared, since the loop in heldNotesOff runs up to it.
  heldNotesOff(track);
  track.keyCount = 0;
  if (track.ngenCount == 0) return;
  if (track.setupPending != 0) {
    track.setupPending = 0;
    acc_VTrkObjSendSetup(track);
  }
  startGenerator(track, true);
}

// Indexed by the transition code: 0 and 3 change nothing, 1 reserves the setup, 2 silences the
// track.
constexpr std::array<TrackHandler, 4> kPlainTable = {
    acc_VTrkObjChdChgDummy, acc_VTrkObjChdChgOffTrkRsvOn, acc_VTrkObjChdChgOnTrkOff,
    acc_VTrkObjChdChgDummy};
// Differs from kPlainTable for codes 1 and 3, where the generator is started or restarted.
constexpr std::array<TrackHandler, 4> kGeneratorTable = {
    acc_VTrkObjChdChgDummy, acc_VTrkObjChdChgOffTrkNgen, acc_VTrkObjChdChgOnTrkOff,
    acc_VTrkObjChdChgOnTrkNgen};

// Chord-cancel note of a change to no chord; false when it does not apply.
bool chordCancel(TrackObject& track, u32 code, bool typeChanged) {
  if (track.ccOn == 0 || track.ccGate <= 0) return false;
  const bool before = (code & 2) != 0;
  const bool now = (code & 1) != 0;
  // The track fell silent with this change, so a chord-cancel note still ringing is ended instead
  // of waiting for its gate time.
  if (!now && before) {
    noteOff(track, track.ccNote);
    track.ccNote = kNone;
    track.ccRemaining = 0;
    return false;
  }
  if (!now || !typeChanged || track.chordType != kNoChordType) return false;
  // A track that was silent needs its setup even when none is pending; one that kept sounding gets
  // it just when it is reserved.
  if (!before || track.setupPending != 0) acc_VTrkObjSendSetup(track);
  track.setupPending = 0;
  track.ccRemaining = track.ccGate;
  track.ccNote = transposed(track, track.ctab[ctab::kNgenCCNote]);
  if (track.ccNote != kNone) {
    acc_VTrkObjSendNote(track, track.ccNote,
                        acc_BTrkObjVelocity(track, track.ctab[ctab::kNgenCCVelo]));
  }
  return true;
}

// Maps the zone's retrigger rule to a row of kNoteTable. Rule 1 depends on the part: with a pitch
// shift the note slides, without one it is kept. Unknown rules stop the note.
u32 noteGroup(const TrackObject& track, u8 rtr) {
  switch (rtr) {
    case 0:
      return kGroupStop;
    case 1:
      return track.part->pitchShift != 0 ? kGroupSlide : kGroupKeep;
    case 2:
      return kGroupSlide;
    case 3:
    case 4:
      return kGroupRestrike;
    default:
      return kGroupStop;
  }
}

void changeHeldNotes(TrackObject& track, u32 code, bool chordChanged, bool bassChanged) {
  if (code == kOffToOn) track.setupPending = kOn;
  track.retrigPending = 0;
  u32 i = 0;
  // The index advances just when the entry stays. Removing entry 1 of 3 moves entry 2 into its
  // place, and stepping on would skip it.
  while (i < track.keyCount) {
    KeyOnEntry& entry = track.keys[i];
    entry.retrigger = 0;
    const u8* zone = acc_pbTrkObjZone(track, entry.source);
    const bool followsBass = (zone[kZoneNtt] & kNttFollowBass) != 0;
    u32 group = noteGroup(track, zone[kZoneRtr]);
    // When one of the two chords stays the same, notes in zones that follow it have no reason to
    // move, whatever their retrigger rule. If both changed, the rule stands.
    if (chordChanged && !bassChanged && followsBass) group = kGroupKeep;
    if (bassChanged && !chordChanged && !followsBass) group = kGroupKeep;
    // Slide group with code 3 gives 4 * 2 + 3 = 11, the slide handler. Codes 0 and 1 reach the
    // dummy in every group, and code 2 ends notes even in the keep group.
    kNoteTable[4 * group + code](track, entry);
    // Stopped notes leave the buffer even if the track was silent, so they do not return when it
    // comes back on.
    if (group == kGroupStop) {
      acc_VTrkObjRemoveKeyOn(track, i);
    } else {
      ++i;
    }
  }
}

bool trackSoundsNow(const TrackObject& track) {
  return trackSounds(track);
}

// Re-sounds the held notes of a track that ends on with its part on.
void resoundIfOn(TrackObject& track) {
  if (trackSounds(track)) acc_VTrkObjSendTrkNoteOn(indexOf(track));
}

// Unbound tracks are passed over, since mute evaluation needs a record. With resound false the
// state is updated but no note is sent.
void switchOn(bool (*select)(const TrackObject&), bool resound) {
  for (TrackObject& track : objectState.tracks) {
    if (track.ctab == nullptr || !select(track)) continue;
    acc_VTrkObjEvalChordMute(track);
    if (resound) resoundIfOn(track);
  }
}

bool anyTrack(const TrackObject& /*track*/) {
  return true;
}
bool rhythmTrack(const TrackObject& track) {
  return isRhythmPart(track.part);
}

void switchOff(bool (*select)(const TrackObject&)) {
  for (TrackObject& track : objectState.tracks) {
    if (!select(track)) continue;
    if (track.off == 0) {
      track.off = kTrackOff;
      track.chordMute = kMuteBoth;
      if (partIsOn(track.part)) acc_VTrkObjSendTrkNoteNgenOff(indexOf(track));
    }
    // Must follow the note-offs above, which walk the entries up to keyCount. A track that was
    // already off loses its held keys here too.
    track.keyCount = 0;
  }
}

// Evaluation for one track of a record, then its notes off or on by the result.
void trackOnByRecord(TrackObject& track) {
  acc_VTrkObjEvalChordMute(track);
  // The releases leave the entries in the buffer, so a later evaluation can sound them again.
  if (track.off != 0) {
    acc_VTrkObjSendTrkNoteOff(indexOf(track));
  } else {
    resoundIfOn(track);
  }
}

}  // namespace

const std::array<u16, 16> acc_htRootSwNumBit = makeRootSwNumBit();
const std::array<u16, 64> acc_htTypeSwNumBit = makeTypeSwNumBit();
const std::array<u8, 128> acc_btKeyOffDrumNote = makeKeyOffDrumNote();

// Both switches must be set, the one for the root and the one for the type. The high byte of each
// table entry selects the record byte and the low byte the bit in it.
bool acc_OTrkObjChordPlays(const u8* c, u8 root, u8 type) {
  if (c == nullptr || root >= acc_htRootSwNumBit.size() || type >= acc_htTypeSwNumBit.size()) {
    return false;
  }
  const u16 r = acc_htRootSwNumBit[root];
  const u16 t = acc_htTypeSwNumBit[type];
  return (c[ctab::kSwByRoot + (r >> 8)] & r & 0xFF) != 0 &&
         (c[ctab::kSwByType + (t >> 8)] & t & 0xFF) != 0;
}

// Sets two results: off for the whole track, and chordMute, which followedChord later tests zone
// by zone.
void acc_VTrkObjEvalChordMute(TrackObject& track) {
  // A break overrides the record, so the chord switches are not consulted.
  if (playOf(track).bBreakOn != 0) {
    track.off = kTrackOff;
    track.chordMute = kMuteBoth;
    return;
  }
  const bool chordPlays = acc_OTrkObjChordPlays(track.ctab, track.chordRoot, track.chordType);
  const bool bassPlays = acc_OTrkObjChordPlays(track.ctab, track.bassRoot, track.bassType);
  bool off = false;
  if (track.bassZones == kAllZonesBass) {
    track.chordMute = kMuteChord;
    off = !bassPlays;
  } else if (track.bassZones == 0) {
    track.chordMute = kMuteBass;
    off = !chordPlays;
  } else {
    // Zones of both kinds: if the chord does not play but the bass does, chordMute is kMuteChord,
    // off stays false, and the bass-following zones can still sound.
    track.chordMute = static_cast<u8>((chordPlays ? 0 : kMuteChord) | (bassPlays ? 0 : kMuteBass));
    off = !chordPlays && !bassPlays;
  }
  if (off) {
    track.chordMute = kMuteBoth;
    track.off = kTrackOff;
    return;
  }
  // Passing the chord switches is not enough; the record's part-edit bit must be on too. Here
  // chordMute keeps the value computed above.
  track.off = (track.ctab[ctab::kPartEdit] & kPartEditOn) != 0 ? 0 : kTrackOff;
}

// The word packs root, type, bass root and bass type from the lowest byte up: 0x02070200 is root
// 0, type 2, bass root 7, bass type 2. No notes are sent.
void acc_VTrkObjAllTrkSetChord(u32 chordWord) {
  for (TrackObject& track : objectState.tracks) {
    if (track.ctab == nullptr) continue;
    track.chordRoot = static_cast<u8>(chordWord);
    track.chordType = static_cast<u8>(chordWord >> 8);
    track.bassRoot = static_cast<u8>(chordWord >> 16);
    track.bassType = static_cast<u8>(chordWord >> 24);
    acc_VTrkObjEvalChordMute(track);
  }
}

// The differences are worked out against the stored chord before it is overwritten, and every
// later decision uses them. The return value is read after the handlers have run.
u8 acc_VTrkObjChgChord(u32 index, u32 chordWord) {
  TrackObject* t = acc_trackAt(index);
  if (t == nullptr || t->ctab == nullptr) return 0;
  TrackObject& track = *t;
  const u8 root = static_cast<u8>(chordWord);
  const u8 type = static_cast<u8>(chordWord >> 8);
  const u8 bassRoot = static_cast<u8>(chordWord >> 16);
  const u8 bassType = static_cast<u8>(chordWord >> 24);
  const bool chordChanged = root != track.chordRoot || type != track.chordType;
  const bool bassChanged = bassRoot != track.bassRoot || bassType != track.bassType;
  const bool rootMoved = root != track.chordRoot || bassRoot != track.bassRoot;
  // Set before any handler transposes a note, because the transposition reads the lag. A change of
  // type alone leaves it as it is, unless the track was on no chord.
  if (apm_BGetRunStatus() != 0 && (rootMoved || track.chordType == kNoChordType)) {
    playOf(track).lLagTime = kLagAfterChordChange;
  }
  track.chordRoot = root;
  track.chordType = type;
  track.bassRoot = bassRoot;
  track.bassType = bassType;

  // The state before must be sampled ahead of acc_VTrkObjEvalChordMute, which rewrites off. Code 2
  // then means the track falls silent and code 3 that it sounds throughout.
  u32 code = trackSoundsNow(track) ? 2 : 0;
  acc_VTrkObjEvalChordMute(track);
  if (trackSoundsNow(track)) code |= 1;
  // Code 0 leads to the dummy in all three tables, so no handler sends notes while a break is on.
  if (playOf(track).bBreakOn != 0) code = 0;

  const bool cancelled = chordCancel(track, code, chordChanged);
  // The chord is the same, but off may still have changed in the evaluation, so the transition is
  // handled without touching pitches.
  if (!cancelled && !chordChanged && !bassChanged) {
    kPlainTable[code](track);
    return track.retrigPending;
  }
  const u8 mode = track.ctab[ctab::kNgen];
  if (track.ngenGate > 0 && (mode == 2 || mode == 1)) {
    // Mode 2 restarts the generator on every chord change, mode 1 just when the root or bass root
    // moves. A type change in mode 1 takes kPlainTable, where code 3 leaves the generated notes
    // ringing.
    const bool restart = mode == 2 || rootMoved;
    (restart ? kGeneratorTable : kPlainTable)[code](track);
    return track.retrigPending;
  }
  changeHeldNotes(track, code, chordChanged, bassChanged);
  return track.retrigPending;
}

// With no held keys it returns before touching setupPending, so a reserved setup still goes out
// ahead of the next note.
void acc_VTrkObjChdChgOffTrkOnNormal(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || track->keyCount == 0) return;
  track->setupPending = 0;
  acc_VTrkObjSendSetup(*track);
  acc_VTrkObjResoundEntries(*track);
}

// Entries are retransposed under the present chord, then sorted: drum notes flagged in
// acc_btKeyOffDrumNote sound again, other pitches are dropped from the buffer. Output 26 is
// struck, for example, and 38 is removed.
void acc_VTrkObjChdChgOffTrkOnRhythm(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr) return;
  track->setupPending = 0;
  acc_VTrkObjSendSetup(*track);
  u32 i = 0;
  while (i < track->keyCount) {
    KeyOnEntry& entry = track->keys[i];
    acc_BTrkObjNoteTranspose(*track, entry.source, entry.output, entry.appended);
    // Muted keys stay in the buffer without a sound, so a later chord can still bring them in.
    if (entry.output == kNone) {
      ++i;
    } else if (acc_btKeyOffDrumNote[entry.output & 0x7F] != 0) {
      acc_VTrkObjSendNote(*track, entry.output, acc_BTrkObjVelocity(*track, entry.velocity));
      ++i;
    } else {
      acc_VTrkObjRemoveKeyOn(*track, i);
    }
  }
}

// Ends the portamento sources left sounding by acc_VTrkObjChdChgOnTrkOffSlideForOneNote. Until it
// runs, slideNote stays occupied and the track can hold back no second source.
void acc_VTrkObjChdChgAllTrkRsvOff() {
  for (TrackObject& track : objectState.tracks) {
    if (track.slideNote == kNone) continue;
    if (track.part != nullptr) acc_VTrkObjSendNote(track, track.slideNote, 0);
    track.slideNote = kNone;
  }
}

void acc_VTrkObjAllTrkRetrigger() {
  for (TrackObject& track : objectState.tracks) {
    if (track.retrigPending == 0) continue;
    // Cleared before the sounding test, so a silent track loses its request instead of keeping it
    // for later.
    track.retrigPending = 0;
    if (!trackSounds(track)) continue;
    for (u32 i = 0; i < track.keyCount; ++i) {
      KeyOnEntry& entry = track.keys[i];
      if (entry.retrigger == 0) continue;
      entry.retrigger = 0;
      if (entry.output != kNone) {
        // The release comes first because the same pitch is struck again at once.
        acc_VTrkObjSendNote(track, entry.output, 0);
        acc_VTrkObjSendNote(track, entry.output, acc_BTrkObjVelocity(track, entry.velocity));
      }
      if (entry.appended != kNone) {
        acc_VTrkObjSendNote(track, entry.appended, 0);
        acc_VTrkObjSendNote(track, entry.appended,
                            acc_BTrkObjVelocity(track, entry.appendedVelocity));
      }
    }
  }
}

// Widened to 64 bits so that a large tick count cannot wrap the subtraction.
void acc_VTrkObjAllTrkNgenGateTime(u32 ticks) {
  const s64 step = ticks;
  auto countDown = [step](s32& remaining) {
    if (remaining <= 0) return;
    const s64 left = remaining - step;
    // An expired count becomes -1, never 0: from 100, a step of 40 leaves 60, and steps of 100 or
    // 250 both give -1. Zero means idle, so -1 keeps key events blocked until the notes are
    // released.
    remaining = left == 0 ? -1 : static_cast<s32>(left < -1 ? -1 : left);
  };
  for (TrackObject& track : objectState.tracks) {
    // The counts of a track that is off stand still and go on from there once it is back on.
    if (track.off != 0) continue;
    countDown(track.ngenRemaining);
    countDown(track.ccRemaining);
  }
}

void acc_VTrkObjAllTrkChkNgenOff() {
  for (TrackObject& track : objectState.tracks) {
    if (track.ctab == nullptr || !partIsOn(track.part) || !playing(track)) continue;
    // Takes in 0 as well as -1; for an idle track the note slots are already empty. Resetting to 0
    // opens the track to key events again.
    if (track.ngenRemaining <= 0) {
      generatedNotesOff(track);
      track.ngenRemaining = 0;
    }
    if (track.ccRemaining <= 0) {
      noteOff(track, track.ccNote);
      track.ccNote = kNone;
      track.ccRemaining = 0;
    }
  }
}

// An entry index holds just as long as the buffer does not shift, so the call does nothing if
// count no longer equals keyCount.
void acc_VTrkObjChdChgOnTrkStopForOneNote(u32 index, u32 entry, u32 count) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || entry >= track->keyCount ||
      count != track->keyCount) {
    return;
  }
  // The release reads the pitches from the entry, so it has to come before the removal.
  acc_VTrkObjChdChgOnTrkOffForOneNote(*track, track->keys[entry]);
  acc_VTrkObjRemoveKeyOn(*track, entry);
}

// Unlike chordCancel, it tests neither the chord type nor the transition code and sends no setup;
// the caller chooses the moment.
void acc_VTrkObjChdChgNgenOnForCC(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->ctab == nullptr || track->part == nullptr || track->ccOn == 0) {
    return;
  }
  track->ccRemaining = track->ccGate;
  track->ccNote = transposed(*track, track->ctab[ctab::kNgenCCNote]);
  if (track->ccNote != kNone) {
    acc_VTrkObjSendNote(*track, track->ccNote,
                        acc_BTrkObjVelocity(*track, track->ctab[ctab::kNgenCCVelo]));
  }
}

void acc_VTrkObjChdChgNgenOffForCC(u32 index) {
  TrackObject* track = acc_trackAt(index);
  if (track == nullptr || track->part == nullptr || track->ccOn == 0) return;
  noteOff(*track, track->ccNote);
  track->ccNote = kNone;
  track->ccRemaining = 0;
}

void acc_VTrkObjAllTrkOn() {
  switchOn(anyTrack, true);
}

void acc_VTrkObjAllTrkOn2(u8 flag) {
  switchOn(anyTrack, flag == kOn);
}

void acc_VTrkObjRhmTrkOn() {
  switchOn(rhythmTrack, true);
}

// Records are matched by address, not by content. Of the chord word just root and type are
// compared; the two bass bytes are ignored.
void acc_VTrkObjTrkOn(const u8* c, u32 chordWord) {
  for (TrackObject& track : objectState.tracks) {
    if (c == nullptr || track.ctab != c) continue;
    if (track.chordRoot != static_cast<u8>(chordWord) ||
        track.chordType != static_cast<u8>(chordWord >> 8)) {
      continue;
    }
    trackOnByRecord(track);
  }
}

void acc_VTrkObjTrkOn2(const u8* c) {
  for (TrackObject& track : objectState.tracks) {
    if (c != nullptr && track.ctab == c) trackOnByRecord(track);
  }
}

void acc_VTrkObjAllTrkOff() {
  switchOff(anyTrack);
}

// Generated and chord-cancel notes keep sounding, and since gate times stop for a track that is
// off, their counts are frozen.
void acc_VTrkObjAllTrkOffWithoutNgen() {
  for (TrackObject& track : objectState.tracks) {
    if (track.off == 0) {
      track.off = kTrackOff;
      track.chordMute = kMuteBoth;
      if (partIsOn(track.part)) acc_VTrkObjSendTrkNoteOff(indexOf(track));
    }
    track.keyCount = 0;
  }
}

void acc_VTrkObjRhmTrkOff() {
  switchOff(rhythmTrack);
}

// onTracks is compared with the present state, and just the differences act. With tracks 0 and 1
// in onTracks while 1 and 2 sound now, track 0 is released, 1 is left alone and 2 is switched on.
void acc_VTrkObjAllTrkChgOnOff(u32 onTracks) {
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    TrackObject& track = objectState.tracks[k];
    if ((onTracks & lt_Bit[k]) != 0) {
      if (!trackSounds(track)) {
        if (track.part != nullptr) acc_VTrkObjSendTrkNoteNgenOff(k);
        track.retrigPending = 0;
      }
    } else if (trackSounds(track)) {
      acc_VTrkObjSendTrkNoteOn(k);
    }
  }
}

// Its result has the bit layout acc_VTrkObjAllTrkChgOnOff expects, so it can be taken before a
// state change and handed over afterwards.
u32 acc_LTrkObjGetOnTrk() {
  u32 bits = 0;
  for (u32 k = 0; k < kTrackObjectCount; ++k) {
    if (trackSounds(objectState.tracks[k])) bits |= lt_Bit[k];
  }
  return bits;
}

}  // namespace fw
