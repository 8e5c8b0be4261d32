/*
 * Tracks sounding notes and a short afterglow per channel, and folds both into a 16-bit mask.
 * Messages raise the counters and levels, while the levels fall only when the mask is polled. One
 * mutex covers writers and the poller.
 */
#include "app/playback/ChannelActivityMap.h"

#include <QMutexLocker>
#include <chrono>

namespace {

constexpr s32 kLitLevel = 3;
constexpr s64 kDecayMilliseconds = 30;

}  // namespace

s64 ChannelActivityMap::nowMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ChannelActivityMap::addMessage(const std::vector<u8>& bytes) {
  QMutexLocker locker(&mutex_);
  if (bytes.empty() || bytes[0] < 0x80 || bytes[0] > 0x9F) return;
  const int channel = bytes[0] & 0x0F;
  const int note = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
  const int velocity = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
  // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
  if ((bytes[0] & 0xF0) == 0x90 && velocity > 0) {
    ++counters_[channel][note];
    levels_[channel] = kLitLevel;
  } else {
    // Cleared, not decremented: two note-ons of a key followed by one note-off leave it silent.
    counters_[channel][note] = 0;
  }
}

void ChannelActivityMap::clearChannel(int channel) {
  QMutexLocker locker(&mutex_);
  if (channel < 0 || channel > 15) return;
  counters_[channel].fill(0);
  levels_[channel] = 0;
}

void ChannelActivityMap::clear() {
  QMutexLocker locker(&mutex_);
  for (auto& channel : counters_) channel.fill(0);
  levels_.fill(0);
}

u16 ChannelActivityMap::getActivityMask() {
  QMutexLocker locker(&mutex_);
  u16 mask = 0;
  for (int channel = 0; channel < 16; ++channel) {
    bool active = levels_[channel] > 0;
    for (s32 count : counters_[channel]) active = active || count > 0;
    if (active) mask = static_cast<u16>(mask | (1u << channel));
  }
  const s64 now = nowMilliseconds();
  // The decay follows the mask, so this call still reports the old level. A released note at level
  // 3, polled more than 30 ms apart, shows in three polls and is gone in the fourth. The next step
  // is timed from now, so a late poll lowers the level only once.
  if (nextDecay_ < 0 || now > nextDecay_) {
    for (s32& level : levels_) {
      if (level > 0) --level;
    }
    nextDecay_ = now + kDecayMilliseconds;
  }
  return mask;
}
