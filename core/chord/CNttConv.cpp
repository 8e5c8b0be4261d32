/*
 * Sends a pattern note through root-based or guitar transposition, chosen by prm.ntr, and yields
 * the note that sounds or 255 when there is none. The root-based path picks the target chord,
 * looks up a wide signed result and then applies the note limits; the guitar path takes its note
 * straight from the table lookup. Reading a note's role is separate and looks only at the source
 * chord. No state is kept between calls.
 */
#include "core/chord/CNttConv.h"

#include <cstddef>
#include <cstdint>

#include "engine/acc/noteTranspose.h"

namespace {

constexpr u8 kTableMask = 0x7F;
constexpr u8 kFollowBass = 0x80;
constexpr u8 kNoBass = 127;
constexpr u8 kLastRootTable = 10;
constexpr u8 kLastGuitarTable = 2;

// The cast comes first because bit 7 makes ntt negative: -126 is 0x82, table 2 with the bass
// followed.
u8 tableOf(s8 ntt) {
  return static_cast<u8>(ntt) & kTableMask;
}
bool followsBass(s8 ntt) {
  return (static_cast<u8>(ntt) & kFollowBass) != 0;
}

}  // namespace

void CNttConv::acc_BTrkObjNoteTranspose(const ACC_NTT_PRM& prm, u8 note, u8& out) const {
  switch (prm.ntr) {
    case 0:
    case 1:
      out = acc_BTrkObjNoteTranspose_NTR0_1(prm, note);
      break;
    case 2:
      out = acc_BTrkObjNoteTranspose_NTR2(prm, note);
      break;
    default:
      out = kNoNote;
      break;
  }
}

u8 CNttConv::getAttribute(const ACC_NTT_PRM& prm, u8 note) const {
  const u8 table = tableOf(prm.ntt);
  // The sign of srcType is tested before its unsigned comparison, and all tests precede the table
  // reads, which check nothing themselves.
  if (table > kLastRootTable || prm.srcRoot < 0 || prm.srcRoot > 11 || prm.srcType < 0 ||
      static_cast<u32>(prm.srcType) >= fw::kChordTypeCount || note > 127) {
    return kNoNote;
  }
  const u8 degree = fw::acc_btScale[static_cast<size_t>(prm.srcRoot)][note];
  return fw::acc_btAttribute[table][static_cast<size_t>(prm.srcType)][degree];
}

u8 CNttConv::acc_BTrkObjNoteTranspose_NTR0_1(const ACC_NTT_PRM& prm, u8 note) const {
  u8 root = prm.chordRoot;
  u8 type = prm.chordType;
  if (followsBass(prm.ntt)) {
    // Root and type are replaced independently: a bass root of 7 with type 127 moves the root to 7
    // and keeps the chord's type.
    if (prm.bassRoot != kNoBass) root = prm.bassRoot;
    if (static_cast<u8>(prm.bassType) != kNoBass) type = static_cast<u8>(prm.bassType);
  }
  // Tested before the casts to u8 below, which would turn -1 into 255.
  if (prm.srcRoot < 0 || prm.srcType < 0) return kNoNote;
  s32 result = 0;
  // Every index is checked by the lookup: outside its table there is no note.
  if (!fw::acc_OTransposeByRoot(static_cast<u8>(prm.ntr), tableOf(prm.ntt), note,
                                static_cast<u8>(prm.srcRoot), static_cast<u8>(prm.srcType), root,
                                type, prm.highKey, result)) {
    return kNoNote;
  }
  // Narrowing a result such as 40000 to 16 bits would wrap it to a negative note before the limits
  // are applied.
  if (result < INT16_MIN || result > INT16_MAX) return kNoNote;
  return acc_BGetLimitedNoteNum(static_cast<s16>(result), prm.lowLimit, prm.highLimit);
}

u8 CNttConv::acc_BTrkObjNoteTranspose_NTR2(const ACC_NTT_PRM& prm, u8 note) const {
  const u8 table = tableOf(prm.ntt);
  if (table > kLastGuitarTable || note > 127) return kNoNote;
  const u8 pitch = fw::acc_btScale[0][note];
  const bool slash =
      prm.bassRoot != prm.chordRoot || static_cast<u8>(prm.bassType) != prm.chordType;
  // The two lowest pitch classes of a strum take the bass of a slash chord.
  if (followsBass(prm.ntt) && pitch <= 1 && slash) {
    // Subtracting the pitch brings both classes to the same note: 37 with pitch 1 goes in as 36,
    // just as 36 with pitch 0 does.
    return acc_tbl_BNoteTransposeNTR3(static_cast<u8>(note - pitch), table,
                                      static_cast<u8>(prm.bassType), prm.bassRoot);
  }
  // The source chord, highKey and the note limits play no part in guitar transposition.
  return acc_tbl_BNoteTransposeNTR3(note, table, prm.chordType, prm.chordRoot);
}

u8 CNttConv::acc_BGetLimitedNoteNum(s16 note, u8 lowLimit, u8 highLimit) const {
  return fw::acc_BGetLimitedNoteNum(note, lowLimit, highLimit);
}

u8 CNttConv::acc_tbl_BNoteTransposeNTR3(u8 note, u8 ntt, u8 chordType, u8 chordRoot) const {
  return fw::acc_tbl_BNoteTransposeNTR3(note, ntt, chordType, chordRoot);
}
