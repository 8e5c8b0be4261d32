/*
 * Distributes the records of one channel-table block over sixteen track objects and runs
 * operations over them in turn. Attaching builds fresh tracks that copy their records; repointing
 * and reloading walk the block again and can leave those copies alone. The tracks keep pointers
 * into the block, so it must stay in place while attached, and a moved block needs a repoint.
 * Walks run under the wrapper's mutex, which the callers take, not the walk itself.
 */
#include "app/playback/ctab/CCtab.h"

#include <cstring>

#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/ctab/ctabRecord.h"
#include "core/model/byteOrder.h"

namespace {

constexpr int kTracks = 16;

// The stored length leaves out the four tag bytes and its own four, hence the 8.
u32 recordSize(const u8* record) {
  // Wraps in 32 bits as the stored length does; the walk only takes the one known size.
  return static_cast<u32>(loadBig(record + 4, 4)) + 8;
}

}  // namespace

Result CCtab::walk(bool keep) {
  enum Step : unsigned { kTrackAttach = 2 };
  u8* record = block_;
  for (int visited = 0; visited < kTracks && std::memcmp(record, "Ctb2", 4) == 0; ++visited) {
    const u32 size = recordSize(record);
    // A record of another size is not one this layer can read: the walk ends there.
    if (size != ctabRecord::kSize) break;
    const u8 track = record[ctabRecord::kSourceTrack];
    // The number inside the record picks the track, not the record's place in the block. With a
    // number used twice the later record wins; one without a track object is passed over and the
    // walk goes on.
    if (track < tracks_.size()) {
      if (const Result r = tracks_[track]->attach(record, keep); r != kOk)
        return failStep(kTrackAttach, r);
    }
    record += size;
  }
  return kOk;
}

Result CCtab::attach(u8* block, u8 level) {
  enum Step : unsigned { kCreateTracks = 2, kWalk = 3 };
  block_ = block;
  if (block == nullptr) {
    tracks_.clear();
    return kOk;
  }
  if (const Result r = createTrks(level); r != kOk) return failStep(kCreateTracks, r);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  // With false each track that gets a record also takes a new copy of it.
  if (const Result r = walk(false); r != kOk) return failStep(kWalk, r);
  return kOk;
}

Result CCtab::createTrks(u8 level) {
  enum Step : unsigned { kNoBlock = 2 };
  tracks_.clear();
  if (block_ == nullptr) return failStep(kNoBlock);
  for (int i = 0; i < kTracks; ++i) tracks_.push_back(std::make_unique<CCtabTrk>(level));
  return kOk;
}

Result CCtab::repoint(u8* block) {
  // Reported as the walk step of attach around the walk step of reload.
  enum Step : unsigned { kWalk = 3, kReloadWalk = 2 };
  block_ = block;
  if (block == nullptr) {
    Result combined = kOk;
    // The track objects stay and are detached one by one; OR-ing the results lets the loop reach
    // the last track even when one fails.
    for (auto& track : tracks_) combined |= track->attach(nullptr, false);
    return combined;
  }
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (const Result r = walk(true); r != kOk) return failStep(kWalk, failStep(kReloadWalk, r));
  return kOk;
}

Result CCtab::reload(bool keep) {
  enum Step : unsigned { kNoBlock = 1, kWalk = 2 };
  if (block_ == nullptr) return failStep(kNoBlock);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (const Result r = walk(keep); r != kOk) return failStep(kWalk, r);
  return kOk;
}

Result CCtab::trkOn(u8 first, u8 second) {
  enum Step : unsigned { kTrackOn = 1, kBassFlags = 2 };
  Result last = kOk;
  for (auto& track : tracks_) {
    // The first failure ends the run, and a track without a record counts as one; tracks before it
    // stay switched on.
    if (const Result r = track->trkOn(first, second); r != kOk) return failStep(kTrackOn, r);
    if (const Result r = track->resetBassFlags(); r != kOk) return failStep(kBassFlags, r);
  }
  return last;
}

void CCtab::convert(u8 from, u8 to, u8 via) {
  for (auto& track : tracks_) track->convert(from, to, via);
}

void CCtab::setLevel(u8 level) {
  for (auto& track : tracks_) track->setLevel(level);
}

Result CCtab::alignBass() {
  enum Step : unsigned { kTrackAlign = 1 };
  for (auto& track : tracks_) {
    if (const Result r = track->alignBass(); r != kOk) return failStep(kTrackAlign, r);
  }
  return kOk;
}

// Null past the end. The track remains owned here, and the pointer dies with the next attach,
// createTrks or clear.
CCtabTrk* CCtab::getTrk(size_t index) {
  return index < tracks_.size() ? tracks_[index].get() : nullptr;
}

Result CCtab::clear() {
  tracks_.clear();
  block_ = nullptr;
  return kOk;
}
