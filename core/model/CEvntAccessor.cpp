#include "core/model/CEvntAccessor.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>

#include "core/model/midiBytes.h"

namespace {

constexpr u64 kAllOnes = std::numeric_limits<u64>::max();

// TQ parameter-change blocks (address high byte).
constexpr u8 kTqBlockVariationEffect = 0x02;
constexpr u8 kTqBlockInsertionEffect = 0x03;
constexpr u8 kTqBlockMultiPart = 0x08;
constexpr u8 kTqBlockDrumSetup = 0x30;

// One byte of a system-exclusive pattern: a data byte b matches when
// (b & mask) == value.
struct PatternByte {
  u8 value;
  u8 mask;
};
constexpr PatternByte exact(u8 value) {
  return {.value = value, .mask = 0xFF};
}
constexpr PatternByte kAnyByte = {.value = 0, .mask = 0};
// TQ messages carry the device number in the low nibble of their second byte.
constexpr PatternByte kTqDeviceByte = {.value = 0x10, .mask = 0xF0};

struct SizeRange {
  u64 min;
  u64 max;
};
constexpr SizeRange exactly(u64 n) {
  return {.min = n, .max = n};
}
constexpr SizeRange atLeast(u64 n) {
  return {.min = n, .max = kAllOnes};
}

bool readStatus(const CEvnt& evnt, u8& status) {
  return !failed(evnt.getStatus(status));
}

bool hasStatus(const CEvnt& evnt, u8 expected) {
  u8 status = 0;
  return readStatus(evnt, status) && status == expected;
}

bool readDataSize(const CEvnt& evnt, u64& size) {
  return !failed(evnt.getSize(size));
}

bool readPost(const CEvnt& evnt, u8& d1, u8& d2) {
  u8 unused2 = 0;
  u8 unused3 = 0;
  return !failed(evnt.getPost(d1, d2, unused2, unused3));
}

bool isMeta(const CEvnt& evnt, u8 expectedType) {
  u8 metaType = 0;
  return hasStatus(evnt, midi::kMeta) && !failed(evnt.getMetaType(metaType)) &&
         metaType == expectedType;
}

// The data of one event, copied out so that its bytes can be compared: the event
// offers no view of its buffer. Short messages, the usual case, stay on the stack.
class EvntData {
 public:
  EvntData() = default;
  EvntData(const EvntData&) = delete;
  EvntData& operator=(const EvntData&) = delete;

  // Copies the data when the event has the given status and a data size within
  // the range; false otherwise or when the data cannot be read.
  bool read(const CEvnt& evnt, u8 status, SizeRange range) {
    u64 size = 0;
    if (!hasStatus(evnt, status) || !readDataSize(evnt, size)) return false;
    if (size < range.min || size > range.max) return false;
    u8* dst = small_.data();
    if (size > small_.size()) {
      large_.reset(new (std::nothrow) u8[size]);
      dst = large_.get();
      if (dst == nullptr) return false;
    }
    u64 copied = 0;
    if (failed(evnt.getData(dst, size, copied)) || copied != size) return false;
    bytes_ = dst;
    size_ = size;
    return true;
  }

  // True when the bytes from `offset` on match the pattern.
  bool matchesAt(u64 offset, std::initializer_list<PatternByte> pattern) const {
    if (offset > size_ || pattern.size() > size_ - offset) return false;
    u64 i = offset;
    for (const PatternByte& p : pattern) {
      if ((bytes_[i++] & p.mask) != p.value) return false;
    }
    return true;
  }

  bool equals(std::string_view text) const {
    return text.size() == size_ && (size_ == 0 || std::memcmp(bytes_, text.data(), size_) == 0);
  }

  // Index below the size checked by the range given to read().
  u8 at(u64 i) const { return bytes_[i]; }

 private:
  std::array<u8, 32> small_{};
  std::unique_ptr<u8[]> large_;
  const u8* bytes_ = nullptr;
  u64 size_ = 0;
};

bool sysexMatches(const CEvnt& evnt, SizeRange range, std::initializer_list<PatternByte> pattern) {
  EvntData data;
  return data.read(evnt, midi::kSysEx, range) && data.matchesAt(0, pattern);
}

// A TQ parameter change is at least 8 bytes: a shorter one is not one. `address`
// is matched from the fourth byte on (the block, then its part).
bool isTqParameterChangeOf(const CEvnt& evnt, std::initializer_list<PatternByte> address) {
  EvntData data;
  return data.read(evnt, midi::kSysEx, atLeast(8)) &&
         data.matchesAt(0, {exact(0x43), kTqDeviceByte, exact(0x4C)}) && data.matchesAt(3, address);
}

}  // namespace

bool CEvntAccessor::isGmOn() const {
  return sysexMatches(*evnt_, exactly(5),
                      {exact(0x7E), kAnyByte, exact(0x09), exact(0x01), exact(0xF7)});
}

bool CEvntAccessor::isGmOff() const {
  return sysexMatches(*evnt_, exactly(5),
                      {exact(0x7E), kAnyByte, exact(0x09), exact(0x02), exact(0xF7)});
}

bool CEvntAccessor::isGm2On() const {
  return sysexMatches(*evnt_, exactly(5),
                      {exact(0x7E), kAnyByte, exact(0x09), exact(0x03), exact(0xF7)});
}

bool CEvntAccessor::isMasterVolume() const {
  return sysexMatches(
      *evnt_, exactly(7),
      {exact(0x7F), exact(0x7F), exact(0x04), exact(0x01), kAnyByte, kAnyByte, exact(0xF7)});
}

bool CEvntAccessor::isTqOn() const {
  return sysexMatches(*evnt_, exactly(8),
                      {exact(0x43), kTqDeviceByte, exact(0x4C), exact(0x00), exact(0x00),
                       exact(0x7E), exact(0x00), exact(0xF7)});
}

bool CEvntAccessor::isTqMasterVolume() const {
  return sysexMatches(*evnt_, exactly(8),
                      {exact(0x43), kTqDeviceByte, exact(0x4C), exact(0x00), exact(0x00),
                       exact(0x04), kAnyByte, exact(0xF7)});
}

bool CEvntAccessor::isTqParameterChange() const {
  return isTqParameterChangeOf(*evnt_, {});
}

bool CEvntAccessor::isVariationEffectParam() const {
  return isTqParameterChangeOf(*evnt_, {exact(kTqBlockVariationEffect)});
}

bool CEvntAccessor::isInsertionEffectParam() const {
  return isTqParameterChangeOf(*evnt_, {exact(kTqBlockInsertionEffect)});
}

bool CEvntAccessor::isMultiPartParam() const {
  return isTqParameterChangeOf(*evnt_, {exact(kTqBlockMultiPart)});
}

bool CEvntAccessor::isMultiPartParamForCh(u8 ch) const {
  return isTqParameterChangeOf(*evnt_, {exact(kTqBlockMultiPart), exact(ch)});
}

bool CEvntAccessor::isDrumSetupParam() const {
  return isTqParameterChangeOf(*evnt_, {exact(kTqBlockDrumSetup)});
}

bool CEvntAccessor::isFmVoiceParam() const {
  // The closing F7H is tested at index 9, so the data must hold 10 bytes although
  // the header is only 8 long.
  EvntData data;
  if (!data.read(*evnt_, midi::kSysEx, atLeast(10)) ||
      !data.matchesAt(0, {exact(0x43), exact(0x73), exact(0x01), exact(0x52), exact(0x33)})) {
    return false;
  }
  const u8 kind = data.at(8);
  return kind >= 0x60 && kind <= 0x62 && data.at(9) == 0xF7;
}

bool CEvntAccessor::isCantiloParam() const {
  return sysexMatches(
      *evnt_, atLeast(8),
      {exact(0x43), exact(0x73), exact(0x01), exact(0x50), exact(0x12), exact(0x00)});
}

bool CEvntAccessor::isChannelMessage() const {
  u8 status = 0;
  return readStatus(*evnt_, status) && status < midi::kSysEx;
}

bool CEvntAccessor::isNonChannelMessage() const {
  u8 status = 0;
  return readStatus(*evnt_, status) && status >= midi::kSysEx;
}

bool CEvntAccessor::isEot() const {
  u64 size = 0;
  return isMeta(*evnt_, midi::kMetaEndOfTrack) && readDataSize(*evnt_, size) && size == 0;
}

bool CEvntAccessor::isMarker() const {
  return isMeta(*evnt_, midi::kMetaMarker);
}

bool CEvntAccessor::compareMarker(std::string_view text) const {
  // Lengths first, so a marker of another length is never copied.
  u64 size = 0;
  if (!isMarker() || !readDataSize(*evnt_, size) || size != text.size()) return false;
  EvntData data;
  return data.read(*evnt_, midi::kMeta, exactly(size)) && data.equals(text);
}

bool CEvntAccessor::isNoteOn() const {
  u8 d1 = 0;
  u8 d2 = 0;
  return hasStatus(*evnt_, midi::kNoteOn) && readPost(*evnt_, d1, d2) && d1 <= midi::kMaxDataByte &&
         d2 >= 1 && d2 <= midi::kMaxDataByte;
}

bool CEvntAccessor::isNoteOff() const {
  u8 status = 0;
  if (!readStatus(*evnt_, status)) return false;
  if (status == midi::kNoteOff) return true;
  u8 d1 = 0;
  u8 d2 = 0;
  return status == midi::kNoteOn && readPost(*evnt_, d1, d2) && d1 <= midi::kMaxDataByte && d2 == 0;
}

bool CEvntAccessor::isBankSel() const {
  u8 d1 = 0;
  u8 d2 = 0;
  return hasStatus(*evnt_, midi::kControlChange) && readPost(*evnt_, d1, d2) &&
         (d1 == 0 || d1 == 32);
}

bool CEvntAccessor::isCc(u8 n) const {
  u8 d1 = 0;
  u8 d2 = 0;
  return hasStatus(*evnt_, midi::kControlChange) && readPost(*evnt_, d1, d2) && d1 == n &&
         d2 <= midi::kMaxDataByte;
}

bool CEvntAccessor::getChMessageEvent(u64& time, u8& ch, u8& status, u8& d1, u8& d2) const {
  if (failed(evnt_->getTime(time)) || failed(evnt_->getCh(ch)) || ch >= midi::kChannelCount) {
    return false;
  }
  if (!readStatus(*evnt_, status) || !readPost(*evnt_, d1, d2)) return false;
  return d1 <= midi::kMaxDataByte && d2 <= midi::kMaxDataByte;
}

bool CEvntAccessor::getLongMessageEvent(u64& time, u8& status, u8& metaType, u8* buf, u64 bufSize,
                                        u64& size) const {
  if (failed(evnt_->getTime(time)) || !readStatus(*evnt_, status) ||
      failed(evnt_->getMetaType(metaType))) {
    return false;
  }
  if (buf == nullptr) return false;
  u64 copied = 0;
  if (failed(evnt_->getData(buf, bufSize, copied))) return false;
  size = copied;
  return true;
}

u64 CEvntAccessor::getTime() const {
  u64 time = 0;
  return failed(evnt_->getTime(time)) ? kAllOnes : time;
}

u64 CEvntAccessor::getDataSize() const {
  u64 size = 0;
  return readDataSize(*evnt_, size) ? size : kAllOnes;
}
