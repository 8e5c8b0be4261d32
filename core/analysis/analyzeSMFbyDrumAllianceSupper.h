#pragma once

// Shared ground of the drum analyses: the struck cells of every drum or
// sound-effect note of the analysed song, and the per-note pattern labels
// built from them. It reads only the note distributions of the track records.

#include <cstddef>
#include <vector>

#include "core/model/types.h"
#include "core/project/CNoteAlncLabel.h"

class CInfoSmf;

// The struck cells of one drum note: kindByBar[bar][cell] holds the
// distribution kind where the note is struck or sounds on, 0 elsewhere.
struct _tCDistributeForRhythmAlnc {
  u8 trk = 0;
  u8 noteNo = 0;
  std::vector<std::vector<u8>> kindByBar;
};

// One drum note with its label per bar.
struct _tRhyPatternNote {
  u8 trk = 0;
  u8 noteNo = 0;
  std::vector<CNoteAlncLabel> labels;
};
using _tRhyPattern = std::vector<_tRhyPatternNote>;

class analyzeSMFbyDrumAllianceSupper {
 public:
  explicit analyzeSMFbyDrumAllianceSupper(const CInfoSmf& song) : song_(song) {}
  virtual ~analyzeSMFbyDrumAllianceSupper() = default;

  // One record per note of a drum or sound-effect track, in the order in which
  // the first struck cell of each note is met (tracks, bars, cells, notes ascending).
  void makeCDistributeInfoOfNote(std::vector<_tCDistributeForRhythmAlnc>& out) const;

  // Cell mask of one bar of a record: bit (cell mod 32) per struck cell.
  static u64 cellMask(const _tCDistributeForRhythmAlnc& note, size_t bar);

 protected:
  // Labels every bar of every note by its exact cell mask; a note's labels are
  // numbered 0, 1, 2 ... as its distinct masks first occur, silence included.
  // `dictionary` receives the distinct labels per note, in pattern order. With
  // everyBar each note gets a label for every bar; without it only the bars in
  // which it is struck, the others staying default labels or absent at the end.
  void labelNotesByExactMask(const std::vector<_tCDistributeForRhythmAlnc>& notes, bool everyBar,
                             _tRhyPattern& pattern, _tRhyPattern& dictionary) const;

  const CInfoSmf& song_;
};
