#include "core/chord/CSmfWrapper.h"

#include <memory>
#include <new>

#include "core/model/midiBytes.h"

namespace {

u64 timeOf(const CEvnt* evnt) {
  u64 time = 0;
  if (evnt != nullptr) evnt->getTime(time);
  return time;
}

constexpr u8 kLocationMetaType = 0x00;

}  // namespace

Result CSmfWrapper::makeSmfForPlay(CSmf& out) const {
  out.initialize();
  // The real count: a song of 256 tracks is not empty, whatever a one-byte count says.
  if (song_.getTrkList().empty()) return failStep(kNoTracks);

  // Copies of the tracks merged in one stable pass (earlier track first at
  // equal ticks, one end-of-track at the latest end), as merging them one by
  // one would order them, without re-sorting the growing track per track.
  for (const CTrk* trk : song_.getTrkList()) {
    std::unique_ptr<CTrk> copy(new (std::nothrow) CTrk);
    if (!copy) return failStep(kAllocateTrack);
    if (trk != nullptr) *copy = *trk;
    out.addTrk(copy.release());
  }
  if (const Result r = out.mergeTrk(); failed(r)) {
    out.initialize();
    return failStep(kAllocateTrack, r);
  }
  if (const Result r = insetLocationMeta(*out.getTrk(0)); failed(r)) {
    out.initialize();
    return failStep(kLocationMarkers, r);
  }

  CHead head;
  head.format = 0;
  head.numTrks = 1;
  head.division = song_.getHead().division;
  out.setHead(head);
  return kOk;
}

Result CSmfWrapper::insetLocationMeta(CTrk& trk) {
  trk.sortEvent();
  u64 last = 0;
  if (const Result r = trk.getLastTime(last); failed(r)) return failStep(kLastTick, r);
  // Each marker goes after every event of its tick and before later ones, where
  // appending and a stable sort would put it, in one walk.
  CTrk::EvntList& events = trk.getEvntList();
  auto cursor = events.begin();
  for (u64 tick = 0; tick < last; tick += kLocationStep) {
    while (cursor != events.end() && timeOf(*cursor) <= tick) ++cursor;
    CEvnt* marker = new (std::nothrow) CEvnt;
    if (marker == nullptr) return failStep(kAllocateMarker);
    marker->setStatus(midi::kMeta);
    marker->setMetaType(kLocationMetaType);
    marker->setTime(tick);
    events.insert(cursor, marker);
  }
  return kOk;
}
