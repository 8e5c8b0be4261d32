#include "core/model/CCnttData.h"

namespace {

constexpr u8 kOnBassBit = 0x80;
constexpr u8 kNttMask = 0x7F;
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
  nttOnBass_ = static_cast<u8>((nttOnBass_ & kOnBassBit) | (value & kNttMask));
  return kOk;
}
Result CCnttData::getNtt(u8& value) const {
  value = nttOnBass_ & kNttMask;
  return kOk;
}
Result CCnttData::setOnBass(u8 value) {
  nttOnBass_ = static_cast<u8>((nttOnBass_ & kNttMask) | ((value & 1) << 7));
  return kOk;
}
Result CCnttData::getOnBass(u8& value) const {
  value = (nttOnBass_ & kOnBassBit) ? 1 : 0;
  return kOk;
}

Result CCnttData::setDefault(u8 track) {
  enum Step : unsigned { kTrackOutOfRange = 2 };
  initialize();
  if (track >= kTrackCount) return failStep(kTrackOutOfRange);
  trkNo_ = track;
  nttOnBass_ = kCnttNttType[track];
  return kOk;
}
