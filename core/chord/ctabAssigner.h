#pragma once

// Default chord-table settings of a track's assignment by the kind of part it
// plays. Built on the stack around one call; each operation writes only the
// fields of the record that its part kind decides.

#include "core/model/types.h"
#include "core/project/tAsgnInfo.h"

class ctabAssigner {
 public:
  // smallStyle: the style is built in the two-variation format, which has no
  // guitar or high-zone tables and a different low-split handling.
  explicit ctabAssigner(bool smallStyle) : smallStyle_(smallStyle) {}
  virtual ~ctabAssigner() = default;

  void resetAsgn(tAsgnInfo& asgn) const;
  void asgnDefaultForDrum(bool introOrEnding, bool drumChannel, u8 mode, bool majMinIntro,
                          tAsgnInfo& asgn) const;
  void asgnDefaultForBass(bool introOrEnding, u8 mode, bool majMinIntro, tAsgnInfo& asgn) const;
  void asgnDefaultForChord(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro,
                           u8 lowSplit, tAsgnInfo& asgn) const;
  void asgnDefaultForPad(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro, u8 lowSplit,
                         tAsgnInfo& asgn) const;
  void asgnDefaultForArp(bool introOrEnding, bool majorKey, u8 mode, bool majMinIntro, u8 lowSplit,
                         tAsgnInfo& asgn) const;
  // chromatic is accepted for the callers' sake and does not change the result.
  void asgnDefaultForPhrase(bool introOrEnding, bool majorKey, bool chromatic, u8 mode,
                            bool majMinIntro, tAsgnInfo& asgn) const;

  u8 getDefaultNoteConv(u8 ctab, bool isMainZone, u8 mode, bool majMinIntro) const;
  u8 getDefaultNoteConvChord(u8 ctab, bool isMainZone, bool lowSplitSelected, u8 mode,
                             bool majMinIntro) const;

  // Voice classes of a bank/program triple.
  static bool isVastaVoice(const tProNo& pro);
  static bool isGuitarVoice(const tProNo& pro);

 private:
  // Shared body of the chord, pad and arpeggio defaults.
  void asgnDefaultForChordLike(bool arpeggio, bool introOrEnding, bool majorKey, u8 mode,
                               bool majMinIntro, u8 lowSplit, tAsgnInfo& asgn) const;
  // Guitar presets for chord and arpeggio tracks; false when the track gets none.
  bool asgnGuitar(tAsgnInfo& asgn, u8 mode, bool majMinIntro) const;
  void asgnIntroPreset(u8 mode, bool majMinIntro, tAsgnInfo& asgn) const;
  void asgnLowZone(u8 mode, bool majMinIntro, tAsgnInfo& asgn) const;
  void applyVastaRule(tAsgnInfo& asgn) const;

  bool smallStyle_;
};
