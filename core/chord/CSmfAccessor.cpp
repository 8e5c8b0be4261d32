/*
 * Edits a caller's song in place: it is either refilled from the byte image of another song, or
 * has its event ticks and header division rescaled together. Both refuse a null song and report
 * which step failed.
 */
#include "core/chord/CSmfAccessor.h"

#include <algorithm>
#include <vector>

namespace {}  // namespace

Result CSmfAccessor::copyFrom(const CSmf& source) {
  if (song_ == nullptr) return failStep(kNoCopyTarget);
  // The target is emptied before source is written out, so source must be a different song.
  song_->initialize();
  std::vector<u8> image;
  if (const Result r = source.store(image); failed(r)) return failStep(kStore, r);
  if (const Result r = song_->load(image); failed(r)) return failStep(kLoad, r);
  return kOk;
}

Result CSmfAccessor::remakeDivision() {
  if (song_ == nullptr) return failStep(kNoSong);
  const s16 division = song_->getHead().division;
  // A negative value is an SMPTE time base: scaling ticks by it would flip them.
  if (division <= 0) return failStep(kNoTicksPerQuarter);
  if (division >= kMinDivision && division <= kMaxDivision) return kOk;

  // Division 24 becomes 48 with ratio 2, so tick 30 moves to 60.
  const s16 target = std::clamp(division, kMinDivision, kMaxDivision);
  const double ratio = static_cast<double>(target) / division;
  for (CTrk* trk : song_->getTrkList()) {
    if (trk == nullptr) continue;
    for (CEvnt* evnt : trk->getEvntList()) {
      if (evnt == nullptr) continue;
      u64 tick = 0;
      evnt->getTime(tick);
      evnt->setTime(static_cast<u64>(static_cast<double>(tick) * ratio));
    }
  }
  song_->getHead().division = target;
  return kOk;
}
