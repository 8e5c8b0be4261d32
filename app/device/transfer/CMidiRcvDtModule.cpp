/*
 * Queues incoming SysEx messages between the code that receives them and a transfer that waits for
 * replies. Message bytes lie end to end in a ring, while a second circular table holds each one's
 * offset and length, so messages come out whole and in arrival order. Storing a message or raising
 * the cancel flag wakes the waiters. The ring, the table, the read buffer and the lock are static
 * and so shared by every instance; the methods ending in Locked expect s_lock to be held already.
 */
#include "app/device/transfer/CMidiRcvDtModule.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/device/transfer/vxdProtocol.h"

CMidiRcvDtModule::Entry CMidiRcvDtModule::m_rcvDtInfo[kTableSize];
uint8_t CMidiRcvDtModule::m_rcvDtBuf[kRingSize];
uint8_t CMidiRcvDtModule::m_getDtBuf[kRingSize];
std::mutex CMidiRcvDtModule::s_lock;
std::condition_variable CMidiRcvDtModule::s_arrived;

namespace {

// Notices the instrument sends on its own; only the cancel notice matters to a transfer.
constexpr uint8_t kNoticeHead[] = {0x04, 0x00};
constexpr uint8_t kCommandHead[] = {vxd::kCommandKind, vxd::kCommandKind};
constexpr uint8_t kStatusTail[] = {vxd::kGroupFile, vxd::kOpReply};
constexpr uint8_t kAnswerTail[] = {0x00, 0x42};
constexpr uint8_t kEndTail[] = {0x03, 0x02};
constexpr uint8_t kCancelTail[] = {0x04, 0x02};
constexpr uint16_t kHeadLength = 7;

bool isTransferDevice(uint8_t b) {
  return (b & vxd::kDeviceNibbleMask) == vxd::kDeviceByte;
}

// Bytes 3..6 against a head pair and a tail pair.
bool matches(const uint8_t* bytes, const uint8_t (&head)[2], const uint8_t (&tail)[2]) {
  return bytes[3] == head[0] && bytes[4] == head[1] && bytes[5] == tail[0] && bytes[6] == tail[1];
}

}  // namespace

CMidiRcvDtModule::CMidiRcvDtModule() = default;

// Sorts by the leading bytes. Among the manufacturer's messages, bytes 3 to 6 pick out the
// notices, and whatever matches none of them counts as a reply: 04 00 00 42 gives kAnswerNotice,
// which SetRcvData drops.
int CMidiRcvDtModule::GetMsgKind(const uint8_t* bytes, uint16_t length) {
  if (bytes == nullptr || length < 2 || bytes[0] != vxd::kSysExStart) return kIgnore;
  if (bytes[1] == vxd::kUniversalNonRealTime) return kStore;
  if (bytes[1] != vxd::kManufacturerId) return kIgnore;
  if (length < kHeadLength) return isTransferDevice(bytes[2]) ? kStore : kIgnore;
  if (!isTransferDevice(bytes[2])) return kIgnore;
  if (matches(bytes, kNoticeHead, kStatusTail)) return kStatusNotice;
  if (matches(bytes, kNoticeHead, kAnswerTail)) return kAnswerNotice;
  if (matches(bytes, kCommandHead, kEndTail)) return kEndNotice;
  if (matches(bytes, kCommandHead, kCancelTail)) return kCancel;
  return kStore;
}

void CMidiRcvDtModule::SetRcvData(const uint8_t* bytes, uint32_t length) {
  // Longer blocks are dropped whole: cutting their 16-bit length would store a corrupt reply.
  if (bytes == nullptr || length == 0 || length > kMaxBytes) return;
  const int kind = GetMsgKind(bytes, static_cast<uint16_t>(length));
  std::lock_guard lock(s_lock);
  // A cancel takes no room in the ring, so it gets through even when the ring is full.
  if (kind == kCancel) {
    m_cancel = true;
    s_arrived.notify_all();
  } else if (kind == kStore && fitsLocked(length)) {
    addLocked(bytes, length);
  }
}

// Skips GetMsgKind: notices are stored like any other data, and a cancel message does not raise
// the flag.
void CMidiRcvDtModule::SetRcvDataBuf(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || length > kMaxBytes) return;
  std::lock_guard lock(s_lock);
  if (fitsLocked(length)) addLocked(bytes, length);
}

void CMidiRcvDtModule::AddRcvData(const uint8_t* bytes, uint32_t length) {
  // Even unchecked, a block must not pass the ring's own size.
  if (bytes == nullptr || length == 0 || length > kMaxBytes) return;
  std::lock_guard lock(s_lock);
  if (m_count >= kMaxMessages) return;
  addLocked(bytes, length);
}

bool CMidiRcvDtModule::ChkCanAddRcvData(uint32_t length) {
  std::lock_guard lock(s_lock);
  return fitsLocked(length);
}

// Both limits must hold, as many short messages use up the table before the bytes run out.
bool CMidiRcvDtModule::fitsLocked(uint32_t length) const {
  return m_count + 1 <= kMaxMessages && m_total + length <= kMaxBytes;
}

void CMidiRcvDtModule::addLocked(const uint8_t* bytes, uint32_t length) {
  // A message may wrap. Ten bytes written 4 short of the ring's end put 4 there and 6 at the
  // start, leaving m_wrPos at 6.
  const uint32_t first = std::min(length, kRingSize - m_wrPos);
  std::memcpy(m_rcvDtBuf + m_wrPos, bytes, first);
  std::memcpy(m_rcvDtBuf, bytes + first, length - first);
  m_rcvDtInfo[m_wrIdx] = {m_wrPos, length};
  m_wrIdx = (m_wrIdx + 1) % kTableSize;
  m_wrPos = (m_wrPos + length) % kRingSize;
  m_total += length;
  ++m_count;
  s_arrived.notify_all();
}

// Copies the oldest message out so that a wrapped one becomes contiguous. The result points into
// the single shared m_getDtBuf, so it must be used or copied before the next take overwrites it.
const uint8_t* CMidiRcvDtModule::takeLocked(uint32_t* length) {
  if (m_count == 0) return nullptr;
  const Entry entry = m_rcvDtInfo[m_rdIdx];
  m_rdIdx = (m_rdIdx + 1) % kTableSize;
  --m_count;
  m_total -= entry.length;
  const uint32_t first = std::min(entry.length, kRingSize - entry.offset);
  std::memcpy(m_getDtBuf, m_rcvDtBuf + entry.offset, first);
  std::memcpy(m_getDtBuf + first, m_rcvDtBuf, entry.length - first);
  if (length != nullptr) *length = entry.length;
  return m_getDtBuf;
}

bool CMidiRcvDtModule::IsRecv() {
  std::lock_guard lock(s_lock);
  return m_count > 0;
}

const uint8_t* CMidiRcvDtModule::GetRcvData(uint32_t* length) {
  std::lock_guard lock(s_lock);
  return takeLocked(length);
}

// Resets positions and counts only; a raised cancel flag survives until ClearCancel.
void CMidiRcvDtModule::clearLocked() {
  m_wrIdx = m_rdIdx = m_count = m_wrPos = m_total = 0;
}

void CMidiRcvDtModule::ClearRecvData() {
  std::lock_guard lock(s_lock);
  clearLocked();
}

bool CMidiRcvDtModule::IsCancel() {
  std::lock_guard lock(s_lock);
  return m_cancel;
}

void CMidiRcvDtModule::ClearCancel() {
  std::lock_guard lock(s_lock);
  m_cancel = false;
}

uint32_t CMidiRcvDtModule::GetWritePos() {
  std::lock_guard lock(s_lock);
  return m_wrPos;
}

const uint8_t* CMidiRcvDtModule::WaitRcvData(uint32_t timeOutMs, uint32_t* result,
                                             uint32_t* length) {
  // A fixed deadline keeps early wake-ups from lengthening the wait; a timeout of 0 just polls.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeOutMs);
  std::unique_lock lock(s_lock);
  // A raised cancel flag answers at once, whether or not a reply is stored.
  s_arrived.wait_until(lock, deadline, [this] { return m_cancel || m_count > 0; });
  if (length != nullptr) *length = 0;
  // Cancel wins over stored replies, which stay queued. The flag is not lowered here, so every
  // later wait also returns kCancelled until ClearCancel is called.
  if (m_cancel) {
    *result = vxd::kCancelled;
    return nullptr;
  }
  if (m_count == 0) {
    *result = vxd::kTimedOut;
    return nullptr;
  }
  *result = vxd::kOk;
  return takeLocked(length);
}
