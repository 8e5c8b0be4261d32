#pragma once

// The keyboard's note-transposition rules as chord adaptation runs them: for a
// pattern note written over a source chord, the note that sounds when another
// chord is played. Reads the engine's own tables, so both give the same notes.

#include "core/model/types.h"

// Parameters of one note transposition, in record order.
struct ACC_NTT_PRM {
  s8 srcRoot = 0;  // root 0-11 of the chord the pattern is written over
  s8 srcType = 0;  // its type 0-58
  u8 chordRoot = 0;
  u8 chordType = 0;
  u8 bassRoot = 127;  // slash chord's bass, 127 = none
  s8 bassType = 127;
  s8 ntr = 0;  // 0 root transposition, 1 root fixed, 2 guitar
  s8 ntt = 0;  // low seven bits: table; bit 7: follow the bass of a slash chord
  s8 highKey = 0;
  u8 lowLimit = 0;     // low seven bits: note; bit 7: cut instead of fold
  u8 highLimit = 127;  // the same for the top
  u8 retrigger = 0;    // carried with the record; the rules do not read it
};

class CNttConv {
 public:
  static constexpr u8 kNoNote = 255;

  virtual ~CNttConv() = default;

  // The note that sounds, or 255, in out.
  void acc_BTrkObjNoteTranspose(const ACC_NTT_PRM& prm, u8 note, u8& out) const;
  u8 acc_BTrkObjNoteTranspose_NTR0_1(const ACC_NTT_PRM& prm, u8 note) const;
  u8 acc_BTrkObjNoteTranspose_NTR2(const ACC_NTT_PRM& prm, u8 note) const;
  u8 acc_BGetLimitedNoteNum(s16 note, u8 lowLimit, u8 highLimit) const;
  u8 acc_tbl_BNoteTransposeNTR3(u8 note, u8 ntt, u8 chordType, u8 chordRoot) const;
  // The role of the note in the pattern; 255 for a table, root, type or note
  // outside the tables.
  u8 getAttribute(const ACC_NTT_PRM& prm, u8 note) const;
};
