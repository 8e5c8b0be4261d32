#pragma once

#include <vector>

#include "core/chord/songChordRecogniser.h"
#include "core/model/CSmf.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"

// One chord of a consolidation pass with what the merge decision needs.
struct _tChordConsolidateInfo {
  u64 tick = 0;
  u8 root = kChordRootNone;
  u8 type = kChordTypeNone;
  u8 bassRoot = kChordRootNone;
  u8 bassType = kChordTypeNone;
  bool isImportant = false;
  bool isCheap = false;
  bool subOfPrev = false;
  bool subOfNext = false;
  bool prevEqualsNext = false;
  double scorePrev = 0;
  double scoreNext = 0;
  u64 duration = 0;
  double scoreIntoPrev = 0;
  double scoreIntoNext = 0;
  bool intoPrev = false;
  bool intoNext = false;
};

// Detects the chords of a one-track song of notes by replaying it into a chord
// recogniser, then (on request) drops short chords and merges chords into their
// neighbours. Built on the stack: the constructor does the whole detection.
// Detections are serialised process-wide, since the keyboard's recogniser
// keeps its state in globals.
class ChordDetect {
 public:
  // chords is cleared and filled in tick order; a song that is not exactly one
  // track leaves it empty. With consolidate, chord ticks follow note onsets.
  // Without a recogniser given, the keyboard's own does the recognition.
  ChordDetect(const CSmf& song, const std::vector<u64>& importantTimings, u64 division,
              const std::vector<tTS>& ts, bool consolidate, std::vector<tChord>& chords);
  ChordDetect(songChordRecogniser& recogniser, const CSmf& song,
              const std::vector<u64>& importantTimings, u64 division, const std::vector<tTS>& ts,
              bool consolidate, std::vector<tChord>& chords);
  virtual ~ChordDetect() = default;

  // The scan fails on a song of more or fewer than one track, a null track 0, or
  // a division too small to schedule eighths.
  enum DetectStep : unsigned { kScan = 2 };
  enum ScanStep : unsigned { kNotOneTrack = 1, kNoTrack = 2, kUnitTooSmall = 3 };
  Result doDetect(const CSmf& song, const std::vector<u64>& importantTimings, u64 division,
                  const std::vector<tTS>& ts, bool consolidate, std::vector<tChord>& chords);
  Result scanEvent(const CSmf& song, bool consolidate, u64 division, const std::vector<tTS>& ts,
                   std::vector<tChord>& chords, u64& endTime);
  Result pushNoteOnOff(u8 note, u8 velocity);
  Result callDetect(u64 division, u64 time, u8 position, u8 half, u8& root, u8& type, u8& bassRoot);

  // Appends the recogniser's chord unless it repeats the last one; a chord at
  // the last chord's tick replaces it unless its tones all lie in it.
  static void pushChord(u8 root, u8 type, u8 bassRoot, u8 bassType, u64 time, u64 onset,
                        u64 release, bool consolidate, std::vector<tChord>& chords);

  static Result consolidate(const std::vector<u64>& importantTimings, u64 division,
                            const std::vector<tTS>& ts, u64 endTime, std::vector<tChord>& chords);
  // Drops chords of threshold ticks or less unless they start on an important
  // timing that the chord before them does not start on.
  static Result eliminateShortArea(const std::vector<u64>& importantTimings, u64 endTime,
                                   u64 threshold, const std::vector<tTS>& ts,
                                   std::vector<tChord>& chords);
  static Result makeConsolidateInfo(const std::vector<tChord>& chords, u64 endTime,
                                    std::vector<_tChordConsolidateInfo>& infos);
  static Result judgeConsolidate(u64 division, const std::vector<tTS>& ts,
                                 std::vector<_tChordConsolidateInfo>& infos, bool& changed);
  static Result execConsolidate(u64 division, const std::vector<tTS>& ts,
                                const std::vector<_tChordConsolidateInfo>& infos,
                                std::vector<tChord>& chords);

  static bool isImportantChord(u8 type);
  static bool isCheepChord(u8 type);
  // How readily a chord follows another, from the distance of their root bytes
  // (the song-format coding, not semitones).
  static double getScoreProgress(const tChord& from, const tChord& to);

 private:
  songChordRecogniser& recogniser_;
};
