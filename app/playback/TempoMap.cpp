/*
 * Converts between song ticks and microseconds using the tempo events of track 0. build() stores
 * each change with the time already elapsed at its tick, so a lookup needs one binary search and
 * one multiplication. It must run before the queries and again when the song changes.
 */
#include "app/playback/TempoMap.h"

#include <algorithm>

#include "core/chord/CSmfWrapper.h"
#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"

namespace {
// Microseconds per quarter note, which is 120 BPM, the MIDI default.
constexpr u64 kDefaultTempo = 500000;
constexpr u8 kMetaStatus = 0xFF;
constexpr u8 kMetaTempo = 0x51;
}  // namespace

void TempoMap::build(const CSmf& song) {
  division_ = CSmfWrapper(song).getTimeBase();
  entries_.clear();
  const CTrk* track = song.getTrk(0);
  if (track == nullptr) return;
  u64 time = 0;
  for (const CEvnt* event : track->getEvntList()) {
    if (event == nullptr) continue;
    u8 status = 0, type = 0;
    event->getStatus(status);
    event->getMetaType(type);
    if (status != kMetaStatus || type != kMetaTempo) continue;
    u8 data[3] = {0, 0, 0};
    u64 size = 0;
    event->getSize(size);
    // The size is checked before the read to fit the buffer, and again for what was delivered.
    if (size != 3 || failed(event->getData(data, sizeof data, size)) || size != 3) continue;
    u64 tick = 0;
    event->getTime(tick);
    const u64 tempo = u64{data[0]} * 65536 + u64{data[1]} * 256 + data[2];
    const u64 previousTick = entries_.empty() ? 0 : entries_.back().tick;
    // Ticks before the first change use that change's tempo, as timeAt does.
    const u64 previousTempo = entries_.empty() ? tempo : entries_.back().tempo;
    // Events are in tick order; a stray earlier one must not wrap the subtraction.
    if (tick > previousTick) time += previousTempo * (tick - previousTick) / divisor();
    entries_.push_back({std::max(tick, previousTick), time, tempo});
  }
}

u64 TempoMap::timeAt(u64 tick) const {
  if (entries_.empty()) return tick * kDefaultTempo / divisor();
  // Picks the last entry at or before the tick, so of several changes on one tick the latest wins.
  auto after = std::upper_bound(entries_.begin(), entries_.end(), tick,
                                [](u64 t, const Entry& e) { return t < e.tick; });
  if (after == entries_.begin()) return tick * entries_.front().tempo / divisor();
  const Entry& e = *(after - 1);
  return e.time + (tick - e.tick) * e.tempo / divisor();
}

u64 TempoMap::microsecondsBetween(u64 toTick, u64 fromTick) const {
  if (fromTick > toTick) return 0;
  return timeAt(toTick) - timeAt(fromTick);
}

u64 TempoMap::tickAt(u64 now, u64 startTime, u64 offsetTick) const {
  // With divisor 480, tempo 500000 and offset 960, half a second gives 1000000 + 500000, which is
  // tick 1440. now must not precede startTime, as the subtraction is unsigned.
  const u64 d = timeAt(offsetTick) + (now - startTime);
  if (entries_.empty()) return d * divisor() / kDefaultTempo;
  auto after = std::upper_bound(entries_.begin(), entries_.end(), d,
                                [](u64 t, const Entry& e) { return t < e.time; });
  if (after == entries_.begin()) {
    const u64 tempo = std::max<u64>(entries_.front().tempo, 1);
    return d * divisor() / tempo;
  }
  const Entry& e = *(after - 1);
  return e.tick + divisor() * (d - e.time) / std::max<u64>(e.tempo, 1);
}
