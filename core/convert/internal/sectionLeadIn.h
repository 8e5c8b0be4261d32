#pragma once

// Where a track's walk stands just before a section start. The sections of one
// run are cut from the same song copy, so each walk resumes from the nearest
// earlier stand instead of from the track's first event: one walk per track.

#include <cstddef>
#include <map>
#include <span>
#include <vector>

#include "core/convert/internal/sectionExtractRecords.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"

// The failure steps of the walk around a chase update: the track loop's step,
// then the step of the function that made the update.
struct ChaseFailSteps {
  u8 loop;
  u8 site;
};

// A chase update of the walk before a start; each section replays it on its own chase.
struct ChaseStep {
  const CEvnt* event;
  ChaseFailSteps steps;
};

// The walk's records just before the first event at or after `start`.
struct LeadInPoint {
  u64 start = 0;
  CTrk::EvntList::const_iterator next;
  size_t chSysExDone = 0;  // entries of the region's channel system-exclusive list passed
  size_t chaseSteps = 0;   // entries of the track's chase log made so far
  Result failure = kOk;    // what the walk stopped on before the start
  CNoteDuration128 notes;
  _tPendingOffBySustain sustain;
};

struct TrackLeadIn {
  // A walk that covers events already walked adds nothing: the same events give
  // the same steps. `made` counts the steps of the walk that records.
  void record(const ChaseStep& step, size_t& made) {
    if (made == chaseLog.size()) chaseLog.push_back(step);
    ++made;
  }

  std::vector<ChaseStep> chaseLog;
  std::map<u64, LeadInPoint> points;  // by start
};

// The lead-ins of every track walked in one run, with the starts the run will ask for.
class sectionLeadIns {
 public:
  explicit sectionLeadIns(std::vector<u64> starts = {});

  // Keyed by the track's event list: the songs walked must outlive this and stay unchanged.
  TrackLeadIn& track(const CTrk::EvntList& source) { return tracks_[&source]; }
  // The starts strictly between from and to, ascending.
  std::span<const u64> startsBetween(u64 from, u64 to) const;

 private:
  std::vector<u64> starts_;  // sorted, unique
  std::map<const CTrk::EvntList*, TrackLeadIn> tracks_;
};
