#pragma once

// Chord construction: the include checks that keep the last chord while the held
// pitch classes still belong to it, and the construction routines that otherwise name
// a new chord through the pattern matchers.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

u16 IAS_ExpandChordData(u16 pattern, u16 rootBit);
u8 ias_ConvertToChgTmgCnt(u8 count, u8 unit);

// Expansion options of includeChordCheck_Expand.
inline constexpr u8 kExpandSeventh = 0x01;
inline constexpr u8 kExpandMajorNinth = 0x02;
inline constexpr u8 kExpandMinorNinth = 0x04;

u8 includeChordCheck_Strict1(u16 bits);
u8 includeChordCheck_Strict2(u16 bits);
u8 includeChordCheck_Expand(u16 bits, u8 options);
u8 includeChordCheckForBlockChord(u16 bits, u16 all);
u8 includeChordCheckForBlockChord_Strict(u16 bits);

u8 IAS_1Cod(DetectInfo* info);
u8 IAS_2Cod_NoneM(DetectInfo* info);
u8 IAS_2CodPatternMatch(DetectInfo* info);
u8 IAS_2Cod_NoneM_IncB(DetectInfo* info);
u8 IAS_2Cod_IncB(DetectInfo* info);
u8 IAS_3Cod(DetectInfo* info);
u8 IAS_3Cod_BlockChord(DetectInfo* info);
u8 IAS_3FractionCod(DetectInfo* info);

}  // namespace fw
