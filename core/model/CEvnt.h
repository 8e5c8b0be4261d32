#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "core/model/eventPool.h"
#include "core/model/result.h"
#include "core/model/types.h"

// One MIDI event at an absolute tick: a channel message, a system-exclusive
// message or a meta event. A channel message keeps its status nibble and its
// channel apart; readers split the wire byte, writers join it again.
// Final and without a vtable on purpose: that keeps an event in a 48-byte pool
// block instead of 64, and song walks are bound by the memory they touch.
class CEvnt final {
 public:
  CEvnt() = default;
  CEvnt(const CEvnt& other);
  ~CEvnt() = default;

  // Events come from the event pool (see eventPool.h). The throwing form throws
  // std::bad_alloc, the nothrow form gives null, as for any class.
  static void* operator new(std::size_t size) {
    void* p = eventPool::allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return eventPool::allocate(size);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* p, std::size_t size) noexcept {
    eventPool::deallocate(p, size);
  }
  // Called only when a constructor throws after the matching operator new.
  static void operator delete(void* p, const std::nothrow_t&) noexcept {
    eventPool::deallocate(p, sizeof(CEvnt));
  }
  static void operator delete(void*, void*) noexcept {}

  // Copies every field; when the data copy cannot be allocated the event is left
  // without data (size 0).
  CEvnt& operator=(const CEvnt& other);
  bool operator==(const CEvnt& other) const;

  Result setStatus(u8 status) {
    status_ = status;
    return kOk;
  }
  Result getStatus(u8& status) const {
    status = status_;
    return kOk;
  }
  Result setCh(u8 ch) {
    ch_ = ch;
    return kOk;
  }
  Result getCh(u8& ch) const {
    ch = ch_;
    return kOk;
  }
  Result setMetaType(u8 metaType) {
    metaType_ = metaType;
    return kOk;
  }
  Result getMetaType(u8& metaType) const {
    metaType = metaType_;
    return kOk;
  }
  Result setTime(u64 time) {
    time_ = time;
    return kOk;
  }
  Result getTime(u64& time) const {
    time = time_;
    return kOk;
  }
  Result setGateTime(u64 gateTime) {
    gateTime_ = gateTime;
    return kOk;
  }
  Result getGateTime(u64& gateTime) const {
    gateTime = gateTime_;
    return kOk;
  }
  Result setPost(u8 p0, u8 p1, u8 p2, u8 p3) {
    post_[0] = p0;
    post_[1] = p1;
    post_[2] = p2;
    post_[3] = p3;
    return kOk;
  }
  Result getPost(u8& p0, u8& p1, u8& p2, u8& p3) const {
    p0 = post_[0];
    p1 = post_[1];
    p2 = post_[2];
    p3 = post_[3];
    return kOk;
  }

  // Replaces the data by a copy of n bytes of src (n = 0 only empties it).
  // Codes: 1 src null with n > 0 (event unchanged); 3 allocation failed (no data left).
  Result setData(const void* src, u64 n);
  // Copies the whole data to dst, which holds dstSize bytes, and sets n to the
  // data size. Codes: 1 dst null; 2 dstSize smaller than the data (nothing copied).
  Result getData(void* dst, u64 dstSize, u64& n) const;
  Result getSize(u64& n) const {
    n = dataSize_;
    return kOk;
  }
  Result clearData();

 private:
  u8 status_ = 0;
  u8 ch_ = 0;
  u8 metaType_ = 0;
  u64 time_ = 0;
  u64 gateTime_ = 0;
  u8 post_[4] = {0, 0, 0, 0};
  u64 dataSize_ = 0;
  std::unique_ptr<u8[]> data_;
};
