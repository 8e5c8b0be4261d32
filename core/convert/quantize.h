#pragma once

// Estimates the quantise grid that suits a song and snaps note-ons (with the
// events around them) onto grid lines. Holds nothing: made on the stack per use.

#include <array>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/CInfoSmf.h"
#include "core/project/tMasterInfo.h"

class quantize {
 public:
  static constexpr int kLengthCandidates = 12;
  static constexpr int kOffsetCandidates = 3;
  using TrkPrms = std::array<tQntPrmForWrk, 16>;

  virtual ~quantize() = default;

  // Failure steps of the scores. A grid line outside the slots between the first
  // and last note-on fails the occupancy; "ahead" is a note before its line.
  enum ScoreStep : unsigned {
    kNotOneTrack = 1,
    kNullTrack = 2,
    kNoSlots = 3,
    kNoteOnTicks = 4,
    kOccupancy = 5,
    kLineBeforeSlotsAhead = 6,
    kLinePastSlotsAhead = 7,
    kLineBeforeSlots = 8,
    kLinePastSlots = 9,
  };

  // Scores every note length against every offset ratio and returns the best
  // length index; offsetRatio receives its offset index. Ticks one progress step
  // per candidate. A song the shortest grids cannot score gives 16 x step + 1.
  u8 getQuantizeBaseIndex(const CSmf& song, const tMasterInfo& master, const tQntData& setting,
                          u8& offsetRatio) const;
  // The three scores of one candidate on a merged copy of the song.
  Result getQuantizeScore(const CSmf& song, const tQntPrmForWrk& prm, const tMasterInfo& master,
                          double& distance, double& occupied, double& onGrid) const;
  // Sum of squared distances (in grids) of the note-ons to their grid lines.
  Result getScoreDistGrid(const CSmf& song, u64 grid, double& distance) const;
  // Share of the grid slots between the first and last note-on that catch a note.
  Result getScoreGridOccupied(const CSmf& song, const tQntPrmForWrk& prm, const tMasterInfo& master,
                              double& occupied) const;
  // Share of the note-ons that fall inside a capture window.
  Result getScoreOnGrid(const CSmf& song, const tQntPrmForWrk& prm, double& onGrid) const;

  // target = source merged, snapped when the setting is enabled, and split by channel.
  Result doQuantize(const CSmf& source, CSmf& target, const tMasterInfo& master,
                    const tQntData& setting) const;
  Result snapQntBase(CSmf& song, const tMasterInfo& master, const tQntData& setting) const;
  // target = source with each of its 16 tracks snapped by its own parameters.
  Result doQuantizeEachTrk(const CSmf& source, const CInfoSmf& info, const TrkPrms& prms,
                           CSmf& target) const;
  Result snapQntBaseEachTrk(const CInfoSmf& info, const TrkPrms& prms, CSmf& song) const;
  Result snapQntBaseTrk(CTrk& trk, const tMasterInfo& master, const tQntPrmForWrk& prm) const;

  // The snapping steps work on a copy of the track's pointer list, addressed by
  // index; ticks change, the track's order never does.
  using Positions = std::vector<CTrk::EvntList::iterator>;
  Result snapQntBaseInBar(const CTrk::EvntList& list, const Positions& pos, size_t first,
                          size_t lastNoteOn, const tQntPrmForWrk& prm) const;
  // next receives the position to look at after this note-on.
  Result snapQntBaseForGrid(const CTrk::EvntList& list, const Positions& pos, size_t at,
                            const tQntPrmForWrk& prm, size_t& next) const;
  // Moves the area [first, after) to the grid line.
  Result doSnapQuntArea(const Positions& pos, size_t first, size_t after, u64 line) const;

 private:
  // target = what store() then load() make of source, copied directly; the
  // bytes are written only for a song they refuse, whose code fails storeStep
  // (writing) or the step after it (reading).
  static Result storedCopy(const CSmf& source, CSmf& target, unsigned storeStep);
  // target = source's header and its stored copy (steps 1, 4 and 5).
  static Result copyInto(const CSmf& source, CSmf& target);
  // A merged one-track stored copy of the song (steps 1-3).
  static Result mergedCopy(const CSmf& song, CSmf& copy);
};
