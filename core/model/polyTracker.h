#pragma once

#include <array>
#include <vector>

#include "core/model/types.h"

// Follows the note-ons and note-offs of one track in time order. Each note
// number keeps the ticks of its pending note-ons as a stack: a note struck twice
// without release has two instances, and a note-off ends the most recent one.
// The note-distribution map asks it which notes sound at a given moment.
//
// It also judges every newly struck note as polyphonic, monophonic or neither,
// and whether it steps by at most two semitones from a note just released.
// Events are gathered into windows of the legato margin: an overlap shorter
// than the margin is legato, not polyphony. A window still open when feeding
// stops is never judged.
class polyTracker {
 public:
  static constexpr int kNoteCount = 128;
  static constexpr u64 kNoWindow = ~u64{0};
  // One bit per note number.
  using NoteMask = std::array<u64, 2>;

  void setLegartoMergin(u64 ticks) { legartoMergin = ticks; }

  // A note-on of `note` at `tick`; note numbers above 127 are ignored.
  void setNoteNo(u8 note, u64 tick);
  // A note-off of `note`: ends its most recent instance. A note that does not
  // sound still counts as released; a note number above 127 changes nothing.
  void resetNoteNo(u8 note, u64 tick);

  // True while `note` has at least one pending note-on.
  bool isOn(u8 note) const;
  // Number of pending note-ons over all note numbers.
  int num() const;

  void getCount(int& notes, int& poly, int& mono, int& meloSeq) const;

  // Steps of the judgement, public for the tests that drive a window by hand.
  void judgePoly();
  void setNewMarginStart(u64 tick);
  void countMeloSeqInThisMergin();
  void countMeloSeqFromPreMergin();

 private:
  // Judges the open window when tick lies past it, and opens one when none is.
  void windowTest(u64 tick);
  // Pairs new notes with released ones at most two semitones away, each once.
  void countMeloSeq(const std::vector<u8>& released);

  u64 legartoMergin = 80;
  std::array<std::vector<u64>, kNoteCount> onTimes;
  // Kept as onTimes changes, so the per-event steps need not scan all 128 notes.
  int pendingCount = 0;     // sum of the onTimes sizes
  NoteMask pendingNotes{};  // notes whose onTimes is not empty
  u64 marginStart = kNoWindow;
  std::vector<u8> heldNotes;    // sounding when the window opened, less those released since
  std::vector<u8> onNotes;      // struck in the window and not released in it
  std::vector<u8> offNotes;     // released in the window without being struck in it
  std::vector<u8> preOffNotes;  // offNotes of the previous window
  // Sorted copies for countMeloSeq, kept so that judging a window does not allocate.
  std::vector<u8> freshScratch;
  std::vector<u8> goneScratch;
  int noteCount = 0;
  int polyCount = 0;
  int monoCount = 0;
  int meloSeqCount = 0;
};
