#pragma once

// Statistics of the per-track analysis. The analysis fills them; the track
// record stores, copies and saves them.

#include <utility>
#include <vector>

#include "core/model/types.h"
#include "core/project/CDistributeInfo.h"

struct tAggregateInfo {
  u8 existNote = 0;  // 1 once the analysis has met a note on the track
  u8 minNote = 0;
  u8 maxNote = 127;
  s64 sumUpperBass = 0;
  s64 sumLowerBass = 0;
  s64 sumLongNote = 0;
  s64 sumShortNote = 0;
  s64 sumTooShortNote = 0;
  s64 sumChord = 0;
  s64 sumVocalRange = 0;
  s64 sumCroma = 0;
  u8 mono = 0;
  bool fewPoly = false;  // overlapping notes in at most 2.5 % of the notes
  s64 polyNoteCount = 0;
  bool meloSeq = false;  // notes in melodic sequences exceed 10 % of the notes
  s64 meloSeqCount = 0;
  u8 hasCrashNote = 0;
  u8 hasPbMoreHalfTone = 0;
  bool hasLowerNote = false;          // set by the chord-table adaptation
  std::vector<tCountNote> countNote;  // one entry per bar from bar 0
  // The DBC list: (crash note number, bar) per crash-note hit on a drum-kit track.
  std::vector<std::pair<u8, s32>> dbc;
};
