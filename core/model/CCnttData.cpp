/*
 * Keeps the track number and the packed Ntt byte of one record. setNttOnBass replaces the whole
 * byte, while setNtt and setOnBass change their own part of it and keep the other.
 */
#include "core/model/CCnttData.h"

#include "core/model/internal/nttOnBassByte.h"

namespace {

constexpr u8 kTrackCount = 16;

// Default Ntt byte per style track.
constexpr u8 kCnttNttType[kTrackCount] = {6, 6, 3, 7, 7, 7, 7, 7, 6, 6, 3, 7, 7, 7, 7, 7};

}  // namespace

Result CCnttData::initialize() {
  trkNo_ = 0;
  nttOnBass_ = 0;
  return kOk;
}

Result CCnttData::setTrkNo(u8 value) {
  trkNo_ = value;
  return kOk;
}
Result CCnttData::getTrkNo(u8& value) const {
  value = trkNo_;
  return kOk;
}
Result CCnttData::setNttOnBass(u8 value) {
  nttOnBass_ = value;
  return kOk;
}
Result CCnttData::getNttOnBass(u8& value) const {
  value = nttOnBass_;
  return kOk;
}
Result CCnttData::setNtt(u8 value) {
  nttOnBass_ = nttOnBassByte::withNtt(nttOnBass_, value);
  return kOk;
}
Result CCnttData::getNtt(u8& value) const {
  value = nttOnBassByte::nttOf(nttOnBass_);
  return kOk;
}
Result CCnttData::setOnBass(u8 value) {
  nttOnBass_ = nttOnBassByte::withOnBass(nttOnBass_, value);
  return kOk;
}
Result CCnttData::getOnBass(u8& value) const {
  value = nttOnBassByte::onBassOf(nttOnBass_);
  return kOk;
}

Result CCnttData::setDefault(u8 track) {
  enum Step : unsigned { kTrackOutOfRange = 2 };
  // Cleared before the range check, so a refused track leaves a zeroed record, not the old one.
  // Track 10 gets byte 3, with the on-bass flag clear as in the whole table.
  initialize();
  if (track >= kTrackCount) return failStep(kTrackOutOfRange);
  trkNo_ = track;
  nttOnBass_ = kCnttNttType[track];
  return kOk;
}
