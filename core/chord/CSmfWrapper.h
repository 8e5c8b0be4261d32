#pragma once

#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/types.h"

// Read-only view of a song that builds its one-track play copy. The song is
// held by reference: the caller keeps it alive for the wrapper's lifetime.
class CSmfWrapper {
 public:
  // A fixed tick step, not a musical one: it does not follow the division.
  static constexpr u64 kLocationStep = 240;

  explicit CSmfWrapper(const CSmf& song) : song_(song) {}
  virtual ~CSmfWrapper() = default;

  s16 getTimeBase() const { return song_.getHead().division; }

  // out becomes a format-0 song of one track: every event of the song in tick
  // order plus the location markers. On failure out is left empty. The numbers
  // stay those of the track-by-track merge that produced 2 and 4.
  enum PlayStep : unsigned { kNoTracks = 1, kAllocateTrack = 3, kLocationMarkers = 5 };
  Result makeSmfForPlay(CSmf& out) const;
  // Sorts the track, then adds a location marker (meta type 0, no data) at
  // every multiple of kLocationStep before its last tick, after the events of
  // that tick.
  enum MarkerStep : unsigned { kLastTick = 1, kAllocateMarker = 3 };
  static Result insetLocationMeta(CTrk& trk);

 private:
  const CSmf& song_;
};
