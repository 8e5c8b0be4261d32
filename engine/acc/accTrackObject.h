#pragma once

// Track objects, key side: each of the 32 tracks turns the key events of its channel into
// notes transposed to the engine's chord by its bound CTAB record, remembers in a key-on
// buffer what it sent, and sends the notes through its part object.

#include "core/model/types.h"
#include "engine/acc/accObjects.h"

namespace fw {

// Default channel records of tracks and parts (the setup block's initial values).
extern const ChannelRecord& acc_stDefaultNormalTrkData;
extern const ChannelRecord& acc_stDefaultRhythmTrkData;

// Track `index` (0..31), or null past the 32.
TrackObject* acc_trackAt(u32 index);

void acc_VInitTrackObject(TrackObject& track, u8 channel);

void acc_VTrkObjSendKeyOn(u32 track, u8 note, u8 velocity);
void acc_VTrkObjSendKeyOff(u32 track, u8 note, u8 velocity);
void acc_VTrkObjSendPrtmCtrl(u32 track, u8 note);

// Output note of `note` under the track's chord and rules; writes the output and the
// appended root note (255 = none).
u8 acc_BTrkObjNoteTranspose(const TrackObject& track, u8 note, u8& out, u8& appended);
// The steps of the transposition; `zone` is the six bytes of the note's zone.
u8 acc_BTrkObjNoteTranspose_NTR0_1(const TrackObject& track, u8 note, const u8* zone);
u8 acc_BTrkObjNoteTranspose_NTR2(const TrackObject& track, u8 note, const u8* zone);
u8 acc_BTrkObjGetAppendRootNote(const TrackObject& track, u8 note, const u8* zone, u8 appendRoot);
// Zone bytes of a source note in the track's record.
const u8* acc_pbTrkObjZone(const TrackObject& track, u8 note);
// Velocity of an appended note: v + offset - 128, kept within 1..127 (offset 0: v).
u8 acc_BGetSubNoteVel(u8 velocity, const u8* ctab);

// Velocity a part gives a note at the present play position.
u8 acc_BTrkObjVelocity(const TrackObject& track, u8 velocity);
// Note-on (velocity 0 = note-off) on the track's part channel.
void acc_VTrkObjSendNote(const TrackObject& track, u8 note, u8 velocity);
void acc_VTrkObjSendSetup(TrackObject& track);

// Before a track sends: silent when it or its part is off (the application is told), or
// its pending set-up goes out first.
enum class TrackOutput { kSilent, kSetupSent, kReady };
TrackOutput acc_trkObjPrepareOutput(TrackObject& track);
// Transposes every held entry again and sounds it with the part's velocities.
void acc_VTrkObjResoundEntries(TrackObject& track);

void acc_VTrkObjSendTrkNoteOn(u32 track);
void acc_VTrkObjSendTrkNoteNgenOff(u32 track);
void acc_VTrkObjSendTrkNoteOff(u32 track);
void acc_VTrkObjSendTrkNgenOff(u32 track);
void acc_VTrkObjSendTrkNgenForCCOff(u32 track);

// Drops entry i of the key-on buffer, moving the later ones down.
void acc_VTrkObjRemoveKeyOn(TrackObject& track, u32 entry);

}  // namespace fw
