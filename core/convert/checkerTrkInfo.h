#pragma once

// Checks every channel track of a working song: the voice it starts with, its
// mixer values, note statistics, note distribution and bar-line cymbals, then
// decides each track's attribute and whether the style may use it. Also picks
// the melody tracks from those statistics. Built on the configuration for one
// piece of work; keeps nothing between calls.

#include <array>
#include <optional>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/barLineIndex.h"
#include "core/model/meterIndex.h"
#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CTrkInfo.h"
#include "core/project/CalventoConfig.h"
#include "core/project/ctabCodes.h"
#include "core/project/tMasterInfo.h"

class polyTracker;
struct songPatternVerdicts;

// One melody candidate of the estimation.
struct _tMelo {
  s32 index = 0;
  s32 barNum = 0;
  s32 noteNum = 0;
  double vocalRangeRatio = 0;
  double nonPolyRatio = 0;
  double meloSeqRatio = 0;
};

class checkerTrkInfo {
 public:
  // Flags of a check.
  static constexpr u64 kDecideAtri = 0x01;
  static constexpr u64 kKeepEnable = 0x10;
  static constexpr u64 kRefreshMixer = 0x20;
  // Scan everything, but replace and decide only the records still without attribute.
  static constexpr u64 kRecheckUndecided = 0x80;
  static constexpr int kTracks = 16;

  explicit checkerTrkInfo(CalventoConfig& config);
  virtual ~checkerTrkInfo() = default;

  // Failure steps of the checks below: each nests the next one's steps.
  enum CheckStep : unsigned { kFormat0 = 1, kFormat1Tracks = 2 };
  enum TracksStep : unsigned { kTrackScan = 1 };
  enum TrackScanStep : unsigned {
    kEventScan = 2,
    kChordSum = 3,
    kDurations = 4,
    kDurationArea = 5,
    kBarMeters = 6,
    kCymbalRuns = 7,
    kCymbalDistribution = 8,
    kTrackPastChannels = 15,
  };

  // The whole song; track n is channel n. Format 0 fails, formats above 1 do nothing.
  Result checkTrkInfo(const CSmf& song, u16 format, const CSetupData& setup,
                      const tMasterInfo& master, u64 tickOffset, u64 flags,
                      std::vector<CTrkInfo>& records) const;
  // One extracted section, its ticks those of the song; the pattern tests read
  // the song's records, whose distribution the section records take over. Given
  // verdicts, the pattern tests of each song record run once for all sections.
  Result checkTrkInfoForSec(const CSmf& section, u16 format, const CSetupData& setup,
                            const tMasterInfo& master, u64 start, u64 end, u64 flags,
                            const std::vector<CTrkInfo>& songRecords,
                            std::vector<CTrkInfo>& sectionRecords,
                            songPatternVerdicts* verdicts = nullptr) const;

  // The cymbal notes whose strokes on a bar line are kept apart.
  bool isDbcNote(u8 note) const;
  // 0-2 for the three cymbal notes, 3 for any other.
  u8 dbcNoteIndex(u8 note) const;

  // Marks the melody tracks and disables them, unless that leaves nothing to play.
  Result estimateMelodyPart(std::vector<CTrkInfo>& records) const;

 private:
  // Counters of one track.
  struct tDistributeAnaParam {
    s64 upperBass = 0;
    s64 lowerBass = 0;
    s64 longNote = 0;
    s64 shortNote = 0;
    s64 tooShortNote = 0;
    s64 vocalRange = 0;
    s64 sumChord = 0;
    s64 chromaRun = 0;
    s64 sumCroma = 0;
    s64 chromaDown = 0;
    u8 lastNote = 0;
  };
  // The working record of one check run.
  struct tCheckTrkInfo {
    std::array<s32, kTracks> qntHalfBase{};
    std::array<s64, kTracks> noteTotal{};
    std::array<s64, kTracks> durationResult{};
    std::array<tDistributeAnaParam, kTracks> anaParam{};
  };
  // Controller state while a track is walked.
  struct tTmpChkTrkInfo {
    u8 bankMsb = 0;
    u8 bankLsb = 0;
    u8 rpnMsb = 127;
    u8 rpnLsb = 127;
    u8 pbSens = 2;
    // The last quantised note-on of each note byte, for its note-off to reuse.
    std::array<std::optional<CEvntListDecorator::SnappedEnds>, 256> lastNoteOn{};
  };
  // What stays fixed during one track's scan.
  struct ScanContext {
    const CSetupData& setup;
    const tMasterInfo& master;
    // The master's meters and bar lines, searched for each cymbal note.
    const MeterIndex& meters;
    const BarLineIndex& bars;
    u64 offset;
    u64 flags;
    u64 mask;
    bool wholeSong;
    tQntPrmForWrk prm;
  };
  // The run over all tracks. Section runs pass the song's records as evaluated ones.
  struct RunTarget {
    std::vector<CTrkInfo>& records;
    const std::vector<CTrkInfo>* songRecords;  // null for the whole song
    u64 start;
    u64 end;
    songPatternVerdicts* verdicts;  // null when not shared
  };

  Result checkTrkInfoFormat1(const CSmf& song, const CSetupData& setup, const tMasterInfo& master,
                             u64 tickOffset, u64 flags, const RunTarget& target) const;
  Result searchTrackDistribution(size_t i, CTrk& trk, ScanContext& ctx, tCheckTrkInfo& work,
                                 std::vector<CTrkInfo>& records) const;
  void checkMixerEvent(u8 ch, const CSetupData& setup, CTrkInfo& rec) const;
  Result checkTrkInfoEvnt(size_t i, CTrk::EvntList& events, CTrk::EvntList::iterator at,
                          const ScanContext& ctx, tCheckTrkInfo& work, tTmpChkTrkInfo& tmp,
                          polyTracker& tracker, CTrkInfo& rec) const;
  Result checkTrkInfoEvntNoteOn(size_t i, u8 note, u64 t, u64 qt, const ScanContext& ctx,
                                tCheckTrkInfo& work, polyTracker& tracker, CTrkInfo& rec) const;
  void checkTrkInfoEvntCtrlChng(u8 controller, u8 value, tTmpChkTrkInfo& tmp, CTrkInfo& rec) const;
  void checkTrkInfoEvntPb(u8 lsb, u8 msb, const tTmpChkTrkInfo& tmp, CTrkInfo& rec) const;
  void checkTrkInfoEvntProChng(u8 program, const tTmpChkTrkInfo& tmp, CTrkInfo& rec) const;
  void checkChromatic(u8 note, tDistributeAnaParam& ap) const;
  Result checkSumChord(CTrk::EvntList& events, const tQntData& setting, const tMasterInfo& master,
                       s64& sum) const;

  void judgeAtriForTrk(const CSetupData& setup, const tCheckTrkInfo& work, u64 flags, u64 mask,
                       std::vector<CTrkInfo>& records, const std::vector<CTrkInfo>& evaluated,
                       songPatternVerdicts* verdicts) const;
  u8 judgeByStatistics(const tDistributeAnaParam& ap, s64 n, const CTrkInfo& evaluated,
                       std::optional<u8>* verdict) const;
  // Arpeggio, chord or melody by the rhythm cells of a record; kNone for none of them.
  u8 judgeByPattern(const CTrkInfo& evaluated) const;
  Result copyDistributeInfoSmfToSec(u64 start, u64 end, const tMasterInfo& master,
                                    const std::vector<CTrkInfo>& songRecords,
                                    std::vector<CTrkInfo>& sectionRecords) const;

  // --- Melody estimation (checkerTrkInfoMelody.cpp) ---
  void collectMelodyPartCandidate(bool strict, const std::vector<CTrkInfo>& records,
                                  std::vector<_tMelo>& candidates) const;
  void eliminateMelodyPartCandidateLessBars(const std::vector<CTrkInfo>& records,
                                            std::vector<_tMelo>& candidates) const;
  void eliminateMelodyPartCandidateOutofVocalPitchRange(const std::vector<CTrkInfo>& records,
                                                        std::vector<_tMelo>& candidates) const;
  void eliminateMelodyPartCandidateMorePolyRatio(const std::vector<CTrkInfo>& records,
                                                 std::vector<_tMelo>& candidates) const;
  void eliminateMelodyPartCandidateLessMeloSeqRatio(const std::vector<CTrkInfo>& records,
                                                    std::vector<_tMelo>& candidates) const;
  void eliminateMelodyPartCandidateByDeviation(const std::vector<double>& values,
                                               std::vector<_tMelo>& candidates) const;
  void searchAdditionalMelodyPart(std::vector<CTrkInfo>& records) const;
  void resetMelodyPartAsNoNormalPart(std::vector<CTrkInfo>& records) const;

  CalventoConfig& config_;
  std::array<u8, 3> dbcNotes_;
};

// The pattern verdict of each song record, worked out on first use and shared by
// the section checks of one run. The song records and the configuration must stay
// unchanged while it is used.
struct songPatternVerdicts {
  std::array<std::optional<u8>, checkerTrkInfo::kTracks> atri;
};
