#include "core/chord/CSmfWrapper.h"

#include <memory>
#include <new>

namespace {

enum PlayStep : unsigned {
  kNoTracks = 1,
  kResetTrack = 2,
  kAllocateTrack = 3,
  kCleanupEot = 4,
  kLocationMarkers = 5,
};

enum MarkerStep : unsigned {
  kLastTick = 1,
  kAppendMarker = 2,
  kAllocateMarker = 3,
};

constexpr u8 kMetaStatus = 0xFF;
constexpr u8 kLocationMetaType = 0x00;

}  // namespace

Result CSmfWrapper::makeSmfForPlay(CSmf& out) const {
  out.initialize();
  // The real count: a song of 256 tracks is not empty, whatever a one-byte count says.
  if (song_.getTrkList().empty()) return failStep(kNoTracks);

  std::unique_ptr<CTrk> merged(new (std::nothrow) CTrk);
  if (!merged) return failStep(kAllocateTrack);
  if (const Result r = merged->initialize(); failed(r)) return failStep(kResetTrack, r);

  for (const CTrk* trk : song_.getTrkList()) {
    if (trk != nullptr) *merged << *trk;
  }
  if (const Result r = merged->cleanupEOT(); failed(r)) return failStep(kCleanupEot, r);
  if (const Result r = insetLocationMeta(*merged); failed(r)) return failStep(kLocationMarkers, r);
  merged->sortEvent();

  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = song_.getHead().division;
  out.setHead(head);
  out.addTrk(merged.release());
  return kOk;
}

Result CSmfWrapper::insetLocationMeta(CTrk& trk) {
  trk.sortEvent();
  u64 last = 0;
  if (const Result r = trk.getLastTime(last); failed(r)) return failStep(kLastTick, r);
  for (u64 tick = 0; tick < last; tick += kLocationStep) {
    CEvnt* marker = new (std::nothrow) CEvnt;
    if (marker == nullptr) return failStep(kAllocateMarker);
    marker->setStatus(kMetaStatus);
    marker->setMetaType(kLocationMetaType);
    marker->setTime(tick);
    if (const Result r = trk.pushBackEvent(marker); failed(r)) {
      delete marker;
      return failStep(kAppendMarker, r);
    }
  }
  trk.sortEvent();
  return kOk;
}
