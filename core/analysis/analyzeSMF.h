#pragma once

// The whole song analysis in one constructor call: bar flags, drum labels,
// rhythm groups and fill bars, channel roles and labels, then section
// candidates from the song's section markers or from the section search,
// completed by the fabricated Intro, Ending, interlude and Main A, fitted to
// whole bars and turned into the sections of the style under construction.
// Every stage runs to its end on whatever the song gives; nothing is reported.

#include <string>
#include <utility>
#include <vector>

#include "core/model/masterRecords.h"
#include "core/model/styleEnvPrm.h"
#include "core/model/types.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"

class CAnadInfo;
class CBarProperty;
class CInfoSmf;
class CNoteAlncLabel;
class CSmf;
struct tConfigSys;
struct tMasterInfo;

class analyzeSMF {
 public:
  // Use the song's section markers when it has some for the variation setting.
  static constexpr unsigned long kUseSectionMarkers = 0x200;
  static constexpr u64 kNone = ~u64{0};

  // ts is the song's initial time signature; gridStep the ticks of one rhythm cell.
  analyzeSMF(CSmf& smf, CInfoSmf& song, CAnadInfo& anad, std::vector<_tSecCandi>& candidates,
             const tConfigSys& config, const tTS& ts, unsigned long flags, int gridStep,
             const styleEnvPrm& env);
  virtual ~analyzeSMF() = default;

  u64 barLength() const { return barLength_; }

  // --- Bar flags (first stage of the run) ---
  static void makeBarProperty(const CInfoSmf& song, CBarProperty& bars);
  static void makeIrregularMeterBarInfo(const CInfoSmf& song, CBarProperty& bars);
  static void makeCountBarInfo(const CInfoSmf& song, CBarProperty& bars);
  static void makeDbcInfo(const CInfoSmf& song, CBarProperty& bars);

  // --- Melody extent and instrumental regions ---
  void registerMeloBlankRegion(const std::vector<tChExistLabel>& labels,
                               std::vector<_tSecCandi>& candidates);
  void getFirstAndLastBar(u64& first, u64& last, u64& firstMelody, u64& lastMelody,
                          std::vector<std::pair<int, int>>& melodyStarts);
  bool isAnacrusis(const std::vector<std::pair<int, int>>& melodyStarts) const;
  // heldBar: the bar in which the melody's final held note starts, -1 for none.
  void makeInstBarList(const std::vector<tChExistLabel>& labels, u64 first, u64 last,
                       u64 firstMelody, u64 lastMelody, int heldBar,
                       std::vector<_tSecCandi>& candidates);

  // --- Intro, Ending and interlude from the instrumental regions ---
  int findIntroSectionKind(u8 kind, const std::vector<_tSecCandi>& candidates) const;
  int fabricateEndingSectionKind(u8 kind, const std::vector<_tSecCandi>& candidates) const;
  int findInterludeSectionKind(u8 kind, const std::vector<_tSecCandi>& candidates) const;
  void fabricateIntroSection(const std::vector<tChExistLabel>& labels,
                             std::vector<_tSecCandi>& candidates) const;
  void fabricateEndingSection(const std::vector<tChExistLabel>& labels,
                              std::vector<_tSecCandi>& candidates) const;
  void fabricateInterludeSection(const std::vector<tChExistLabel>& labels,
                                 std::vector<_tSecCandi>& candidates) const;
  void limitBarsForIntro(int limit, const std::vector<tChExistLabel>& labels, _tSecCandi& candidate,
                         const tMasterInfo& master) const;
  void limitBarsForEnding(int limit, const std::vector<tChExistLabel>& labels,
                          _tSecCandi& candidate, const tMasterInfo& master) const;

  // --- Bar limits and snapping ---
  void limitBars(std::vector<_tSecCandi>& candidates, const tMasterInfo& master) const;
  void limitBarsForSectionMarker(std::vector<_tSecCandi>& candidates) const;
  // Keeps the start, cuts to at most `limit` bars and snaps the end to whole bars.
  void limitBarsSnapStart(u8 limit, _tSecCandi& candidate, const tMasterInfo& master) const;
  // Keeps the end, cuts to at most `limit` bars and snaps the start to whole bars.
  void limitBarsSnapEnd(u8 limit, _tSecCandi& candidate, const tMasterInfo& master) const;
  void makeOneLengthSectionCandidate(_tSecCandi& candidate, const tMasterInfo& master) const;

  // --- Main A ---
  void compensateMainA(const CInfoSmf& song, std::vector<_tSecCandi>& candidates) const;
  static bool hasMainA(const std::vector<_tSecCandi>& candidates);
  static bool replaceMainA_fromOtherMain(std::vector<_tSecCandi>& candidates);
  bool replaceMainA_fromOtherCandi(std::vector<_tSecCandi>& candidates) const;
  bool fabricateMainA(const CInfoSmf& song, std::vector<_tSecCandi>& candidates) const;

  // --- Sections ---
  void assignSection(const std::vector<_tSecCandi>& candidates);

  // --- Main and fill candidates straight from the drum labels (not part of the run) ---
  void fabricateMainFillByLabelUnite(const CInfoSmf& song,
                                     const std::vector<CNoteAlncLabel>& labels,
                                     std::vector<_tSecCandi>& candidates) const;
  static void makeFillCandidateList(const std::vector<CNoteAlncLabel>& labels,
                                    std::vector<int>& fillsByLabel, std::vector<int>& fillsByPair);
  bool fabricateEachMainFillByLabelUnite(
      const CInfoSmf& song, const std::vector<CNoteAlncLabel>& labels, int& mainIndex, int pass,
      int firstNoteBar, const std::vector<int>& fillsByLabel, const std::vector<int>& fillsByPair,
      std::vector<_tSecCandi>& candidates, std::vector<std::pair<u64, s64>>& usedPairs,
      std::vector<int>& usedBars) const;
  // 0 when the candidate was appended, else a code 0x80000001-0x8000000A.
  u32 adaptSection(const tMasterInfo& master, int startBar, int barCount, int& mainIndex, int kind,
                   std::vector<_tSecCandi>& candidates) const;
  void convBoundary(bool oneBar, u64& start, u64& end) const;
  static int searchOverlapCandi(u64 start, u64 end, u8 kind,
                                const std::vector<_tSecCandi>& candidates);

 private:
  void doAnalyzeSmf(unsigned long flags);
  // The bar that holds the melody's final held note, -1 for none.
  int findHeldNoteBar(u64 lastMelody) const;

  CSmf& smf_;
  CInfoSmf& song_;
  CAnadInfo& anad_;
  std::vector<_tSecCandi>& candidates_;
  const tConfigSys& config_;
  tTS ts_;
  styleEnvPrm env_;
  u64 barLength_ = 3840;
  u64 firstNoteTick_ = kNone;
  u64 melodyStartTick_ = kNone;
  u64 lastMelodyBarTick_ = kNone;
  int gridStep_;
};
