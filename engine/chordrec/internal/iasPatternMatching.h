#pragma once

// Chord pattern matching: the pitch classes of a chord-detect info record are looked
// up in fixed tables; a match writes the chord and a result code into the record.

#include <array>
#include <span>

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// One table row: notes over the lowest note (or a rotation target), the chord they
// name, the notes other parts must hold, and the root's distance above the lowest note.
struct PatternEntry {
  u16 key = 0;
  u16 pattern = 0;
  u16 mask = 0;
  u8 rootOffset = 0;
};

extern const std::array<PatternEntry, 11> IAS_2VCE_TBL;
extern const std::array<PatternEntry, 9> IAS_2VCE_BUG_TBL;
extern const std::array<PatternEntry, 8> IAS_2VCE_BUG_INV1_TBL;
extern const std::array<PatternEntry, 8> IAS_3VCE_TBL;
extern const std::array<PatternEntry, 12> IAS_3VCE_TBL2;
extern const std::array<PatternEntry, 36> IAS_3VCE_BASS_DEPEND_TBL;
extern const std::array<PatternEntry, 14> IAS_3VCE_BASS_DEPEND_TBL2;
extern const std::array<PatternEntry, 2> IAS_3VCE_BASS_DEPEND_TBL3;
extern const std::array<PatternEntry, 1> IAS_3VCE_BASS_DEPEND_INVERSION_TBL;
extern const std::array<PatternEntry, 31> IAS_3VCE_BASS_DEPEND_BLOCK_TBL;
extern const std::array<PatternEntry, 14> IAS_3VCE_BUG_TBL;
extern const std::array<PatternEntry, 25> IAS_3VCE_BASS_DEPEND_BUG_TBL;
extern const std::array<PatternEntry, 9> IAS_3VCE_FRACTION_TBL;
extern const std::array<PatternEntry, 14> IAS_3VCE_FRACTION_BUG_TBL;
extern const std::array<u16, 6> IAS_EASILY_CHANGE_CHORD_TBL;

u8 MFB_2VcePat(DetectInfo* info);
u8 MFB_2VcePatBagNorm(DetectInfo* info);
u8 MFB_2VcePatBagFirstInversion(DetectInfo* info);
u8 MFB_3VcePat(DetectInfo* info);
u8 MFB_3VcePat2(DetectInfo* info, u8 check);
u8 MFB_3VceBasPat(DetectInfo* info);
u8 MFB_3VceBasPat2(DetectInfo* info);
u8 MFB_3VceBasPat3(DetectInfo* info, u8 check);
u8 MFB_3VceBasPat_Block(DetectInfo* info);
u8 MFB_3VceBag(DetectInfo* info);
u8 MFB_3VceBasBag(DetectInfo* info);
u8 MFB_3FractionVcePat(DetectInfo* info);
u8 MFB_3FractionVceBag(DetectInfo* info);

// Conflict kinds: how strictly a major triad meets foreign notes.
inline constexpr u8 kConflictKind1 = 1;
inline constexpr u8 kConflictKind2 = 2;
u8 checkConfict(u8 kind, const DetectInfo* info);
u8 isEasilyChangeLastChord();

}  // namespace fw
