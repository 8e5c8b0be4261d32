#include "app/playback/ctab/CCtab.h"

#include <cstring>

#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/ctab/ctabRecord.h"

namespace {

constexpr int kTracks = 16;

u32 recordSize(const u8* record) {
  return ((u32{record[4]} << 24) | (u32{record[5]} << 16) | (u32{record[6]} << 8) | record[7]) + 8;
}

}  // namespace

Result CCtab::walk(bool keep) {
  u8* record = block_;
  for (int visited = 0; visited < kTracks && std::memcmp(record, "Ctb2", 4) == 0; ++visited) {
    const u32 size = recordSize(record);
    // A record of another size is not one this layer can read: the walk ends there.
    if (size != ctabRecord::kSize) break;
    const u8 track = record[ctabRecord::kSourceTrack];
    if (track < tracks_.size()) {
      if (const Result r = tracks_[track]->attach(record, keep); r != kOk) return failStep(2, r);
    }
    record += size;
  }
  return kOk;
}

Result CCtab::attach(u8* block, u8 level) {
  block_ = block;
  if (block == nullptr) {
    tracks_.clear();
    return kOk;
  }
  if (const Result r = createTrks(level); r != kOk) return failStep(2, r);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (const Result r = walk(false); r != kOk) return failStep(3, r);
  return kOk;
}

Result CCtab::createTrks(u8 level) {
  tracks_.clear();
  if (block_ == nullptr) return failStep(2);
  for (int i = 0; i < kTracks; ++i) tracks_.push_back(std::make_unique<CCtabTrk>(level));
  return kOk;
}

Result CCtab::repoint(u8* block) {
  block_ = block;
  if (block == nullptr) {
    Result combined = kOk;
    for (auto& track : tracks_) combined |= track->attach(nullptr, false);
    return combined;
  }
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (const Result r = walk(true); r != kOk) return failStep(3, failStep(2, r));
  return kOk;
}

Result CCtab::reload(bool keep) {
  if (block_ == nullptr) return failStep(1);
  QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
  if (const Result r = walk(keep); r != kOk) return failStep(2, r);
  return kOk;
}

Result CCtab::trkOn(u8 first, u8 second) {
  Result last = kOk;
  for (auto& track : tracks_) {
    if (const Result r = track->trkOn(first, second); r != kOk) return failStep(1, r);
    if (const Result r = track->resetBassFlags(); r != kOk) return failStep(2, r);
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
  for (auto& track : tracks_) {
    if (const Result r = track->alignBass(); r != kOk) return failStep(1, r);
  }
  return kOk;
}

CCtabTrk* CCtab::getTrk(size_t index) {
  return index < tracks_.size() ? tracks_[index].get() : nullptr;
}

Result CCtab::clear() {
  tracks_.clear();
  block_ = nullptr;
  return kOk;
}
