#pragma once

// Key intake and mode dispatch of the left-hand chord detector. Key events go through
// a ring that chd_VDetect drains; only a press starts a detection, so releasing keys
// never changes the chord a caller last read.

#include "core/model/types.h"

namespace fw {

// Producer side: one key event into the ring (velocity 0 = release). The ring has no
// full check; drain with chd_VDetect before 64 events are pending.
void chd_VDctKeyPut(u8 source, u8 note, u8 velocity);
void chd_VDetect();

// Empties the held-key sets of all sources (counts stay), as a new facade does.
void chd_VDctNoteBufInit();

// Held-key sets and the release list of source 0.
void chd_VDctOnSet(u8 note, u8 velocity, s8 octave, s8 transposition, u8 source);
void chd_VDctOffSet(u8 note, u8 source);
void chd_VDctOffJob(u8 note, u8 source);
void chd_VDctOffDel(u8 note, u8 source);
u8 chd_BDctOffKeyCheck(u8 note, u8 source);
u8 chd_BDctOffChGet(u8 note, u8 source);
s8 chd_BDctOffTransGet(u8 note, u8 source);
s8 chd_BDctOffOctGet(u8 note, u8 source);

void chd_VSetDctInfo(u8 source);

// Single finger and multi finger.
void chd_VSFChk(u8 root, u8 kind);
void chd_VSFDct();
inline constexpr void (&chd_VMFSingleDct)() = chd_VSFDct;
u8 chd_BMFCheck();
void chd_VMFDct();

// Fingered detection and the key collection it starts with.
void chd_VFCKeyGet();
void chd_VFCDct();
void chd_VFCDctForLeft();
inline constexpr void (&chd_VMFFingerdDct)() = chd_VFCDctForLeft;

// Collects keys given highest first into the detection work (shared with mode 7).
void chd_VChdKeySet(const u8* notesHighFirst, u8 count);
// Number of pitch classes of the collected set, or the key count for an unknown set.
u8 chd_BDctCategory();

u8 chd_BReDetectCheck(u8 source);
void chd_VReDetect(u8 source);

}  // namespace fw
