/*
 * Stamps incoming MIDI messages and passes them to the static MidiDevice callbacks, then to Qt
 * signals. Clock ticks go into a ring of times, from which a tempo is worked out; tempo and
 * section changes become system exclusive messages that take the same delivery path. Public
 * methods that use the object's state take lock_, and the private helpers expect it held. QMutex
 * is not recursive by default, so a receiver called directly must not call back into those
 * methods.
 */
#include "app/device/DeviceCallback.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/device/MidiDevice.h"
#include "app/device/hostClock.h"

namespace {

constexpr uint8_t kTimingClock = 0xF8;
constexpr uint8_t kActiveSensing = 0xFE;
constexpr uint8_t kNextSectionAddress = 0x05;
constexpr uint8_t kSectionVolumeAddressBase = 0x06;

// The section that follows each of the 24 sections when sections are mapped; -1 for none.
constexpr int kNextSection[24] = {7,  0,  -1, 1,  9,  -1, 13, 6,  4,  10, 15, -1,
                                  19, 12, -1, 16, -1, -1, 8,  18, -1, -1, -1, -1};

}  // namespace

DeviceCallback::DeviceCallback(QWeakPointer<MidiDevice> owner, uint8_t input)
    : owner_(std::move(owner)), input_(input) {}

bool DeviceCallback::onShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                    uint64_t microseconds) {
  QMutexLocker locker(&lock_);
  const uint64_t time = stamp(microseconds);
  if (status == kTimingClock || status == kActiveSensing) return true;
  // Without its owner the application callbacks are skipped, but the signal below still goes out.
  if (owner_.toStrongRef()) MidiDevice::deliverShortMessage(input_, status, data1, data2, time);
  emit signalShortMessage(status, data1, data2, time);
  return true;
}

bool DeviceCallback::onLongMessage(const uint8_t* data, int length, uint64_t microseconds) {
  QMutexLocker locker(&lock_);
  deliverLong(data, length, stamp(microseconds));
  return true;
}

void DeviceCallback::setMidiTimeStamp(bool bEnabled) {
  QMutexLocker locker(&lock_);
  timeStamping_ = bEnabled;
}

uint64_t DeviceCallback::stamp(uint64_t microseconds) const {
  // A time given by the sender is kept; only 0 is replaced, and only while time stamping is on.
  return (microseconds == 0 && timeStamping_) ? Meridel::getHostTimeMicroseconds() : microseconds;
}

void DeviceCallback::deliverLong(const uint8_t* data, int length, uint64_t microseconds) {
  if (owner_.toStrongRef()) MidiDevice::deliverLongMessage(input_, data, length, microseconds);
  emit signalLongMessage(QByteArray(reinterpret_cast<const char*>(data), length), microseconds);
}

void DeviceCallback::setMidiClockNum(int iBufferSize) {
  QMutexLocker locker(&lock_);
  if (iBufferSize <= 0) return;
  clockTimes_.assign(static_cast<size_t>(iBufferSize), 0);
  // A quarter note has 24 MIDI clocks, so the factor scales the buffer's span to one quarter: 12
  // ticks give 2.0, 48 give 0.5. Clearing the times keeps ticks from the old size out of the
  // result.
  clockFactor_ = 24.0 / iBufferSize;
  clockIndex_ = 0;
}

void DeviceCallback::setThresholdBPM(int iThresholdBPM) {
  QMutexLocker locker(&lock_);
  thresholdBpm_ = iThresholdBPM;
}

void DeviceCallback::resetTempo() {
  QMutexLocker locker(&lock_);
  lastBpm_ = 0;
}

void DeviceCallback::setSectionType(int iType) {
  QMutexLocker locker(&lock_);
  sectionType_ = iType;
}

void DeviceCallback::sendSectionVolume(int iSection, int iVolume) {
  QMutexLocker locker(&lock_);
  // Section 3 at volume 100 goes out with address 0x09 and value 0x64.
  deliverPanelMessageLocked(static_cast<uint8_t>(iSection + kSectionVolumeAddressBase), iVolume);
}

void DeviceCallback::deliverPanelMessage(uint8_t address, int value) {
  QMutexLocker locker(&lock_);
  deliverPanelMessageLocked(address, value);
}

void DeviceCallback::deliverPanelMessageLocked(uint8_t address, int value) {
  const uint8_t message[10] = {0xF0,
                               0x43,
                               0x10,
                               0x47,
                               0x01,
                               0x7D,
                               0x01,
                               static_cast<uint8_t>(address & 0x7F),
                               static_cast<uint8_t>(value & 0x7F),
                               0xF7};
  deliverLong(message, sizeof message, 0);
}

void DeviceCallback::onMidiClock(uint64_t microseconds) {
  QMutexLocker locker(&lock_);
  const uint64_t time = microseconds == 0 ? Meridel::getHostTimeMicroseconds() : microseconds;
  reportTempo(clockInterval(time), time);
}

double DeviceCallback::clockInterval(uint64_t microseconds) {
  const int64_t now = static_cast<int64_t>(microseconds);
  // The slot about to be overwritten holds the tick from one full buffer ago. A 0 there means the
  // buffer has not filled yet, so no tempo is reported.
  const int64_t old = clockTimes_[clockIndex_];
  clockTimes_[clockIndex_] = now;
  clockIndex_ = (clockIndex_ + 1) % clockTimes_.size();
  if (old == 0 || now == 0) return 0;
  return static_cast<double>(now - old) * clockFactor_;
}

void DeviceCallback::reportTempo(double microsecondsPerQuarter, uint64_t microseconds) {
  if (microsecondsPerQuarter == 0) return;
  const int bpm = static_cast<int>(std::lround(60.0 / (microsecondsPerQuarter / 1000000.0)));
  // A clock that stalled for minutes rounds to 0 BPM, which has no tempo message.
  if (bpm > 0 && std::abs(lastBpm_ - bpm) >= thresholdBpm_) {
    lastBpm_ = bpm;
    // The tempo sent is that of the rounded BPM, in microseconds per quarter, split into 7-bit
    // parts with the highest first. At 120 BPM it is 500000, which gives 00 1E 42 20.
    const long quarter = std::lround(60.0 / bpm * 1000000.0);
    const uint8_t message[9] = {0xF0,
                                0x43,
                                0x7E,
                                0x01,
                                static_cast<uint8_t>((quarter >> 21) & 0x07),
                                static_cast<uint8_t>((quarter >> 14) & 0x7F),
                                static_cast<uint8_t>((quarter >> 7) & 0x7F),
                                static_cast<uint8_t>(quarter & 0x7F),
                                0xF7};
    deliverLong(message, sizeof message, microseconds);
  }
  // The signal carries the measured interval, not the rounded one, and goes out even when the
  // change was below the threshold.
  emit signalTempo(
      static_cast<int>(std::clamp(microsecondsPerQuarter, -2147483648.0, 2147483647.0)));
}

void DeviceCallback::onSectionChange(int current) {
  QMutexLocker locker(&lock_);
  int next = -1;
  if (sectionType_ == 2) {
    next = current;
  } else if (sectionType_ == 1 && current >= 0 && current < 24) {
    next = kNextSection[current];
  }
  // Under type 1, section 0 leads to 7 and section 2 to none; -1 sends no message but still
  // reaches the signal.
  if (next != -1) deliverPanelMessageLocked(kNextSectionAddress, next);
  emit signalSection(current, next);
}
