#pragma once

// Track objects, chord side: whether a track sounds under a chord (chord mute), what its
// held notes do when the chord changes (keep, stop, slide, re-strike), switching tracks
// on and off, and the two note generators of a CTAB record.

#include <array>

#include "core/model/types.h"
#include "engine/acc/accObjects.h"

namespace fw {

// High byte: byte index within TrkSwByRoot / TrkSwByChordType; low byte: bit mask.
extern const std::array<u16, 16> acc_htRootSwNumBit;
extern const std::array<u16, 64> acc_htTypeSwNumBit;
// Drum notes a rhythm track sounds again when it comes back on at a chord change.
extern const std::array<u8, 128> acc_btKeyOffDrumNote;

// Whether a CTAB record lets its track play under (root, type); roots above 15 and
// types above 63 never play.
bool acc_OTrkObjChordPlays(const u8* ctab, u8 root, u8 type);
// Recomputes chord mute and off of a bound track from its stored chord.
void acc_VTrkObjEvalChordMute(TrackObject& track);

void acc_VTrkObjAllTrkSetChord(u32 chordWord);
// Chord change of one bound track while playing; returns its retrigger-pending byte.
u8 acc_VTrkObjChgChord(u32 track, u32 chordWord);
void acc_VTrkObjChdChgOffTrkOnNormal(u32 track);
void acc_VTrkObjChdChgOffTrkOnRhythm(u32 track);
void acc_VTrkObjChdChgAllTrkRsvOff();
void acc_VTrkObjAllTrkRetrigger();
void acc_VTrkObjAllTrkNgenGateTime(u32 ticks);
void acc_VTrkObjAllTrkChkNgenOff();
void acc_VTrkObjChdChgOnTrkStopForOneNote(u32 track, u32 entry, u32 count);
void acc_VTrkObjChdChgNgenOnForCC(u32 track);
void acc_VTrkObjChdChgNgenOffForCC(u32 track);

void acc_VTrkObjAllTrkOn();
void acc_VTrkObjAllTrkOn2(u8 flag);
void acc_VTrkObjRhmTrkOn();
void acc_VTrkObjTrkOn(const u8* ctab, u32 chordWord);
void acc_VTrkObjTrkOn2(const u8* ctab);
void acc_VTrkObjAllTrkOff();
void acc_VTrkObjAllTrkOffWithoutNgen();
void acc_VTrkObjRhmTrkOff();
void acc_VTrkObjAllTrkChgOnOff(u32 onTracks);
u32 acc_LTrkObjGetOnTrk();

}  // namespace fw
