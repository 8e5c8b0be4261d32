#pragma once

// Detection routines by number of pitch classes: each first decides whether a new chord
// is looked for at all, then hands the record to a construction routine.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

u8 IAS_1NoteChordDetect(DetectInfo* info);
u8 IAS_2NotesChordDetect_NoneM(DetectInfo* info);
u8 IAS_2NotesChordDetect_NoneMIncB(DetectInfo* info, u8 restrictFlg);
u8 IAS_2NotesChordDetect_IncB(DetectInfo* info);
u8 IAS_3NotesChordDetect(DetectInfo* info);
u8 IAS_BlockChordDetect(DetectInfo* info);
u8 IAS_FractionChordDetect(DetectInfo* info, u8 restrictFlg);
// Hook after each voicing; every voicing is accepted.
u8 IAS_CheckVoicingResult(const VoicingRec& voicing, const char* label);

}  // namespace fw
