/*
 * Copies, compares and stores an event whose variable-length data sits in a heap buffer the event
 * owns. Copy construction runs through assignment, and assignment through setData, so copies never
 * share a buffer. Size 0 goes with no buffer.
 */
#include "core/model/CEvnt.h"

#include <cstring>
#include <new>

CEvnt::CEvnt(const CEvnt& other) {
  *this = other;
}

CEvnt& CEvnt::operator=(const CEvnt& other) {
  // setData frees the old buffer before it copies, so self-assignment would read freed memory.
  if (this == &other) return *this;
  status_ = other.status_;
  ch_ = other.ch_;
  metaType_ = other.metaType_;
  time_ = other.time_;
  gateTime_ = other.gateTime_;
  std::memcpy(post_, other.post_, sizeof(post_));
  // A failed copy leaves no data rather than a size without bytes.
  setData(other.data_.get(), other.dataSize_);
  return *this;
}

bool CEvnt::operator==(const CEvnt& other) const {
  return status_ == other.status_ && ch_ == other.ch_ && metaType_ == other.metaType_ &&
         time_ == other.time_ && gateTime_ == other.gateTime_ &&
         std::memcmp(post_, other.post_, sizeof(post_)) == 0 && dataSize_ == other.dataSize_ &&
         (dataSize_ == 0 || std::memcmp(data_.get(), other.data_.get(), dataSize_) == 0);
}

Result CEvnt::setData(const void* src, u64 n) {
  enum Step : unsigned { kNoSource = 1, kNoMemory = 3 };
  if (n == 0) {
    clearData();
    return kOk;
  }
  if (src == nullptr) return failStep(kNoSource);
  clearData();
  data_.reset(new (std::nothrow) u8[n]);
  if (!data_) return failStep(kNoMemory);
  std::memcpy(data_.get(), src, n);
  // Set last, so a failed allocation leaves the size at the 0 from clearData.
  dataSize_ = n;
  return kOk;
}

Result CEvnt::getData(void* dst, u64 dstSize, u64& n) const {
  enum Step : unsigned { kNoDestination = 1, kDestinationTooSmall = 2 };
  // A null dst fails even when the event has no data; on either failure n keeps its old value.
  if (dst == nullptr) return failStep(kNoDestination);
  if (dstSize < dataSize_) return failStep(kDestinationTooSmall);
  if (dataSize_ > 0) std::memcpy(dst, data_.get(), dataSize_);
  n = dataSize_;
  return kOk;
}

Result CEvnt::clearData() {
  data_.reset();
  dataSize_ = 0;
  return kOk;
}
